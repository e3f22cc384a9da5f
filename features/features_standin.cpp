// Stand-in for the save states, enhancements and developer tools until they are
// built: no restore ever happened, no lever is overridden, nothing is shown and frame
// interpolation always declines.
#include "features/features.h"

#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn]] void jbx_exit(int status) {
    fflush(stdout);
    fflush(stderr);
    exit(status);
}

extern "C" int jbx_savestate_was_restored(void) { return 0; }
extern "C" void jbx_savestate_tick(void) {}
extern "C" void jbx_motion_leak_test(void) {}
extern "C" long jbx_lever_value(int, long value) { return value; }
extern "C" int jbx_fi_present_interpolated(int64_t, int64_t) { return 0; }
extern "C" int jbx_stat_anything_visible(void) { return 0; }
