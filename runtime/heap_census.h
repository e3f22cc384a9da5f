// Allocation census of the game heaps.
#pragma once

extern "C" {
// Per-tick step: prints the census when it is due.
void jbx_heap_census_tick(void);
}
