// The stop-name line: laying out a long name (every glyph rendered and sampled afresh), one cell on
// its own, and one scroll tick with and without the repaint that follows it.
#include "controls/chimei/chimei_ctl_bt.h"
#include "platform/fonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const QString kTwentyCells = QStringLiteral("市立総合病院前国際交流会館南口東停留所前");
const QString kOtherTwenty = QStringLiteral("県営運動公園北口中央図書館入口西停車場前");

void BM_SetChimei20(benchmark::State& state) {
    ChimeiCtl_BT c;
    c.setFontMode(static_cast<qint16>(state.range(0)));
    bool flip = false;
    for (auto _ : state) {
        // Alternate names so that nothing could be reused from the previous call.
        c.SetChimei((flip = !flip) ? kTwentyCells : kOtherTwenty);
        benchmark::DoNotOptimize(c.Picture1->image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 20);
    state.SetLabel("cells");
}
BENCHMARK(BM_SetChimei20)->Arg(0)->Arg(2);

void BM_DrawDot16(benchmark::State& state) {
    ChimeiCtl_BT c;
    for (auto _ : state) {
        QString cell = QStringLiteral("駅");
        c.DrawDot16(2, 80, cell);
    }
}
BENCHMARK(BM_DrawDot16);

void BM_ScrollTick(benchmark::State& state) {
    ChimeiCtl_BT c;
    c.SetChimei(kTwentyCells);
    c.Timer1.setEnabled(false); // ticks come from the loop only
    for (auto _ : state)
        c.Timer1_Timer();
    benchmark::DoNotOptimize(c.ScrollTop());
}
BENCHMARK(BM_ScrollTick);

void BM_ScrollTickPainted(benchmark::State& state) {
    ChimeiCtl_BT c;
    c.resize(35, 192);
    c.show();
    c.SetChimei(kTwentyCells);
    c.Timer1.setEnabled(false);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        c.Timer1_Timer();
        c.repaint();
    }
}
BENCHMARK(BM_ScrollTickPainted);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::installSubstitutions();
    if (kTwentyCells.size() != 20 || kOtherTwenty.size() != 20)
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
