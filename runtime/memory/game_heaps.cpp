// The game heaps front end: five block-allocator heaps carved from the arena's OS
// heap, the size rules of direct allocation, and questions about blocks.
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/game_memory.h"

#include "runtime/memory/arena.h"
#include "runtime/host/env.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/run_state.h"
#include "src/game/anm_native.h"
#include "src/game/block_allocator.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <unistd.h>

namespace {
const char* const k_names[JBX_HEAP_COUNT] = {"HEAP_HEAP", "HEAP_SOUND", "HEAP_MODEL", "HEAP_DVD",
                                             "HEAP_SPACE"};
const uint32_t k_capacity[4] = {0x440000, 0xC0000, 0x5800000, 0x500000};

void* s_heap[JBX_HEAP_COUNT];
uint32_t s_capacity[JBX_HEAP_COUNT];
int32_t s_heap_trace_count; // general-heap allocations traced
int32_t s_model_trace_count;
// Installed by their owners at start-up: port state, which a save state leaves alone.
JBX_HOST_BSS const game_heaps_census_hooks* s_census;
JBX_HOST_BSS const game_heaps_array_hooks* s_arrays;

void census_call(const char* op, int32_t heap, uint32_t size, uint32_t num, uint32_t caller,
                 const void* result) {
    if (s_census)
        s_census->call(op, heap, size, num, caller, result);
}
void census_walk(const char* label, int32_t heap, uint32_t num) {
    if (s_census)
        s_census->walk(label, heap, num);
}
void arrays_forget(const void* ptr) {
    if (s_arrays)
        s_arrays->forget(ptr);
}
void arrays_released(const void* base, uint32_t size) {
    if (s_arrays && s_arrays->released && base && size)
        s_arrays->released(base, size);
}

uintptr_t addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

#define JBX_CALLER() addr32(__builtin_return_address(0))

void* heap_or_report(const char* op, int32_t heap) {
    void* h = heap >= 0 && heap < JBX_HEAP_COUNT ? s_heap[heap] : nullptr;
    if (!h) {
        fprintf(stderr, "[ALLOC] %s rejected heap %d (no such heap)\n", op, heap);
        fflush(stderr);
    }
    return h;
}

// The size every direct allocation asks for, or false when it is refused.
bool checked_size(const char* op, uint32_t size, int32_t* out) {
    if (size <= 0x7FFFFFE0u) {
        uint32_t rounded = ((size ? size : 1u) + 31u) & ~31u;
        if (rounded <= 0x7FFFFFB8u) {
            *out = static_cast<int32_t>(rounded);
            return true;
        }
    }
    fprintf(stderr, "[ALLOC] %s rejected invalid/overflowing size %d\n", op,
            static_cast<int32_t>(size));
    fflush(stderr);
    return false;
}

// The heap whose range holds the block header before ptr, for a valid block start.
int32_t valid_block_heap(const void* ptr) {
    int32_t h = jbx_heap_of(ptr);
    // A block's body is as aligned as its header; anything else points inside a block.
    if (h < 0 || addr(ptr) - addr(s_heap[h]) < KYMEM_HEADER ||
        addr(ptr) % alignof(KYMEMBLOCK) != 0)
        return -1;
    auto* b = reinterpret_cast<const KYMEMBLOCK*>(static_cast<const char*>(ptr) - KYMEM_HEADER);
    uintptr_t end = addr(s_heap[h]) + s_capacity[h];
    if (b->magic != KYMEM_MAGIC_USED || b->used != 1 ||
        b->size <= static_cast<int32_t>(KYMEM_HEADER) ||
        static_cast<uintptr_t>(b->size) > end - addr(b))
        return -1;
    return h;
}

void after_alloc(const char* op, int32_t heap, uint32_t size, uint32_t num, uint32_t caller,
                 void* result) {
    if (heap == HEAP_HEAP && s_heap_trace_count < 64) {
        int32_t used = KyMemUsedMemorySizeGet(s_heap[heap]);
        int32_t max_free = KyMemFreeMaxSizeGet(s_heap[heap]);
        printf("[HEAPTRACE] #%d %s(HEAP_HEAP, size=%d) retaddr=0x%08x -> %p (ring: used=0x%x + "
               "maxFree=0x%x = 0x%x, configured total=0x%x)\n",
               ++s_heap_trace_count, op, static_cast<int32_t>(size), caller, result, used, max_free,
               used + max_free, s_capacity[heap]);
        fflush(stdout);
    }
    if (heap == HEAP_MODEL && jbx_tick_count >= 250000 && s_model_trace_count < 4000) {
        printf("[HEAPMODEL-TRACE] #%d tick=%ld %s(HEAP_MODEL, size=%d, num=0x%08x) "
               "retaddr=0x%08x\n",
               ++s_model_trace_count, static_cast<long>(jbx_tick_count), op,
               static_cast<int32_t>(size), num, caller);
        fflush(stdout);
    }
    census_call(op, heap, size, num, caller, result);
}

// The heap for a direct allocation of size, and the size it asks the allocator for;
// null (after the refusal line) when either is refused.
void* checked_request(const char* op, int32_t heap, uint32_t size, int32_t* n) {
    return checked_size(op, size, n) ? heap_or_report(op, heap) : nullptr;
}

void* direct_malloc(const char* op, int32_t heap, uint32_t size, uint32_t num, uint32_t caller) {
    int32_t n;
    void* h = checked_request(op, heap, size, &n);
    if (!h)
        return nullptr;
    void* p = KyMemMemoryAllocNum(h, n, num, caller);
    after_alloc(op, heap, size, num, caller, p);
    return p;
}

bool heap_make(int32_t id, uint32_t capacity) {
    int32_t os = jbx_os_heap_current();
    void* area = OSAllocFromHeap(os, capacity);
    if (!area)
        return false;
    s_heap[id] = KyMemHeapInit(area, static_cast<int32_t>(capacity));
    return true;
}
} // namespace

