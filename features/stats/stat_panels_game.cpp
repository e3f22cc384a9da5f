// The game panel (process timings and the game bank) and the gpu panel.
#include "features/stats/stat_text.h"
#include "graphics/webgpu/gpu_prof.h"
#include "runtime/frame/event_log.h"
#include "runtime/host/host.h"
#include "src/game/objman.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Resolved once per entry, on its first display.
void resolve_name(jbx_prof_entry& e) {
    e.name_resolved = 1;
    char text[256] = "";
    if (e.entry != 0)
        host_symbolize(reinterpret_cast<const void*>(static_cast<uintptr_t>(e.entry)), text,
                       sizeof text);
    text[strcspn(text, " +(")] = '\0';
    if (e.entry == 0 || text[0] == '\0' || text[0] == '<')
        snprintf(e.name, sizeof e.name, "0x%08lX", static_cast<unsigned long>(e.entry));
    else
        snprintf(e.name, sizeof e.name, "%.*s", static_cast<int>(sizeof e.name - 1), text);
}

jbx_stat_stage g_stages[STAT_PROF_ENTRIES];

} // namespace

void stat_panel_game(void) {
    stat_title("Game [STATGROUP_Game]");
    stat_group("Process timings");
    int32_t n = 0;
    for (int32_t i = 0; i < g_stat.prof_count; ++i) {
        jbx_prof_entry& e = g_stat.prof[i];
        if (e.prev_count == 0)
            continue;
        if (!e.name_resolved)
            resolve_name(e);
        const double avg = static_cast<double>(e.prev_total_ns) / e.prev_count / 1e6;
        const double max = static_cast<double>(e.prev_max_ns) / 1e6;
        g_stages[n++] = {e.name, e.prev_count, avg, max, avg, max};
    }
    if (n > 0) {
        stat_stage_table(g_stages, n, 24);
    } else {
        stat_columns("Stage\tCallCount\tInclusiveAvg\tInclusiveMax\tExclusiveAvg\tExclusiveMax");
        stat_note("Collecting samples...");
    }
    if (g_stat.prof_dropped > 0)
        stat_note("%ld slice(s) dropped: more than %d distinct process entry points.",
                  static_cast<long>(g_stat.prof_dropped), STAT_PROF_ENTRIES);

    const jbx_stat_accum* g = g_stat.game_shown;
    stat_group("Counters");
    stat_columns("Counter\tAverage\tMax\tMin");
    stat_accum_row("KyPrc processes alive", g[STAT_G_PROCESSES], "%.0f");
    stat_accum_row("scheduler coroutine slots", g[STAT_G_CORO_SLOTS], "%.0f");
    stat_accum_row("OM objects run (per walk)", g[STAT_G_OM_RUN], "%.0f");
    stat_accum_row("OM objects gated", g[STAT_G_OM_GATED], "%.0f");
    stat_accum_row("OM objects with a NULL objFunc", g[STAT_G_OM_NULL_FUNC], "%.0f");
    stat_accum_row("OM objects deleted but listed", g[STAT_G_OM_DEAD_LISTED], "%.0f");
    stat_accum_row("events posted / tick", g[STAT_G_EVENTS], "%.2f");
    stat_accum_row("SFX voices active", g[STAT_G_SFX_VOICES], "%.1f");
    stat_accum_row("stream channels active", g[STAT_G_STREAMS], "%.1f");

    unsigned long posts = 0;
    const int32_t keys = event_key_count();
    for (int32_t i = 0; i < keys; ++i) {
        int32_t count = 0;
        if (event_key_info(i, nullptr, nullptr, nullptr, &count, nullptr))
            posts += static_cast<unsigned long>(count);
    }
    stat_group("Cumulative");
    stat_columns("Counter\tValue");
    stat_value_row("scheduler coroutine slot ceiling", "%d", 128);
    stat_value_row("distinct process entry points", "%d of %d", g_stat.prof_count,
                   STAT_PROF_ENTRIES);
    stat_value_row("omMain walks", "%ld", static_cast<long>(omCensusPassGet()));
    stat_value_row("events posted (all keys, cumulative)", "%lu over %d key(s)", posts, keys);
}

void stat_panel_gpu(void) {
    static prism::webgpu::gpu_prof::Snapshot s;
    prism::webgpu::gpu_prof::get_snapshot(&s);
    stat_title("GPU [STATGROUP_GPU]");
    stat_columns("Pass\tAverage ms\tMax ms");
    if (s.status == 0) {
        stat_note("GPU timing unavailable on this device.");
        return;
    }
    if (s.frames == 0) {
        stat_note("%s", s.status == 3 ? "GPU timing readback failed." : "Collecting samples...");
        return;
    }
    stat_group("Last %u frames", s.frames);
    stat_row('.', 0);
    stat_cell("[GPU span]");
    stat_cell("%.3f", s.span_average_ms);
    stat_cell("%.3f", s.span_maximum_ms);
    stat_end_line();
    const uint32_t passes = s.passes < prism::webgpu::gpu_prof::kMaxPasses
                                ? s.passes
                                : prism::webgpu::gpu_prof::kMaxPasses;
    for (uint32_t i = 0; i < passes; ++i) {
        stat_row('.', 0);
        stat_cell("%.*s", static_cast<int>(sizeof s.pass[i].name), s.pass[i].name);
        stat_cell("%.3f", s.pass[i].average_ms);
        stat_cell("%.3f", s.pass[i].maximum_ms);
        stat_end_line();
    }
    stat_row('x', 0);
    stat_cell("[Between passes]");
    stat_cell("%.3f", s.gap_average_ms);
    stat_cell("%.3f", s.gap_maximum_ms);
    stat_end_line();
    if (s.dropped > 0)
        stat_note("Dropped samples: %u", s.dropped);
}
