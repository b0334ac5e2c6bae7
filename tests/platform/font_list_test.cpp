// The font list read on a thread of its own alongside the start-up. Each test is a process of its
// own: the reader starts before any application object exists.
#include "platform/font_list.h"
#include "platform/font_answers.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

int argc = 1;
char programName[] = "font_list_tests";
char* argv[] = {programName, nullptr};

}

namespace platform {
void PrintTo(const FontListReader::Font& f, std::ostream* os) {
    *os << f.families.join(QLatin1Char('/')).toStdString() << " " << f.weight << (f.italic ? " italic " : " ") << f.pixelSize
        << " px";
}
} // namespace platform

namespace {

// The program's own order: the reader, then the application object, which hands over.
TEST(FontListReader, TheListReadAlongsideIsTheOneTheWindowsDrawWith) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto reader = std::make_unique<platform::FontListReader>();
    QGuiApplication app(argc, argv);
    reader->applicationReady();
    platform::AwaitFontConfiguration();
    // Measuring right away waits for the list still being read.
    const QFont face = fonts::make(fonts::kPGothic, 9);
    EXPECT_EQ(QFontInfo(face).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(face).pixelSize(), 12);
    reader.reset();
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("IPAPGothic")));
    EXPECT_TRUE(families.contains(QStringLiteral("DSEG7 Classic")));
}

// The windows' fonts, handed to the reader, are answered there: the first load of each on the
// windows' thread takes the kept answers (a substitution and a match) and loads the same face. The
// application's font is answered first, as soon as it is made, beside the reading of the list; the
// others are those the windows' first paint draws with, in the order of the widgets.
TEST(FontListReader, TheWindowsFontsAreAnsweredBeforeTheirFirstLoad) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto reader = std::make_unique<platform::FontListReader>();
    QApplication app(argc, argv);
    reader->applicationReady();
    fonts::installSubstitutions();
    // Nothing else is handed over yet: what waits is the application's font's answers.
    for (int i = 0; i < 1000 && platform::fontanswers::Waiting() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(platform::fontanswers::Waiting(), 2);
    platform::AwaitFontConfiguration();

    const auto label = [](QWidget* window, const QString& text, const QFont& font) {
        auto* l = new QLabel(text, window);
        l->setFont(font);
        return l;
    };
    const auto pixels = [](const QString& family, int px, bool bold = false) {
        QFont f(family);
        f.setPixelSize(px);
        f.setBold(bold);
        return f;
    };
    QWidget window;
    QLabel* fare = label(&window, QStringLiteral("運賃"), pixels(QStringLiteral("IPAPGothic"), 21, true));
    // A designed face, found by its substitute.
    QLabel* stop = label(&window, QStringLiteral("停留所"), pixels(QStringLiteral("MS Gothic"), 19));
    QLabel* plain = label(&window, QStringLiteral("系統"), QFont());
    // Neither shows text in the first paint.
    label(&window, QString(), pixels(QStringLiteral("IPAPGothic"), 17));
    label(&window, QStringLiteral("隠れ"), pixels(QStringLiteral("IPAPGothic"), 15))->hide();
    const QFont digits = pixels(QStringLiteral("DSEG7 Classic"), 18, true);

    const QList<platform::FontListReader::Font> handed = platform::FontsOf({&window}, {digits});
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0], (platform::FontListReader::Font{{"IPAPGothic"}, QFont::Bold, false, 21}));
    EXPECT_EQ(handed[1], (platform::FontListReader::Font{{"MS Gothic", "ipagothic"}, QFont::Normal, false, 19}));
    EXPECT_EQ(handed[2], (platform::FontListReader::Font{{"DSEG7 Classic"}, QFont::Bold, false, 18}));

    reader->answerAhead(handed);
    reader->awaitAnswered();
    const struct {
        QFont font;
        const char* family;
        int pixelSize;
    } loads[] = {{fare->font(), "IPAPGothic", 21},
                 {stop->font(), "IPAGothic", 19},
                 {digits, "DSEG7 Classic", 18},
                 {plain->font(), "IPAPGothic", 12}};
    for (const auto& load : loads) {
        const int before = platform::fontanswers::Given();
        QFontMetrics(load.font).height();
        EXPECT_EQ(platform::fontanswers::Given(), before + 2) << load.family << " " << load.pixelSize;
        const QFontInfo info(load.font);
        EXPECT_EQ(info.family(), QString::fromLatin1(load.family));
        EXPECT_EQ(info.pixelSize(), load.pixelSize);
    }
    reader.reset();
}

// A start that ends before the application object exists (its construction failed) leaves no
// thread behind and reads nothing of the toolkit's.
TEST(FontListReader, EndsWithoutAnApplicationObject) {
    { platform::FontListReader reader; }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// The start-up awaits the configuration wherever a reader runs, and only then.
TEST(FontListReader, AwaitingTheConfigurationNeedsNoReaderAndOutlivesOne) {
    platform::AwaitFontConfiguration();
    {
        platform::FontListReader reader;
        reader.awaitConfiguration();
        // Read once: a second await returns at once.
        platform::AwaitFontConfiguration();
    }
    // The reader is gone; awaiting must not reach it.
    platform::AwaitFontConfiguration();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

} // namespace
