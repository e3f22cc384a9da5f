// The per-tick step at the end of every frame boundary: counts the tick, watches the
// working set and says whether the tick budget is reached.
#include "features/features.h"
#include "runtime/memory/heap_census.h"
#include "runtime/host/host.h"
#include "runtime/frame/run_state.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
double rss_cap_mb() {
    const char* text = getenv("JBX_RSS_CAP_MB");
    if (text && *text) {
        char* end = nullptr;
        double v = strtod(text, &end);
        if (end != text && *end == '\0' && std::isfinite(v) && v > 0)
            return v;
    }
    return 4096.0;
}
} // namespace

extern "C" bool vi_tick_watchdog(void) {
    ++jbx_tick_count;
    if (jbx_tick_count % 600 == 0) {
        uint64_t ws = host_working_set_bytes();
        if (ws != 0) {
            double cap = rss_cap_mb();
            double mb = static_cast<double>(ws) / 1048576.0;
            if (mb > cap) {
                long tick = static_cast<long>(jbx_tick_count);
                fprintf(stderr,
                        "[RSS-WATCHDOG] FATAL: working set %.1f MB exceeded the %.1f MB cap "
                        "(tick=%ld) -- aborting loudly instead of silently eating machine memory. "
                        "Override with the JBX_RSS_CAP_MB env var if this is expected.\n",
                        mb, cap, tick);
                fflush(stderr);
                printf("[RSS-WATCHDOG] FATAL: working set %.1f MB exceeded the %.1f MB cap "
                       "(tick=%ld) -- exiting 1\n",
                       mb, cap, tick);
                fflush(stdout);
                jbx_exit(1);
            }
        }
    }
    jbx_heap_census_tick();
    jbx_motion_leak_test();
    jbx_savestate_tick();
    return jbx_no_budget == 0 && static_cast<int32_t>(jbx_tick_count) >= jbx_tick_budget;
}
