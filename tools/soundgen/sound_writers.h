#pragma once
// Small writers for the two sound formats the board plays: RIFF WAVE with integer or float PCM, and
// Standard MIDI Files. Used to make the demo sounds and the test fixtures from code.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace soundgen {

enum class PcmFormat { U8, S16, S24, S32, F32 };

// Interleaved samples in -1..1 (values outside are clipped) as a WAVE file.
QByteArray WaveFile(const std::vector<float>& interleaved, int channels, int sampleRate,
                    PcmFormat format = PcmFormat::S16);

// A Standard MIDI File of format 0 or 1, one track per entry, ticks per quarter note as given.
class MidiFile {
public:
    explicit MidiFile(int ticksPerQuarter = 480) : division_(ticksPerQuarter) {}

    // Starts a new track; the following events go to it.
    void beginTrack();
    // Events at absolute tick positions, in any order within a track.
    void tempo(uint32_t tick, int microsecondsPerQuarter);
    void program(uint32_t tick, int channel, int program);
    void controller(uint32_t tick, int channel, int controller, int value);
    void note(uint32_t tick, uint32_t length, int channel, int key, int velocity);

    QByteArray bytes() const;

private:
    struct Event {
        uint32_t tick;
        int order; // note-offs before note-ons at the same tick
        QByteArray data;
    };
    int division_;
    std::vector<std::vector<Event>> tracks_;
};

} // namespace soundgen
