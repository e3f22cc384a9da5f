// The search behind jbx_host_arena_reserve, over replaceable mapping calls so the
// order of candidates and the refusals can be tested without the system's layout.
#pragma once

#include <cstddef>
#include <cstdint>

struct low_map_ops {
    // Maps size bytes exactly at addr without replacing anything; null when refused.
    void* (*map_at)(uintptr_t addr, size_t size);
    // Maps size bytes wherever the system picks low memory; null when refused.
    void* (*map_low)(size_t size);
    void (*unmap)(void* addr, size_t size);
};

// The preferred addresses, in the order they are tried.
extern const uintptr_t low_reserve_candidates[10];

void* low_reserve(const low_map_ops& ops, uintptr_t hint, size_t size);
