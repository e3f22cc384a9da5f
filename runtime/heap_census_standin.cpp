// Stand-in for the allocation census until the game heaps are built.
#include "runtime/heap_census.h"

extern "C" void jbx_heap_census_tick(void) {}
