// The samplers: presents, ticks with their 120-tick window roll, the per-frame render
// counters and the frame-end roll, and the drop after a save-state restore. While nothing
// is shown every sampler returns at its first test.
#include "features/console/console.h"
#include "features/stats/stat_samples.h"
#include "features/stats/stats.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/webgpu/gpu_prof.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/host/host.h"
#include "runtime/memory/process.h"
#include "sound/audio_service.h"
#include "src/game/objman.h"

#include <cstdint>
#include <cstring>

// Host state: a save state never captures it, a restore drops the rings itself.
stat_samples g_stat;

void jbx_stat_accum_add(jbx_stat_accum* a, double v) {
    if (a->count == 0) {
        a->min = a->max = v;
    } else {
        if (v < a->min)
            a->min = v;
        if (v > a->max)
            a->max = v;
    }
    a->sum += v;
    ++a->count;
}

namespace {

enum { kPanelUnit = 1, kPanelGpu = 5 };

void roll_window() {
    if (++g_stat.window < STAT_WINDOW_TICKS)
        return;
    g_stat.window = 0;
    for (int32_t i = 0; i < g_stat.prof_count; ++i) {
        jbx_prof_entry& e = g_stat.prof[i];
        e.prev_count = e.count;
        e.prev_total_ns = e.total_ns;
        e.prev_max_ns = e.max_ns;
        e.count = 0;
        e.total_ns = e.max_ns = 0;
    }
    memcpy(g_stat.render_shown, g_stat.render_live, sizeof g_stat.render_shown);
    memcpy(g_stat.game_shown, g_stat.game_live, sizeof g_stat.game_shown);
    memset(g_stat.render_live, 0, sizeof g_stat.render_live);
    memset(g_stat.game_live, 0, sizeof g_stat.game_live);
}

void sample_game_bank() {
    jbx_stat_accum* g = g_stat.game_live;
    jbx_stat_accum_add(&g[STAT_G_PROCESSES], KyPrcCount());
    jbx_stat_accum_add(&g[STAT_G_CORO_SLOTS], prc_fiber_live_count());
    int32_t ran = 0, funcnull = 0, gated = 0, dead = 0;
    omCensusCountsGet(&ran, &funcnull, &gated, &dead);
    jbx_stat_accum_add(&g[STAT_G_OM_RUN], ran);
    jbx_stat_accum_add(&g[STAT_G_OM_GATED], gated);
    jbx_stat_accum_add(&g[STAT_G_OM_NULL_FUNC], funcnull);
    jbx_stat_accum_add(&g[STAT_G_OM_DEAD_LISTED], dead);

    int32_t sum = 0;
    for (int32_t i = 0, n = event_key_count(); i < n; ++i) {
        int32_t posts = 0;
        if (event_key_info(i, nullptr, nullptr, nullptr, &posts, nullptr))
            sum += posts;
    }
    if (g_stat.event_valid)
        jbx_stat_accum_add(&g[STAT_G_EVENTS],
                           sum > g_stat.event_baseline ? sum - g_stat.event_baseline : 0);
    g_stat.event_baseline = sum;
    g_stat.event_valid = 1;

    static vrx_audio_stats audio;
    vrx_stats_snapshot(&audio);
    jbx_stat_accum_add(&g[STAT_G_SFX_VOICES], audio.active_voices);
    jbx_stat_accum_add(&g[STAT_G_STREAMS], audio.active_streams);
}

} // namespace

extern "C" void jbx_stat_sample_present(int32_t interpolated, int32_t presented) {
    if (presented <= 0)
        return;
    ++g_stat.present_total;
    if (interpolated > 0)
        ++g_stat.interp_total;
    if (!jbx_stat_anything_visible())
        return;
    g_stat.present[g_stat.present_head] = {host_monotonic_ns(),
                                           static_cast<uint8_t>(interpolated > 0)};
    g_stat.present_head = (g_stat.present_head + 1) % STAT_PRESENT_RING;
    if (g_stat.present_retained < STAT_PRESENT_RING)
        ++g_stat.present_retained;
}

extern "C" void jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns,
                                     int64_t seal_ns, int64_t vipost_ns, int64_t late_ns,
                                     int64_t slack_ns) {
    prism::webgpu::gpu_prof::set_enabled(jbx_stat_panel_is_up(kPanelGpu) ||
                                         jbx_stat_panel_is_up(kPanelUnit));
    g_stat.active = jbx_stat_anything_visible();
    if (!g_stat.active)
        return;
    roll_window();
    sample_game_bank();
    int64_t* t = g_stat.tick[g_stat.tick_head];
    t[STAT_T_GAME] = game_ns;
    t[STAT_T_ENDFRAME] = endframe_ns;
    t[STAT_T_UI] = ui_ns;
    t[STAT_T_SEAL] = seal_ns;
    t[STAT_T_VIPOST] = vipost_ns;
    t[STAT_T_LATE] = late_ns;
    t[STAT_T_SLACK] = slack_ns;
    g_stat.tick_head = (g_stat.tick_head + 1) % STAT_TICK_RING;
    if (g_stat.tick_retained < STAT_TICK_RING)
        ++g_stat.tick_retained;
}

