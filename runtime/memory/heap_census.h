// Allocation census of the game heaps: call lines, per-second summaries and heap
// walks for leak hunting, armed from a start tick.
#pragma once

#include <cstdint>

struct jbx_heap_census_config {
    int32_t start_tick; // -1: not armed
    int32_t var_read;   // the start-tick variable was read
    int32_t call_lines; // call lines printed so far (at most 8000)
};

extern "C" {
// Per-tick step: prints the census when it is due.
void jbx_heap_census_tick(void);
bool jbx_heap_census_armed(void);
void jbx_heap_census_call(const char* op, int32_t heap, uint32_t size, uint32_t num,
                          uint32_t caller, const void* result);
void jbx_heap_census_free(const void* ptr, uint32_t caller);
void jbx_heap_census_walk(const char* label, int32_t heap, uint32_t num);
void jbx_heap_census_config_get(jbx_heap_census_config* out);
void jbx_heap_census_config_set(const jbx_heap_census_config* in);
}
