// Figures for the coroutine switch, the scheduler pass and the game-heap allocator
// (against the system allocator, in the same run).
#include "runtime/memory/coro_arena.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/host/host.h"
#include "runtime/memory/process.h"
#include "src/game/block_allocator.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>

namespace {
void yielder(KYPROCESS*) {
    for (;;)
        coro_arena_switch(nullptr);
}

void running_process() {
    for (;;)
        KyPrcYield();
}

double ns_per(int64_t ns, long n) {
    return static_cast<double>(ns) / static_cast<double>(n);
}

void bench_switch() {
    coro_arena_slot* s = coro_arena_create(yielder, nullptr, 0);
    const long n = 2000000;
    coro_arena_switch(s);
    int64_t t0 = host_monotonic_ns();
    for (long i = 0; i < n; ++i)
        coro_arena_switch(s);
    int64_t t1 = host_monotonic_ns();
    coro_arena_destroy(s);
    printf("coroutine resume+yield round trip: %.1f ns (%.1f ns per switch)\n", ns_per(t1 - t0, n),
           ns_per(t1 - t0, 2 * n));
}

// Sleepers are put to sleep as if they had slept themselves, so only the running
// processes take fibers (at most 128 exist).
void bench_pass(int sleeping, int running) {
    KYPROCESS* made[256];
    int count = 0;
    for (int i = 0; i < sleeping; ++i) {
        KYPROCESS* p = made[count++] = KyPrcCreate(running_process, 10, 0, 0);
        p->state = KYPRC_STATE_SLEEP;
        p->sleep = 1 << 30;
    }
    for (int i = 0; i < running; ++i)
        made[count++] = KyPrcCreate(running_process, 20, 0, 0);
    KyPrcRunAll(1); // creates the coroutines
    const long n = 2000;
    int64_t t0 = host_monotonic_ns();
    for (long i = 0; i < n; ++i)
        KyPrcRunAll(1);
    int64_t t1 = host_monotonic_ns();
    printf("KyPrcRunAll with %d sleeping / %d running processes: %.2f us per pass\n", sleeping,
           running, ns_per(t1 - t0, n) / 1000.0);
    for (int i = 0; i < count; ++i)
        KyPrcTerminate(made[i]);
    KyPrcRunAll(1);
}

// A mixed pattern: 256 live blocks of assorted sizes, each round frees and refills
// every third one.
template <class Alloc, class Free> double bench_alloc(Alloc alloc, Free release) {
    constexpr int kLive = 256;
    void* live[kLive];
    unsigned seed = 12345;
    auto size_of = [&] {
        seed = seed * 1103515245u + 12345u;
        return 16u + (seed >> 16) % 2000u;
    };
    for (auto& p : live)
        p = alloc(size_of());
    const long rounds = 4000;
    long ops = 0;
    int64_t t0 = host_monotonic_ns();
    for (long r = 0; r < rounds; ++r)
        for (int i = static_cast<int>(r % 3); i < kLive; i += 3) {
            release(live[i]);
            live[i] = alloc(size_of());
            ++ops;
        }
    int64_t t1 = host_monotonic_ns();
    for (auto& p : live)
        release(p);
    return ns_per(t1 - t0, ops);
}

void bench_allocators() {
    double game = bench_alloc([](uint32_t n) { return KyMemDirectMalloc(HEAP_SPACE, n); },
                              [](void* p) { KyMemDirectFree(p); });
    void* heap = jbx_heap_handle(HEAP_MODEL);
    double block = bench_alloc([heap](uint32_t n) { return KyMemMemoryAlloc(heap, n, 0); },
                               [](void* p) { KyMemMemoryFree(p, 0); });
    double sys = bench_alloc([](uint32_t n) { return malloc(n); }, [](void* p) { free(p); });
    printf("alloc+free, 256 live blocks of 16..2015 bytes: KyMemDirectMalloc/Free %.1f ns, "
           "KyMemMemoryAlloc/Free %.1f ns, system malloc/free %.1f ns\n",
           game, block, sys);
}
} // namespace

int main() {
    game_heaps_setup();
    KyPrcListReset();
    // The general heap traces its first allocations; get them out of the way.
    for (int i = 0; i < 64; ++i)
        KyMemDirectFree(KyMemDirectMalloc(HEAP_HEAP, 16));
    printf("---- process_bench\n");
    bench_switch();
    bench_pass(100, 100);
    bench_pass(100, 0);
    bench_pass(0, 100);
    bench_allocators();
    return 0;
}
