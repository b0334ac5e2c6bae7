// The stop-name line: laying out a long name (every glyph rendered and sampled afresh), one cell on
// its own, and one scroll tick with and without the repaint that follows it.
#include "controls/chimei/chimei_ctl_bt.h"
#include "platform/cp932.h"
#include "platform/fonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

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

// The longest name a fare file can hold: 65,534 bytes. Arg 2: 32,767 double-byte characters, all
// the same; 1: single-byte ones (every piece then splits a character in two); 3: 3,000 different
// kanji in turn, on a new control each time, so that every glyph is rendered afresh and the strip
// is a new one.
void BM_SetChimeiLongest(benchmark::State& state) {
    QString name;
    switch (state.range(0)) {
    case 1:
        name = QString(65534, QLatin1Char('A'));
        break;
    case 2:
        name = QString(32767, QChar(0x99C5)); // 駅
        break;
    default: {
        QList<QChar> kanji; // the first level-1 kanji of the code page, in code order
        for (int code = 0x889F; kanji.size() < 3000; ++code) {
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const QString k = cp932::toUnicode(pair, 2);
            if (k.size() == 1 && k.at(0).unicode() >= 0x4E00 && cp932::fromUnicode(k).size() == 2)
                kanji.append(k.at(0));
        }
        for (int i = 0; i < 32767; ++i)
            name += kanji[i % kanji.size()];
    }
    }
    if (cp932::fromUnicode(name).size() != 65534)
        state.SkipWithError("not 65,534 bytes");
    auto c = std::make_unique<ChimeiCtl_BT>();
    for (auto _ : state) {
        if (state.range(0) == 3) {
            state.PauseTiming();
            c = std::make_unique<ChimeiCtl_BT>();
            state.ResumeTiming();
        }
        c->SetChimei(name);
        benchmark::DoNotOptimize(c->Picture1->image().constBits());
    }
    static const char* const labels[] = {"", "single-byte", "one double-byte", "3000 kanji, cold"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_SetChimeiLongest)->Arg(2)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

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
