// The chunk index's work on every allocation and free, inline in the allocator: finding
// the first fit's chunk, and keeping the maxima right as blocks split and merge. Every
// level of the tree is a row of 32-bit maxima padded to whole groups of 16 (one cache
// line each); an entry is the largest of its group one level down, and the top level is
// a single group. A change walks the few blocks of the chunks it touches and climbs only
// while a maximum actually changes.
#pragma once

#include "src/game/block_chunks.h"

#include <emmintrin.h>
#include <initializer_list>

namespace block_chunks {
namespace detail {

using blk = KYMEMBLOCK;

inline blk* block(uint32_t a) {
    return reinterpret_cast<blk*>(static_cast<uintptr_t>(a));
}
inline heap_index& index_of(const blk* first) {
    return s_heaps[first->reserved - 1];
}
inline uint32_t chunk_of(const heap_index& h, const blk* b) {
    return (addr32(b) - h.base) >> kShift;
}

// Entries are block sizes, never above 0x7FFFFFFF, so signed 32-bit lanes compare them.
inline __m128i lanes(const uint32_t* group, int q) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(group) + q);
}

// Bit j set where group entry j holds at least want (1 or more).
inline uint32_t fits(const uint32_t* group, uint32_t want) {
    __m128i below = _mm_set1_epi32(static_cast<int32_t>(want - 1));
    auto bits = [&](int q) {
        return static_cast<uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(lanes(group, q), below))));
    };
    return bits(0) | bits(1) << 4 | bits(2) << 8 | bits(3) << 12;
}

inline __m128i larger(__m128i a, __m128i b) {
    __m128i gt = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
}

