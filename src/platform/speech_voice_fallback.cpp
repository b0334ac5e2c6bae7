// A silent speech voice until the audio mixer provides the program's own.
#include "platform/speech_voice.h"

namespace platform {
namespace {

class SilentVoice final : public SpeechVoice {
public:
    void queue(const int16_t*, std::size_t, int) override {}
    void clear() override {}
    bool busy() const override { return false; }
};

SilentVoice silent;
SpeechVoice* current = &silent;

} // namespace

SpeechVoice& speechVoice() {
    return *current;
}

void setSpeechVoice(SpeechVoice* voice) {
    current = voice ? voice : &silent;
}

} // namespace platform
