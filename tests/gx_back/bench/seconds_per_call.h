// Seconds per call, the best of several rounds of about 50 ms each. The clock is read
// once per batch of calls, the batch growing while it is short, so that a call of a few
// nanoseconds is not measured as the clock read around it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace jbx_bench {

// `rounds` of one is a single round, for callers that alternate rounds of several calls.
inline double seconds_per_call(const std::function<void()>& call, int rounds = 5) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        long calls = 0;
        long batch = 1;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            for (long i = 0; i < batch; ++i)
                call();
            calls += batch;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed < 0.001)
                batch *= 2;
        } while (elapsed < 0.05);
        best = std::min(best, elapsed / static_cast<double>(calls));
    }
    return best;
}

} // namespace jbx_bench
