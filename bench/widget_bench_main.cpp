// The main of the benchmarks that need windows: the program's own application object, offscreen,
// painting as the program paints, with the board's faces and model number, and configuration
// folders of the run's own, never the user's.
#include "app/board_application.h"
#include "app/session.h"
#include "bench/run_benchmarks.h"
#include "platform/fonts.h"
#include "platform/program_name.h"
#include "platform/text_source.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    BoardApplication app(argc, argv);
    fonts::installSubstitutions();
    platform::FixedText programName(QStringLiteral("604"));
    platform::setExecutableBaseName(&programName);
    return bench::runBenchmarks(argc, argv);
}
