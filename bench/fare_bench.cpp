// Reading a full fare file against a raw read of the same bytes, and showing one stop on the board.
#include "app/session.h"
#include "bench/paired.h"
#include "board/form1.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "forms/forms.h"
#include "forms/route_state.h"
#include "hy3csv.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/event_pump.h"
#include "platform/fonts.h"
#include "bench/raw_read.h"
#include "route/fare_file.h"
#include "support/fare_file_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString kFullRouteName = QStringLiteral("市民病院前・総合運動公園入口");

QString fullRouteFile(QTemporaryDir& dir) {
    auto rows = simpleRoute(301);
    for (auto& r : rows)
        r.name = kFullRouteName;
    const QString path = dir.filePath(QStringLiteral("12.hy3"));
    writeFile(path, FareFileBuilder::file(rows));
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The same bytes through one small buffer, 16 KB per read: a copy loop that keeps nothing, shown
// beside the anchor because it costs more read calls than the load makes.
long chunkedRead(const QByteArray& path, std::vector<char>& buf) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n;
    long sum = 0;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0)
        sum += n;
    ::close(fd);
    return sum;
}

// The load of a full route, the raw read of the same file and the chunked read, in turn in one run,
// loading again and again into one table, as every route set after a session's first does. The table
// is checked once afterwards against the file's records, so that a load that skips work fails.
void BM_LoadRouteFile301(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = fullRouteFile(dir);
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> buf(16384);
    auto table = std::make_unique<route::RouteTable>();
    int16_t count = 0, index = 0;
    long rawBytes = 0, chunkedBytes = 0;
    paired::runAll(
        state,
        {{"load",
          [&] {
              auto outcome = route::LoadRouteFile(dir.path(), QStringLiteral("12"), 1, *table, count, index);
              benchmark::DoNotOptimize(outcome);
          }},
         {"raw_read", [&] { benchmark::DoNotOptimize(rawBytes = RawRead(nativePath)); }},
         {"chunked_read", [&] { benchmark::DoNotOptimize(chunkedBytes = chunkedRead(nativePath, buf)); }}});
    const std::vector<route::StopRecord> expected = route::ParseFareFile(readAll(path));
    const long size = static_cast<long>(QFileInfo(path).size());
    bool same = count == 301 && index == 0 && rawBytes == size && chunkedBytes == size;
    for (int r = 1; same && r <= route::kRouteRows; ++r)
        same = (*table)(r) == expected[static_cast<size_t>(r - 1)];
    if (!same)
        state.SkipWithError("the loaded table differs from the file");
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadRouteFile301)->Unit(benchmark::kMicrosecond);

// Runs fare_first_load to its end and returns what it printed; empty when it failed.
std::string firstLoadOutput(const QString& folder, const char* order) {
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray name = kFullRouteName.toUtf8();
    char* argv[] = {const_cast<char*>(FARE_FIRST_LOAD), const_cast<char*>(dir.constData()),
                    const_cast<char*>(name.constData()), const_cast<char*>(order), nullptr};
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, FARE_FIRST_LOAD, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while (spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return text;
}

// The first route set of a session: each iteration is a new process whose first load goes into the
// table the program made at its start, with the code page's first conversion, beside a plain read of
// the same file in that process. The two run in alternating order. Whichever reads first grows the
// fresh process's heap for its buffer (some 25 pages touched for the first time) and leaves it to
// the other, so each side is taken from the processes where it read first: the load against the
// plain read, both as a cold process's first. The figures of the second reads are shown beside.
void BM_LoadRouteFile301FirstOfSession(benchmark::State& state) {
    QTemporaryDir dir;
    fullRouteFile(dir);
    std::vector<double> load, raw, loadSecond, rawSecond;
    bool loadFirst = false;
    for (auto _ : state) {
        const std::string text = firstLoadOutput(dir.path(), (loadFirst = !loadFirst) ? "load" : "raw");
        double l = 0, r = 0;
        if (std::sscanf(text.c_str(), "load_us=%lf raw_read_us=%lf", &l, &r) != 2) {
            state.SkipWithError("the first load did not read the file's records");
            return;
        }
        (loadFirst ? load : loadSecond).push_back(l);
        (loadFirst ? rawSecond : raw).push_back(r);
    }
    const double l = paired::median(load), r = paired::median(raw);
    state.counters["load_us"] = l;
    state.counters["raw_read_us"] = r;
    state.counters["ratio"] = r > 0 ? l / r : 0.0;
    state.counters["load_second_us"] = paired::median(loadSecond);
    state.counters["raw_read_second_us"] = paired::median(rawSecond);
}
BENCHMARK(BM_LoadRouteFile301FirstOfSession)->Iterations(40)->Unit(benchmark::kMillisecond);

// The raw read on its own, for its throughput.
void BM_RawSequentialRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(fullRouteFile(dir));
    long total = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(total = RawRead(path));
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMicrosecond);

// Parsing alone, from memory, of the very bytes the load reads.
void BM_ParseFareFile301(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray bytes = readAll(fullRouteFile(dir));
    size_t records = 0;
    for (auto _ : state) {
        auto parsed = route::ParseFareFile(bytes);
        records = parsed.size();
        benchmark::DoNotOptimize(parsed.data());
    }
    if (records != 301)
        state.SkipWithError("the file did not parse into 301 records");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseFareFile301)->Unit(benchmark::kMicrosecond);

