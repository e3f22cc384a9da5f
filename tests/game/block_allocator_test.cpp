#include "src/game/block_allocator.h"
#include "src/game/block_chunks.h"

#include "runtime/memory/arena.h"
#include "runtime/memory/game_memory.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
constexpr int32_t kArea = 0x4000;
alignas(64) unsigned char g_area[kArea]; // image data: below 0x80000000

KYMEMBLOCK* hdr(void* body) {
    return reinterpret_cast<KYMEMBLOCK*>(static_cast<char*>(body) - KYMEM_HEADER);
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct BlockAllocator : testing::Test {
    void* heap = nullptr;
    void SetUp() override {
        memset(g_area, 0x5A, sizeof g_area);
        heap = KyMemHeapInit(g_area, kArea);
    }
    KYMEMBLOCK* first() { return static_cast<KYMEMBLOCK*>(heap); }
    // Allocations print chain lines at this address; these tests look at results.
    void* alloc(int32_t size, uint32_t num = KYMEM_NUM_NONE) {
        CaptureStdout();
        void* p = KyMemMemoryAllocNum(heap, size, num, 0x1234);
        GetCapturedStdout();
        return p;
    }
};

TEST_F(BlockAllocator, FreshHeapIsOneFreeBlock) {
    KYMEMBLOCK* b = first();
    EXPECT_EQ(b->size, kArea);
    EXPECT_EQ(b->magic, KYMEM_MAGIC_FREE);
    EXPECT_EQ(b->used, 0);
    EXPECT_EQ(b->prev, b);
    EXPECT_EQ(b->next, b);
    EXPECT_EQ(b->num, KYMEM_NUM_NONE);
    EXPECT_EQ(b->caller, 0xCDCDCDCDu);
    EXPECT_EQ(KyMemFreeMaxSizeGet(heap), kArea);
    EXPECT_EQ(KyMemUsedMemoryBlockGet(heap), 0);
}

TEST_F(BlockAllocator, RequestSizesRoundToBlocks) {
    struct {
        int32_t request, block;
    } cases[] = {{0, 64}, {24, 64}, {25, 96}, {56, 96}, {57, 128}, {1000, 1056}};
    for (auto& c : cases) {
        EXPECT_EQ(KyMemMemoryBlockSize(c.request), c.block) << c.request;
        void* p = alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(hdr(p)->size, c.block) << c.request;
        EXPECT_EQ(KyMemBodySizeGet(p), c.block - 40);
    }
}

TEST_F(BlockAllocator, HeadAllocationMarksAndSplits) {
    void* p = alloc(100, 0x77);
    ASSERT_EQ(p, g_area + 40);
    KYMEMBLOCK* b = hdr(p);
    EXPECT_EQ(b->magic, KYMEM_MAGIC_USED);
    EXPECT_EQ(b->used, 1);
    EXPECT_EQ(b->num, 0x77u);
    EXPECT_EQ(b->caller, 0x1234u);
    EXPECT_EQ(b->datanum, 0u);
    KYMEMBLOCK* rest = b->next;
    EXPECT_EQ(reinterpret_cast<unsigned char*>(rest), g_area + 160);
    EXPECT_EQ(rest->size, kArea - 160);
    EXPECT_EQ(rest->magic, KYMEM_MAGIC_FREE);
    EXPECT_EQ(rest->next, b);
    EXPECT_EQ(b->prev, rest);
}

TEST_F(BlockAllocator, RemainderOfFortyOrLessStaysInside) {
    // Leave free blocks exactly 32 and 64 bytes longer than what is asked next.
    void* a = alloc(24);    // 64
    void* hole = alloc(56); // 96: 32 more than a 64-byte need
    void* b = alloc(24);
    void* hole2 = alloc(88); // 128: 64 more than a 64-byte need
    void* c = alloc(24);
    ASSERT_TRUE(a && hole && b && hole2 && c);
    KyMemMemoryFree(hole, 1);
    KyMemMemoryFree(hole2, 1);
    void* whole = alloc(24);
    EXPECT_EQ(whole, hole);
    EXPECT_EQ(hdr(whole)->size, 96);
    void* split = alloc(24);
    EXPECT_EQ(split, hole2);
    EXPECT_EQ(hdr(split)->size, 64);
    EXPECT_EQ(hdr(split)->next->size, 64);
    EXPECT_EQ(hdr(split)->next->used, 0);
}

TEST_F(BlockAllocator, FirstFitFromHeadReusesEarliestHole) {
    void* a = alloc(200);
    void* b = alloc(200);
    void* c = alloc(200);
    KyMemMemoryFree(a, 1);
    KyMemMemoryFree(c, 1); // merges with the free tail
    EXPECT_EQ(alloc(100), a);
    EXPECT_NE(b, nullptr);
}

TEST_F(BlockAllocator, TailAllocationTakesTopOfLastFreeBlock) {
    void* head = alloc(100);
    ASSERT_NE(head, nullptr);
    void* t = KyMemMemoryTailAllocNum(heap, 100, 9, 0x55);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(t), g_area + kArea - 160 + 40);
    EXPECT_EQ(hdr(t)->num, 9u);
    EXPECT_EQ(hdr(t)->next, first());
    // The free block below shrank and took the caller.
    KYMEMBLOCK* below = hdr(t)->prev;
    EXPECT_EQ(below->size, kArea - 160 - 160);
    EXPECT_EQ(below->caller, 0x55u);
    void* t2 = KyMemMemoryTailAlloc(heap, 100, 0x55);
    EXPECT_EQ(static_cast<unsigned char*>(t2), g_area + kArea - 320 + 40);
}

