// The low-address game arena.
#pragma once

#include <cstdint>

extern "C" {
void* jbx_arena_base(void);
uint32_t jbx_arena_bytes(void);
}
