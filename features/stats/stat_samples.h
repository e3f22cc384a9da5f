// The samples behind the stat panels, shared by the samplers and the panel texts.
#pragma once

#include <cstdint>

struct jbx_stat_accum {
    double sum, min, max;
    int32_t count;
};
void jbx_stat_accum_add(jbx_stat_accum* a, double v);

// The render bank, in order.
enum {
    STAT_R_TICKS,
    STAT_R_PRESENTS,
    STAT_R_PRESENTS_REAL,
    STAT_R_PRESENTS_INTERP,
    STAT_R_PRISM_FPS,
    STAT_R_MESH_DRAWS,
    STAT_R_PRISM_DRAWS,
    STAT_R_MERGED_DRAWS,
    STAT_R_VERTICES,
    STAT_R_DL_CALLS,
    STAT_R_DL_REPLAYED,
    STAT_R_DL_RECORDED,
    STAT_R_EFB_COPIES,
    STAT_R_TEX_BINDS,
    STAT_R_TEX_UPLOAD,
    STAT_R_PIPES_QUEUED,
    STAT_R_PRIM0,
    STAT_RENDER_BANK = STAT_R_PRIM0 + 8
};
// The game bank, in order.
enum {
    STAT_G_PROCESSES,
    STAT_G_CORO_SLOTS,
    STAT_G_OM_RUN,
    STAT_G_OM_GATED,
    STAT_G_OM_NULL_FUNC,
    STAT_G_OM_DEAD_LISTED,
    STAT_G_EVENTS,
    STAT_G_SFX_VOICES,
    STAT_G_STREAMS,
    STAT_GAME_BANK
};
// The tick ring's durations, in order.
enum {
    STAT_T_GAME,
    STAT_T_ENDFRAME,
    STAT_T_UI,
    STAT_T_SEAL,
    STAT_T_VIPOST,
    STAT_T_LATE,
    STAT_T_SLACK,
    STAT_TICK_SPANS
};
enum {
    STAT_PRESENT_RING = 1024,
    STAT_TICK_RING = 512,
    STAT_WINDOW_TICKS = 120,
    STAT_PROF_ENTRIES = 64,
    STAT_PRIM_KINDS = 8
};

struct jbx_prof_entry {
    uint64_t entry;
    char name[56];
    int32_t name_resolved;
    int32_t count;
    int64_t total_ns, max_ns;
    int32_t prev_count;
    int64_t prev_total_ns, prev_max_ns;
};

struct stat_present_sample {
    int64_t time_ns;
    uint8_t interpolated;
};

struct stat_render_counters {
    int32_t prim[STAT_PRIM_KINDS];
    int32_t vertices, dl_calls, dl_replayed, dl_recorded, efb_copies, tex_binds;
};

struct stat_samples {
    int32_t active;
    int32_t present_total, interp_total;
    stat_present_sample present[STAT_PRESENT_RING];
    int32_t present_head, present_retained;
    int64_t tick[STAT_TICK_RING][STAT_TICK_SPANS];
    int32_t tick_head, tick_retained;
    jbx_stat_accum render_live[STAT_RENDER_BANK], render_shown[STAT_RENDER_BANK];
    jbx_stat_accum game_live[STAT_GAME_BANK], game_shown[STAT_GAME_BANK];
    int32_t window;
    jbx_prof_entry prof[STAT_PROF_ENTRIES];
    int32_t prof_count, prof_dropped;
    stat_render_counters frame, last;
    uint32_t last_mesh_draws;
    int32_t event_baseline, event_valid;
    // The FPS measurement's latch (time 0: unlatched).
    int64_t latch_ns;
    uint32_t latch_ticks;
    int32_t latch_presents, latch_interp;
};
extern stat_samples g_stat;

// Every panel build first measures the tick and present rates: at most once per 0.45 s
// they go into the live render bank.
void stat_measure_fps(void);
