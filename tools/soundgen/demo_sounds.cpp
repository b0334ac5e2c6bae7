#include "demo_sounds.h"

#include "sound_writers.h"

#include <cmath>
#include <initializer_list>

namespace soundgen {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Strike {
    double at;    // seconds from the start
    double freq;  // fundamental, Hz
    double decay; // seconds to fall to 1/e
    double level;
};

// A struck bar: a few inharmonic partials, the higher ones dying sooner, with a 3 ms attack so the
// start does not click.
std::vector<float> bells(std::initializer_list<Strike> strikes, double length) {
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.40};
    static const double levels[] = {1.0, 0.45, 0.30, 0.14, 0.08};
    std::vector<double> mix(static_cast<std::size_t>(length * kRate), 0.0);
    for (const Strike& s : strikes) {
        const std::size_t first = static_cast<std::size_t>(s.at * kRate);
        for (std::size_t i = first; i < mix.size(); ++i) {
            const double t = static_cast<double>(i - first) / kRate;
            const double attack = std::min(1.0, t / 0.003);
            double v = 0;
            for (int p = 0; p < 5; ++p)
                v +=
                    levels[p] * std::sin(2 * kPi * s.freq * ratios[p] * t) * std::exp(-t * (1 + p) / s.decay);
            mix[i] += s.level * attack * v;
        }
    }
    // A short fade at the very end: the file ends on silence.
    const std::size_t fade = kRate / 50;
    for (std::size_t k = 0; k < fade && k < mix.size(); ++k)
        mix[mix.size() - 1 - k] *= static_cast<double>(k) / fade;
    return std::vector<float>(mix.begin(), mix.end());
}

// The key click of a panel button: a very short, bright tick.
std::vector<float> click() {
    std::vector<float> out(static_cast<std::size_t>(0.04 * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(0.5 * std::exp(-t / 0.004) *
                                    (std::sin(2 * kPi * 2100 * t) + 0.5 * std::sin(2 * kPi * 4700 * t)));
    }
    return out;
}

QByteArray tune() {
    // A short original melody on a music box over a soft bass, 112 beats per minute.
    MidiFile m(480);
    m.beginTrack();
    m.tempo(0, 535714);
    m.program(0, 0, 10); // music box
    m.program(0, 1, 32); // acoustic bass
    m.controller(0, 0, 7, 110);
    m.controller(0, 1, 7, 80);
    const int melody[][2] = {{72, 1}, {76, 1}, {79, 1}, {84, 2}, {83, 1}, {79, 1}, {81, 2},
                             {77, 1}, {81, 1}, {79, 1}, {76, 1}, {74, 1}, {72, 3}};
    uint32_t tick = 0;
    for (const auto& n : melody) {
        const uint32_t len = 240u * n[1];
        m.note(tick, len, 0, n[0], 96);
        tick += len;
    }
    const int bass[] = {48, 43, 45, 43, 48};
    for (uint32_t i = 0; i < 5; ++i)
        m.note(960 * i, 900, 1, bass[i], 72);
    return m.bytes();
}

} // namespace

std::vector<DemoSound> DemoSounds() {
    auto wav = [](const std::vector<float>& mono) { return WaveFile(mono, 1, kRate, PcmFormat::S16); };
    return {
        {QStringLiteral("key.wav"), wav(click())},
        // Two rising strikes when a route is set.
        {QStringLiteral("route-set.wav"),
         wav(bells({{0.0, 659.3, 0.35, 0.35}, {0.22, 880.0, 0.5, 0.35}}, 1.3))},
        // The stepping chime: a high "pin", then a lower, longer "pon".
        {QStringLiteral("pinpon.wav"),
         wav(bells({{0.0, 1174.7, 0.25, 0.30}, {0.30, 932.3, 0.9, 0.38}}, 2.2))},
        // Lead-ins before an announcement: three rising, four falling, one long tone.
        {QStringLiteral("lead-in-1.wav"),
         wav(bells({{0.0, 523.3, 0.6, 0.28}, {0.35, 659.3, 0.6, 0.28}, {0.70, 784.0, 0.9, 0.28}}, 2.4))},
        {QStringLiteral("lead-in-2.wav"), wav(bells({{0.0, 784.0, 0.6, 0.26},
                                                     {0.40, 659.3, 0.6, 0.26},
                                                     {0.80, 523.3, 0.6, 0.26},
                                                     {1.20, 392.0, 1.0, 0.30}},
                                                    3.2))},
        {QStringLiteral("lead-in-3.wav"), wav(bells({{0.0, 698.5, 1.1, 0.40}}, 2.6))},
        {QStringLiteral("tune.mid"), tune()},
    };
}

} // namespace soundgen