extern "C" void jbx_stat_count_primitive(uint32_t type, uint32_t vertex_count) {
    if (!g_stat.active)
        return;
    if (type >= 0x80 && type <= 0xBF)
        ++g_stat.frame.prim[(type - 0x80) / 8];
    g_stat.frame.vertices += static_cast<int32_t>(vertex_count);
}
extern "C" void jbx_stat_count_dl_call(uint32_t size) {
    if (!g_stat.active)
        return;
    ++g_stat.frame.dl_calls;
    g_stat.frame.dl_replayed += static_cast<int32_t>(size);
}
extern "C" void jbx_stat_count_dl_recorded(uint32_t size) {
    if (!g_stat.active)
        return;
    g_stat.frame.dl_recorded += static_cast<int32_t>(size);
}
extern "C" void jbx_stat_count_efb_copy(void) {
    if (g_stat.active)
        ++g_stat.frame.efb_copies;
}
extern "C" void jbx_stat_count_texture_bind(void) {
    if (g_stat.active)
        ++g_stat.frame.tex_binds;
}

extern "C" void jbx_stat_end_frame(void) {
    g_stat.last_mesh_draws = gx_draw_count();
    g_stat.last = g_stat.frame;
    g_stat.frame = {};
    if (!g_stat.active)
        return;
    jbx_stat_accum* r = g_stat.render_live;
    const stat_render_counters& c = g_stat.last;
    jbx_stat_accum_add(&r[STAT_R_MESH_DRAWS], g_stat.last_mesh_draws);
    jbx_stat_accum_add(&r[STAT_R_VERTICES], c.vertices);
    jbx_stat_accum_add(&r[STAT_R_DL_CALLS], c.dl_calls);
    jbx_stat_accum_add(&r[STAT_R_DL_REPLAYED], c.dl_replayed);
    jbx_stat_accum_add(&r[STAT_R_DL_RECORDED], c.dl_recorded);
    jbx_stat_accum_add(&r[STAT_R_EFB_COPIES], c.efb_copies);
    jbx_stat_accum_add(&r[STAT_R_TEX_BINDS], c.tex_binds);
    for (int k = 0; k < STAT_PRIM_KINDS; ++k)
        jbx_stat_accum_add(&r[STAT_R_PRIM0 + k], c.prim[k]);
    const prism::gfx::FrameStats* fs = prism::gfx::get_frame_stats();
    if (fs) {
        jbx_stat_accum_add(&r[STAT_R_PRISM_DRAWS], fs->draws);
        jbx_stat_accum_add(&r[STAT_R_MERGED_DRAWS], fs->merged_draws);
        jbx_stat_accum_add(&r[STAT_R_TEX_UPLOAD], fs->texture_upload_bytes);
        jbx_stat_accum_add(&r[STAT_R_PIPES_QUEUED], fs->pipelines_waiting);
    }
}

extern "C" void jbx_stat_profile_process(uint32_t entry, int64_t ns) {
    if (!g_stat.active || ns < 0)
        return;
    jbx_prof_entry* e = nullptr;
    for (int32_t i = 0; i < g_stat.prof_count; ++i) {
        if (g_stat.prof[i].entry == entry) {
            e = &g_stat.prof[i];
            break;
        }
    }
    if (!e) {
        if (g_stat.prof_count >= STAT_PROF_ENTRIES) {
            ++g_stat.prof_dropped;
            return;
        }
        e = &g_stat.prof[g_stat.prof_count++];
        *e = {};
        e->entry = entry;
    }
    ++e->count;
    e->total_ns += ns;
    if (ns > e->max_ns)
        e->max_ns = ns;
}

extern "C" void jbx_stat_reset_after_restore(void) {
    memset(g_stat.present, 0, sizeof g_stat.present);
    g_stat.present_head = g_stat.present_retained = 0;
    memset(g_stat.tick, 0, sizeof g_stat.tick);
    g_stat.tick_head = g_stat.tick_retained = 0;
    for (int32_t i = 0; i < g_stat.prof_count; ++i) {
        jbx_prof_entry& e = g_stat.prof[i];
        e.count = e.prev_count = 0;
        e.total_ns = e.max_ns = e.prev_total_ns = e.prev_max_ns = 0;
    }
    memset(g_stat.game_live, 0, sizeof g_stat.game_live);
    memset(g_stat.game_shown, 0, sizeof g_stat.game_shown);
    g_stat.event_valid = 0;
    g_stat.window = 0;
    g_stat.latch_ns = 0;
    g_stat.latch_presents = g_stat.present_total;
    g_stat.latch_interp = g_stat.interp_total;
    jbx_console_print("[savestate] restore -- sampler rings dropped (pre-restore frames)");
}
