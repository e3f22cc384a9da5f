// Chunk maxima of large heaps. Every level of the tree is a row of 32-bit maxima padded
// to whole groups of 16 (one cache line each); an entry is the largest of its group one
// level down, and the top level is a single group. A change walks the few blocks of
// the chunks it touches and climbs only while a maximum actually changes.
#include "src/game/block_chunks.h"

#include "runtime/memory/game_memory.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>
#include <vector>

namespace block_chunks {
namespace detail {
heap_index s_heaps[kHeaps];
} // namespace detail

namespace {

using blk = KYMEMBLOCK;

constexpr uint32_t kShift = 10; // 1 KB chunks
constexpr uint32_t kFan = 16;
constexpr uint32_t kStoreWords = 1u << 18; // 1 MB: room for about 120 MB of heaps

using detail::heap_index;
using detail::kHeaps;
using detail::kMaxLevels;
using detail::s_heaps;

alignas(64) uint32_t s_store[kStoreWords];

blk* block(uint32_t a) {
    return reinterpret_cast<blk*>(static_cast<uintptr_t>(a));
}
uint32_t padded(uint32_t n) {
    return (n + kFan - 1) & ~(kFan - 1);
}

heap_index& index_of(const blk* first) {
    return s_heaps[first->reserved - 1];
}
uint32_t chunk_of(const heap_index& h, const blk* b) {
    return (addr32(b) - h.base) >> kShift;
}

// Entries are block sizes, never above 0x7FFFFFFF, so signed 32-bit lanes compare them.
__m128i lanes(const uint32_t* group, int q) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(group) + q);
}

// Bit j set where group entry j holds at least want (1 or more).
uint32_t fits(const uint32_t* group, uint32_t want) {
    __m128i below = _mm_set1_epi32(static_cast<int32_t>(want - 1));
    auto bits = [&](int q) {
        return static_cast<uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(lanes(group, q), below))));
    };
    return bits(0) | bits(1) << 4 | bits(2) << 8 | bits(3) << 12;
}

__m128i larger(__m128i a, __m128i b) {
    __m128i gt = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
}

// The largest entry of a group but entry skip.
uint32_t largest_but(const uint32_t* group, uint32_t skip) {
    __m128i m = _mm_setzero_si128();
    __m128i at = _mm_set_epi32(3, 2, 1, 0), which = _mm_set1_epi32(static_cast<int32_t>(skip));
    for (int q = 0; q < 4; ++q) {
        __m128i keep = _mm_xor_si128(_mm_cmpeq_epi32(at, which), _mm_set1_epi32(-1));
        m = larger(m, _mm_and_si128(lanes(group, q), keep));
        at = _mm_add_epi32(at, _mm_set1_epi32(4));
    }
    m = larger(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = larger(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(m));
}

// Climbs only while a maximum changes. A group is scanned only when its largest entry
// shrinks, and before that entry is written (a wide read of a word just stored stalls).
void set_leaf(const heap_index& h, uint32_t c, uint32_t value) {
    for (uint32_t k = 0, i = c;; ++k, i /= kFan) {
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
            m = largest_but(s_store + h.level[k] + (i & ~(kFan - 1)), i & (kFan - 1));
            m = value > m ? value : m;
        }
        *entry = value;
        if (m == up)
            return;
        value = m;
    }
}

// Chunk c anew, walking from hint, a block starting in it with no free block before it
// in the chunk (null for none).
void refresh(const heap_index& h, uint32_t c, blk* hint) {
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
bool find_chunk(const heap_index& h, uint32_t want, bool from_right, uint32_t* chunk) {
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

KYMEMBLOCK* lowest_fit(KYMEMBLOCK* first, int32_t need) {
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

namespace {
uint32_t free_size(const blk* b) {
    return b->used ? 0 : static_cast<uint32_t>(b->size);
}
uint32_t leaf_of(const heap_index& h, uint32_t c) {
    return s_store[h.level[0] + c];
}
uint32_t larger(uint32_t a, uint32_t b) {
    return a > b ? a : b;
}
} // namespace

// Where b held less than its chunk's largest free block, another block holds that and
// only the chunk's first free block may move; otherwise the chunk's other blocks are
// walked as the chain was before b's split (b's extent holds no other block start).
void split(KYMEMBLOCK* first, KYMEMBLOCK* b, uint32_t was, uint32_t now, KYMEMBLOCK* added,
           uint32_t added_free) {
    const heap_index& h = index_of(first);
    uint32_t c = chunk_of(h, b);
    uint64_t hi = uint64_t{h.base} + (uint64_t{c + 1} << kShift);
    bool later = added && chunk_of(h, added) != c;
    uint32_t here_added = added && !later && added_free ? addr32(added) : 0;
    uint32_t* lead = s_store + h.starts + c;
    uint32_t leaf = leaf_of(h, c);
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
        set_leaf(h, c, larger(leaf, here_added ? added_free : 0));
    } else {
        uint32_t m = 0, before = *lead && *lead != addr32(b) ? *lead : 0;
        for (const blk* x = block(before); x && x != b; x = x->next)
            m = larger(m, free_size(x));
        uint32_t after = beyond(&m);
        *lead = before ? before : now ? addr32(b) : here_added ? here_added : after;
        set_leaf(h, c, larger(m, larger(now, here_added ? added_free : 0)));
    }
    // A new start in a later chunk is that chunk's first (b covered everything before it),
    // so also its first free block when it is free.
    if (later) {
        uint32_t y = chunk_of(h, added);
        if (added_free)
            s_store[h.starts + y] = addr32(added);
        set_leaf(h, y, larger(leaf_of(h, y), added_free));
    }
}

void merged(KYMEMBLOCK* first, KYMEMBLOCK* m, KYMEMBLOCK* gone1, KYMEMBLOCK* gone2) {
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
