#pragma once
// Side-by-side timing: the program's code and its anchor run alternately in one benchmark, so
// that both see the same machine state, and the medians and their ratio are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Runs program() and anchor() once per iteration, in alternating order, and sets the counters
// <name>_us, <anchorName>_us (medians) and ratio.
template <typename Program, typename Anchor>
void run(benchmark::State& state, const char* name, Program&& program, const char* anchorName,
         Anchor&& anchor) {
    std::vector<double> p, a;
    bool programFirst = true;
    for (auto _ : state) {
        if (programFirst) {
            p.push_back(microseconds(program));
            a.push_back(microseconds(anchor));
        } else {
            a.push_back(microseconds(anchor));
            p.push_back(microseconds(program));
        }
        programFirst = !programFirst;
    }
    const double mp = median(p), ma = median(a);
    state.counters[std::string(name) + "_us"] = mp;
    state.counters[std::string(anchorName) + "_us"] = ma;
    state.counters["ratio"] = ma > 0 ? mp / ma : 0.0;
}

} // namespace paired
