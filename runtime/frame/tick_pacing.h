// Tick rate and pacing: holds the game to a fixed tick rate on a monotonic clock.
#pragma once

#include <cstdint>

extern "C" {
void tick_hz_init(void);
void tick_hz_env_reset(void);
bool tick_throttle_active(void);
void tick_rate_get(double* rate_hz, int64_t* period_ns);
// Turns pacing off for the rest of the run after the deadline range ran out.
void tick_deadline_exhausted(void);

// Once per boundary, after the previous frame was ended: waits for the tick deadline.
void tick_pace(void);
// Prints the tick-rate and present-rate lines when they are due.
void tick_rate_lines(void);
// Whether the present-rate lines are on (JBX_PRESENT_RATE_LOG or its console lever).
bool tick_present_rate_on(void);
// Whether the boundary should take phase stamps this tick.
bool tick_phase_stamps_wanted(void);

// Boundary phase stamps (ns, 0 = not taken) for the rate statistics.
struct tick_phase_stamps {
    int64_t start;         // boundary start
    int64_t before_ui;     // before the in-game UI frame
    int64_t before_end;    // before ending the frame
    int64_t after_end;     // after ending it
    int64_t after_seal;    // after sealing the interpolation record
    int64_t before_events; // before draining events
    int64_t end;           // boundary end
};
void tick_phase_add(const tick_phase_stamps* stamps);

// Last lateness and slack, for the per-tick sampler.
void tick_last_late_slack(int64_t* late_ns, int64_t* slack_ns);

// The clock seam, replaceable by tests (null restores the host clock).
struct tick_clock_ops {
    int64_t (*now_ns)(void);
    void (*sleep_ns)(int64_t ns);
    void (*spin)(void);
    int (*present_interpolated)(int64_t deadline_ns, int64_t period_ns);
};
void tick_pacing_set_clock(const tick_clock_ops* ops);
// Forgets every choice and statistic (tests).
void tick_pacing_reset_for_test(void);
}
