#include "runtime/memory/game_memory.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/coro_arena.h"
#include "runtime/host/host.h"

namespace {
bool inside(uint64_t addr, uint64_t len, uint64_t lo, uint64_t size) {
    return addr >= lo && len <= size && addr - lo <= size - len;
}
} // namespace

extern "C" bool jbx_game_memory_owns(uint64_t addr, uint64_t len) {
    uint64_t base = reinterpret_cast<uintptr_t>(jbx_arena_base());
    if (base && inside(addr, len, base, jbx_arena_bytes()))
        return true;
    uint64_t pool = reinterpret_cast<uintptr_t>(coro_arena_base());
    if (pool && inside(addr, len, pool, coro_arena_size()))
        return true;
    host_section_t secs[16];
    int n = host_pe_sections(secs, 16);
    for (int i = 0; i < n; ++i)
        if (inside(addr, len, secs[i].start, secs[i].size))
            return true;
    return false;
}
