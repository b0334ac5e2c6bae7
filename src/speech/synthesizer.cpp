#include "speech/synthesizer.h"

#include "audio/speech_voice.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace jtalk {
namespace {

uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

bool ParseWav(const QByteArray& bytes, std::vector<int16_t>& samples, int& sampleRate) {
    const char* b = bytes.constData();
    const qsizetype n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    for (qsizetype pos = 12; pos + 8 <= n;) {
        const char* id = b + pos;
        const qsizetype size = le32(b + pos + 4);
        const qsizetype body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > n)
                return false;
            const int format = le16(b + body), channels = le16(b + body + 2), bits = le16(b + body + 14);
            sampleRate = static_cast<int>(le32(b + body + 4));
            if (format != 1 || channels != 1 || bits != 16 || sampleRate <= 0)
                return false;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            // A writer that could not seek back leaves the size too large: take what is there.
            const qsizetype avail = std::min(size, n - body) / 2;
            samples.resize(static_cast<size_t>(avail));
            for (qsizetype i = 0; i < avail; ++i)
                samples[static_cast<size_t>(i)] = static_cast<int16_t>(le16(b + body + 2 * i));
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

namespace {

// Open JTalk's silence lies at -56 to -61 dBFS; voice ends well above -50 dBFS. Before a clause's
// first sound the vocoder often makes a faint murmur (-44 to -49 dBFS) that no listener takes for
// speech: the clause starts where it reaches -43 dBFS, if that comes soon.
constexpr double kFloorSquare = 103.6 * 103.6; // -50 dBFS, as a mean square of 16-bit samples
constexpr double kOnsetSquare = 232.1 * 232.1; // -43 dBFS
constexpr int kWindowMs = 5;
constexpr std::size_t kOnsetWindows = 20; // within 100 ms of the floor's crossing
constexpr int kMarginBeforeMs = 10;       // a soft onset rises through the threshold
constexpr int kMarginAfterMs = 30;        // and a word's end fades below the floor
constexpr int kMinPauseMs = 100;

std::size_t samplesOf(int ms, int rate) {
    return static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
}

std::size_t windowOf(int rate) {
    return std::max<std::size_t>(1, samplesOf(kWindowMs, rate));
}

// The mean square of each window.
std::vector<double> windowLevels(const std::vector<int16_t>& samples, int rate) {
    const std::size_t w = windowOf(rate);
    std::vector<double> levels(samples.size() / w);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        double sum = 0;
        for (std::size_t i = k * w; i < (k + 1) * w; ++i)
            sum += double(samples[i]) * samples[i];
        levels[k] = sum / double(w);
    }
    return levels;
}

// Where the sound that crosses the floor at window k starts.
std::size_t onsetFrom(const std::vector<double>& levels, std::size_t k) {
    for (std::size_t j = k; j < levels.size() && j < k + kOnsetWindows; ++j)
        if (levels[j] > kOnsetSquare)
            return j;
    return k;
}

} // namespace

Span VoicedSpan(const std::vector<int16_t>& samples, int sampleRate) {
    if (sampleRate <= 0)
        return {};
    const std::vector<double> levels = windowLevels(samples, sampleRate);
    const auto loud = [](double v) { return v > kFloorSquare; };
    const auto first = std::find_if(levels.begin(), levels.end(), loud);
    if (first == levels.end())
        return {};
    const auto last = std::find_if(levels.rbegin(), levels.rend(), loud);
    const std::size_t w = windowOf(sampleRate);
    const std::size_t begin = onsetFrom(levels, static_cast<std::size_t>(first - levels.begin())) * w;
    const std::size_t end = static_cast<std::size_t>(levels.rend() - last) * w;
    const std::size_t before = samplesOf(kMarginBeforeMs, sampleRate),
                      after = samplesOf(kMarginAfterMs, sampleRate);
    return {begin > before ? begin - before : 0, std::min(samples.size(), end + after)};
}

std::vector<std::size_t> InnerPauses(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<std::size_t> pauses;
    if (sampleRate <= 0)
        return pauses;
    const std::vector<double> levels = windowLevels(samples, sampleRate);
    const std::size_t w = windowOf(sampleRate);
    const std::size_t margins =
        samplesOf(kMarginBeforeMs, sampleRate) + samplesOf(kMarginAfterMs, sampleRate);
    const std::size_t shortest = samplesOf(kMinPauseMs, sampleRate);
    bool voiced = false;
    std::size_t quiet = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] <= kFloorSquare) {
            ++quiet;
            continue;
        }
        if (voiced && quiet * w >= shortest) {
            // Measured as VoicedSpan trims: to where the next clause would start.
            const std::size_t onset = onsetFrom(levels, k);
            const std::size_t gap = (quiet + onset - k) * w;
            pauses.push_back(gap > margins ? gap - margins : 0);
            k = onset;
        }
        voiced = true;
        quiet = 0;
    }
    return pauses;
}

