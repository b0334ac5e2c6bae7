#pragma once
// Runs Open JTalk clause by clause on a worker thread of its own and hands each clause's samples to
// the mixer's speech voice as soon as it is made, so the first clause sounds while the rest is made.
// Open JTalk runs as a child process started with an argument list (no shell), in a process group of
// its own so that a wrapper script and all it started go with it; the text goes in through its
// standard input and the WAV comes back through its standard output.
//
// Each clause said alone comes with the silence Open JTalk puts around a whole sentence; that is
// trimmed, and between clauses the pause Open JTalk itself makes at that punctuation inside a
// sentence is put back (measured once per set of settings), so a line sounds as the whole sentence.
#include "speech/voice_config.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace platform {
class SpeechVoice;
}

namespace jtalk {

// Mono 16-bit PCM of a RIFF WAVE image; false for anything else.
bool ParseWav(const QByteArray& bytes, std::vector<int16_t>& samples, int& sampleRate);

// The stretch of the samples that is voice: from a little before the first 5 ms window above the
// noise floor to a little after the last. Empty (begin == end) when nothing is voiced.
struct Span {
    std::size_t begin = 0, end = 0;
};
Span VoicedSpan(const std::vector<int16_t>& samples, int sampleRate);

// The silent runs inside the voiced stretch (each at least a tenth of a second), in samples, less
// the margins VoicedSpan keeps: what to put between two trimmed clauses to space them as one run.
std::vector<std::size_t> InnerPauses(const std::vector<int16_t>& samples, int sampleRate);

// Open JTalk's pauses inside a sentence, in samples at the voice's rate.
struct Pauses {
    std::size_t comma = 0;  // after "、" "，" "," and at a line end or a blank
    std::size_t period = 0; // after "。" "．" "！" "？" "…"
    int sampleRate = 0;
};
// The text measured: a comma pause and a period pause between three short words.
QString PauseProbeText();
// From the samples of PauseProbeText; false when they do not show the two pauses.
bool MeasurePauses(const std::vector<int16_t>& samples, int sampleRate, Pauses& pauses);
// The pause that follows the clause in a sentence.
std::size_t PauseAfter(const QString& clause, const Pauses& pauses);

// A quick look at a voice file's head: false, with what is wrong in *problem, for a file that is not
// an HTS voice, lacks an entry Open JTalk needs, or is shorter than its own table of contents says.
bool CheckVoiceFile(const QString& path, QString* problem);

// The argument list of one run (without the program itself).
QStringList Arguments(const Installation& installation, const VoiceSettings& settings);

// A child process with pipes to its standard input and output (its errors go nowhere).
struct Child {
    pid_t pid = 0;
    int input = -1;
    int output = -1;
};
// Starts the program with the argument list, no shell in between. False when it cannot start.
bool Spawn(const QString& program, const QStringList& arguments, Child& child);
// Writes the input, closes it, reads the output to its end and waits for the child to end. The
// child is reaped only after beforeReap has run, so its id stays ours until the caller forgot it.
// The read gives up (killing the child's group) after timeoutMs, or as soon as cancelled returns
// true (asked every tenth of a second), so a child whose own children hold the pipe open cannot
// hold it forever. True when it ended with status 0 within the time.
inline constexpr int kClauseTimeoutMs = 20000;
bool Finish(Child& child, const QByteArray& input, QByteArray* output,
            const std::function<void()>& beforeReap, int timeoutMs = kClauseTimeoutMs,
            const std::function<bool()>& cancelled = {});
// Kills the child's whole process group and reaps the child.
void Discard(Child& child);

// The samples of clauses made before, the most recently used kept, so that a clause said again
// ("次は、" starts most announcements) sounds at once. Bounded by its total number of samples.
class ClauseCache {
public:
    struct Entry {
        std::vector<int16_t> samples;
        int sampleRate = 0;
    };
    explicit ClauseCache(std::size_t maxSamples) : max_(maxSamples) {}
    // nullptr when not kept; a hit becomes the most recently used.
    const Entry* find(const QString& key);
    // Keeps the entry, dropping the least recently used ones beyond the bound; an entry larger than
    // the whole bound is not kept.
    void insert(const QString& key, Entry entry);
    std::size_t samples() const { return total_; }

private:
    using Item = std::pair<QString, Entry>;
    std::list<Item> items_; // most recently used first
    QHash<QString, std::list<Item>::iterator> index_;
    std::size_t max_;
    std::size_t total_ = 0;
};

class Synthesizer {
public:
    Synthesizer();
    ~Synthesizer(); // kills the child still running and joins the worker, if one was started
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Keeps one child started with these settings waiting for its text, so that the next clause
    // skips Open JTalk's start-up (loading the dictionary and the voice).
    void prepare(const Installation& installation, const VoiceSettings& settings);
    // Queues the clauses after what is still being made; their samples go to the voice, which must
    // take calls from another thread. While more than kMaxQueuedSeconds are queued in the voice,
    // making waits.
    static constexpr double kMaxQueuedSeconds = 3.0;
    void speak(const Installation& installation, const VoiceSettings& settings, QStringList clauses,
               platform::SpeechVoice* voice);
    // Makes the clauses ahead, into the cache only, when nothing is to be said: a hint of what is
    // likely said next. A later hint replaces it; a request to speak comes first.
    void prefetch(const Installation& installation, const VoiceSettings& settings, QStringList clauses);
    // Drops what is queued, kills the running child's group and silences the voice, at once. A clause
    // being made ahead is left to finish into the cache (it is likely what is asked next).
    void stop(platform::SpeechVoice* voice);
    // True while clauses remain to be made.
    bool pending() const;
    // True when making a clause of the last speak request failed.
    bool failed() const;
    // Marks the last request as failed (the caller found the engine gone) or not.
    void setFailed(bool failed);

private:
    struct Job {
        unsigned generation;
        QString program;
        QStringList arguments;
        QStringList clauses;
        platform::SpeechVoice* voice; // nullptr: made ahead into the cache only
        QString cacheKey;             // the settings and the voice file's version the clauses are made with
    };
    Job makeJob(const Installation& installation, const VoiceSettings& settings, QStringList clauses,
                platform::SpeechVoice* voice);
    void wakeWorker();
    void run();
    void runJob(std::unique_lock<std::mutex>& lock, Job& job);
    bool make(std::unique_lock<std::mutex>& lock, const Job& job, const QString& text,
              std::vector<int16_t>& samples, int& rate);
    Pauses pausesFor(std::unique_lock<std::mutex>& lock, const Job& job, int rate);
    bool waitForRoom(std::unique_lock<std::mutex>& lock, const Job& job);
    bool standbyWanted() const;
    void replaceStandby();
    void reapEndedStandby();
    Child takeChild(const QString& program, const QStringList& arguments);
    void killChild();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    unsigned generation_ = 0;
    pid_t child_ = 0;
    bool childAhead_ = false; // the running child makes a clause ahead
    QString childKey_;        // the cache key of what it makes
    Child standby_;           // waiting for its text, started with standbyArguments_
    QString standbyProgram_;
    QStringList standbyArguments_;
    QString wantedProgram_; // what the standby should be started with
    QStringList wantedArguments_;
    QString wantedKey_; // the cache key of the wanted settings, whose pauses are measured ahead
    std::chrono::steady_clock::time_point standbyCheck_;
    bool standbyCheckDue_ = false;
    bool working_ = false;
    unsigned workingGeneration_ = 0;
    bool failed_ = false;
    bool quit_ = false;
    ClauseCache cache_{std::size_t(4) << 20}; // about 90 s of speech, 8 MB
    QHash<QString, Pauses> pauses_;           // by cache key
    std::thread worker_;
};

} // namespace jtalk