TEST_F(BlockAllocator, TailAllocationSkipsFirstBlockUnlessItIsTheOnlyOne) {
    // Only block: taken from its top.
    void* t = KyMemMemoryTailAlloc(heap, 100, 1);
    EXPECT_EQ(static_cast<unsigned char*>(t), g_area + kArea - 160 + 40);
    // Now the only free block is the first one, which is not the last.
    CaptureStdout();
    void* none = KyMemMemoryTailAlloc(heap, 100, 1);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(out, "memory allocation(tail) error.\n");
    EXPECT_NE(alloc(100), nullptr);
}

TEST_F(BlockAllocator, FreeMergesWithBothNeighbours) {
    void* a = alloc(100);
    void* b = alloc(100);
    void* c = alloc(100);
    void* d = alloc(100);
    ASSERT_TRUE(a && b && c && d);
    KyMemMemoryFree(a, 1);
    KyMemMemoryFree(c, 1);
    KyMemMemoryFree(b, 7);
    KYMEMBLOCK* merged = first();
    EXPECT_EQ(merged->size, 3 * 160);
    EXPECT_EQ(merged->used, 0);
    EXPECT_EQ(merged->caller, 7u);
    EXPECT_EQ(merged->next, hdr(d));
    EXPECT_EQ(hdr(d)->prev, merged);
    KyMemMemoryFree(d, 1);
    EXPECT_EQ(first()->size, kArea);
    EXPECT_EQ(first()->next, first());
    EXPECT_EQ(KyMemUsedMemorySizeGet(heap), 0);
}

TEST_F(BlockAllocator, DoubleFreeIsRefusedAndChangesNothing) {
    void* a = alloc(100);
    void* b = alloc(100);
    ASSERT_TRUE(a && b);
    KyMemMemoryFree(a, 1);
    int32_t free_size = first()->size;
    CaptureStdout();
    KyMemMemoryFree(a, 0x42);
    std::string out = GetCapturedStdout();
    char want[96];
    snprintf(want, sizeof want, "KyMem>memory free error. %08x( call %08x)\n",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)), 0x42u);
    EXPECT_EQ(out, want);
    EXPECT_EQ(first()->size, free_size);
    EXPECT_EQ(first()->caller, 1u);
    EXPECT_EQ(KyMemUsedMemoryBlockGet(heap), 1);
}

