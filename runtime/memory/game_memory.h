// Which host addresses belong to the game: the arena, the coroutine pool and
// the image's writable data.
#pragma once

#include <cstdint>

extern "C" {
// True when [addr, addr + len) lies wholly inside memory the game owns.
bool jbx_game_memory_owns(uint64_t addr, uint64_t len);
}

// The 32-bit game address of a pointer into game memory (all of it lies below 4 GB).
inline uint32_t addr32(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// v rounded up to a multiple of 32.
template <class T> constexpr T round_up32(T v) {
    return static_cast<T>((v + 31) & ~static_cast<T>(31));
}
