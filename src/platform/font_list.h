#pragma once
// The system's font list, read on a thread of its own while the start-up opens the window system
// and builds its windows. Reading it (fontconfig's configuration files, then every installed face)
// is the largest single part of a start, and the first text measured waits for it; read this way,
// that wait is shorter.
//
// Made before the application object, the reader starts with fontconfig's configuration, which
// needs no window system. `applicationReady` lets it go on to the toolkit's font database, which
// guards the list with its own lock: the first measurement waits for the reading still going on,
// and nothing is read twice. Until the first text is measured the start-up goes on beside the
// reader (making windows measures nothing); `AwaitFontConfiguration` marks that point. A process
// that ends before making a window (the help text, a refused command line) still waits for the
// reading, some ten milliseconds.
//
// Once the list is read, the reader works out fontconfig's answers about the windows' fonts, which
// their first paint would otherwise work out itself (font_answers.h), some milliseconds' work; a
// reader made to end meanwhile stops after the font it is on.
#include "platform/font_answers.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>

class QWidget;

namespace platform {

class FontListReader {
public:
    FontListReader();
    // Waits for the reading to end: the list belongs to the application object, which must still
    // stand.
    ~FontListReader();
    FontListReader(const FontListReader&) = delete;
    FontListReader& operator=(const FontListReader&) = delete;

    // Called once the application object exists.
    void applicationReady();
    // Returns once fontconfig's configuration is read.
    void awaitConfiguration();

    // A font the windows draw with: the families asked for, in the toolkit's order of trying them
    // (the family, then its substitutes), its weight and slant, its size in pixels.
    struct Font {
        QStringList families;
        int weight = 400;
        bool italic = false;
        double pixelSize = 0;
        bool operator==(const Font&) const = default;
    };
    // The reader answers fontconfig's questions about these fonts once the list is read, in this
    // order, then ends: fonts handed over after it has answered the last are not answered, nor are
    // those a reader ending first has not reached.
    void answerAhead(const QList<Font>& fonts);
    // Returns once the reader has answered what it was handed (or has ended).
    void awaitAnswered();
    // The start-up measures its first text in the application's font as soon as the list is read:
    // this one font is answered on a thread of its own, beside the reading of the list.
    void answerFirst(const Font& font);

private:
    void read();
    void answer(const Font& font, const QList<fontanswers::ListedFace>& listed);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool configured_ = false;
    bool applicationReady_ = false;
    bool ending_ = false;
    bool fontsGiven_ = false;
    bool answered_ = false;
    QList<Font> fonts_;
    std::thread reader_;
    std::thread first_; // answers the first font
};

// Called before the first text is measured: returns once the running reader, if there is one, has
// read fontconfig's configuration. The toolkit reads the configuration itself if it is not there
// yet, which would read it twice at once.
void AwaitFontConfiguration();

// The fonts the windows' first paint loads, as far as their widgets tell: those of the windows and
// of the widgets in them that show with them and show text, and the fonts drawn besides (in the
// first window); each once, in that order, without the application's font.
QList<FontListReader::Font> FontsOf(const QList<QWidget*>& windows, const QList<QFont>& drawnBesides = {});

// Hands the running reader, if there is one, the fonts of these windows and those drawn besides
// (see FontListReader::answerAhead).
void AnswerFontsAhead(const QList<QWidget*>& windows, const QList<QFont>& drawnBesides = {});

// Hands the running reader, if there is one, the application's font (see FontListReader::answerFirst).
void AnswerApplicationFontFirst(const QFont& font);

} // namespace platform