TEST_F(BlockAllocator, FreeOfNoBlockStartIsRefused) {
    void* a = alloc(200);
    ASSERT_NE(a, nullptr);
    // Body bytes that look like an in-use header but are not linked into the chain.
    auto* fake = reinterpret_cast<KYMEMBLOCK*>(static_cast<char*>(a) + 8);
    fake->magic = KYMEM_MAGIC_USED;
    fake->used = 1;
    fake->prev = first();
    fake->next = first();
    CaptureStdout();
    KyMemMemoryFree(reinterpret_cast<char*>(fake) + 40, 1);
    EXPECT_NE(GetCapturedStdout().find("KyMem>memory free error."), std::string::npos);
    EXPECT_EQ(KyMemUsedMemoryBlockGet(heap), 1);
    EXPECT_TRUE(KyMemBlockLinked(a, reinterpret_cast<uintptr_t>(g_area),
                                 reinterpret_cast<uintptr_t>(g_area) + kArea));
    EXPECT_FALSE(KyMemBlockLinked(reinterpret_cast<char*>(fake) + 40,
                                  reinterpret_cast<uintptr_t>(g_area),
                                  reinterpret_cast<uintptr_t>(g_area) + kArea));
    // Outside the given range nothing is read.
    EXPECT_FALSE(KyMemBlockLinked(a, reinterpret_cast<uintptr_t>(g_area) + 64,
                                  reinterpret_cast<uintptr_t>(g_area) + kArea));
    EXPECT_FALSE(KyMemBlockLinked(g_area + 8, reinterpret_cast<uintptr_t>(g_area),
                                  reinterpret_cast<uintptr_t>(g_area) + kArea));
}

TEST_F(BlockAllocator, FreeByTagFreesOnlyThatTagAndMerges) {
    void* a = alloc(100, 5);
    void* b = alloc(100, 6);
    void* c = alloc(100, 5);
    void* d = alloc(100, 5);
    ASSERT_TRUE(a && b && c && d);
    KyMemMemoryFreeNum(heap, 5, 0x99);
    EXPECT_EQ(KyMemUsedMemoryBlockGet(heap), 1);
    EXPECT_EQ(hdr(b)->used, 1);
    EXPECT_EQ(first()->size, 160);
    EXPECT_EQ(hdr(b)->next->size, kArea - 320);
    EXPECT_EQ(hdr(b)->next->next, first());
}

TEST_F(BlockAllocator, ReallocShrinkLeavesFreeBlockAndGrowMoves) {
    void* a = alloc(200, 3); // 256
    void* guard = alloc(10);
    ASSERT_TRUE(a && guard);
    memset(a, 0x3C, 200);
    EXPECT_EQ(KyMemMemoryRealloc(heap, a, 100, 0x11), a);
    EXPECT_EQ(hdr(a)->size, 160);
    EXPECT_EQ(hdr(a)->caller, 0x11u);
    KYMEMBLOCK* left = hdr(a)->next;
    EXPECT_EQ(left->size, 96);
    EXPECT_EQ(left->used, 0);
    // Shrinking by less than 64 keeps the block whole.
    EXPECT_EQ(KyMemMemoryRealloc(heap, a, 90, 0x12), a);
    EXPECT_EQ(hdr(a)->size, 160);

    CaptureStdout();
    void* moved = KyMemMemoryRealloc(heap, a, 400, 0x13);
    GetCapturedStdout();
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    EXPECT_EQ(hdr(moved)->num, 3u);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(moved)[i], 0x3C) << i;
    EXPECT_EQ(hdr(a)->magic, KYMEM_MAGIC_FREE);
}

TEST_F(BlockAllocator, ExhaustionReportsAndDumps) {
    CaptureStdout();
    void* p = KyMemMemoryAllocNum(heap, kArea, 0xAB, 0x77);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(p, nullptr);
    char want[96];
    snprintf(want, sizeof want, "KyMem>memory alloc error %08x(%08X): Call %08x\n", kArea, 0xABu,
             0x77u);
    EXPECT_NE(out.find(want), std::string::npos);
    EXPECT_NE(out.find("======== KyMem heap dump"), std::string::npos);
    EXPECT_NE(out.find("MCB:1(0/1) MEM:00004000(00000000/00004000)\n"), std::string::npos);
}

TEST_F(BlockAllocator, DataNumberOnlyOnValidBodies) {
    void* a = alloc(10);
    EXPECT_EQ(KyMemDataNumSet(a, 0x00120034), 1);
    EXPECT_EQ(KyMemDataNumGet(a), 0x00120034u);
    EXPECT_EQ(KyMemDataNumSet(nullptr, 1), 0);
    EXPECT_EQ(KyMemDataNumGet(nullptr), 0u);
    KyMemMemoryFree(a, 1);
    EXPECT_EQ(KyMemDataNumGet(a), 0u);
    EXPECT_EQ(KyMemBodySizeGet(a), 0);
}

TEST_F(BlockAllocator, ChainBrokenLineBelowTwoGigabytesStillAllocates) {
    alloc(10);
    alloc(10);
    CaptureStdout();
    void* p = KyMemMemoryAlloc(heap, 10, 1);
    std::string out = GetCapturedStdout();
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(count_of(out, "Error: memory chain broken!\n"), 2);
}

