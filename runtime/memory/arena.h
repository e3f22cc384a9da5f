// The low-address game arena and the console's arena and heap interface over it.
//
// The game keeps addresses in 32-bit fields, so the arena lies entirely below 4 GB.
// Its size follows the heap scale, latched once per run.
#pragma once

#include "runtime/host/host.h" // jbx_host_arena_reserve, which the arena is carved from

#include <cstddef>
#include <cstdint>

extern "C" {
// Reserves the game arena and sets the arena marks; fatal when no low range is free.
void jbx_arena_init(void);
void* jbx_arena_base(void);
uint32_t jbx_arena_bytes(void);
// 0x10000000 at heap scale 1, 0x22600000 at heap scale 4; latches the scale.
uint32_t jbx_arena_size(void);
uint32_t jbx_heap_scale_latch(void);
// A scale is latched and the current setting would now give another one.
bool jbx_heap_scale_changed(void);

// ---- the console arena and OS heaps (bump heaps whose frees do nothing) ----
enum { JBX_MAX_HEAPS = 16 };

struct os_heap_record {
    uint64_t current; // next free byte
    uint64_t end;     // one past the heap
    int32_t active;   // 1 once created
};

void* OSGetArenaLo(void);
void* OSGetArenaHi(void);
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);
void* OSInitAlloc(void* start, void* end, int32_t max_heaps);
int32_t OSCreateHeap(void* start, void* end);
int32_t OSSetCurrentHeap(int32_t heap);
void* OSAllocFromHeap(int32_t heap, uint32_t size);
void* OSAllocFixed(void** start, void** end);
long OSCheckHeap(int32_t heap);
void OSDumpHeap(int32_t heap);
int32_t jbx_os_heap_count(void);
int32_t jbx_os_heap_current(void);

struct jbx_os_heap_stat {
    int32_t active;
    uint64_t current;
    uint64_t end;
    uint64_t free_bytes;
};
bool jbx_os_heap_stats(int32_t heap, jbx_os_heap_stat* out);
}
