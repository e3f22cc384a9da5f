// The frame panels: unit (budget rows), fps and scenerendering.
#include "features/stats/stat_text.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/webgpu/gpu_prof.h"
#include "runtime/config/display_choice.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/run_state.h"
#include "runtime/frame/tick_pacing.h"
#include "runtime/host/host.h"
#include "runtime/memory/game_heaps.h"

#include <cstdint>
#include <cstdio>

namespace {

void budget_row(const char* label, double ms, double budget) {
    stat_row(ms <= budget ? 'g' : 'r', 0);
    stat_cell("%s", label);
    stat_cell("%.2f ms", ms);
    stat_end_line();
}

// The present window's average, max and min interval.
void interval_row(const char* label, const jbx_present_window& pw) {
    stat_row('.', 0);
    stat_cell("%s", label);
    stat_cell("%.3f", pw.average_ms);
    stat_cell("%.3f", pw.max_ms);
    stat_cell("%.3f", pw.min_ms);
    stat_end_line();
}

double shown_average(const jbx_stat_accum& a) {
    return a.count ? a.sum / a.count : 0;
}

const char* const kPrimNames[STAT_PRIM_KINDS] = {"quads",  "quads2", "tris",      "tristrip",
                                                 "trifan", "lines",  "linestrip", "points"};

} // namespace

void stat_panel_unit(void) {
    double rate = 0;
    int64_t period = 0;
    tick_rate_get(&rate, &period);
    const double budget = period > 0 ? static_cast<double>(period) / 1e6 : 16.667;
    jbx_present_window pw;
    jbx_stat_present_window(&pw);
    budget_row("Frame", pw.average_ms, budget);
    budget_row("Game", stat_tick_span(STAT_T_GAME).avg_ms, budget);
    budget_row("Draw", stat_tick_draw_span().avg_ms, budget);
    stat_fi_figures fi;
    stat_fi_get(&fi);
    budget_row("FI",
               fi.timed > 0 ? static_cast<double>(fi.build_total_ns) / fi.timed / 1e6
                            : stat_tick_span(STAT_T_SEAL).avg_ms,
               budget);
    static prism::webgpu::gpu_prof::Snapshot gpu;
    prism::webgpu::gpu_prof::get_snapshot(&gpu);
    if (gpu.frames > 0)
        budget_row("GPU span", gpu.span_average_ms, budget);
    else
        stat_info_row("GPU", "%s", gpu.status != 0 ? "..." : "unavailable");
    double used = 0;
    for (int32_t h = 0; h < 5; ++h) {
        kymem_heap_info info;
        if (jbx_heap_info(h, &info) && info.active)
            used += info.used;
    }
    stat_info_row("Mem", "%.0f MB  RSS %.0f MB", used / 1048576.0,
                  static_cast<double>(host_working_set_bytes()) / 1048576.0);
    int32_t w = 0, h = 0, rw = 0, rh = 0;
    render_size_get(&w, &h, &rw, &rh);
    if (w >= 1 && rw >= 1)
        stat_info_row("RenderRes", "%.1f%% (%dx%d)", rw * 100.0 / w, rw, rh);
    stat_info_row("Draws", "%u", g_stat.last_mesh_draws);
    stat_info_row("Prims", "%u", static_cast<uint32_t>(g_stat.last.vertices));
    stat_info_row("Overlay", "%.2f ms excl", stat_tick_span(STAT_T_UI).avg_ms);
}

