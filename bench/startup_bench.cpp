// Start-up against a bare Qt program: each iteration starts the program's start-up (startup_board)
// and the bare two-window anchor (bare_two_windows) as processes, offscreen, and waits until each
// has painted both windows and exited. A second pair does the same with the sound output made as
// the program makes it (startup_board_sound): before the windows, its libraries loaded and its
// device opened once they are painted, so that pair shows what the output still costs the start.
#include "bench/paired.h"
#include "bench/run_benchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

// Runs the executable to its end; anything but exit code 0 (both windows painted, the options
// dialog in place) fails the benchmark.
void runToEnd(const char* path) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    // Qt's notices of the offscreen platform would drown the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, path, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot start ") + path);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(path) + " did not paint both windows");
}

void BM_StartUpAgainstBareQt(benchmark::State& state) {
    try {
        paired::run(
            state, "program", [] { runToEnd(STARTUP_BOARD); }, "bare_qt", [] { runToEnd(BARE_TWO_WINDOWS); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_StartUpAgainstBareQt)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_StartUpWithSoundAgainstBareQt(benchmark::State& state) {
    try {
        paired::run(
            state, "program", [] { runToEnd(STARTUP_BOARD_SOUND); }, "bare_qt",
            [] { runToEnd(BARE_TWO_WINDOWS); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_StartUpWithSoundAgainstBareQt)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return bench::runBenchmarks(argc, argv);
}
