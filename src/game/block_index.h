// The index of a heap's free blocks that lets allocation find the block the first-fit
// walk would take without walking past every used block: a treap ordered by address
// whose nodes carry the largest block size below them. It lives inside the heap
// itself (nodes in free block bodies, the root in the first block's spare header
// word), so a save state captures it with the chain it describes.
#pragma once

#include "runtime/memory/game_memory.h"
#include "src/game/block_allocator.h"

namespace block_index {
// Free blocks this small can never be taken (every block is at least 64 bytes), so
// they stay out of the index.
constexpr int32_t kMinIndexed = 64;

// Heaps in main memory (from kymem_main_floor) without a chunk index are indexed; lower
// ones keep the plain walk, which reports each link it steps past below that address.
bool indexed(const KYMEMBLOCK* first);
// The heap (its first block) a block belongs to. Only the first block has a
// predecessor at its own address or above it.
inline KYMEMBLOCK* heap_of(KYMEMBLOCK* b) {
    return b->prev >= b ? b : reinterpret_cast<KYMEMBLOCK*>(static_cast<uintptr_t>(b->reserved));
}
// Records the heap in a block the allocator creates.
inline void adopt(KYMEMBLOCK* first, KYMEMBLOCK* b) {
    if (b != first)
        b->reserved = addr32(first);
}

void reset(KYMEMBLOCK* first);
void insert(KYMEMBLOCK* first, KYMEMBLOCK* b);
void erase(KYMEMBLOCK* first, KYMEMBLOCK* b);
// b's size changed; it stays indexed (or enters or leaves by its new size).
void resized(KYMEMBLOCK* first, KYMEMBLOCK* b, int32_t old_size);
// Head allocation: the block the first-fit walk takes for need bytes, out of the
// index, its remainder (at block + need, size already set) indexed in its place when
// the split will leave one; null when none fits.
KYMEMBLOCK* take_lowest(KYMEMBLOCK* first, int32_t need);
// Tail allocation: the block the backward walk takes, with its size before; when the
// split leaves a lower part, that part stays indexed with its new size already set.
// Null when none fits.
KYMEMBLOCK* take_highest(KYMEMBLOCK* first, int32_t need, int32_t* size_before);
// Freeing: b (not indexed) grows over the free block next, which leaves the index;
// b's new size is already set.
void grow_into(KYMEMBLOCK* first, KYMEMBLOCK* b, KYMEMBLOCK* next);
// The highest free block of at least need bytes, or null.
KYMEMBLOCK* highest_fit(KYMEMBLOCK* first, int32_t need);
} // namespace block_index
