// Prints what one allocation plus one free costs in a game heap with n live blocks of
// 16..2015 bytes, beside malloc + free over the same sequence in the same run.
#include "runtime/memory/arena.h"
#include "src/game/block_allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr int kRounds = 200000;
constexpr int kSamples = 15;

struct sequence {
    std::vector<int32_t> sizes; // the initial blocks, then one per round
    std::vector<uint32_t> victims;
};

sequence make_sequence(int live) {
    sequence s;
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (int i = 0; i < live + kRounds; ++i)
        s.sizes.push_back(static_cast<int32_t>(16 + next() % 2000));
    for (int i = 0; i < kRounds; ++i)
        s.victims.push_back(next() % static_cast<uint32_t>(live));
    return s;
}

// The thread's own processor time: on a shared machine, time spent waiting for a core
// is not the allocator's.
double thread_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

template <class Alloc, class Free>
double ns_per_pair(const sequence& s, int live, Alloc alloc, Free release) {
    std::vector<void*> blocks;
    for (int i = 0; i < live; ++i)
        blocks.push_back(alloc(s.sizes[i]));
    double start = thread_ns();
    for (int r = 0; r < kRounds; ++r) {
        void*& slot = blocks[s.victims[r]];
        release(slot);
        slot = alloc(s.sizes[live + r]);
    }
    double end = thread_ns();
    for (void* p : blocks)
        release(p);
    return (end - start) / kRounds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main() {
    // Above 0x80000000, where the game's heaps live.
    const size_t area = 64u << 20;
    void* mem = jbx_host_arena_reserve(reinterpret_cast<void*>(uintptr_t{0xB0000000}), area);
    if (!mem) {
        fprintf(stderr, "block allocator: no memory above 0x80000000 below 4 GB\n");
        return 1;
    }
    for (int live : {256, 4096}) {
        sequence s = make_sequence(live);
        std::vector<double> ours, theirs;
        for (int k = 0; k < kSamples; ++k) {
            void* heap = KyMemHeapInit(mem, static_cast<int32_t>(area));
            ours.push_back(ns_per_pair(
                s, live, [heap](int32_t n) { return KyMemMemoryAllocNum(heap, n, 1, 0); },
                [](void* p) { KyMemMemoryFree(p, 0); }));
            theirs.push_back(ns_per_pair(
                s, live, [](int32_t n) { return malloc(static_cast<size_t>(n)); },
                [](void* p) { free(p); }));
        }
        double a = median(ours), b = median(theirs);
        // The fastest of the alternating samples: another process on a shared core or
        // cache slows a sample's processor time too.
        double fa = *std::min_element(ours.begin(), ours.end()),
               fb = *std::min_element(theirs.begin(), theirs.end());
        printf("block allocator: %d live blocks: %.1f ns alloc+free, malloc+free %.1f ns "
               "(%.2fx, goal 2x); medians %.1f and %.1f ns (%.2fx)\n",
               live, fa, fb, fa / fb, a, b, a / b);
    }
    return 0;
}
