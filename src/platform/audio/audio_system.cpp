#include "platform/audio/audio_system.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <vector>

namespace platform {
namespace {
constexpr int kWantedRate = 48000;
constexpr int kBlockFrames = 512; // about 11 ms at 48 kHz
} // namespace

AudioSystem::AudioSystem() {
    int rate = kWantedRate;
    const bool opened = openDevice(rate);
    midi_ = std::make_unique<MidiEngine>(rate);
    mixer_ = std::make_unique<AudioMixer>(rate);
    mci_ = std::make_unique<MixerMci>(*mixer_, *midi_);
    if (opened) {
        SDL_PauseAudioDevice(device_, 0);
    } else {
        pacing_ = true;
        pacer_ = std::thread([this, rate] {
            std::vector<float> block(kBlockFrames * AudioMixer::kChannels);
            const auto period = std::chrono::nanoseconds(1'000'000'000LL * kBlockFrames / rate);
            auto next = std::chrono::steady_clock::now();
            while (pacing_) {
                mixer_->render(block.data(), kBlockFrames);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    setProgramMci(mci_.get());
    setProgramSpeechVoice(&mixer_->speech());
}

AudioSystem::~AudioSystem() {
    setProgramMci(nullptr);
    setProgramSpeechVoice(nullptr);
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_AudioQuit();
    }
    pacing_ = false;
    if (pacer_.joinable())
        pacer_.join();
    mci_.reset();
    mixer_.reset();
    midi_.reset();
}

bool AudioSystem::openDevice(int& rate) {
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kBlockFrames;
    want.callback = &AudioSystem::callback;
    want.userdata = this;
    auto tryOpen = [&]() -> bool {
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device_)
            return false;
        rate = have.freq;
        driver_ = QString::fromLatin1(SDL_GetCurrentAudioDriver());
        return true;
    };
    if (SDL_AudioInit(nullptr) == 0 && tryOpen())
        return true;
    // No sound device: run silent on the dummy driver, which still asks for samples in real time.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0 && tryOpen())
        return true;
    SDL_AudioQuit();
    device_ = 0;
    rate = kWantedRate;
    return false;
}

void AudioSystem::callback(void* self, unsigned char* stream, int len) {
    auto* system = static_cast<AudioSystem*>(self);
    const int frames = len / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    // The callback can come before the mixer exists (the device is opened first, paused).
    if (system->mixer_)
        system->mixer_->render(reinterpret_cast<float*>(stream), frames);
    else
        SDL_memset(stream, 0, len);
}

} // namespace platform