TEST_F(BlockAllocator, CorruptChainEndsEveryWalk) {
    void* a = alloc(100);
    void* b = alloc(100);
    ASSERT_TRUE(a && b);
    // A link that loops onto itself: every walk would spin there.
    hdr(b)->next = hdr(b);
    CaptureStdout();
    EXPECT_EQ(KyMemMemoryAlloc(heap, 8000, 1), nullptr);
    KyMemMemoryFreeNum(heap, 1, 1);
    EXPECT_EQ(KyMemUsedMemoryBlockGet(heap), 2);
    EXPECT_EQ(KyMemMemoryTailAlloc(heap, 100000, 1), nullptr);
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("KyMem>memory chain corrupt at"), std::string::npos);
}

TEST(BlockAllocatorHigh, NoChainLineAtTwoGigabytesAndAbove) {
    void* area = jbx_host_arena_reserve(reinterpret_cast<void*>(0x90000000u), 0x10000);
    ASSERT_NE(area, nullptr);
    if (reinterpret_cast<uintptr_t>(area) < 0x80000000u)
        GTEST_SKIP() << "no free low range at or above 2 GB (sanitizer shadow)";
    void* heap = KyMemHeapInit(area, 0x10000);
    CaptureStdout();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(KyMemMemoryAlloc(heap, 100, 1), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
}

// ---- heaps above 0x80000000: the free-block index ----

constexpr int32_t kTraceArea = 1 << 20;
constexpr int32_t kTraceHeap = 0x20000;           // small enough for the trace to fill it
alignas(64) unsigned char g_low_area[kTraceArea]; // image data: the plain walk

// Memory for a heap above 0x80000000, or null where there is none (under the address
// sanitizer its shadow takes that range).
void* high_area(uintptr_t hint, size_t size) {
    void* p = jbx_host_arena_reserve(reinterpret_cast<void*>(hint), size);
    return p && reinterpret_cast<uintptr_t>(p) >= 0x80000000u ? p : nullptr;
}

// Standard output goes nowhere while the plain walk reports the links it steps past.
struct quiet_stdout {
    int saved;
    quiet_stdout() {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

struct trace_heap {
    void* heap;
    uintptr_t base;
    std::vector<void*> live;
    std::vector<int64_t> results; // offsets of what each step returned, -1 for null
    void record(void* p) {
        results.push_back(p ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(p) - base) : -1);
        if (p)
            live.push_back(p);
    }
    // The chain as (offset, size, used) from the first block.
    std::vector<std::tuple<int64_t, int32_t, int>> chain() const {
        std::vector<std::tuple<int64_t, int32_t, int>> out;
        auto* first = static_cast<KYMEMBLOCK*>(heap);
        KYMEMBLOCK* b = first;
        do {
            out.emplace_back(reinterpret_cast<uintptr_t>(b) - base, b->size, b->used);
            b = b->next;
        } while (b != first && out.size() < 100000);
        return out;
    }
};

// One random trace of allocations (head and tail), frees, reallocations and frees by
// tag, the same for every heap it runs on. With check, the heap's index is checked after
// every step: the first step it failed is returned (-1 for none).
int run_trace(trace_heap& h, uint32_t seed, bool (*check)(const KYMEMBLOCK*) = nullptr) {
    int bad = -1;
    uint32_t s = seed;
    auto rnd = [&s](uint32_t n) {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        uint32_t op = rnd(100);
        if (h.live.size() < 32 || op < 60) {
            int32_t size = static_cast<int32_t>(rnd(2016));
            uint32_t tag = rnd(4);
            h.record(op % 5 == 0 ? KyMemMemoryTailAllocNum(h.heap, size, tag, 1)
                                 : KyMemMemoryAllocNum(h.heap, size, tag, 1));
        } else if (op < 85) {
            size_t i = rnd(static_cast<uint32_t>(h.live.size()));
            KyMemMemoryFree(h.live[i], 2);
            h.live.erase(h.live.begin() + static_cast<long>(i));
            h.results.push_back(-2);
        } else if (op < 99) {
            size_t i = rnd(static_cast<uint32_t>(h.live.size()));
            void* old = h.live[i];
            h.live.erase(h.live.begin() + static_cast<long>(i));
            void* p = KyMemMemoryRealloc(h.heap, old, static_cast<int32_t>(rnd(3000)), 3);
            h.record(p);
            if (!p)
                h.live.push_back(old);
        } else {
            uint32_t tag = rnd(4);
            KyMemMemoryFreeNum(h.heap, tag, 4);
            std::vector<void*> kept;
            for (void* p : h.live)
                if (reinterpret_cast<KYMEMBLOCK*>(static_cast<char*>(p) - KYMEM_HEADER)->num != tag)
                    kept.push_back(p);
            h.live.swap(kept);
            h.results.push_back(-3);
        }
        if (check && bad < 0 && !check(static_cast<KYMEMBLOCK*>(h.heap)))
            bad = step;
    }
    return bad;
}
// The trace on a plain-walk heap and on an indexed one: every step and the final chain
// agree.
void replay_both(trace_heap& plain, trace_heap& fast, uint32_t seed,
                 bool (*check)(const KYMEMBLOCK*) = nullptr) {
    int bad;
    {
        quiet_stdout quiet;
        run_trace(plain, seed);
        bad = run_trace(fast, seed, check);
    }
    EXPECT_EQ(bad, -1) << "the index disagrees with the chain after this step";
    ASSERT_EQ(plain.results.size(), fast.results.size());
    for (size_t i = 0; i < plain.results.size(); ++i)
        ASSERT_EQ(fast.results[i], plain.results[i]) << "step " << i;
    EXPECT_EQ(fast.chain(), plain.chain());
}

TEST(BlockAllocatorIndex, ARandomTraceTakesTheSameAddressesAsThePlainWalk) {
    void* high = high_area(0xC0000000, kTraceArea);
    if (!high)
        GTEST_SKIP() << "no memory between 0x80000000 and 4 GB (the sanitizer's shadow)";
    for (uint32_t seed : {1u, 2u, 77u}) {
        SCOPED_TRACE(seed);
        trace_heap plain{
            KyMemHeapInit(g_low_area, kTraceHeap), reinterpret_cast<uintptr_t>(g_low_area), {}, {}};
        trace_heap fast{KyMemHeapInit(high, kTraceHeap), reinterpret_cast<uintptr_t>(high), {}, {}};
        ASSERT_FALSE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(fast.heap))) << "the tree";
        replay_both(plain, fast, seed);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(KyMemFreeMaxSizeGet(fast.heap), KyMemFreeMaxSizeGet(plain.heap));
        EXPECT_GT(std::count(plain.results.begin(), plain.results.end(), -1), 0)
            << "the trace also reaches full-heap failures";
    }
}