void stat_panel_fps(void) {
    const jbx_stat_accum* r = g_stat.render_shown;
    stat_title("FPS [STATGROUP_FPS]");
    stat_group("Counters");
    stat_columns("Counter\tAverage\tMax\tMin");
    stat_accum_row("ticks/s (measured)", r[STAT_R_TICKS], "%.2f");
    stat_accum_row("presents/s (total)", r[STAT_R_PRESENTS], "%.2f");
    stat_accum_row("presents/s (real)", r[STAT_R_PRESENTS_REAL], "%.2f");
    stat_accum_row("presents/s (interpolated)", r[STAT_R_PRESENTS_INTERP], "%.2f");
    stat_accum_row("prism present-window FPS", r[STAT_R_PRISM_FPS], "%.2f");
    jbx_present_window pw;
    jbx_stat_present_window(&pw);
    char label[48];
    snprintf(label, sizeof label, "frame time ms (%d intervals)", pw.intervals);
    interval_row(label, pw);

    display_status_record ds;
    if (display_status(&ds)) {
        stat_group("Present cap");
        stat_columns("Output / present path");
        stat_row('.', 0);
        stat_cell("output: %s  %dx%d @ %.3f Hz%s", ds.name, ds.width, ds.height,
                  ds.refresh_mhz / 1000.0,
                  ds.highest_refresh ? "" : "  (NOT the highest-refresh output)");
        stat_end_line();
        stat_row('.', 0);
        stat_cell("present mode: %s%s", ds.present_mode,
                  ds.exact ? "  (exact -- prism's own startup log)"
                           : "  (requested class -- exact mode not readable at runtime)");
        stat_end_line();
        stat_row('.', 0);
        stat_cell("present cap: %.2f of %d/s%s", shown_average(r[STAT_R_PRESENTS]), ds.refresh_hz,
                  ds.present_sync ? "" : "  (present sync OFF -- no cap)");
        stat_end_line();
        stat_row('.', 0);
        stat_cell("cross-output reconfigures: %ld", static_cast<long>(swapchain_follow_count()));
        stat_end_line();
    }

    stat_group("Frame-time percentiles -- %d retained presents over %.2f s, %d replayed",
               pw.intervals, pw.span_s, pw.interpolated);
    stat_columns("Percentile\tms");
    const struct {
        const char* label;
        int32_t bar;
        double ms;
    } pct[] = {
        {"0.1% low", 100, pw.p999_ms}, {"1% low", 70, pw.p99_ms}, {"average", 30, pw.average_ms}};
    for (const auto& p : pct) {
        stat_row('.', p.bar);
        stat_cell("%s", p.label);
        stat_cell("%.3f", p.ms);
        stat_end_line();
    }

    double rate = 0;
    int64_t period = 0;
    tick_rate_get(&rate, &period);
    int32_t begun = 0, ended = 0;
    frame_counts_get(&begun, &ended);
    stat_fi_figures fi;
    stat_fi_get(&fi);
    stat_group("Cumulative");
    stat_columns("Counter\tValue");
    stat_value_row("configured tick rate", "%.2f Hz = %.3f ms", rate,
                   static_cast<double>(period) / 1e6);
    stat_value_row("ticks", "%ld", static_cast<long>(jbx_tick_count));
    stat_value_row("begin-frames / end-frames", "%ld / %ld", static_cast<long>(begun),
                   static_cast<long>(ended));
    stat_value_row("FI replays / snaps / skipped windows", "%ld / %ld / %ld",
                   static_cast<long>(fi.replays), static_cast<long>(fi.snaps),
                   static_cast<long>(fi.skipped));
    int64_t sum = 0;
    int32_t top = 0;
    for (int32_t i = 0; i < 11; ++i) {
        sum += fi.outcome[i];
        if (fi.outcome[i] > fi.outcome[top])
            top = i;
    }
    stat_row('.', 0);
    stat_cell("idle-window top verdict");
    if (sum == 0)
        stat_cell("never offered (Unlocked FPS off, or no tick throttle)");
    else
        stat_cell("%s (%ld of %ld, %.0f%%)", stat_fi_outcome_name(top),
                  static_cast<long>(fi.outcome[top]), static_cast<long>(sum),
                  fi.outcome[top] * 100.0 / sum);
    stat_end_line();
}

