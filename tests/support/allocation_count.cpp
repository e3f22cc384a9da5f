#include "tests/support/allocation_count.h"

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
std::atomic<bool> g_counting;
std::atomic<long> g_allocations;

void count() {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc(size_t n) {
    count();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t s) {
    count();
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, size_t n) {
    count();
    return __libc_realloc(p, n);
}

void allocation_count_start() {
    g_allocations = 0;
    g_counting = true;
}

long allocation_count_stop() {
    g_counting = false;
    return g_allocations.load();
}
