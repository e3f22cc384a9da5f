// The game heaps' block allocator. Every walk follows the chain's tiling (each block's
// next starts where it ends, the last one wraps to the first), so a damaged chain
// stops the walk with a report instead of looping or running wild. Heaps in main
// memory (from kymem_main_floor) find the block the first-fit walk would take through an index
// instead of walking (same blocks, same addresses): large ones through chunk maxima kept in the
// program's data, the others through a tree of their free blocks kept inside them.
#include "src/game/block_allocator.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/game_memory.h"

#include "src/game/block_chunks.h"
#include "src/game/block_chunks_ops.h"
#include "src/game/block_index.h"

#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>

namespace {

using blk = KYMEMBLOCK;

// Blocks live at game addresses: offsets are added in 32 bits.
blk* at(blk* b, uint32_t offset) {
    return reinterpret_cast<blk*>(static_cast<uintptr_t>(addr32(b) + offset));
}

blk* header_of(void* body) {
    return reinterpret_cast<blk*>(static_cast<char*>(body) - KYMEM_HEADER);
}
void* body_of(blk* b) {
    return reinterpret_cast<char*>(b) + KYMEM_HEADER;
}

int32_t need_for(int32_t size) {
    return static_cast<int32_t>((static_cast<uint32_t>(size) + 71u) & ~31u);
}

// The step from b to its next link keeps the tiling.
bool tiles(blk* first, blk* b) {
    blk* next = b->next;
    if (next == first)
        return true;
    if (b->size > 0 && next == at(b, static_cast<uint32_t>(b->size)))
        return true;
    sdk_report_printf("KyMem>memory chain corrupt at %08x (size %08x next %08x)\n", addr32(b),
                      static_cast<uint32_t>(b->size), addr32(next));
    return false;
}

void mark_free(blk* b, uint32_t caller) {
    b->magic = KYMEM_MAGIC_FREE;
    b->used = 0;
    b->zero = 0;
    b->caller = caller;
}

void mark_used(blk* b, uint32_t num, uint32_t caller) {
    b->magic = KYMEM_MAGIC_USED;
    b->used = 1;
    b->zero = 0;
    b->num = num;
    b->caller = caller;
    b->datanum = 0;
}

// Puts a new block n into the chain right after b.
void link_after(blk* b, blk* n) {
    n->prev = b;
    n->next = b->next;
    b->next->prev = n;
    b->next = n;
}

void unlink(blk* b) {
    b->prev->next = b->next;
    b->next->prev = b->prev;
}

blk* new_free_block(blk* where, int32_t size, uint32_t caller) {
    where->size = size;
    mark_free(where, caller);
    where->num = KYMEM_NUM_NONE;
    where->datanum = 0;
    return where;
}

void free_error(void* body, uint32_t caller) {
    sdk_report_printf("KyMem>memory free error. %08x( call %08x)\n", addr32(body), caller);
}

// Frees a block whose header checks passed, merging with free neighbours that lie on
// the same side of the chain's wrap.
void free_block(blk* b, uint32_t caller) {
    blk* first = block_index::heap_of(b);
    bool chunks = block_chunks::chunked(first);
    bool tree = !chunks && block_index::indexed(first);
    blk* freed = b;
    blk* prev = b->prev;
    bool joined = false;
    int32_t prev_size = 0;
    if (prev < b && !prev->used) {
        b->magic = KYMEM_MAGIC_FREE;
        prev_size = prev->size;
        prev->size += b->size;
        unlink(b);
        b = prev;
        joined = true;
    }
    blk* next = b->next;
    bool grown = false;
    if (next > b && !next->used) {
        if (joined && tree)
            block_index::erase(first, next);
        next->magic = KYMEM_MAGIC_FREE;
        b->size += next->size;
        unlink(next);
        if (!joined && tree)
            block_index::grow_into(first, b, next);
        grown = true;
    }
    if (tree && joined)
        block_index::resized(first, b, prev_size);
    else if (tree && !grown)
        block_index::insert(first, b);
    mark_free(b, caller);
    if (chunks)
        block_chunks::merged(first, b, joined ? freed : nullptr, grown ? next : nullptr);
}

bool links_back(const blk* b) {
    return b->prev->next == b && b->next->prev == b;
}

} // namespace

