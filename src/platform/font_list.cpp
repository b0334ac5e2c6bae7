#include "platform/font_list.h"

#include "platform/font_answers.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <limits>
#include <utility>

namespace platform {
namespace {
// The one reader of a process, from its start to its end.
std::atomic<FontListReader*> running{nullptr};
} // namespace

FontListReader::FontListReader() : reader_([this] { read(); }) {
    running = this;
}

FontListReader::~FontListReader() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        changed_.notify_all();
    }
    reader_.join();
    if (first_.joinable())
        first_.join();
    FontListReader* self = this;
    running.compare_exchange_strong(self, nullptr);
}

void FontListReader::applicationReady() {
    std::lock_guard lock(mutex_);
    applicationReady_ = true;
    changed_.notify_all();
}

void FontListReader::awaitConfiguration() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return configured_; });
}

void AwaitFontConfiguration() {
    if (FontListReader* reader = running.load())
        reader->awaitConfiguration();
}

void FontListReader::read() {
    FcInit();
    std::unique_lock lock(mutex_);
    configured_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return applicationReady_ || ending_; });
    // Without the application object there is no font database to fill.
    if (!applicationReady_) {
        answered_ = true;
        changed_.notify_all();
        return;
    }
    lock.unlock();
    // Any question fills the whole database first; this one, the styles of the face the windows
    // are drawn with, adds next to nothing. (Listing every family builds a list nobody reads, and
    // asking whether a family exists resolves it through fontconfig, both while the first window
    // waits for the database's lock.)
    const QList<fontanswers::ListedFace> listed =
        fontanswers::ListedWhile([] { QFontDatabase::styles(QStringLiteral("IPAPGothic")); });

    lock.lock();
    changed_.wait(lock, [this] { return fontsGiven_ || ending_; });
    while (!ending_ && !fonts_.isEmpty()) {
        const Font font = fonts_.takeFirst();
        lock.unlock();
        answer(font, listed);
        lock.lock();
    }
    answered_ = true;
    changed_.notify_all();
}

void FontListReader::awaitAnswered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return answered_; });
}

void FontListReader::answerFirst(const Font& font) {
    std::lock_guard lock(mutex_);
    if (first_.joinable() || ending_)
        return;
    first_ = std::thread([this, font] {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return configured_ || ending_; });
            if (ending_)
                return;
        }
        answer(font, {});
    });
}

void FontListReader::answerAhead(const QList<Font>& fonts) {
    std::lock_guard lock(mutex_);
    fonts_ += fonts;
    fontsGiven_ = true;
    changed_.notify_all();
}

// The faces the toolkit's list gives the font: of the faces installed under the first of its
// families that names any, those of its slant nearest in weight. Of a face installed twice under
// two file names (as Debian's alternatives install Japanese faces) the toolkit keeps the one it
// listed last; without that list (`listed` empty) both are asked about. A guess that misses costs
// the reader its asking and the windows nothing.
void FontListReader::answer(const Font& font, const QList<fontanswers::ListedFace>& listed) {
    const QList<fontanswers::ListedFace> installed = listed.isEmpty() ? fontanswers::Installed() : listed;
    for (const QString& family : font.families) {
        const QByteArray name = family.toUtf8();
        QList<const fontanswers::ListedFace*> nearestFaces;
        double nearest = std::numeric_limits<double>::max();
        for (const fontanswers::ListedFace& face : std::as_const(installed)) {
            bool isNamed = false;
            for (const QByteArray& n : face.families)
                isNamed = isNamed || n.compare(name, Qt::CaseInsensitive) == 0;
            if (!isNamed)
                continue;
            const double distance = std::abs(FcWeightToOpenTypeDouble(face.weight) - font.weight) +
                                    ((face.slant != FC_SLANT_ROMAN) != font.italic ? 10000 : 0);
            if (distance < nearest) {
                nearest = distance;
                nearestFaces.clear();
            }
            if (distance == nearest)
                nearestFaces.append(&face);
        }
        if (nearestFaces.isEmpty())
            continue;
        if (!listed.isEmpty())
            nearestFaces = {nearestFaces.last()};
        for (const fontanswers::ListedFace* face : std::as_const(nearestFaces))
            fontanswers::Keep(name, face->file, face->index, font.pixelSize);
        return;
    }
}

namespace {

// The font as the toolkit looks for it at that resolution.
FontListReader::Font asAskedFor(const QFont& f, qreal dpi) {
    FontListReader::Font font;
    font.families = f.families();
    if (font.families.isEmpty())
        font.families = {f.family()};
    font.families += QFont::substitutes(font.families.first());
    font.weight = f.weight();
    font.italic = f.style() != QFont::StyleNormal;
    // The toolkit's own rounding of a size in points.
    font.pixelSize = f.pixelSize() > 0 ? f.pixelSize() : std::round(std::floor(f.pointSizeF() * dpi / 72 * 100 + 0.5) / 100);
    return font;
}

} // namespace

QList<FontListReader::Font> FontsOf(const QList<QWidget*>& windows, const QList<QFont>& drawnBesides) {
    QList<FontListReader::Font> fonts;
    if (windows.isEmpty())
        return fonts;
    // Each font once, with a widget it is drawn on (for its resolution); most widgets share one.
    // What does not show with the windows, or shows no text, loads no font in their first paint.
    QList<std::pair<QFont, const QWidget*>> drawn;
    const auto note = [&drawn](const QFont& f, const QWidget* on) {
        for (const auto& known : std::as_const(drawn))
            if (known.first == f)
                return;
        drawn.append({f, on});
    };
    const auto showsText = [](const QWidget* w) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return !label->text().isEmpty();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            return !button->text().isEmpty();
        if (const auto* box = qobject_cast<const QGroupBox*>(w))
            return !box->title().isEmpty();
        return true;
    };
    for (QWidget* window : windows) {
        note(window->font(), window);
        for (const QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisibleTo(window) && showsText(w))
                note(w->font(), w);
    }
    for (const QFont& f : drawnBesides)
        note(f, windows.first());
    // The application's font is handed over on its own, sooner (AnswerApplicationFontFirst).
    const QFont common;
    drawn.removeIf([&common](const std::pair<QFont, const QWidget*>& e) { return e.first == common; });
    for (const auto& [f, on] : std::as_const(drawn)) {
        const FontListReader::Font font = asAskedFor(f, on->logicalDpiY());
        if (!fonts.contains(font))
            fonts.append(font);
    }
    return fonts;
}

void AnswerApplicationFontFirst(const QFont& font) {
    if (FontListReader* reader = running.load()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        reader->answerFirst(asAskedFor(font, screen ? screen->logicalDotsPerInchY() : 96));
    }
}

void AnswerFontsAhead(const QList<QWidget*>& windows, const QList<QFont>& drawnBesides) {
    if (FontListReader* reader = running.load())
        reader->answerAhead(FontsOf(windows, drawnBesides));
}

} // namespace platform
