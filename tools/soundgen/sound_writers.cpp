#include "sound_writers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundgen {
namespace {

void put(QByteArray& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putBig(QByteArray& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putVarLen(QByteArray& out, uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = static_cast<char>(v & 0x7F);
    while (v >>= 7)
        buf[n++] = static_cast<char>((v & 0x7F) | 0x80);
    while (n)
        out.append(buf[--n]);
}
int32_t scaled(float s, double full) {
    const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
    return static_cast<int32_t>(std::lround(std::min(c * full, full - 1)));
}

} // namespace

QByteArray WaveFile(const std::vector<float>& samples, int channels, int sampleRate, PcmFormat format) {
    const int bits = format == PcmFormat::U8    ? 8
                     : format == PcmFormat::S16 ? 16
                     : format == PcmFormat::S24 ? 24
                                                : 32;
    const int blockAlign = channels * bits / 8;
    QByteArray data;
    data.reserve(static_cast<qsizetype>(samples.size()) * bits / 8);
    for (float s : samples) {
        switch (format) {
        case PcmFormat::U8:
            data.append(static_cast<char>(scaled(s, 128.0) + 128));
            break;
        case PcmFormat::S16:
            put(data, static_cast<uint32_t>(scaled(s, 32768.0)), 2);
            break;
        case PcmFormat::S24:
            put(data, static_cast<uint32_t>(scaled(s, 8388608.0)), 3);
            break;
        case PcmFormat::S32:
            put(data, static_cast<uint32_t>(scaled(s, 2147483648.0)), 4);
            break;
        case PcmFormat::F32: {
            const float c = std::clamp(s, -1.0f, 1.0f);
            uint32_t u;
            std::memcpy(&u, &c, 4);
            put(data, u, 4);
            break;
        }
        }
    }
    QByteArray out("RIFF");
    put(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
    out.append("WAVEfmt ");
    put(out, 16, 4);
    put(out, format == PcmFormat::F32 ? 3 : 1, 2);
    put(out, static_cast<uint32_t>(channels), 2);
    put(out, static_cast<uint32_t>(sampleRate), 4);
    put(out, static_cast<uint32_t>(sampleRate * blockAlign), 4);
    put(out, static_cast<uint32_t>(blockAlign), 2);
    put(out, static_cast<uint32_t>(bits), 2);
    out.append("data");
    put(out, static_cast<uint32_t>(data.size()), 4);
    out.append(data);
    return out;
}

void MidiFile::beginTrack() {
    tracks_.emplace_back();
}

void MidiFile::tempo(uint32_t tick, int us) {
    QByteArray d("\xFF\x51\x03", 3);
    putBig(d, static_cast<uint32_t>(us), 3);
    tracks_.back().push_back({tick, 0, d});
}

void MidiFile::program(uint32_t tick, int channel, int program) {
    QByteArray d;
    d.append(static_cast<char>(0xC0 | (channel & 15)));
    d.append(static_cast<char>(program & 127));
    tracks_.back().push_back({tick, 1, d});
}

void MidiFile::controller(uint32_t tick, int channel, int controller, int value) {
    QByteArray d;
    d.append(static_cast<char>(0xB0 | (channel & 15)));
    d.append(static_cast<char>(controller & 127));
    d.append(static_cast<char>(value & 127));
    tracks_.back().push_back({tick, 1, d});
}

void MidiFile::note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    QByteArray on, off;
    on.append(static_cast<char>(0x90 | (channel & 15)));
    on.append(static_cast<char>(key & 127));
    on.append(static_cast<char>(velocity & 127));
    off.append(static_cast<char>(0x80 | (channel & 15)));
    off.append(static_cast<char>(key & 127));
    off.append(static_cast<char>(64));
    tracks_.back().push_back({tick, 2, on});
    tracks_.back().push_back({tick + length, 0, off});
}

QByteArray MidiFile::bytes() const {
    QByteArray out("MThd");
    putBig(out, 6, 4);
    putBig(out, tracks_.size() > 1 ? 1 : 0, 2);
    putBig(out, static_cast<uint32_t>(tracks_.size()), 2);
    putBig(out, static_cast<uint32_t>(division_), 2);
    for (std::vector<Event> events : tracks_) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        QByteArray track;
        uint32_t now = 0;
        for (const Event& e : events) {
            putVarLen(track, e.tick - now);
            now = e.tick;
            track.append(e.data);
        }
        putVarLen(track, 0);
        track.append("\xFF\x2F\x00", 3);
        out.append("MTrk");
        putBig(out, static_cast<uint32_t>(track.size()), 4);
        out.append(track);
    }
    return out;
}

} // namespace soundgen