extern "C" void KyMemHeapsInit(void) {
    uint32_t scale = jbx_heap_scale_latch();
    if (s_arrays)
        s_arrays->reset();
    for (int i = 0; i < JBX_HEAP_COUNT; ++i)
        arrays_released(s_heap[i], s_capacity[i]);
    for (int i = 0; i < 4; ++i)
        s_capacity[i] = k_capacity[i] * scale;
    int32_t os = jbx_os_heap_current();
    for (int i = 0; i < 4; ++i) {
        if (!heap_make(i, s_capacity[i])) {
            sdk_report_printf("KyMem> Failed OSAlloc Size:%d(left:%x)\n",
                              static_cast<int32_t>(s_capacity[i]),
                              static_cast<uint32_t>(OSCheckHeap(os)));
            return;
        }
    }
    long left = OSCheckHeap(os);
    sdk_report_printf("KyMem> left memory space %dKB(%d)\n", static_cast<int32_t>(left / 1024),
                      static_cast<int32_t>(left));
    auto* first = static_cast<KYMEMBLOCK*>(s_heap[HEAP_HEAP]);
    printf("[DIAG] HeapTbl[HEAP_HEAP]=%p initial block->size=0x%08x (HeapSizeTbl says 0x%08x)\n",
           s_heap[HEAP_HEAP], first ? static_cast<uint32_t>(first->size) : 0u,
           s_capacity[HEAP_HEAP]);
    fflush(stdout);
    if (!heap_make(HEAP_SPACE, static_cast<uint32_t>(left))) {
        sdk_report_printf("KyMem> Failed OSAlloc left space\n");
        return;
    }
    s_capacity[HEAP_SPACE] = static_cast<uint32_t>(left);
    if (jbx_env_switch("JBX_HEAP_SCALE_PROBE")) {
        void* p = KyMemDirectMalloc(HEAP_MODEL, 0x8400000);
        printf("[HEAPSCALE-PROBE] scale=x%u heap=HEAP_MODEL capacity=0x%08x request=0x%08x "
               "granted=%s\n",
               scale, s_capacity[HEAP_MODEL], 0x8400000u, p ? "yes" : "no");
        fflush(stdout);
        if (p)
            KyMemDirectFree(p);
    }
}

extern "C" int32_t jbx_heap_count(void) {
    return JBX_HEAP_COUNT;
}

extern "C" void* jbx_heap_handle(int32_t heap) {
    return heap >= 0 && heap < JBX_HEAP_COUNT ? s_heap[heap] : nullptr;
}

extern "C" uint32_t jbx_heap_capacity(int32_t heap) {
    return heap >= 0 && heap < JBX_HEAP_COUNT ? s_capacity[heap] : 0;
}

extern "C" int32_t jbx_heap_used(int32_t heap) {
    void* h = jbx_heap_handle(heap);
    return h ? KyMemUsedMemorySizeGet(h) : 0;
}

extern "C" int32_t jbx_heap_block_count(int32_t heap) {
    void* h = jbx_heap_handle(heap);
    return h ? KyMemUsedMemoryBlockGet(h) : 0;
}

extern "C" const char* jbx_heap_name(int32_t heap) {
    return heap >= 0 && heap < JBX_HEAP_COUNT ? k_names[heap] : "?";
}

extern "C" bool jbx_heap_info(int32_t heap, kymem_heap_info* out) {
    if (heap < 0 || heap >= JBX_HEAP_COUNT || !out)
        return false;
    void* h = s_heap[heap];
    *out = {k_names[heap], h ? 1 : 0, 0, 0, 0, 0};
    if (h) {
        out->capacity = s_capacity[heap];
        out->used = KyMemUsedMemorySizeGet(h);
        out->blocks = KyMemUsedMemoryBlockGet(h);
        out->largest_free = KyMemFreeMaxSizeGet(h);
    }
    return true;
}

extern "C" int32_t jbx_heap_of(const void* ptr) {
    for (int32_t i = 0; i < JBX_HEAP_COUNT; ++i)
        if (s_heap[i] && addr(ptr) >= addr(s_heap[i]) &&
            addr(ptr) - addr(s_heap[i]) < s_capacity[i])
            return i;
    return -1;
}

