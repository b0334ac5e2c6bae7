#pragma once
// Side-by-side timing: the program's code and its anchor run alternately in one benchmark, so
// that both see the same machine state, and the medians and their ratio are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace paired {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

template <typename F> double microseconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Runs every function once per iteration, starting each iteration one further along the list, and
// sets the counters <name>_us (medians) and ratio, the first function's median over the second's.
struct Named {
    const char* name;
    std::function<void()> run;
};
inline void runAll(benchmark::State& state, const std::vector<Named>& fs) {
    std::vector<std::vector<double>> t(fs.size());
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < fs.size(); ++k) {
            const size_t j = (first + k) % fs.size();
            t[j].push_back(microseconds(fs[j].run));
        }
        first = (first + 1) % fs.size();
    }
    std::vector<double> m(fs.size());
    for (size_t j = 0; j < fs.size(); ++j) {
        m[j] = median(t[j]);
        state.counters[std::string(fs[j].name) + "_us"] = m[j];
    }
    state.counters["ratio"] = fs.size() > 1 && m[1] > 0 ? m[0] / m[1] : 0.0;
}

// Runs program() and anchor() once per iteration, in alternating order, and sets the counters
// <name>_us, <anchorName>_us (medians) and ratio.
template <typename Program, typename Anchor>
void run(benchmark::State& state, const char* name, Program&& program, const char* anchorName,
         Anchor&& anchor) {
    runAll(state, {{name, std::forward<Program>(program)}, {anchorName, std::forward<Anchor>(anchor)}});
}

} // namespace paired
