// Stand-in for the module binding until it is built: no placeholder screen is ever up
// and the overlay test never acts.
#include "runtime/module_binding.h"

extern "C" {
int32_t mgstub_placeholder_active = 0;
}

extern "C" void dllstub_test_start(void) {}