// The largest entry of a group but entries skip and skip2 (the same for one).
inline uint32_t largest_but(const uint32_t* group, uint32_t skip, uint32_t skip2) {
    __m128i m = _mm_setzero_si128();
    __m128i at = _mm_set_epi32(3, 2, 1, 0), which = _mm_set1_epi32(static_cast<int32_t>(skip)),
            which2 = _mm_set1_epi32(static_cast<int32_t>(skip2));
    for (int q = 0; q < 4; ++q) {
        __m128i drop = _mm_or_si128(_mm_cmpeq_epi32(at, which), _mm_cmpeq_epi32(at, which2));
        m = larger(m, _mm_andnot_si128(drop, lanes(group, q)));
        at = _mm_add_epi32(at, _mm_set1_epi32(4));
    }
    m = larger(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = larger(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(m));
}

// Entry i of level k becomes value; climbs only while a maximum changes. A group is
// scanned only when its largest entry shrinks, and before that entry is written (a wide
// read of a word just stored stalls).
inline void climb(const heap_index& h, uint32_t k, uint32_t i, uint32_t value) {
    for (;; ++k, i /= kFan) {
        uint32_t* entry = s_store + h.level[k] + i;
        uint32_t old = *entry;
        if (old == value)
            return;
        if (k + 1 == h.levels) {
            *entry = value;
            return;
        }
        uint32_t up = s_store[h.level[k + 1] + i / kFan], m;
        if (value > old)
            m = value > up ? value : up;
        else if (old < up)
            m = up;
        else {
            m = largest_but(s_store + h.level[k] + (i & ~(kFan - 1)), i % kFan, i % kFan);
            m = value > m ? value : m;
        }
        *entry = value;
        if (m == up)
            return;
        value = m;
    }
}

inline void set_leaf(const heap_index& h, uint32_t c, uint32_t value) {
    climb(h, 0, c, value);
}

// Chunks c and y change together. Where they share a group, that group's maximum is
// worked out once and a single climb goes on from there; otherwise y goes first, as a
// split's remainder usually grows it and the climb then stops below c's old maximum.
inline void set_leaves(const heap_index& h, uint32_t c, uint32_t vc, uint32_t y, uint32_t vy) {
    if (c / kFan != y / kFan || h.levels == 1) {
        set_leaf(h, y, vy);
        set_leaf(h, c, vc);
        return;
    }
    uint32_t* group = s_store + h.level[0] + (c & ~(kFan - 1));
    uint32_t oc = group[c % kFan], oy = group[y % kFan];
    uint32_t up = s_store[h.level[1] + c / kFan];
    uint32_t top = vc > vy ? vc : vy, m;
    if (top >= up)
        m = top;
    else if (oc < up && oy < up)
        m = up;
    else {
        m = largest_but(group, c % kFan, y % kFan);
        m = top > m ? top : m;
    }
    group[c % kFan] = vc;
    group[y % kFan] = vy;
    if (m != up)
        climb(h, 1, c / kFan, m);
}

// Chunk c anew, walking from hint, a block starting in it with no free block before it
// in the chunk (null for none).
inline void refresh(const heap_index& h, uint32_t c, blk* hint) {
    uint64_t hi = uint64_t{h.base} + (uint64_t{c + 1} << kShift);
    uint32_t start = 0, largest = 0;
    for (blk* b = hint; b && addr32(b) < hi;) {
        if (!b->used) {
            start = start ? start : addr32(b);
            largest =
                static_cast<uint32_t>(b->size) > largest ? static_cast<uint32_t>(b->size) : largest;
        }
        blk* next = b->next;
        if (next <= b)
            break; // the wrap to the first block
        b = next;
    }
    s_store[h.starts + c] = start;
    set_leaf(h, c, largest);
}

// The leftmost (or rightmost) chunk holding a free block of at least want bytes. Each
// level's first (last) group covers a prefix (suffix) of the heap: those groups are
// read side by side, and the descent starts from the lowest level that has a fit, so
// a fit near the heap's end it searches from costs fewer dependent steps.
inline bool find_chunk(const heap_index& h, uint32_t want, bool from_right, uint32_t* chunk) {
    auto pick = [from_right](uint32_t mask) {
        return static_cast<uint32_t>(from_right ? 31 - __builtin_clz(mask) : __builtin_ctz(mask));
    };
    uint32_t k = 0, mask = 0, group = 0;
    for (; k < h.levels; ++k) {
        group = from_right ? h.last[k] : h.level[k];
        mask = fits(s_store + group, want);
        if (mask)
            break;
    }
    if (!mask)
        return false;
    uint32_t i = group - h.level[k] + pick(mask);
    while (k-- > 0)
        i = i * kFan + pick(fits(s_store + h.level[k] + i * kFan, want));
    *chunk = i;
    return true;
}

inline uint32_t free_size(const blk* b) {
    return b->used ? 0 : static_cast<uint32_t>(b->size);
}
inline uint32_t leaf_of(const heap_index& h, uint32_t c) {
    return s_store[h.level[0] + c];
}
inline uint32_t larger(uint32_t a, uint32_t b) {
    return a > b ? a : b;
}

} // namespace detail

// The block the first-fit walk takes for need bytes, or null.
inline KYMEMBLOCK* lowest_fit(KYMEMBLOCK* first, int32_t need) {
    using namespace detail;
    const heap_index& h = index_of(first);
    uint32_t c;
    if (!find_chunk(h, static_cast<uint32_t>(need), false, &c))
        return nullptr;
    for (blk* b = block(s_store[h.starts + c]);; b = b->next) {
        if (!b->used && b->size >= need)
            return b;
        if (b->next <= b)
            return nullptr;
    }
}

