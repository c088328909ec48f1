#pragma once

// The test run starts every benchmark program once to check that it still
// runs to the end (ORVEX_BENCH_SMOKE set, see CMakeLists.txt): each
// benchmark then makes a single iteration instead of the count or the time
// its figures need.

#include <cstdlib>

namespace benchsmoke {

inline bool active()
{
    static const bool on = std::getenv("ORVEX_BENCH_SMOKE") != nullptr;
    return on;
}

inline int iterations(int wanted)
{
    return active() ? 1 : wanted;
}

// Google Benchmark's own --benchmark_min_time does not reach a benchmark
// that sets its time itself.
inline double minTime(double wanted)
{
    return active() ? 0.001 : wanted;
}

}  // namespace benchsmoke
