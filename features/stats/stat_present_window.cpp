// The present window over the present ring, and the tick and present rate measurement
// that every panel build runs first.
#include "features/stats/stat_text.h"
#include "graphics/frame/frame_lifecycle.h"
#include "runtime/frame/run_state.h"
#include "runtime/host/host.h"

#include <algorithm>
#include <cstdint>

namespace {
// Sorted intervals; a process-wide array so that a build allocates nothing.
int64_t g_sorted[STAT_PRESENT_RING];
} // namespace

extern "C" void jbx_stat_present_window(jbx_present_window* out) {
    *out = {};
    const int32_t n = g_stat.present_retained;
    // The oldest retained entry sits at the head once the ring is full.
    const int32_t first = (g_stat.present_head - n + STAT_PRESENT_RING) % STAT_PRESENT_RING;
    int32_t k = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const stat_present_sample& s = g_stat.present[(first + i) % STAT_PRESENT_RING];
        out->interpolated += s.interpolated;
        if (i == 0)
            continue;
        const int64_t d = s.time_ns - g_stat.present[(first + i - 1) % STAT_PRESENT_RING].time_ns;
        if (d > 0) {
            g_sorted[k++] = d;
            sum += d;
        }
    }
    if (k == 0)
        return;
    std::sort(g_sorted, g_sorted + k);
    out->intervals = k;
    out->average_ms = static_cast<double>(sum) / k / 1e6;
    out->span_s = static_cast<double>(sum) / 1e9;
    out->max_ms = static_cast<double>(g_sorted[k - 1]) / 1e6;
    out->min_ms = static_cast<double>(g_sorted[0]) / 1e6;
    out->p99_ms = static_cast<double>(g_sorted[std::min(k * 99 / 100, k - 1)]) / 1e6;
    out->p999_ms = static_cast<double>(g_sorted[std::min(k * 999 / 1000, k - 1)]) / 1e6;
}

void stat_measure_fps(void) {
    const int64_t now = host_monotonic_ns();
    if (g_stat.latch_ns != 0) {
        const double seconds = static_cast<double>(now - g_stat.latch_ns) / 1e9;
        if (seconds < 0.45)
            return;
        const double ticks = (jbx_tick_count - g_stat.latch_ticks) / seconds;
        const double total = (g_stat.present_total - g_stat.latch_presents) / seconds;
        const double interp = (g_stat.interp_total - g_stat.latch_interp) / seconds;
        jbx_stat_accum* r = g_stat.render_live;
        jbx_stat_accum_add(&r[STAT_R_TICKS], ticks);
        jbx_stat_accum_add(&r[STAT_R_PRESENTS], total);
        jbx_stat_accum_add(&r[STAT_R_PRESENTS_REAL], total - interp);
        jbx_stat_accum_add(&r[STAT_R_PRESENTS_INTERP], interp);
        jbx_stat_accum_add(&r[STAT_R_PRISM_FPS], prism::gfx::get_present_rate());
    }
    g_stat.latch_ns = now;
    g_stat.latch_ticks = jbx_tick_count;
    g_stat.latch_presents = g_stat.present_total;
    g_stat.latch_interp = g_stat.interp_total;
}