// A large heap takes its blocks through the chunk maxima; it starts off a chunk boundary
// and ends inside a chunk, so blocks straddle chunks everywhere.
TEST(BlockAllocatorIndex, ALargeHeapsChunkIndexTakesTheSameAddressesAsThePlainWalk) {
    constexpr uintptr_t kSkew = 0x1E0;
    constexpr int32_t kSize = block_chunks::kMinHeap + 0x120;
    void* high = high_area(0xC0400000, kTraceArea);
    if (!high)
        GTEST_SKIP() << "no memory between 0x80000000 and 4 GB (the sanitizer's shadow)";
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        unsigned char* low = g_low_area + kSkew;
        unsigned char* fast_at = static_cast<unsigned char*>(high) + kSkew;
        trace_heap plain{KyMemHeapInit(low, kSize), reinterpret_cast<uintptr_t>(low), {}, {}};
        trace_heap fast{
            KyMemHeapInit(fast_at, kSize), reinterpret_cast<uintptr_t>(fast_at), {}, {}};
        ASSERT_TRUE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(fast.heap)));
        replay_both(plain, fast, seed, block_chunks::consistent);
        if (HasFatalFailure())
            return;
        EXPECT_GT(std::count(plain.results.begin(), plain.results.end(), -1), 0)
            << "the trace also reaches full-heap failures";
        // Freed down to free blocks only, both ends still take what the walks take.
        for (trace_heap* h : {&plain, &fast}) {
            quiet_stdout quiet;
            for (void* p : h->live)
                KyMemMemoryFree(p, 5);
            int32_t largest = KyMemFreeMaxSizeGet(h->heap) - 72;
            h->record(KyMemMemoryTailAlloc(h->heap, largest, 6));
            h->record(KyMemMemoryAlloc(h->heap, largest, 7));
            h->record(KyMemMemoryAlloc(h->heap, 100, 7));
        }
        EXPECT_EQ(fast.results, plain.results);
        EXPECT_EQ(fast.chain(), plain.chain());
    }
}

