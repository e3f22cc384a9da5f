// The sound benchmarks' timing and their figure lines.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

#include "sound/vrx.h"

// The best of runs timings of f, in milliseconds.
inline double best_ms(int runs, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// "<bench>: <what> <value> <unit> (N.NNx <baseline>)".
inline void figure(const char* bench, const char* what, double value, const char* unit, double base,
                   const char* base_name) {
    printf("%s: %-56s %10.3f %s (%.2fx %s)\n", bench, what, value, unit, value / base, base_name);
}

// Starts the sound manager with standard output sent away (its own lines are not
// figures); returns the saved output for end_quietly, or -1.
inline int start_quietly() {
    fflush(stdout);
    const int saved = dup(1);
    if (saved < 0 || !freopen("/dev/null", "w", stdout))
        return -1;
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx", "/sound/JBX_Str.pdt", {}, nullptr, 0};
    vrxSysInit(&init, nullptr);
    return saved;
}

inline void end_quietly(int saved) {
    fflush(stdout);
    dup2(saved, 1);
}
