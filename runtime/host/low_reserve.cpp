// Low-memory reservations: a hint, then the preferred addresses, then the system's
// choice. A mapping is only ever made where nothing is mapped yet (never replacing a
// mapping), and kept only when it lies entirely below 4 GB.
#include "runtime/host/low_reserve.h"

#include "runtime/host/host.h"

#include <cstdio>
#include <sys/mman.h>

namespace {
constexpr uint64_t k4GB = 0x100000000ull;

bool low(const void* p, size_t size) {
    auto a = reinterpret_cast<uintptr_t>(p);
    return a < k4GB && k4GB - a >= size;
}

void* try_at(const low_map_ops& ops, uintptr_t addr, size_t size) {
    void* p = ops.map_at(addr, size);
    if (!p)
        return nullptr;
    if (low(p, size))
        return p;
    ops.unmap(p, size);
    return nullptr;
}

void* mmap_at(uintptr_t addr, size_t size) {
    void* p = mmap(reinterpret_cast<void*>(addr), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* mmap_low(size_t size) {
    void* p =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void mmap_release(void* addr, size_t size) {
    munmap(addr, size);
}

const low_map_ops k_system_ops = {mmap_at, mmap_low, mmap_release};
} // namespace

const uintptr_t low_reserve_candidates[10] = {0x80000000, 0x90000000, 0xA0000000, 0xB0000000,
                                              0x40000000, 0x50000000, 0x60000000, 0x70000000,
                                              0x20000000, 0x30000000};

void* low_reserve(const low_map_ops& ops, uintptr_t hint, size_t size) {
    if (size == 0)
        return nullptr;
    if (hint)
        if (void* p = try_at(ops, hint, size))
            return p;
    for (uintptr_t addr : low_reserve_candidates)
        if (void* p = try_at(ops, addr, size))
            return p;
    void* p = ops.map_low(size);
    if (!p)
        return nullptr;
    if (!low(p, size)) {
        fprintf(stderr,
                "[ERROR] jbx_host_arena_reserve: OS-picked range %p (+%zu bytes) is not entirely "
                "below 4GB; refusing it\n",
                p, size);
        fflush(stderr);
        ops.unmap(p, size);
        return nullptr;
    }
    return p;
}

extern "C" void* jbx_host_arena_reserve(void* hint, size_t size) {
    return low_reserve(k_system_ops, reinterpret_cast<uintptr_t>(hint), size);
}
