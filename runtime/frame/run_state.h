// Run-mode state shared by boot, the frame boundary and the per-tick step.
#pragma once

#include <cstdint>

extern "C" {
extern int32_t jbx_tick_budget; // ticks after which the run ends (when jbx_no_budget is 0)
extern int32_t jbx_no_budget;   // 1: the run ends only when the window is closed
extern uint32_t jbx_tick_count; // frame-boundary ticks so far

uint32_t vi_retrace_count(void);
// Frames begun and ended (presented), counted by the frame boundary.
void frame_counts_get(int32_t* begun, int32_t* ended);
// Adds to the counters only (frame_counts_add also feeds the frame-rate sampler).
void frame_counts_bump(int32_t begun, int32_t ended);
}
