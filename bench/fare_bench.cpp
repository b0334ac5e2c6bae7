// Reading a full fare file against a raw read of the same bytes, and showing one stop on the board.
#include "app/forms.h"
#include "app/route_state.h"
#include "app/session.h"
#include "board/form1.h"
#include "controls/digit/k_degit.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/event_pump.h"
#include "platform/fonts.h"
#include "route/fare_file.h"
#include "support/fare_file_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString fullRouteFile(QTemporaryDir& dir) {
    auto rows = simpleRoute(301);
    for (auto& r : rows)
        r.name = QStringLiteral("市民病院前・総合運動公園入口");
    const QString path = dir.filePath(QStringLiteral("12.hy3"));
    writeFile(path, FareFileBuilder::file(rows));
    return path;
}

void BM_LoadRouteFile301(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = fullRouteFile(dir);
    auto table = std::make_unique<route::RouteTable>();
    int16_t count = 0, index = 0;
    for (auto _ : state) {
        auto outcome = route::LoadRouteFile(dir.path(), QStringLiteral("12"), 1, *table, count, index);
        benchmark::DoNotOptimize(outcome);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadRouteFile301)->Unit(benchmark::kMicrosecond);

// The floor: open, read every byte sequentially, close.
void BM_RawSequentialRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(fullRouteFile(dir));
    std::vector<char> buf(16384);
    long total = 0;
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        ssize_t n;
        long sum = 0;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0)
            sum += n;
        ::close(fd);
        total = sum;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMicrosecond);

// Parsing alone, from memory.
void BM_ParseFareFile301(benchmark::State& state) {
    auto rows = simpleRoute(301);
    const QByteArray bytes = FareFileBuilder::file(rows);
    for (auto _ : state) {
        auto records = route::ParseFareFile(bytes);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ParseFareFile301)->Unit(benchmark::kMicrosecond);

class NoPump final : public platform::EventPump {
public:
    void doEvents() override {}
    void sleep(int) override {}
    void endProcess(int) override {}
};

// One stop with fares on both pages: cells, lamps, information digits, name, page switch. With the
// real event pump the two pauses also repaint what changed.
void BM_DispData(benchmark::State& state) {
    NoPump noPump;
    const bool pumpEvents = state.range(0) != 0;
    if (!pumpEvents)
        platform::setEvents(&noPump);
    {
        app::Session session;
        session.start();
        app::RouteState& st = app::routeState();
        st.StartSection = 1;
        st.StopCount = 2;
        for (int r = 1; r <= 2; ++r) {
            app::RouteTable()(r).Name = QStringLiteral("市民病院前");
            for (int i = 1; i <= 60; ++i)
                app::RouteTable()(r).Fares(i) = static_cast<int16_t>(100 * r + i);
        }
        int row = 1;
        for (auto _ : state) {
            forms::frmCtl().DispData(row);
            row = 3 - row;
        }
    }
    platform::setEvents(nullptr);
}
BENCHMARK(BM_DispData)->Arg(0)->Arg(1)->ArgNames({"pump"})->Unit(benchmark::kMicrosecond);

// The same stop with the ticket preview off and on (the barcode demo plug-in, drawn at every stop),
// without pumping events.
void BM_DispDataTicketPreview(benchmark::State& state) {
    NoPump noPump;
    platform::setEvents(&noPump);
    {
        app::Session session;
        session.start();
        app::RouteState& st = app::routeState();
        st.StartSection = 1;
        st.StopCount = 2;
        st.RouteNumberText = QStringLiteral("12");
        for (int r = 1; r <= 2; ++r) {
            app::RouteTable()(r).Name = QStringLiteral("中央駅前バスターミナル");
            app::RouteTable()(r).TicketNumber = static_cast<int16_t>(r);
            for (int i = 1; i <= 60; ++i)
                app::RouteTable()(r).Fares(i) = static_cast<int16_t>(100 * r + i);
        }
        ::frmOption& o = forms::frmOption();
        const QString plugin = QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/barcode.4SP");
        o.SetPlgin(plugin);
        o.txtSeiriPlgDir->setText(plugin);
        o.chkUseSeiriPrev->setChecked(state.range(0) != 0);
        int row = 1;
        for (auto _ : state) {
            forms::frmCtl().DispData(row);
            row = 3 - row;
        }
    }
    platform::setEvents(nullptr);
}
BENCHMARK(BM_DispDataTicketPreview)->Arg(0)->Arg(1)->ArgNames({"preview"})->Unit(benchmark::kMicrosecond);

// One cell redrawn with a new value: unlit 8s and the lit digits into its persistent image.
void BM_DigitCellRedraw(benchmark::State& state) {
    K_Degit cell;
    cell.setDegitStyle(2);
    int v = 0;
    for (auto _ : state)
        cell.setValue(100 + (v++ % 900));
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
        for (int i = 0; i < 40; ++i)
            cells[static_cast<size_t>(i)]->setValue(100 + (v + i) % 900);
    }
}
BENCHMARK(BM_FortyCellsRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::installSubstitutions();
    app::setModelNumber(QStringLiteral("604"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
