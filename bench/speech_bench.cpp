// The announcement voice: from "送り" to the first audible speech coming out of the mixer, and the
// time to make a whole sentence against the time it takes to say it. Real Open JTalk and voice.
#include "app/session.h"
#include "audio/audio_mixer.h"
#include "audio/mci.h"
#include "audio/mixer_mci.h"
#include "audio/sound_sources.h"
#include "audio/speech_voice.h"
#include "forms/forms.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/event_pump.h"
#include "platform/fonts.h"
#include "speech/jtalk_engine.h"
#include "speech/speech_engine.h"
#include "tape/mdl_k_tape.h"
#include "tape/tape_file.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the first samples arrive and how many arrived.
class TimingVoice final : public platform::SpeechVoice {
public:
    void queue(const int16_t*, std::size_t count, int rate) override {
        std::lock_guard lock(m_);
        if (!first_)
            first_ = Clock::now();
        frames_ += count;
        rate_ = rate;
        cv_.notify_all();
    }
    void clear() override {
        std::lock_guard lock(m_);
        first_.reset();
        frames_ = 0;
    }
    bool busy() const override { return false; }
    Clock::time_point waitFirst() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return first_.has_value(); });
        return *first_;
    }
    double seconds() const {
        std::lock_guard lock(m_);
        return rate_ ? double(frames_) / rate_ : 0;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<Clock::time_point> first_;
    std::size_t frames_ = 0;
    int rate_ = 0;
};

class NoPump final : public platform::EventPump {
public:
    void doEvents() override {}
    void sleep(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
    void endProcess(int) override {}
};

// The mixer as the output device drives it: a 10 ms block every 10 ms from a thread of its own. The
// time of the first block after the mark that is above -40 dBFS while speech sounds is the time the
// speech is heard.
class PacedMixer {
public:
    static constexpr int kRate = 48000, kBlock = 480;
    platform::AudioMixer mixer{kRate};
    platform::MidiEngine midi{kRate};
    platform::MixerMci mci{mixer, midi};

