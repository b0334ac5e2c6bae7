#pragma once
// The speech component the announcement tape speaks through: the four entries the tape calls, each
// returning false when the request failed (the caller treats that as an error), and a hint of what
// comes next.
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace platform {

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Starts speaking the text after whatever is still being spoken, and returns at once.
    virtual bool Speak(const QString& text) = 0;
    // Stops speaking at once and drops what was still to be said.
    virtual bool Stop() = 0;
    // The state value. -1 means that the last speak request failed (the engine has gone, or making
    // the speech failed); it never means "speaking", because the tape stops once more whenever it
    // reads -1 right after a request and would otherwise cut every announcement off. 1 while
    // speaking, 0 when quiet.
    virtual bool GetState(int32_t& state) = 0;
    // Shows the component's voice settings dialog, modal to the owner, with the title.
    virtual bool ShowSettings(QWidget* owner, const QString& title) = 0;
    // The text likely spoken next (the tape's next record): a component may make it ahead, while
    // nothing is being said, so that it sounds at once when asked for.
    virtual void Prepare(const QString& text) { (void)text; }
    // Starts, in the background, what makes the first line sound sooner (for a component that runs
    // a voice program: that program waiting for its text). Called once the windows are up, so that
    // the start of the program does not share the machine with it; a line asked for before is
    // spoken all the same.
    virtual void WarmUp() {}
};

// Makes the speech component.
class SpeechEngineMaker {
public:
    virtual ~SpeechEngineMaker() = default;
    // nullptr, with one line naming what is missing in *whyNot, when it cannot be made.
    virtual std::unique_ptr<SpeechEngine> create(QString* whyNot) = 0;
};

// The program's speech component; nullptr, with one line naming what is missing in *whyNot, when it
// cannot be made.
std::unique_ptr<SpeechEngine> CreateSpeechEngine(QString* whyNot);
// Installs another maker (tests); nullptr puts the program's own back. The caller keeps ownership.
void setSpeechEngineMaker(SpeechEngineMaker* maker);

} // namespace platform