QString PauseProbeText() {
    // A sentence of the kind a tape says: the pauses depend on the phrases around them.
    return QStringLiteral("次は、市民病院前です。お降りの方は");
}

bool MeasurePauses(const std::vector<int16_t>& samples, int sampleRate, Pauses& pauses) {
    const std::vector<std::size_t> found = InnerPauses(samples, sampleRate);
    if (found.size() != 2)
        return false;
    pauses = Pauses{found[0], found[1], sampleRate};
    return true;
}

std::size_t PauseAfter(const QString& clause, const Pauses& pauses) {
    static const QString periods = QStringLiteral("。．！？!?…");
    const QString t = clause.trimmed();
    // A mark that says nothing ("」" and the like) may close the clause after its punctuation.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (periods.contains(t[i]))
            return pauses.period;
        if (t[i].isLetterOrNumber())
            break;
    }
    return pauses.comma;
}

bool CheckVoiceFile(const QString& path, QString* problem) {
    auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read"));
    // The head is text up to "[DATA]"; the voices made so far keep it within a few kilobytes.
    const QByteArray head = f.read(256 << 10);
    if (!head.startsWith("[GLOBAL]"))
        return fail(QStringLiteral("is no HTS voice (it does not begin with [GLOBAL])"));
    const qsizetype data = head.indexOf("[DATA]");
    if (data < 0)
        return fail(QStringLiteral("has no [DATA] section"));
    for (const char* key : {"HTS_VOICE_VERSION:", "SAMPLING_FREQUENCY:", "FRAME_PERIOD:", "NUM_STATES:",
                            "NUM_STREAMS:", "STREAM_TYPE:", "[POSITION]", "DURATION_PDF:", "DURATION_TREE:"})
        if (head.left(data).indexOf(key) < 0)
            return fail(QStringLiteral("lacks %1").arg(QLatin1String(key).chopped(key[0] == '[' ? 0 : 1)));
    qsizetype bodyStart = data + 6;
    if (bodyStart < head.size() && head[bodyStart] == '\r')
        ++bodyStart;
    if (bodyStart < head.size() && head[bodyStart] == '\n')
        ++bodyStart;
    const qint64 bodySize = f.size() - bodyStart;
    // Every "from-to" of the table of contents must lie inside the data.
    qint64 needed = 0;
    const QByteArray table = head.mid(head.indexOf("[POSITION]"), data - head.indexOf("[POSITION]"));
    for (const QByteArray& line : table.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        for (const QByteArray& range : line.mid(colon + 1).trimmed().split(',')) {
            const qsizetype dash = range.indexOf('-');
            bool ok = false;
            const qint64 to = dash < 0 ? -1 : range.mid(dash + 1).toLongLong(&ok);
            if (ok)
                needed = std::max(needed, to + 1);
        }
    }
    if (needed > bodySize)
        return fail(QStringLiteral("is cut short (%1 bytes of data where its contents need %2)")
                        .arg(std::max<qint64>(bodySize, 0))
                        .arg(needed));
    return true;
}

QStringList Arguments(const Installation& installation, const VoiceSettings& settings) {
    return {QStringLiteral("-x"),  installation.dictionary,
            QStringLiteral("-m"),  installation.voice,
            QStringLiteral("-r"),  QString::number(settings.speed, 'f', 2),
            QStringLiteral("-fm"), QString::number(settings.pitch, 'f', 1),
            QStringLiteral("-g"),  QString::number(settings.volume, 'f', 1),
            QStringLiteral("-ow"), QStringLiteral("/dev/stdout")};
}

bool Spawn(const QString& program, const QStringList& arguments, Child& child) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    std::vector<QByteArray> argBytes;
    argBytes.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own: a stop kills whatever a wrapper script started as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The worker blocks SIGPIPE for itself; the child starts with no signal blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = 0;
    const int result =
        ::posix_spawn(&pid, argBytes[0].constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (result != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    child = Child{pid, in[1], out[0]};
    return true;
}

namespace {

void killGroup(pid_t pid) {
    if (pid > 1) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL); // in case it left its group
    }
}

} // namespace

