// The board benchmarks' timer: the best of a number of rounds, in nanoseconds.
#pragma once

#include <algorithm>
#include <chrono>

template <typename F> double best_ns(int rounds, F fn) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t).count());
    }
    return best;
}