extern "C" void* KyMemHeapInit(void* area, int32_t size) {
    blk* b = static_cast<blk*>(area);
    b->size = size;
    b->magic = KYMEM_MAGIC_FREE;
    b->used = 0;
    b->zero = 0;
    b->prev = b;
    b->next = b;
    b->num = KYMEM_NUM_NONE;
    b->caller = 0xCDCDCDCDu;
    b->datanum = 0;
    if (!block_chunks::attach(b))
        block_index::reset(b);
    return b;
}

namespace {
// The new header n inside b and the next block's header, whose back link it takes, are
// written once the index is updated; they are often not in the cache.
void prefetch_split(blk* b, blk* n) {
    __builtin_prefetch(n, 1);
    __builtin_prefetch(reinterpret_cast<char*>(n) + KYMEM_HEADER - 1, 1);
    __builtin_prefetch(b->next, 1);
}

// Takes need bytes from the bottom of free block b (head allocation); the index has
// already let b go.
void* take_low(blk* first, blk* b, int32_t need, uint32_t num, uint32_t caller) {
    int32_t was = b->size;
    int32_t rest = was - need;
    blk* n =
        rest > static_cast<int32_t>(KYMEM_HEADER) ? at(b, static_cast<uint32_t>(need)) : nullptr;
    if (n)
        prefetch_split(b, n);
    if (block_chunks::chunked(first))
        block_chunks::split(first, b, static_cast<uint32_t>(was), 0, n,
                            n ? static_cast<uint32_t>(rest) : 0);
    if (n) {
        new_free_block(n, rest, caller);
        block_index::adopt(first, n);
        link_after(b, n);
        b->size = need;
    }
    mark_used(b, num, caller);
    return body_of(b);
}

} // namespace

uint32_t kymem_main_floor(void) {
    const auto base = reinterpret_cast<uintptr_t>(jbx_arena_base());
    return base && base < 0x80000000u ? static_cast<uint32_t>(base) : 0x80000000u;
}

namespace {
// The first-fit walk itself, for heaps without an index.
blk* walk_first_fit(blk* first, int32_t need) {
    const uint32_t floor = kymem_main_floor();
    blk* b = first;
    do {
        if (!b->used && b->size >= need)
            return b;
        if (!tiles(first, b))
            break;
        b = b->next;
        if (addr32(b) < floor)
            sdk_report_printf("Error: memory chain broken!\n");
    } while (b != first);
    return nullptr;
}
} // namespace

extern "C" void* KyMemMemoryAllocNum(void* heap, int32_t size, uint32_t num, uint32_t caller) {
    blk* first = static_cast<blk*>(heap);
    int32_t need = need_for(size);
    blk* b = block_chunks::chunked(first)  ? block_chunks::lowest_fit(first, need)
             : block_index::indexed(first) ? block_index::take_lowest(first, need)
                                           : walk_first_fit(first, need);
    if (b)
        return take_low(first, b, need, num, caller);
    sdk_report_printf("KyMem>memory alloc error %08x(%08X): Call %08x\n",
                      static_cast<uint32_t>(size), num, caller);
    KyMemHeapDump(heap, 0xFFFF);
    return nullptr;
}

extern "C" void* KyMemMemoryAllocNumCall(void* heap, int32_t size, uint32_t num, uint32_t caller) {
    return KyMemMemoryAllocNum(heap, size, num, caller);
}

extern "C" void* KyMemMemoryAlloc(void* heap, int32_t size, uint32_t caller) {
    return KyMemMemoryAllocNum(heap, size, KYMEM_NUM_NONE, caller);
}