bool Finish(Child& child, const QByteArray& input, QByteArray* output,
            const std::function<void()>& beforeReap, int timeoutMs, const std::function<bool()>& cancelled) {
    // The text is one short line, far below a pipe's buffer, so it is written whole before reading.
    // A child that has already ended (a voice it cannot load) must not take this thread's process
    // down with SIGPIPE: it is held off for the write and a pending one is taken back.
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const bool wasBlocked = sigismember(&before, SIGPIPE) == 1;
    const bool written = writeAll(child.input, input.constData(), static_cast<size_t>(input.size()));
    if (!written && !wasBlocked) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(child.input);
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool complete = false;
    for (;;) {
        if (cancelled && cancelled())
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{child.output, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(child.output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        if (output)
            output->append(buffer, got);
    }
    ::close(child.output);
    if (!complete)
        killGroup(child.pid);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // What it started and left behind goes too; the unreaped child still holds the group's id.
    if (child.pid > 1)
        ::kill(-child.pid, SIGKILL);
    if (beforeReap)
        beforeReap();
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child = Child{};
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Discard(Child& child) {
    if (child.pid <= 0)
        return;
    killGroup(child.pid);
    ::close(child.input);
    ::close(child.output);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child = Child{};
}

const ClauseCache::Entry* ClauseCache::find(const QString& key) {
    const auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    items_.splice(items_.begin(), items_, it.value());
    return &items_.front().second;
}

void ClauseCache::insert(const QString& key, Entry entry) {
    if (entry.samples.size() > max_)
        return;
    if (const auto it = index_.find(key); it != index_.end()) {
        total_ -= it.value()->second.samples.size();
        items_.erase(it.value());
        index_.erase(it);
    }
    total_ += entry.samples.size();
    items_.emplace_front(key, std::move(entry));
    index_.insert(key, items_.begin());
    while (total_ > max_) {
        total_ -= items_.back().second.samples.size();
        index_.remove(items_.back().first);
        items_.pop_back();
    }
}

namespace {

// The settings and the voice file's version: a voice file replaced under the same name makes other
// samples.
QString cacheKeyOf(const QString& program, const QStringList& arguments, const QString& voice) {
    const QFileInfo voiceFile(voice);
    return program + QChar(0x1F) + arguments.join(QChar(0x1F)) + QChar(0x1F) +
           QString::number(voiceFile.size()) + QChar(0x1F) +
           QString::number(voiceFile.lastModified().toMSecsSinceEpoch()) + QChar(0x1E);
}

// Used until the pauses are measured (and when they cannot be): Open JTalk's at its usual speed.
Pauses fallbackPauses(int rate) {
    return Pauses{samplesOf(450, rate), samplesOf(500, rate), rate};
}

} // namespace

Synthesizer::Synthesizer() = default;

// Under the lock. The worker starts with the first work, not with the engine: the engine is made
// as the program starts, the voice program only once the windows are up.
void Synthesizer::wakeWorker() {
    if (!worker_.joinable())
        worker_ = std::thread([this] { run(); });
    wake_.notify_all();
}

Synthesizer::~Synthesizer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        ++generation_;
        jobs_.clear();
        if (child_ > 0)
            killGroup(child_);
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    Discard(standby_);
}

void Synthesizer::killChild() {
    if (child_ > 0)
        killGroup(child_);
}

void Synthesizer::prepare(const Installation& installation, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    wantedProgram_ = installation.program;
    wantedArguments_ = Arguments(installation, settings);
    wantedKey_ = cacheKeyOf(wantedProgram_, wantedArguments_, installation.voice);
    wakeWorker();
}

bool Synthesizer::standbyWanted() const {
    return !wantedProgram_.isEmpty() &&
           (standby_.pid <= 0 || standbyProgram_ != wantedProgram_ || standbyArguments_ != wantedArguments_);
}

// Under the lock: a standby with other settings goes, one with the wanted ones is started.
void Synthesizer::replaceStandby() {
    Discard(standby_);
    if (Spawn(wantedProgram_, wantedArguments_, standby_)) {
        standbyProgram_ = wantedProgram_;
        standbyArguments_ = wantedArguments_;
        // A standby that ends at once (a wrapper that fails) would stay defunct until the next
        // request: looked at again shortly.
        standbyCheck_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        standbyCheckDue_ = true;
    } else {
        wantedProgram_.clear(); // tried again at the next request, not in a loop
    }
}

// Under the lock: a standby that has ended (a wrapper that fails at once, or killed from outside) is
// reaped, and not started again before the next request.
void Synthesizer::reapEndedStandby() {
    siginfo_t info{};
    if (standby_.pid > 0 &&
        (::waitid(P_PID, static_cast<id_t>(standby_.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid != 0)) {
        Discard(standby_);
        wantedProgram_.clear();
    }
}

// Under the lock: the standby when it was started with these settings, else a new child.
Child Synthesizer::takeChild(const QString& program, const QStringList& arguments) {
    Child child;
    reapEndedStandby();
    if (standby_.pid > 0 && standbyProgram_ == program && standbyArguments_ == arguments) {
        child = standby_;
        standby_ = Child{};
    } else if (!Spawn(program, arguments, child)) {
        return Child{};
    }
    // The standby follows the settings last spoken with.
    if (wantedProgram_.isEmpty()) {
        wantedProgram_ = program;
        wantedArguments_ = arguments;
    }
    if (standbyWanted())
        replaceStandby();
    return child;
}

Synthesizer::Job Synthesizer::makeJob(const Installation& installation, const VoiceSettings& settings,
                                      QStringList clauses, platform::SpeechVoice* voice) {
    QStringList arguments = Arguments(installation, settings);
    QString key = cacheKeyOf(installation.program, arguments, installation.voice);
    return Job{generation_, installation.program, std::move(arguments), std::move(clauses),
               voice,       std::move(key)};
}

void Synthesizer::speak(const Installation& installation, const VoiceSettings& settings, QStringList clauses,
                        platform::SpeechVoice* voice) {
    std::lock_guard lock(mutex_);
    failed_ = false;
    // What was to be made ahead is no longer the next thing to say.
    std::erase_if(jobs_, [](const Job& j) { return !j.voice; });
    if (clauses.isEmpty())
        return;
    Job job = makeJob(installation, settings, std::move(clauses), voice);
    wantedProgram_ = job.program;
    wantedArguments_ = job.arguments;
    wantedKey_ = job.cacheKey;
    // A clause made ahead that this request does not begin with would only delay it.
    if (childAhead_ && childKey_ != job.cacheKey + job.clauses.first())
        killChild();
    jobs_.push_back(std::move(job));
    wakeWorker();
}

void Synthesizer::prefetch(const Installation& installation, const VoiceSettings& settings,
                           QStringList clauses) {
    std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [](const Job& j) { return !j.voice; });
    if (clauses.isEmpty())
        return;
    jobs_.push_back(makeJob(installation, settings, std::move(clauses), nullptr));
    wakeWorker();
}

void Synthesizer::stop(platform::SpeechVoice* voice) {
    std::lock_guard lock(mutex_);
    ++generation_;
    jobs_.clear();
    if (!childAhead_)
        killChild();
    if (voice)
        voice->clear();
    wake_.notify_all();
}

bool Synthesizer::pending() const {
    std::lock_guard lock(mutex_);
    // A job that a stop has dropped is no speech any more, even while its killed child is reaped.
    return (working_ && workingGeneration_ == generation_) ||
           std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.voice != nullptr; });
}

bool Synthesizer::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void Synthesizer::setFailed(bool failed) {
    std::lock_guard lock(mutex_);
    failed_ = failed;
}

// Under the lock, which is let go while the child runs.
bool Synthesizer::make(std::unique_lock<std::mutex>& lock, const Job& job, const QString& text,
                       std::vector<int16_t>& samples, int& rate) {
    // Started under the lock, so that a stop either finds the child to kill or comes first.
    Child child = takeChild(job.program, job.arguments);
    if (child.pid <= 0)
        return false;
    const bool ahead = !job.voice;
    child_ = child.pid;
    childAhead_ = ahead;
    childKey_ = job.cacheKey + text;
    const unsigned generation = job.generation;
    lock.unlock();
    QByteArray wav;
    const bool ran = Finish(
        child, text.toUtf8() + '\n', &wav,
        [this] {
            std::lock_guard g(mutex_);
            child_ = 0;
            childAhead_ = false;
        },
        kClauseTimeoutMs,
        [this, ahead, generation] {
            std::lock_guard g(mutex_);
            return quit_ || (!ahead && generation != generation_);
        });
    const bool ok = ran && ParseWav(wav, samples, rate);
    lock.lock();
    return ok;
}

// Under the lock: the pauses of the job's settings, measured on first use.
Pauses Synthesizer::pausesFor(std::unique_lock<std::mutex>& lock, const Job& job, int rate) {
    if (const auto it = pauses_.constFind(job.cacheKey); it != pauses_.constEnd())
        return *it;
    std::vector<int16_t> probe;
    int probeRate = 0;
    Pauses measured;
    if (make(lock, job, PauseProbeText(), probe, probeRate) && MeasurePauses(probe, probeRate, measured)) {
        pauses_.insert(job.cacheKey, measured);
        return measured;
    }
    return fallbackPauses(rate);
}

// Under the lock: waits while the voice holds more than it needs; false when the job was dropped.
bool Synthesizer::waitForRoom(std::unique_lock<std::mutex>& lock, const Job& job) {
    while (!quit_ && job.generation == generation_ && job.voice->queuedSeconds() > kMaxQueuedSeconds)
        wake_.wait_for(lock, std::chrono::milliseconds(50));
    return !quit_ && job.generation == generation_;
}

void Synthesizer::runJob(std::unique_lock<std::mutex>& lock, Job& job) {
    const bool ahead = !job.voice;
    const QString* previous = nullptr;
    for (const QString& clause : job.clauses) {
        if (quit_ || job.generation != generation_)
            return;
        // A request to speak comes before what is made ahead.
        if (ahead && std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.voice; }))
            return;
        const QString key = job.cacheKey + clause;
        ClauseCache::Entry entry;
        if (const ClauseCache::Entry* kept = cache_.find(key)) {
            if (ahead)
                continue;
            entry = *kept;
        } else {
            std::vector<int16_t> made;
            int rate = 0;
            if (!make(lock, job, clause, made, rate)) {
                // A clause the voice cannot say (a script it does not know) is left out; the
                // rest of the sentence is still said, and the request counts as failed.
                if (!ahead && job.generation == generation_)
                    failed_ = true;
                continue;
            }
            // Kept without the silence Open JTalk puts around a sentence said alone.
            const Span voiced = VoicedSpan(made, rate);
            entry.samples.assign(made.begin() + static_cast<std::ptrdiff_t>(voiced.begin),
                                 made.begin() + static_cast<std::ptrdiff_t>(voiced.end));
            entry.sampleRate = rate;
            cache_.insert(key, entry);
            if (quit_ || job.generation != generation_)
                return;
        }
        if (ahead || entry.samples.empty())
            continue;
        // The pause before this clause: the one its predecessor's punctuation makes, or the one
        // between two sentences when this line follows one still sounding.
        std::size_t pause = 0;
        if (previous || job.voice->busy()) {
            const Pauses p = pausesFor(lock, job, entry.sampleRate);
            const std::size_t at = previous ? PauseAfter(*previous, p) : p.period;
            pause = p.sampleRate > 0 ? at * static_cast<std::size_t>(entry.sampleRate) /
                                           static_cast<std::size_t>(p.sampleRate)
                                     : 0;
        }
        previous = &clause;
        if (!waitForRoom(lock, job))
            return;
        if (pause > 0)
            entry.samples.insert(entry.samples.begin(), pause, int16_t{0});
        job.voice->queue(entry.samples.data(), entry.samples.size(), entry.sampleRate);
    }
}

