// The low-address game arena.
#pragma once

#include <cstdint>

extern "C" {
// Reserves the game arena and sets its marks (boot, once).
void jbx_arena_init(void);
void* jbx_arena_base(void);
uint32_t jbx_arena_bytes(void);
}