namespace {
// Takes need bytes from the top of free block b of size bytes (tail allocation); the
// index has already been told.
void* take_high(blk* first, blk* b, int32_t size, int32_t need, uint32_t num, uint32_t caller) {
    int32_t rest = size - need;
    bool splits = rest > static_cast<int32_t>(KYMEM_HEADER);
    blk* taken = splits ? at(b, static_cast<uint32_t>(rest)) : b;
    if (splits)
        prefetch_split(b, taken);
    if (block_chunks::chunked(first))
        block_chunks::split(first, b, static_cast<uint32_t>(size),
                            splits ? static_cast<uint32_t>(rest) : 0, splits ? taken : nullptr, 0);
    if (splits) {
        taken->size = need;
        block_index::adopt(first, taken);
        link_after(b, taken);
        b->size = rest;
        b->caller = caller;
    }
    mark_used(taken, num, caller);
    return body_of(taken);
}
} // namespace

extern "C" void* KyMemMemoryTailAllocNum(void* heap, int32_t size, uint32_t num, uint32_t caller) {
    blk* first = static_cast<blk*>(heap);
    blk* last = first->prev;
    int32_t need = need_for(size);
    if (block_chunks::chunked(first)) {
        if (blk* b = block_chunks::highest_fit(first, need))
            return take_high(first, b, b->size, need, num, caller);
        printf("memory allocation(tail) error.\n");
        fflush(stdout);
        return nullptr;
    }
    if (block_index::indexed(first)) {
        // The walk examines the first block only when it is the only one.
        int32_t before = 0;
        if (blk* b = block_index::take_highest(first, need, &before))
            return take_high(first, b, before, need, num, caller);
        printf("memory allocation(tail) error.\n");
        fflush(stdout);
        return nullptr;
    }
    for (blk* b = last;;) {
        if (b == first && first != last)
            break;
        if (!b->used && b->size >= need)
            return take_high(first, b, b->size, need, num, caller);
        if (b == first)
            break;
        blk* p = b->prev;
        if (!(p < b && p->size > 0 && at(p, static_cast<uint32_t>(p->size)) == b)) {
            sdk_report_printf("KyMem>memory chain corrupt at %08x (prev %08x)\n", addr32(b),
                              addr32(p));
            break;
        }
        b = p;
    }
    printf("memory allocation(tail) error.\n");
    fflush(stdout);
    return nullptr;
}

extern "C" void* KyMemMemoryTailAlloc(void* heap, int32_t size, uint32_t caller) {
    return KyMemMemoryTailAllocNum(heap, size, KYMEM_NUM_NONE, caller);
}

extern "C" void KyMemMemoryFree(void* body, uint32_t caller) {
    if (!body)
        return;
    blk* b = header_of(body);
    // A block start links back from both neighbours; anything else is refused.
    if (b->magic != KYMEM_MAGIC_USED || !links_back(b)) {
        free_error(body, caller);
        return;
    }
    free_block(b, caller);
}

extern "C" void KyMemMemoryFreeNum(void* heap, uint32_t num, uint32_t caller) {
    blk* first = static_cast<blk*>(heap);
    blk* b = first;
    do {
        if (!tiles(first, b))
            return;
        blk* next = b->next;
        if (b->used && b->num == num) {
            if (b->magic == KYMEM_MAGIC_USED)
                free_block(b, caller);
            else
                free_error(body_of(b), caller);
        }
        b = next;
    } while (b != first);
}

extern "C" void* KyMemMemoryRealloc(void* heap, void* body, int32_t size, uint32_t caller) {
    blk* b = header_of(body);
    int32_t need = need_for(size);
    int32_t current = b->size;
    if (current < need) {
        void* moved = KyMemMemoryAllocNum(heap, size, b->num, caller);
        if (!moved)
            return nullptr;
        memcpy(moved, body, static_cast<size_t>(current) - KYMEM_HEADER);
        KyMemMemoryFree(body, caller);
        return moved;
    }
    int32_t rest = current - need;
    if (rest > static_cast<int32_t>(KYMEM_HEADER)) {
        blk* first = static_cast<blk*>(heap);
        blk* n = at(b, static_cast<uint32_t>(need));
        if (block_chunks::chunked(first))
            block_chunks::split(first, b, 0, 0, n, static_cast<uint32_t>(rest));
        new_free_block(n, rest, caller);
        block_index::adopt(first, n);
        link_after(b, n);
        b->size = need;
        block_index::insert(first, n);
    }
    b->caller = caller;
    return body;
}