void Synthesizer::run() {
    // A child killed while its input is written must not take the program down with SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::unique_lock lock(mutex_);
    for (;;) {
        const auto measureWanted = [this] {
            return standby_.pid > 0 && !wantedKey_.isEmpty() && !pauses_.contains(wantedKey_);
        };
        const auto wanted = [&] { return quit_ || !jobs_.empty() || standbyWanted() || measureWanted(); };
        if (standbyCheckDue_) {
            if (!wake_.wait_until(lock, standbyCheck_, wanted)) {
                standbyCheckDue_ = false;
                reapEndedStandby();
                continue;
            }
        } else {
            wake_.wait(lock, wanted);
        }
        if (quit_)
            return;
        if (jobs_.empty()) {
            if (measureWanted()) {
                // Measured while nothing is said, so the first line's pauses need not wait for it.
                const Job probe{generation_, wantedProgram_, wantedArguments_, {}, nullptr, wantedKey_};
                if (pausesFor(lock, probe, 0).sampleRate == 0)
                    wantedKey_.clear(); // not measurable with these settings: not tried again and again
                continue;
            }
            replaceStandby();
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        working_ = job.voice != nullptr;
        workingGeneration_ = job.generation;
        runJob(lock, job);
        working_ = false;
    }
}

} // namespace jtalk
