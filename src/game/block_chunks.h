// The index of a large heap: for every 1 KB chunk of the heap, the first block starting
// in it and the largest free block starting in it, under a 16-ary tree of maxima. First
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

// Block b (still a block start) changed its state or size; was is the free size it had
// (0 when it was in use); added (null for none) is a new block start right after it and
// added_free its free size (given: its header was just written, often to cold memory,
// and reading it back would wait for that line).
void changed(KYMEMBLOCK* first, KYMEMBLOCK* b, uint32_t was, KYMEMBLOCK* added,
             uint32_t added_free);
// Freeing left the free block merged; gone1 and gone2 (null for none) are the block
// starts it swallowed.
void merged(KYMEMBLOCK* first, KYMEMBLOCK* merged, KYMEMBLOCK* gone1, KYMEMBLOCK* gone2);
} // namespace block_chunks
