// The index of a large heap: for every 1 KB chunk of the heap, the first free block
// starting in it and the largest one, under a 16-ary tree of maxima. First
// fit is the leftmost chunk that holds a large enough free block, the tail walk's block
// the rightmost one. It lives in the program's own writable data (32-bit words only),
// which a save state copies back together with the heaps it describes.
#pragma once

#include "src/game/block_allocator.h"

namespace block_chunks {
// Heaps above 0x80000000 of at least this size get a chunk index while its store has
// room; a heap laid out inside one that has an index does not.
constexpr int32_t kMinHeap = 0x40000;

// Gives the heap whose first (and only) block is first an index, or returns false.
bool attach(KYMEMBLOCK* first);
bool chunked(const KYMEMBLOCK* first);

// The block the first-fit walk takes for need bytes, or null.
KYMEMBLOCK* lowest_fit(KYMEMBLOCK* first, int32_t need);
// The block the backward walk takes for need bytes, or null.
KYMEMBLOCK* highest_fit(KYMEMBLOCK* first, int32_t need);

// Block b, with was free bytes (0 when in use), is about to have now free bytes, and
// added (null for none), a new block start inside b's extent, added_free. Called before
// any of it is written to the chain: the index's own stores then go ahead of the new
// headers', which often miss the cache, and the index's wide reads need not wait for
// them.
void split(KYMEMBLOCK* first, KYMEMBLOCK* b, uint32_t was, uint32_t now, KYMEMBLOCK* added,
           uint32_t added_free);
// Freeing left the free block merged; gone1 and gone2 (null for none) are the block
// starts it swallowed.
void merged(KYMEMBLOCK* first, KYMEMBLOCK* merged, KYMEMBLOCK* gone1, KYMEMBLOCK* gone2);

// Whether the index agrees with the chain: every chunk's first and largest free block,
// and every maximum above them.
bool consistent(const KYMEMBLOCK* first);
} // namespace block_chunks
