// The frame-dump levers a case sets, cleared around it, with the burst forgotten.
#pragma once

#include "features/framedump/framedump.h"

#include <cstdlib>
#include <initializer_list>

namespace framedump_test {

inline void clear_levers() {
    for (const char* name : {"JBX_FRAME_DUMP", "JBX_FRAME_DUMP_COUNT", "JBX_FRAME_DUMP_DELAY",
                             "JBX_FRAME_DUMP_STRIDE", "JBX_FRAME_DUMP_DOWNSCALE",
                             "JBX_FRAME_DUMP_RECT", "JBX_FRAME_DUMP_TRIGGER", "JBX_SHADOW_DUMP"})
        unsetenv(name);
    jbx_framedump_reset_for_test();
    jbx_shadow_dump_reset_for_test();
}

} // namespace framedump_test
