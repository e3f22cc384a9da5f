// Services of the save states, enhancements and developer tools that the runtime calls.
#pragma once

#include <cstdint>

extern "C" {
// Ends the process with status after flushing both standard streams; after a
// committed save-state restore it ends without running exit handlers.
[[noreturn]] void jbx_exit(int status);
int jbx_savestate_was_restored(void);
void jbx_savestate_tick(void);
void jbx_motion_leak_test(void);
// The developer console's override for a lever, else value.
long jbx_lever_value(int lever, long value);
int jbx_fi_present_interpolated(int64_t deadline_ns, int64_t period_ns);
int jbx_stat_anything_visible(void);
}

// Lever indexes.
enum {
    JBX_LEVER_TICKRATELOG = 1,
    JBX_LEVER_PRESENTRATELOG = 2,
    JBX_LEVER_FRAMESCOPE = 4,
    JBX_LEVER_ALLOCCENSUS = 6,
    JBX_LEVER_DRAWCOUNT = 7,
    JBX_LEVER_SKIPDRAWLO = 8,
    JBX_LEVER_SKIPDRAWHI = 9,
    JBX_LEVER_ARRAYPROBE = 10,
};