namespace {
template <class F> void walk(void* heap, F&& visit) {
    blk* first = static_cast<blk*>(heap);
    blk* b = first;
    do {
        visit(b);
        if (!tiles(first, b))
            return;
        b = b->next;
    } while (b != first);
}
} // namespace

extern "C" int32_t KyMemUsedMemorySizeGet(void* heap) {
    int32_t total = 0;
    walk(heap, [&](blk* b) {
        if (b->used)
            total += b->size;
    });
    return total;
}

extern "C" int32_t KyMemUsedMemoryBlockGet(void* heap) {
    int32_t count = 0;
    walk(heap, [&](blk* b) {
        if (b->used)
            ++count;
    });
    return count;
}

extern "C" int32_t KyMemFreeMaxSizeGet(void* heap) {
    int32_t best = 0;
    walk(heap, [&](blk* b) {
        if (!b->used && b->size > best)
            best = b->size;
    });
    return best;
}

extern "C" int32_t KyMemMemoryBlockSize(int32_t size) {
    return need_for(size);
}

namespace {
blk* valid_used(void* body) {
    if (!body)
        return nullptr;
    blk* b = header_of(body);
    return b->used == 1 && b->magic == KYMEM_MAGIC_USED ? b : nullptr;
}
} // namespace

extern "C" int32_t KyMemBodySizeGet(void* body) {
    blk* b = valid_used(body);
    return b ? b->size - static_cast<int32_t>(KYMEM_HEADER) : 0;
}

extern "C" int32_t KyMemDataNumSet(void* body, uint32_t value) {
    blk* b = valid_used(body);
    if (!b)
        return 0;
    b->datanum = value;
    return 1;
}

extern "C" uint32_t KyMemDataNumGet(void* body) {
    blk* b = valid_used(body);
    return b ? b->datanum : 0;
}

extern "C" void KyMemHeapDump(void* heap, int32_t filter) {
    sdk_report_printf("======== KyMem heap dump %08x ========\n", addr32(heap));
    sdk_report_printf(
        "MCB-----+Size----+MG+FL+Prev----+Next----+UNum----+Body----+Call----+File----\n");
    bool all = static_cast<int16_t>(filter) < 0;
    int32_t blocks = 0, used_blocks = 0, free_blocks = 0;
    uint32_t total = 0, used_size = 0, free_size = 0;
    walk(heap, [&](blk* b) {
        if (all || b->used == (filter != 0 ? 1 : 0))
            sdk_report_printf("%08x %08x %02x %02x %08x %08x %08x %08x %08x %08x\n", addr32(b),
                              static_cast<uint32_t>(b->size), b->magic, b->used, addr32(b->prev),
                              addr32(b->next), b->num, addr32(body_of(b)), b->caller, b->datanum);
        ++blocks;
        total += static_cast<uint32_t>(b->size);
        if (b->used) {
            ++used_blocks;
            used_size += static_cast<uint32_t>(b->size);
        } else {
            ++free_blocks;
            free_size += static_cast<uint32_t>(b->size);
        }
    });
    sdk_report_printf("MCB:%d(%d/%d) MEM:%08x(%08x/%08x)\n", blocks, used_blocks, free_blocks,
                      total, used_size, free_size);
    sdk_report_printf("======== KyMem heap dump %08x end =====\n", addr32(heap));
}

extern "C" bool KyMemBlockLinked(const void* body, uintptr_t lo, uintptr_t hi) {
    auto p = reinterpret_cast<uintptr_t>(body);
    auto inside = [&](uintptr_t a) { return a >= lo && a < hi && hi - a >= KYMEM_HEADER; };
    if (p < lo + KYMEM_HEADER || !inside(p - KYMEM_HEADER))
        return false;
    const blk* b = reinterpret_cast<const blk*>(p - KYMEM_HEADER);
    if (b->size <= static_cast<int32_t>(KYMEM_HEADER) ||
        static_cast<uintptr_t>(b->size) > hi - reinterpret_cast<uintptr_t>(b))
        return false;
    if (!inside(reinterpret_cast<uintptr_t>(b->prev)) ||
        !inside(reinterpret_cast<uintptr_t>(b->next)))
        return false;
    return links_back(b);
}
