// Frame interpolation: the draw identity the 3D scene engine sets while it draws, the
// recorded tick (its command bytes, one tag per position-matrix load, the scene events of
// the ambient-occlusion passes), and the extra frames replayed between ticks with each
// paired object moved on along its motion. Host state, main thread only.
#pragma once

#include "features/features.h"

#include <cstdint>

extern "C" {
// Tick control (the frame boundary's calls are in features.h).
int jbx_fi_enabled(void);
void jbx_fi_arm(int on);
int32_t jbx_fi_diag_level(void);
// The capture hook on the GX command stream.
void jbx_fi_capture_chunk(const uint8_t* bytes, uint64_t length, void* user);

// Draw identity.
int32_t jbx_fi_current_camera(void);
// 0 without an identity; else the load's camera, key (model, or 512 + hook slot),
// generation, sub and ordinal, and the ordinal advances.
int jbx_fi_take_identity(int32_t* camera, int32_t* key, uint32_t* generation, uint16_t* sub,
                         uint16_t* ordinal);
void jbx_fi_reset_identity(void);
int jbx_fi_camera_continuous(int32_t camera);
void jbx_fi_snapshot_cameras(void);
void jbx_fi_anim_digest(long tick);

// Levers read once from the environment.
int jbx_fi_no_interp(void);
int jbx_fi_scale_hold_off(void);
int jbx_fi_residual_off(void);
double jbx_fi_scale_snap(void);
// The margin kept free before a tick's deadline: period / JBX_FI_MARGIN_DIV (32 unless set).
int64_t jbx_fi_margin_ns(int64_t period_ns);

enum { JBX_FI_OUTCOMES = 11 };
// Names of the present outcomes 0..10, "?" for any other index.
const char* jbx_fi_outcome_name(int32_t index);

struct jbx_fi_stats {
    int32_t armed;
    int32_t outcome_count;
    int64_t outcomes[JBX_FI_OUTCOMES];
    int64_t slack_min_ns, slack_max_ns, slack_total_ns, slack_count;
    int64_t cost_ns;
    int64_t build_total_ns, build_max_ns, present_total_ns, present_max_ns, cost_count;
    int64_t seals, walk_failures, missing_previous, replays, snaps, skipped;
    // Of the sealed tick; all 0 when none.
    uint32_t stream_bytes, chunks, position_loads;
    int32_t complete;
};
void jbx_fi_stats_snapshot(jbx_fi_stats* out);
void jbx_fi_cost_sample(int64_t build_ns, int64_t present_ns);
// The running estimate of what one replayed present costs.
int64_t jbx_fi_cost_estimate(void);
// A present took measured_ns: the estimate rises to it at once, or falls by a quarter of
// the difference.
void jbx_fi_cost_measured(int64_t measured_ns);
// An attempt refused for time: the estimate falls by an eighth.
void jbx_fi_cost_decay(void);
}
