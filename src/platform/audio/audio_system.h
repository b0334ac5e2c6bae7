#pragma once
// The program's one audio output: an SDL device fed by the mixer, with the multimedia commands and
// the speech voice carried out on it. Made once in main(); while it lives, platform::mci() and
// platform::speechVoice() are its own. Without a sound device it falls back to SDL's "dummy"
// driver, and failing that to a thread that pulls samples at the device's pace, so a waiting play
// still lasts as long as its sound.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/mixer_mci.h"
#include "platform/audio/sound_sources.h"

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioMixer& mixer() { return *mixer_; }
    // The SDL driver in use ("alsa", "pulseaudio", "disk", "dummy"), or empty when the output is
    // paced by our own thread.
    const QString& driver() const { return driver_; }

private:
    bool openDevice(int& rate);
    static void callback(void* self, unsigned char* stream, int len);

    unsigned device_ = 0;
    QString driver_;
    std::unique_ptr<MidiEngine> midi_;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<MixerMci> mci_;
    std::atomic<bool> pacing_{false};
    std::thread pacer_;
};

} // namespace platform