    PacedMixer() : thread_([this] { run(); }) {}
    ~PacedMixer() {
        quit_ = true;
        thread_.join();
    }
    // From now on, the first audible block is noted.
    void mark() {
        std::lock_guard lock(m_);
        heard_.reset();
        armed_ = true;
    }
    std::optional<Clock::time_point> waitHeard(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, limit, [this] { return heard_.has_value(); });
        return heard_;
    }

private:
    void run() {
        std::vector<float> block(kBlock * 2);
        auto next = Clock::now();
        while (!quit_) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            std::fill(block.begin(), block.end(), 0.0f);
            mixer.render(block.data(), kBlock);
            double sum = 0;
            for (int i = 0; i < kBlock; ++i)
                sum += double(block[2 * i]) * block[2 * i];
            // Speech only: a lead-in that is waited for has ended before the speech is asked for.
            if (sum / kBlock > 0.01 * 0.01 && mixer.speech().busy()) {
                std::lock_guard lock(m_);
                if (armed_ && !heard_) {
                    heard_ = Clock::now();
                    cv_.notify_all();
                }
            }
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<Clock::time_point> heard_;
    bool armed_ = false;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// A tape line of the demo routes, numbered so that each record is a sentence of its own.
QByteArray tapeLine(int i) {
    return QStringLiteral("次は、%1丁目です。お降りの方はお知らせください。,0,0\r\n").arg(i).toUtf8();
}

// Twenty characters, as a tape line of the demo routes.
const char kSentence[] = "次は、市民病院前です。お降りの方はお知らせ";

enum Case { NotHeardBefore, MadeAhead, SaidBefore, MadeAheadAfterLeadIn };

// "送り" pressed to the first audible speech out of the mixer, on a tape of distinct lines:
//   0 not heard before: a component that has made nothing (its standby child up), so every clause
//     of the line is synthesized after the press;
//   1 made ahead (a cache hit): the tape handed its next line over after the load, and it was made
//     before the press, as on a real tape where the driver presses "送り" seconds later;
//   2 said before (a cache hit): the same line once more;
//   3 as 1, with the lead-in sound played first and waited for, as the demo settings do.
void BM_TapeNextToAudibleSpeech(benchmark::State& state) {
    const Case which = static_cast<Case>(state.range(0));
    PacedMixer out;
    NoPump pump;
    platform::setSpeechVoice(&out.mixer.speech());
    platform::setEvents(&pump);
    QTemporaryDir dir;
    {
        QFile tape(dir.filePath(QStringLiteral("1tp.csv")));
        tape.open(QIODevice::WriteOnly);
        QByteArray lines = "\xEF\xBB\xBF";
        for (int i = 1; i <= 200; ++i)
            lines += tapeLine(i);
        tape.write(lines);
    }
    out.midi.releaseSynth(out.midi.acquireSynth());
    {
        app::Session session;
        session.start();
        platform::setMci(&out.mci);
        if (!mdlK_Tape::SpeechAvailable()) {
            state.SkipWithError("no speech component: run scripts/setup.sh");
            return;
        }
        mdlK_Tape::WarmUpSpeech(); // as the program does once its windows are up
        ::frmOption& o = session.option();
        const bool leadIn = which == MadeAheadAfterLeadIn;
        o.Option2[leadIn ? 2 : 3]->setChecked(true);
        o.Option7[0]->setChecked(true); // waited for
        o.txtSelectSound[3]->setText(QStringLiteral(FAREBOARD_DEMO_DIR "/sounds/lead-in-1.wav"));
        QPushButton* next = forms::frmCtl().cmdTapeNext;
        mdlK_Tape::LoadTape(dir.path(), QStringLiteral("1"));
        int position = 0;
        for (auto _ : state) {
            state.PauseTiming();
            mdlK_Tape::SpeechEngine()->Stop();
            if (which == NotHeardBefore) {
                mdlK_Tape::ReleaseSpeech();
                mdlK_Tape::InitSpeech();
                mdlK_Tape::WarmUpSpeech();
                QThread::msleep(1200); // its standby child up and its pauses measured, as at start-up
            } else if (which == SaidBefore) {
                if (position == 0)
                    for (int k = 0; k < 2; ++k) { // lines 1 and 2 said
                        next->click();
                        QThread::msleep(2500);
                        mdlK_Tape::SpeechEngine()->Stop();
                    }
                mdlK_Tape::TapeBack(); // back to line 1: the press says line 2 once more
                mdlK_Tape::SpeechEngine()->Stop();
                QThread::msleep(200);
            } else {
                QThread::msleep(2500); // the driver's pause between two stops: the line is made ahead
            }
            state.ResumeTiming();
            out.mark();
            const auto pressed = Clock::now();
            next->click();
            const auto heard = out.waitHeard(std::chrono::seconds(10));
            if (!heard) {
                state.SkipWithError("nothing was heard");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(*heard - pressed).count());
            ++position;
        }
        mdlK_Tape::SpeechEngine()->Stop();
        platform::setMci(nullptr);
    }
    platform::setEvents(nullptr);
    platform::setSpeechVoice(nullptr);
}
BENCHMARK(BM_TapeNextToAudibleSpeech)
    ->Arg(NotHeardBefore)
    ->Arg(MadeAhead)
    ->Arg(SaidBefore)
    ->Arg(MadeAheadAfterLeadIn)
    ->ArgNames({"not_heard0_ahead1_said2_leadin3"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// The announcement file at the size cap, in its two worst shapes: as many short records as fit, or
// one record holding the whole file. The time is the route setting's share (the file read and the
// tape made ready, its first line handed over to be made ahead), which must stay well within the
// lamp test's 3 s; the counter is the time "送り" then takes to return on its first line.
void BM_LoadTapeAtTheCap(benchmark::State& state) {
    const bool oneRecord = state.range(0) == 1;
    NoPump pump;
    TimingVoice voice;
    platform::setSpeechVoice(&voice);
    platform::setEvents(&pump);
    QTemporaryDir dir;
    {
        QByteArray bytes = "\xEF\xBB\xBF";
        const qsizetype cap = tape::kMaxTapeFileBytes - 64;
        if (oneRecord) {
            bytes += '"';
            const QByteArray unit = QStringLiteral("次は市民病院前です").toUtf8();
            while (bytes.size() + unit.size() < cap)
                bytes += unit;
            bytes += "\",0,0\r\n";
        } else {
            for (int i = 0; bytes.size() < cap - 64; ++i)
                bytes += tapeLine(i % 100000);
        }
        QFile tape(dir.filePath(QStringLiteral("1tp.csv")));
        tape.open(QIODevice::WriteOnly);
        tape.write(bytes);
    }
    double speakSeconds = 0;
    {
        app::Session session;
        session.start();
        if (!mdlK_Tape::SpeechAvailable()) {
            state.SkipWithError("no speech component: run scripts/setup.sh");
            return;
        }
        for (auto _ : state) {
            mdlK_Tape::LoadTape(dir.path(), QStringLiteral("1"));
            state.PauseTiming();
            if (mdlK_Tape::TapeLineCount() < 1) {
                state.SkipWithError("the tape was not read");
                break;
            }
            const auto pressed = Clock::now();
            forms::frmCtl().cmdTapeNext->click();
            speakSeconds += std::chrono::duration<double>(Clock::now() - pressed).count();
            mdlK_Tape::SpeechEngine()->Stop();
            state.ResumeTiming();
        }
    }
    state.counters["next_returns_ms"] = 1000 * speakSeconds / std::max<double>(1, state.iterations());
    platform::setEvents(nullptr);
    platform::setSpeechVoice(nullptr);
}
BENCHMARK(BM_LoadTapeAtTheCap)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"one_record"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A component of the benchmark's own, speaking into a timing voice; made anew with remake().
struct BenchComponent {
    TimingVoice voice;
    QTemporaryDir config;
    QString why;
    std::unique_ptr<JTalkSpeechEngine> engine;

    // Skips the benchmark when no component can be made (no Open JTalk, dictionary or voice).
    explicit BenchComponent(benchmark::State& state) {
        platform::setSpeechVoice(&voice);
        remake();
        if (!engine)
            state.SkipWithError(why.toStdString().c_str());
    }
    ~BenchComponent() {
        engine.reset();
        platform::setSpeechVoice(nullptr);
    }
    void remake() {
        engine = JTalkSpeechEngine::Create(config.path(), jtalk::SearchPlaces::Defaults(), &why);
        // As the program does once its windows are up.
        if (engine)
            engine->WarmUp();
    }
};

// The same at the component alone: the request to the first samples.
void BM_SpeakToFirstSample(benchmark::State& state) {
    BenchComponent c(state);
    if (!c.engine)
        return;
    TimingVoice& voice = c.voice;
    const QString text = QString::fromUtf8(kSentence);
    for (auto _ : state) {
        state.PauseTiming();
        c.remake();
        auto& engine = c.engine;
        QThread::msleep(state.range(0)); // with 0 the waiting child is still starting
        voice.clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        engine->Stop();
        engine->Speak(text);
        const auto first = voice.waitFirst();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        state.PauseTiming();
        engine->Stop();
        state.ResumeTiming();
    }
}
// A new component each time, pressed at once (pause 0) or once its waiting child is up (150 ms).
BENCHMARK(BM_SpeakToFirstSample)
    ->Arg(0)
    ->Arg(150)
    ->ArgNames({"pause_ms"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Making a whole sentence; the counter is the time it takes to say it, and the ratio the share of
// that time spent making it.
void BM_WholeSentence(benchmark::State& state) {
    BenchComponent c(state);
    if (!c.engine)
        return;
    TimingVoice& voice = c.voice;
    const QString text =
        QStringLiteral("次は、市民病院前、市民病院前です。お降りの方は、お近くのボタンでお知らせください。");
    double spoken = 0, made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.remake();
        auto& engine = c.engine;
        QThread::msleep(150);
        state.ResumeTiming();
        voice.clear();
        const auto start = Clock::now();
        engine->Speak(text);
        int32_t s = 1;
        while (engine->GetState(s), s == 1)
            QThread::usleep(200);
        made += std::chrono::duration<double>(Clock::now() - start).count();
        spoken += voice.seconds();
    }
    state.counters["spoken_s"] = spoken / state.iterations();
    state.counters["made_per_spoken"] = made / spoken;
}
BENCHMARK(BM_WholeSentence)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
