// Seconds per call, the best of several rounds of about 50 ms each.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace jbx_bench {

inline double seconds_per_call(const std::function<void()>& call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            call();
            ++calls;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.05);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

} // namespace jbx_bench
