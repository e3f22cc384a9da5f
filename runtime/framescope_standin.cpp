// Stand-in for the frame capture until it is built: nothing is ever armed, so the
// wrappers only forward.
#include "runtime/framescope.h"

#include "graphics/gx_front/gx.h"

extern "C" void framescope_write(void) {}

extern "C" void framescope_zmode(uint8_t compare, uint32_t func, uint8_t update) {
    GXSetZMode(compare, func, update);
}
