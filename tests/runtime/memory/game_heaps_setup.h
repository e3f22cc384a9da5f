// The game's memory as boot leaves it: the arena, one OS heap over it made current,
// and the five game heaps carved from that heap.
#pragma once

#include "runtime/memory/arena.h"
#include "runtime/memory/game_heaps.h"

#include <cstdint>

inline int32_t game_heaps_setup() {
    jbx_arena_init();
    char* base = static_cast<char*>(jbx_arena_base());
    int32_t id = OSCreateHeap(base, base + jbx_arena_bytes());
    OSSetCurrentHeap(id);
    KyMemHeapsInit();
    return id;
}
