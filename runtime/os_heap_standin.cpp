// Stand-in for the console arena and OS heaps until the game arena is built: a small
// arena inside the low image, with bump heaps.
#include "runtime/arena.h"

#include <cstddef>

namespace {
constexpr size_t kArenaBytes = 16u << 20;
alignas(64) unsigned char g_arena[kArenaBytes];
uintptr_t g_lo = reinterpret_cast<uintptr_t>(g_arena);
uintptr_t g_hi = reinterpret_cast<uintptr_t>(g_arena) + kArenaBytes;
struct heap {
    uintptr_t cur, end;
};
heap g_heaps[16];
int32_t g_count;
int32_t g_current = -1;
} // namespace

extern "C" void* OSGetArenaLo(void) {
    return reinterpret_cast<void*>(g_lo);
}
extern "C" void* OSGetArenaHi(void) {
    return reinterpret_cast<void*>(g_hi);
}
extern "C" void OSSetArenaLo(void* lo) {
    g_lo = reinterpret_cast<uintptr_t>(lo);
}
extern "C" void OSSetArenaHi(void* hi) {
    g_hi = reinterpret_cast<uintptr_t>(hi);
}
extern "C" void* OSInitAlloc(void* start, void*, int32_t) {
    return start;
}

extern "C" int32_t OSCreateHeap(void* start, void* end) {
    if (g_count >= 16)
        return -1;
    g_heaps[g_count] = {reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(end)};
    if (g_current < 0)
        g_current = g_count;
    return g_count++;
}

extern "C" int32_t OSSetCurrentHeap(int32_t id) {
    int32_t old = g_current;
    g_current = id;
    return old;
}

extern "C" void* OSAllocFromHeap(int32_t id, uint32_t size) {
    if (id < 0 || id >= g_count || size == 0 || size > 0xFFFFFFE0u)
        return nullptr;
    uintptr_t rounded = (size + 31u) & ~31u;
    heap& h = g_heaps[id];
    if (h.end < h.cur || h.end - h.cur < rounded)
        return nullptr;
    h.cur += rounded;
    return reinterpret_cast<void*>(h.cur - rounded);
}

extern "C" long OSCheckHeap(int32_t id) {
    if (id < 0 || id >= g_count)
        return 0;
    return static_cast<long>(g_heaps[id].end - g_heaps[id].cur);
}