extern "C" bool jbx_heap_block_info(const void* ptr, int32_t* heap, uint32_t* user_size,
                                    uint32_t* tag) {
    if (heap)
        *heap = -1;
    if (user_size)
        *user_size = 0;
    if (tag)
        *tag = 0;
    int32_t h = valid_block_heap(ptr);
    if (h < 0)
        return false;
    auto* b = reinterpret_cast<const KYMEMBLOCK*>(static_cast<const char*>(ptr) - KYMEM_HEADER);
    if (heap)
        *heap = h;
    if (user_size)
        *user_size = static_cast<uint32_t>(b->size) - KYMEM_HEADER;
    if (tag)
        *tag = b->num;
    return true;
}

extern "C" uint32_t jbx_heap_block_size(const void* ptr) {
    uint32_t size = 0;
    return jbx_heap_block_info(ptr, nullptr, &size, nullptr) ? size : 0;
}

extern "C" uint32_t jbx_model_tag(const void* ptr) {
    if (valid_block_heap(ptr) < 0 || addr(ptr) >= 0x100000000ull) {
        fprintf(stderr, "[FATAL] allocation pointer cannot be represented as model tag: %p\n", ptr);
        fflush(stderr);
        _exit(1);
    }
    return addr32(ptr);
}

extern "C" void jbx_heap_flush(int32_t heap) {
    void* h = jbx_heap_handle(heap);
    if (h)
        DCFlushRangeNoSync(h, s_capacity[heap]);
}

extern "C" void jbx_heap_flush_all(void) {
    jbx_heap_flush(HEAP_MODEL);
    jbx_heap_flush(HEAP_HEAP);
}

extern "C" __attribute__((noinline)) void* KyMemDirectMalloc(int32_t heap, uint32_t size) {
    return direct_malloc("KyMemDirectMalloc", heap, size, KYMEM_NUM_NONE, JBX_CALLER());
}

extern "C" __attribute__((noinline)) void* KyMemDirectMallocNum(int32_t heap, uint32_t size,
                                                                uint32_t num) {
    return direct_malloc("KyMemDirectMallocNum", heap, size, num, JBX_CALLER());
}

extern "C" __attribute__((noinline)) void* KyMemDirectTailMallocNum(int32_t heap, uint32_t size,
                                                                    uint32_t num) {
    int32_t n;
    void* h = checked_request("KyMemDirectTailMallocNum", heap, size, &n);
    return h ? KyMemMemoryTailAllocNum(h, n, num, JBX_CALLER()) : nullptr;
}

extern "C" __attribute__((noinline)) void* KyMemDirectRealloc(int32_t heap, void* ptr,
                                                              uint32_t size) {
    int32_t n;
    void* h = checked_request("KyMemDirectRealloc", heap, size, &n);
    if (!h)
        return nullptr;
    const uint32_t old_size = jbx_heap_block_size(ptr);
    void* p = KyMemMemoryRealloc(h, ptr, n, JBX_CALLER());
    if (p)
        arrays_forget(ptr);
    if (p && p != ptr)
        arrays_released(ptr, old_size);
    return p;
}

extern "C" __attribute__((noinline)) void KyMemDirectFree(void* ptr) {
    uint32_t caller = JBX_CALLER();
    if (s_census)
        s_census->free(ptr, caller);
    if (!ptr)
        return;
    // Only a block start of a game heap is freed: its header, links and extent must
    // lie inside that heap before anything behind the pointer is trusted.
    int32_t h = jbx_heap_of(ptr);
    if (h < 0 || !KyMemBlockLinked(ptr, addr(s_heap[h]), addr(s_heap[h]) + s_capacity[h])) {
        fprintf(stderr, "[ALLOC] KyMemDirectFree refused %p: not a block of any game heap\n", ptr);
        fflush(stderr);
        return;
    }
    anm_free_check(ptr);
    arrays_forget(ptr);
    arrays_released(ptr, jbx_heap_block_size(ptr));
    KyMemMemoryFree(ptr, caller);
}

extern "C" __attribute__((noinline)) void KyMemDirectFreeNum(int32_t heap, uint32_t num) {
    const char* op = "KyMemDirectFreeNum";
    void* h = heap_or_report(op, heap);
    if (!h)
        return;
    census_call("KyMemDirectFreeNum(pre)", heap, 0, num, JBX_CALLER(), nullptr);
    census_walk("BEFORE KyMemDirectFreeNum", heap, num);
    anm_bulk_free_check(heap, num);
    if (s_arrays)
        s_arrays->forget_tag(heap, num);
    KyMemMemoryFreeNum(h, num, JBX_CALLER());
    census_walk("AFTER  KyMemDirectFreeNum", heap, num);
}

extern "C" void game_heaps_set_census_hooks(const game_heaps_census_hooks* hooks) {
    s_census = hooks;
}
extern "C" void game_heaps_set_array_hooks(const game_heaps_array_hooks* hooks) {
    s_arrays = hooks;
}
