// A silent speech voice until the audio mixer provides the program's own.
#include "platform/replaceable.h"
#include "platform/speech_voice.h"

namespace platform {
namespace {

class SilentVoice final : public SpeechVoice {
public:
    void queue(const int16_t*, std::size_t, int) override {}
    void clear() override {}
    bool busy() const override { return false; }
};

Replaceable<SpeechVoice, SilentVoice> current;

} // namespace

SpeechVoice& speechVoice() {
    return current.get();
}

void setSpeechVoice(SpeechVoice* voice) {
    current.replace(voice);
}

} // namespace platform