// Block b, with was free bytes (0 when in use), is about to have now free bytes, and
// added (null for none), a new block start inside b's extent, added_free. Called before
// any of it is written to the chain: the index's own stores then go ahead of the new
// headers', which often miss the cache, and the index's wide reads need not wait for
// them.
// Where b held less than its chunk's largest free block, another block holds that and
// only the chunk's first free block may move; otherwise the chunk's other blocks are
// walked as the chain was before b's split (b's extent holds no other block start).
inline void split(KYMEMBLOCK* first, KYMEMBLOCK* b, uint32_t was, uint32_t now, KYMEMBLOCK* added,
                  uint32_t added_free) {
    using namespace detail;
    const heap_index& h = index_of(first);
    uint32_t c = chunk_of(h, b);
    uint64_t hi = uint64_t{h.base} + (uint64_t{c + 1} << kShift);
    bool later = added && chunk_of(h, added) != c;
    uint32_t here_added = added && !later && added_free ? addr32(added) : 0;
    uint32_t* lead = s_store + h.starts + c;
    uint32_t leaf = leaf_of(h, c), value;
    // The first free block starting in c after b's old extent, and the largest there.
    auto beyond = [b, hi](uint32_t* largest) {
        uint32_t at = 0;
        for (const blk* x = b->next; x > b && addr32(x) < hi; x = x->next) {
            if (!x->used) {
                at = at ? at : addr32(x);
                *largest = larger(*largest, static_cast<uint32_t>(x->size));
            }
            if (x->next <= x)
                break; // the wrap to the first block
        }
        return at;
    };
    if (was < leaf) {
        uint32_t ignored = 0;
        if (was && *lead == addr32(b) && !now)
            *lead = here_added ? here_added : beyond(&ignored);
        else if (!was && here_added && here_added < *lead)
            *lead = here_added;
        // Where b was in use (a reallocation's shrink), the new free block may be the
        // chunk's largest.
        value = larger(leaf, here_added ? added_free : 0);
    } else {
        uint32_t m = 0, before = *lead && *lead != addr32(b) ? *lead : 0;
        for (const blk* x = block(before); x && x != b; x = x->next)
            m = larger(m, free_size(x));
        uint32_t after = beyond(&m);
        *lead = before ? before : now ? addr32(b) : here_added ? here_added : after;
        value = larger(m, larger(now, here_added ? added_free : 0));
    }
    if (!later) {
        set_leaf(h, c, value);
        return;
    }
    // A new start in a later chunk is that chunk's first (b covered everything before it),
    // so also its first free block when it is free.
    uint32_t y = chunk_of(h, added);
    if (added_free)
        s_store[h.starts + y] = addr32(added);
    set_leaves(h, c, value, y, larger(leaf_of(h, y), added_free));
}

// Freeing left the free block merged; gone1 and gone2 (null for none) are the block
// starts it swallowed.
inline void merged(KYMEMBLOCK* first, KYMEMBLOCK* m, KYMEMBLOCK* gone1, KYMEMBLOCK* gone2) {
    using namespace detail;
    const heap_index& h = index_of(first);
    uint32_t c = chunk_of(h, m);
    uint32_t* lead = s_store + h.starts + c;
    if (!*lead || *lead > addr32(m))
        *lead = addr32(m);
    // m is at least as large as every block it swallowed.
    set_leaf(h, c, larger(leaf_of(h, c), static_cast<uint32_t>(m->size)));
    // A later chunk that lost a start is covered by m up to m's end: what starts in it
    // starts after m. gone1 was in use; gone2 was free, its header intact.
    uint32_t done = c;
    for (blk* gone : {gone1, gone2}) {
        if (!gone || chunk_of(h, gone) == done)
            continue;
        done = chunk_of(h, gone);
        blk* next = m->next;
        bool inside = next > m && chunk_of(h, next) == done;
        uint32_t lost =
            gone2 && chunk_of(h, gone2) == done ? static_cast<uint32_t>(gone2->size) : 0;
        // Where another free block there holds the maximum and gone2 was not its first
        // free block, nothing changes there.
        if (lost < leaf_of(h, done) && !(gone2 && s_store[h.starts + done] == addr32(gone2)))
            continue;
        refresh(h, done, inside ? next : nullptr);
    }
}

} // namespace block_chunks
