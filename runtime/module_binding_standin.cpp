// Stand-in for the module binding until it is built: no placeholder screen is ever up.
#include "runtime/module_binding.h"

extern "C" {
int32_t mgstub_placeholder_active = 0;
}