TEST(BlockAllocatorIndex, AHeapInsideAnIndexedHeapAndASmallHeapKeepTheTree) {
    void* high = high_area(0xC0600000, 0x100000);
    if (!high)
        GTEST_SKIP() << "no memory between 0x80000000 and 4 GB (the sanitizer's shadow)";
    void* outer = KyMemHeapInit(high, 0x100000);
    EXPECT_TRUE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(outer)));
    void* body = KyMemMemoryAlloc(outer, 0x80000, 1);
    ASSERT_NE(body, nullptr);
    void* inner = KyMemHeapInit(body, 0x80000);
    EXPECT_FALSE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(inner))) << "nested";
    EXPECT_TRUE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(outer)));
    void* small = KyMemHeapInit(static_cast<char*>(high) + 0xC0000, block_chunks::kMinHeap - 32);
    EXPECT_FALSE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(small)));
    // A new heap laid over the outer one replaces its index.
    void* again = KyMemHeapInit(high, 0x100000);
    EXPECT_TRUE(block_chunks::chunked(static_cast<KYMEMBLOCK*>(again)));
    EXPECT_EQ(KyMemMemoryTailAlloc(again, 100, 1),
              static_cast<char*>(high) + 0x100000 - 160 + KYMEM_HEADER);
}

TEST(BlockAllocatorIndex, TailAllocationSkipsTheFirstBlockUnlessItIsTheOnlyOne) {
    void* high = high_area(0xC0200000, 0x1000);
    if (!high)
        GTEST_SKIP() << "no memory between 0x80000000 and 4 GB (the sanitizer's shadow)";
    void* heap = KyMemHeapInit(high, 0x1000);
    void* only = KyMemMemoryTailAlloc(heap, 100, 1);
    ASSERT_NE(only, nullptr); // a heap of one block: the first block is examined
    void* a = KyMemMemoryAlloc(heap, 2000, 1);
    ASSERT_NE(a, nullptr);
    KyMemMemoryFree(only, 1);
    // The only free block large enough is now the first one: the tail walk misses it.
    EXPECT_EQ(static_cast<void*>(static_cast<KYMEMBLOCK*>(heap)),
              static_cast<char*>(a) - KYMEM_HEADER - 0)
        << "the head allocation took the first block";
    KyMemMemoryFree(a, 1);
    void* b = KyMemMemoryAlloc(heap, 3000, 1); // leaves a small free tail block
    ASSERT_NE(b, nullptr);
    KyMemMemoryFree(b, 1);
    CaptureStdout();
    void* c = KyMemMemoryAlloc(heap, 1000, 1);
    void* d = KyMemMemoryAlloc(heap, 1000, 1);
    void* e = KyMemMemoryAlloc(heap, 1000, 1);
    KyMemMemoryFree(c, 1);
    void* tail = KyMemMemoryTailAlloc(heap, 900, 1);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(tail, nullptr) << "only the first block fits";
    EXPECT_NE(out.find("memory allocation(tail) error.\n"), std::string::npos) << out;
    KyMemMemoryFree(d, 1);
    KyMemMemoryFree(e, 1);
}

// The arena is main memory wherever the host placed it: under the address sanitizer it
// lies below 0x80000000, and its heaps must still walk without reporting every link.
TEST(BlockAllocatorArena, HeapsInTheArenaNeverReportTheirLinksAsBroken) {
    static void* const base = [] {
        jbx_arena_init();
        return jbx_arena_base();
    }();
    ASSERT_NE(base, nullptr);
    EXPECT_LE(kymem_main_floor(), addr32(base));
    EXPECT_GT(kymem_main_floor(), addr32(g_area)) << "image data stays below main memory";
    void* heap = KyMemHeapInit(base, 0x10000);
    CaptureStdout();
    void* a = KyMemMemoryAlloc(heap, 100, 1);
    void* b = KyMemMemoryAlloc(heap, 200, 1);
    KyMemMemoryFree(a, 1);
    void* c = KyMemMemoryAlloc(heap, 300, 1);
    const std::string out = GetCapturedStdout();
    EXPECT_TRUE(a && b && c);
    EXPECT_EQ(count_of(out, "Error: memory chain broken!\n"), 0) << out;
}

} // namespace