// The largest table a CSV can give hy3tool: 301 stops of 150 fares, 45,752 cells.
void BM_ReadStopsLargestCsv(benchmark::State& state) {
    QByteArray csv = "name,ticket\n";
    for (int r = 1; r <= 301; ++r) {
        csv += "停留所" + QByteArray::number(r) + "," + QByteArray::number(r);
        for (int c = 1; c <= 150; ++c)
            csv += "," + QByteArray::number(100 + c);
        csv += "\n";
    }
    if (hy3csv::ReadStops(csv).size() != 301u || hy3csv::ReadStops(csv)[300].Fares(150) != 250) {
        state.SkipWithError("the table does not read back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(hy3csv::ReadStops(csv));
    state.SetBytesProcessed(state.iterations() * csv.size());
}
BENCHMARK(BM_ReadStopsLargestCsv)->Unit(benchmark::kMillisecond);

class NoPump final : public platform::EventPump {
public:
    void doEvents() override {}
    void sleep(int) override {}
    void endProcess(int) override {}
};

// One stop with fares on both pages, as a user with the options on sees it: fare cells, lamps, the
// four information digits (cells 37..40), the stop name (range(1): a short name that stands, or a
// 20-character one that scrolls), the page switch, armed as confirming the options arms it, and
// with range(2) the ticket preview (the barcode demo plug-in, drawn at every stop). With the real
// event pump (range(0) = 1) the two pauses also repaint what changed. The result is checked once at
// the end.
void BM_DispData(benchmark::State& state) {
    NoPump noPump;
    const bool pumpEvents = state.range(0) != 0;
    const QString name = state.range(1) != 0 ? QStringLiteral("市立総合病院前国際交流会館南口東停留所前")
                                             : QStringLiteral("市民病院前");
    if (!pumpEvents)
        platform::setEvents(&noPump);
    {
        app::Session session;
        session.start();
        forms::RouteState& st = forms::routeState();
        st.StartSection = 1;
        st.StopCount = 2;
        st.RouteNumberText = QStringLiteral("12");
        for (int r = 1; r <= 2; ++r) {
            forms::RouteTable()(r).Name = name;
            forms::RouteTable()(r).TicketNumber = static_cast<int16_t>(r);
            for (int i = 1; i <= 150; ++i)
                forms::RouteTable()(r).Fares(i) = static_cast<int16_t>(100 * r + i);
        }
        ::frmOption& o = session.option();
        for (size_t i = 0; i < 4; ++i) {
            o.Check3[i]->setChecked(true);
            o.Combo4[i]->setCurrentIndex(36 + static_cast<int>(i)); // cells 37..40
        }
        o.SetProp(); // what OK does: the page switch gets its interval
        const bool preview = state.range(2) != 0;
        const QString plugin = QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/barcode.4SP");
        o.SetPlgin(plugin);
        o.txtSeiriPlgDir->setText(plugin);
        o.chkUseSeiriPrev->setChecked(preview);
        ::Form1& board = session.form1();
        int row = 1;
        for (auto _ : state) {
            session.ctl().DispData(row);
            row = 3 - row;
        }
        const int shown = 3 - row;
        const bool right =
            board.Timer2.isTicking() && board.ChimeiCtl->chimei() == name &&
            board.ChimeiCtl->Timer1.isTicking() == (name.size() > 6) &&
            board.Degit[1]->Value().toInt() == 100 * shown + 1 && board.Degit[37]->Value().toInt() == shown &&
            board.Degit[38]->Value().toInt() == shown && board.Degit[39]->Value().toInt() == 12;
        if (!right)
            state.SkipWithError("the board does not show the stop with its digits and page switch");
    }
    platform::setEvents(nullptr);
}
BENCHMARK(BM_DispData)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"pump", "long_name", "preview"})
    ->Unit(benchmark::kMicrosecond);

// One cell redrawn with a new value: unlit 8s and the lit digits into its persistent image.
void BM_DigitCellRedraw(benchmark::State& state) {
    K_Degit cell;
    cell.setDegitStyle(2);
    int v = 0;
    for (auto _ : state) {
        cell.setValue(100 + (v++ % 900));
        benchmark::DoNotOptimize(cell.image().constBits()); // a cell draws when its image is needed
    }
}
BENCHMARK(BM_DigitCellRedraw)->Unit(benchmark::kMicrosecond);

// All forty fare cells of the board, as a page switch redraws them.
void BM_FortyCellsRedraw(benchmark::State& state) {
    std::vector<std::unique_ptr<K_Degit>> cells;
    for (int i = 0; i < 40; ++i) {
        cells.push_back(std::make_unique<K_Degit>());
        cells.back()->setDegitStyle(2);
    }
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int i = 0; i < 40; ++i) {
            cells[static_cast<size_t>(i)]->setValue(100 + (v + i) % 900);
            benchmark::DoNotOptimize(cells[static_cast<size_t>(i)]->image().constBits());
        }
    }
}
BENCHMARK(BM_FortyCellsRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
