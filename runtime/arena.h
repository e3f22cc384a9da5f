// The low-address game arena and the console's arena and heap interface over it.
#pragma once

#include <cstdint>

extern "C" {
// Reserves the game arena and sets its marks (boot, once).
void jbx_arena_init(void);
void* jbx_arena_base(void);
uint32_t jbx_arena_bytes(void);

// ---- the console arena and OS heaps (bump heaps whose frees do nothing) ----
void* OSGetArenaLo(void);
void* OSGetArenaHi(void);
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);
void* OSInitAlloc(void* start, void* end, int32_t max_heaps);
int32_t OSCreateHeap(void* start, void* end);
int32_t OSSetCurrentHeap(int32_t heap);
void* OSAllocFromHeap(int32_t heap, uint32_t size);
long OSCheckHeap(int32_t heap);
}
