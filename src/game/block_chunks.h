// The index of a large heap: for every 1 KB chunk of the heap, the first free block
// starting in it and the largest one, under a 16-ary tree of maxima. First
// fit is the leftmost chunk that holds a large enough free block, the tail walk's block
// the rightmost one. It lives in the program's own writable data (32-bit words only),
// which a save state copies back together with the heaps it describes.
#pragma once

#include "runtime/memory/game_memory.h"
#include "src/game/block_allocator.h"

namespace block_chunks {
namespace detail {
constexpr int kHeaps = 8;
constexpr int kMaxLevels = 8;
constexpr uint32_t kShift = 10; // 1 KB chunks
constexpr uint32_t kFan = 16;
constexpr uint32_t kStoreWords = 1u << 18; // 1 MB: room for about 120 MB of heaps
struct heap_index {
    uint32_t base; // the heap's first block, 0 for an unused entry
    uint32_t end;  // one past the heap, as a 64-bit-safe count of bytes from base
    uint32_t levels;
    uint32_t starts;            // word offset of the chunks' first free block starts
    uint32_t level[kMaxLevels]; // word offsets of each level of maxima
    uint32_t last[kMaxLevels];  // word offsets of each level's last group
    uint32_t at, words;         // the store words it holds
};
// The indexed heaps; the first block's spare header word holds its entry's number + 1.
extern heap_index s_heaps[kHeaps];
// Every index's words, each level's groups on 64-byte boundaries.
extern uint32_t s_store[kStoreWords];
} // namespace detail

// Heaps above 0x80000000 of at least this size get a chunk index while its store has
// room; a heap laid out inside one that has an index does not.
constexpr int32_t kMinHeap = 0x40000;

// Gives the heap whose first (and only) block is first an index, or returns false.
bool attach(KYMEMBLOCK* first);
// Inline: every allocation and free asks.
inline bool chunked(const KYMEMBLOCK* first) {
    uint32_t r = first->reserved - 1;
    return r < detail::kHeaps && detail::s_heaps[r].base == addr32(first);
}

// The block the backward walk takes for need bytes, or null.
KYMEMBLOCK* highest_fit(KYMEMBLOCK* first, int32_t need);

// Allocation and freeing keep the index through block_chunks_ops.h.

// Whether the index agrees with the chain: every chunk's first and largest free block,
// and every maximum above them.
bool consistent(const KYMEMBLOCK* first);
} // namespace block_chunks
