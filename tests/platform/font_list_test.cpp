// The font list read on a thread of its own alongside the start-up. Each test is a process of its
// own: the reader starts before any application object exists.
#include "platform/font_list.h"
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

int argc = 1;
char programName[] = "font_list_tests";
char* argv[] = {programName, nullptr};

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