void stat_panel_scenerendering(void) {
    const stat_tick_figure draw = stat_tick_draw_span(), ui = stat_tick_span(STAT_T_UI);
    const stat_tick_figure game = stat_tick_span(STAT_T_GAME);
    const stat_tick_figure seal = stat_tick_span(STAT_T_SEAL);
    const stat_tick_figure vipost = stat_tick_span(STAT_T_VIPOST);
    const int32_t n = g_stat.tick_retained;
    stat_fi_figures fi;
    stat_fi_get(&fi);
    const int32_t timed = static_cast<int32_t>(fi.timed);
    auto per = [&](int64_t total) { return timed ? static_cast<double>(total) / timed / 1e6 : 0; };
    jbx_stat_stage stages[7] = {
        {"GX submit (prism end_frame)", n, draw.avg_ms + ui.avg_ms, draw.max_ms + ui.max_ms,
         draw.avg_ms, draw.max_ms},
        {"game tick (logic + GX emit)", n, game.avg_ms, game.max_ms, game.avg_ms, game.max_ms},
        {"console overlay [excluded]", n, ui.avg_ms, ui.max_ms, ui.avg_ms, ui.max_ms},
        {"FI seal (stream walk + pair)", n, seal.avg_ms, seal.max_ms, seal.avg_ms, seal.max_ms},
        {"vi-post (input, widescreen)", n, vipost.avg_ms, vipost.max_ms, vipost.avg_ms,
         vipost.max_ms},
        {"FI replay build (port-side)", timed, per(fi.build_total_ns), fi.build_max_ns / 1e6,
         per(fi.build_total_ns), fi.build_max_ns / 1e6},
        {"FI replay present (prism)", timed, per(fi.present_total_ns), fi.present_max_ns / 1e6,
         per(fi.present_total_ns), fi.present_max_ns / 1e6},
    };
    stat_title("Scene Rendering [STATGROUP_SceneRendering]");
    stat_group("Cycle counters (flat) -- %d ticks retained", n);
    stat_stage_table(stages, 7, 7);

    const jbx_stat_accum* r = g_stat.render_shown;
    stat_group("Counters");
    stat_columns("Counter\tAverage\tMax\tMin");
    stat_accum_row("mesh draw calls (port index)", r[STAT_R_MESH_DRAWS], "%.0f");
    stat_accum_row("prism draw calls", r[STAT_R_PRISM_DRAWS], "%.0f");
    stat_accum_row("prism merged draws", r[STAT_R_MERGED_DRAWS], "%.0f");
    stat_accum_row("vertices / frame", r[STAT_R_VERTICES], "%.0f");
    for (int k = 0; k < STAT_PRIM_KINDS; ++k) {
        if (r[STAT_R_PRIM0 + k].count == 0 && g_stat.last.prim[k] == 0)
            continue;
        char label[32];
        snprintf(label, sizeof label, "  prim %s", kPrimNames[k]);
        stat_accum_row(label, r[STAT_R_PRIM0 + k], "%.0f");
    }
    stat_accum_row("EFB copies / frame", r[STAT_R_EFB_COPIES], "%.0f");
    stat_accum_row("texture binds / frame", r[STAT_R_TEX_BINDS], "%.0f");
    stat_accum_row("display-list calls", r[STAT_R_DL_CALLS], "%.0f");
    stat_accum_row("display-list bytes replayed", r[STAT_R_DL_REPLAYED], "%.0f");
    stat_accum_row("display-list bytes recorded", r[STAT_R_DL_RECORDED], "%.0f");
    stat_accum_row("texture upload bytes", r[STAT_R_TEX_UPLOAD], "%.0f");
    stat_accum_row("pipelines queued", r[STAT_R_PIPES_QUEUED], "%.0f");

    jbx_present_window pw;
    jbx_stat_present_window(&pw);
    interval_row("present interval ms", pw);

    stat_group("Last complete frame");
    stat_columns("Counter\tValue");
    if (const prism::gfx::FrameStats* fs = prism::gfx::get_frame_stats()) {
        stat_value_row("pipelines queued / created", "%u / %u", fs->pipelines_waiting,
                       fs->pipelines_built);
        stat_value_row("buffer bytes vert/index/uniform/storage", "%u / %u / %u / %u",
                       fs->vertex_bytes, fs->index_bytes, fs->uniform_bytes, fs->storage_bytes);
    }
    stat_row(fi.walk_failed ? 'r' : '.', 0);
    stat_cell("FI retained stream");
    stat_cell("%u B in %u chunk(s), walk %s, %u pos matrices", fi.stream_bytes, fi.stream_chunks,
              fi.walk_failed ? "FAIL" : "ok", fi.pos_matrices);
    stat_end_line();
}
