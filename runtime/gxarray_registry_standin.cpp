// Stand-in for the vertex-array size registry until it is built: it records nothing,
// so there is nothing to reset or forget.
#include "runtime/gxarray_registry.h"

extern "C" void gxarray_registry_reset(void) {}
extern "C" void gxarray_registry_forget(const void*) {}
extern "C" void gxarray_registry_forget_tag(int32_t, uint32_t) {}
