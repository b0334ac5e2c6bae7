#include "platform/speech_voice.h"

namespace platform {
namespace {

// Before the audio output is open, speech goes nowhere and nothing waits for it.
class SilentVoice final : public SpeechVoice {
public:
    void queue(const int16_t*, std::size_t, int) override {}
    void clear() override {}
    bool busy() const override { return false; }
};

SilentVoice silent;
SpeechVoice* programVoice = &silent;
SpeechVoice* installed = nullptr;

} // namespace

SpeechVoice& speechVoice() {
    return installed ? *installed : *programVoice;
}

void setSpeechVoice(SpeechVoice* voice) {
    installed = voice;
}

void setProgramSpeechVoice(SpeechVoice* voice) {
    programVoice = voice ? voice : &silent;
}

} // namespace platform
