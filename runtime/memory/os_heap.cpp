// The console's OS heaps: up to 16 bump heaps carved by the game's boot code. Memory
// taken from them is never given back.
#include "runtime/memory/arena.h"

#include "src/null/sdk_shim_log.h"

#include <cstdio>

namespace {
os_heap_record s_heaps[JBX_MAX_HEAPS];
int32_t s_heap_count;
int32_t s_current_heap = -1;

uint64_t addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}
void* ptr(uint64_t a) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a));
}

// Only heaps that were created have an id; negative ids never index the table.
os_heap_record* heap_of(int32_t id) {
    if (id < 0 || id >= s_heap_count || !s_heaps[id].active)
        return nullptr;
    return &s_heaps[id];
}

uint64_t free_bytes(const os_heap_record& h) {
    return h.current <= h.end ? h.end - h.current : 0;
}
} // namespace

extern "C" void* OSInitAlloc(void* start, void* end, int32_t max_heaps) {
    printf("[HEAPTRACE] OSInitAlloc(start=%p, end=%p, maxHeaps=%d) -> %p (no-op passthrough)\n",
           start, end, max_heaps, start);
    fflush(stdout);
    return start;
}

extern "C" int32_t OSCreateHeap(void* start, void* end) {
    if (s_heap_count >= JBX_MAX_HEAPS) {
        printf("[HEAPTRACE] OSCreateHeap(start=%p, end=%p) -> FAILED (JBX_MAX_HEAPS exceeded)\n",
               start, end);
        fflush(stdout);
        return -1;
    }
    int32_t id = s_heap_count++;
    s_heaps[id] = {addr(start), addr(end), 1};
    if (s_current_heap < 0)
        s_current_heap = id;
    printf("[HEAPTRACE] OSCreateHeap(start=%p, end=%p) -> heap=%d (size=%llu bytes) g_heapCount "
           "now %d\n",
           start, end, id, static_cast<unsigned long long>(addr(end) - addr(start)), s_heap_count);
    fflush(stdout);
    return id;
}

extern "C" int32_t OSSetCurrentHeap(int32_t heap) {
    int32_t prev = s_current_heap;
    if (!heap_of(heap)) {
        printf("[HEAPTRACE] OSSetCurrentHeap(heap=%d) -> refused (invalid/inactive heap), current "
               "stays %d\n",
               heap, prev);
        fflush(stdout);
        return prev;
    }
    s_current_heap = heap;
    printf("[HEAPTRACE] OSSetCurrentHeap(heap=%d) -> prev=%d\n", heap, prev);
    fflush(stdout);
    return prev;
}

extern "C" void* OSAllocFromHeap(int32_t heap, uint32_t size) {
    os_heap_record* h = heap_of(heap);
    if (!h) {
        printf("[HEAPTRACE] OSAllocFromHeap(heap=%d, size=%u) -> NULL (invalid/inactive heap)\n",
               heap, size);
        fflush(stdout);
        return nullptr;
    }
    uint32_t plus = size + 31u;
    if (size == 0 || plus < 32u) {
        printf("[HEAPTRACE] OSAllocFromHeap(heap=%d, size=%u) -> NULL (zero/rounding overflow)\n",
               heap, size);
        fflush(stdout);
        return nullptr;
    }
    uint32_t rounded = plus & ~31u;
    if (h->current != 0 && h->end >= h->current && h->end - h->current >= rounded) {
        uint64_t old = h->current;
        h->current += rounded;
        printf("[HEAPTRACE] OSAllocFromHeap(heap=%d, size=%u/rounded=%u) -> %p (heap.cur %p -> "
               "%p, end=%p)\n",
               heap, size, rounded, ptr(old), ptr(old), ptr(h->current), ptr(h->end));
        fflush(stdout);
        return ptr(old);
    }
    if (h->current != 0 && h->current <= h->end)
        printf("[HEAPTRACE] OSAllocFromHeap(heap=%d, size=%u/rounded=%u) -> NULL (exhausted: "
               "cur=%p end=%p)\n",
               heap, size, rounded, ptr(h->current), ptr(h->end));
    else
        printf("[HEAPTRACE] OSAllocFromHeap(heap=%d, size=%u/rounded=%u) -> NULL (invalid heap "
               "bounds: cur=%p end=%p)\n",
               heap, size, rounded, ptr(h->current), ptr(h->end));
    fflush(stdout);
    return nullptr;
}

extern "C" void* OSAllocFixed(void**, void**) {
    SDK_SHIM_ONCE("OS", "OSAllocFixed");
    return nullptr;
}

extern "C" long OSCheckHeap(int32_t heap) {
    SDK_SHIM_ONCE("OS", "OSCheckHeap");
    const os_heap_record* h = heap_of(heap);
    // The whole difference: a heap may end exactly at 4 GB.
    return h ? static_cast<long>(free_bytes(*h)) : 0;
}

extern "C" void OSDumpHeap(int32_t heap) {
    SDK_SHIM_ONCE("OS", "OSDumpHeap");
    if (!heap_of(heap))
        return;
    printf("[BOOT] OSDumpHeap(%d): %ld bytes free\n", heap, OSCheckHeap(heap));
    fflush(stdout);
}

extern "C" int32_t jbx_os_heap_count(void) {
    return s_heap_count;
}
extern "C" int32_t jbx_os_heap_current(void) {
    return s_current_heap;
}

extern "C" bool jbx_os_heap_stats(int32_t heap, jbx_os_heap_stat* out) {
    if (heap < 0 || heap >= JBX_MAX_HEAPS || !out)
        return false;
    const os_heap_record& h = s_heaps[heap];
    out->active = h.active;
    out->current = h.current;
    out->end = h.end;
    out->free_bytes = h.active ? free_bytes(h) : 0;
    return true;
}
