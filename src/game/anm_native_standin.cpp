// Stand-in for the native sprite-animation cache until it is built: no animation is
// ever live, so every free passes.
#include "src/game/anm_native.h"

extern "C" void anm_free_check(const void*) {}
extern "C" void anm_bulk_free_check(int32_t, uint32_t) {}
