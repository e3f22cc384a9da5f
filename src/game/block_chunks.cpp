// Chunk maxima of large heaps: their store, attaching a heap, the tail allocation's
// search and the consistency check.
#include "src/game/block_chunks.h"
#include "src/game/block_chunks_ops.h"

#include "runtime/memory/game_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace block_chunks {
namespace detail {
heap_index s_heaps[kHeaps];
alignas(64) uint32_t s_store[kStoreWords];
} // namespace detail

using namespace detail;

namespace {

uint32_t padded(uint32_t n) {
    return (n + kFan - 1) & ~(kFan - 1);
}

void release(heap_index& h) {
    h = heap_index{};
}

// Store words for an index of words words that overlap no other index, or false.
bool place(uint32_t words, uint32_t* at) {
    for (int cand = -1; cand < kHeaps; ++cand) {
        if (cand >= 0 && !s_heaps[cand].base)
            continue;
        uint32_t from = cand < 0 ? 0 : s_heaps[cand].at + s_heaps[cand].words;
        if (from + uint64_t{words} > kStoreWords)
            continue;
        bool clear = true;
        for (const heap_index& o : s_heaps)
            if (o.base && from < o.at + o.words && o.at < from + words)
                clear = false;
        if (clear) {
            *at = from;
            return true;
        }
    }
    return false;
}

} // namespace

bool attach(KYMEMBLOCK* first) {
    uint32_t base = addr32(first);
    uint32_t size = static_cast<uint32_t>(first->size);
    if (base < kymem_main_floor() || first->size < kMinHeap || uint64_t{base} + size > (1ull << 32))
        return false;
    uint32_t end = base + size; // 0 for a heap reaching 4 GB
    auto past = [](uint32_t e) { return e ? uint64_t{e} : 1ull << 32; };
    for (const heap_index& o : s_heaps)
        if (o.base && o.base != base && base >= o.base && past(end) <= past(o.end))
            return false; // laid out inside a live indexed heap
    for (heap_index& o : s_heaps)
        if (o.base && o.base < past(end) && base < past(o.end))
            release(o); // re-laid or overwritten: that heap is gone

    heap_index h{};
    h.base = base;
    h.end = end;
    uint32_t chunks = static_cast<uint32_t>((uint64_t{size} + (1u << kShift) - 1) >> kShift);
    uint32_t words = padded(chunks);
    h.starts = 0;
    for (uint32_t n = chunks;; n = (n + kFan - 1) / kFan) {
        h.last[h.levels] = words + ((n - 1) & ~(kFan - 1));
        h.level[h.levels++] = words;
        words += padded(n);
        if (n <= kFan)
            break;
    }
    int slot = -1;
    for (int i = 0; i < kHeaps && slot < 0; ++i)
        if (!s_heaps[i].base)
            slot = i;
    uint32_t at = 0;
    if (slot < 0 || h.levels > kMaxLevels || !place(words, &at))
        return false;
    h.at = at;
    h.words = words;
    h.starts += at;
    for (uint32_t k = 0; k < h.levels; ++k) {
        h.level[k] += at;
        h.last[k] += at;
    }
    memset(s_store + at, 0, words * sizeof(uint32_t));
    s_heaps[slot] = h;
    first->reserved = static_cast<uint32_t>(slot + 1);
    refresh(s_heaps[slot], 0, first);
    return true;
}

KYMEMBLOCK* highest_fit(KYMEMBLOCK* first, int32_t need) {
    const heap_index& h = index_of(first);
    uint32_t c;
    if (!find_chunk(h, static_cast<uint32_t>(need), true, &c))
        return nullptr;
    uint64_t hi = uint64_t{h.base} + (uint64_t{c + 1} << kShift);
    blk* found = nullptr;
    for (blk* b = block(s_store[h.starts + c]); addr32(b) < hi; b = b->next) {
        if (!b->used && b->size >= need)
            found = b;
        if (b->next <= b)
            break;
    }
    // The walk examines the first block only when it is the only one.
    return found == first && first->next != first ? nullptr : found;
}

bool consistent(const KYMEMBLOCK* first) {
    const heap_index& h = index_of(first);
    uint64_t end = h.end ? uint64_t{h.end} : 1ull << 32;
    uint32_t chunks = static_cast<uint32_t>((end - h.base + (1u << kShift) - 1) >> kShift);
    std::vector<uint32_t> start(chunks), largest(chunks);
    const blk* b = first;
    do {
        uint32_t c = chunk_of(h, b);
        if (!start[c] && !b->used)
            start[c] = addr32(b);
        if (!b->used && static_cast<uint32_t>(b->size) > largest[c])
            largest[c] = static_cast<uint32_t>(b->size);
        b = b->next;
    } while (b != first);
    for (uint32_t c = 0; c < chunks; ++c)
        if (s_store[h.starts + c] != start[c] || leaf_of(h, c) != largest[c])
            return false;
    for (uint32_t k = 1, n = chunks; k < h.levels; ++k) {
        uint32_t groups = (n + kFan - 1) / kFan;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint32_t* group = s_store + h.level[k - 1] + g * kFan;
            if (s_store[h.level[k] + g] != *std::max_element(group, group + kFan))
                return false;
        }
        n = groups;
    }
    return true;
}

} // namespace block_chunks
