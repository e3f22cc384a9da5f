#include "runtime/memory/page_populate.h"

#include "runtime/host/host_section.h"
#include "runtime/memory/arena.h"

#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {
constexpr size_t kPage = 4096;

// Cleared when the kernel does not know the request: every page then faults as before.
JBX_HOST_BSS bool s_unsupported;
// The arena's map; a save state leaves it alone (a restore only makes more pages resident).
JBX_HOST_BSS jbx_page_map s_arena;
JBX_HOST_BSS void* s_arena_mapped;

bool bit(const jbx_page_map* m, size_t page) {
    return (m->known[page >> 3] >> (page & 7)) & 1;
}
} // namespace

bool jbx_page_map_init(jbx_page_map* map, void* base, size_t bytes) {
    *map = {};
    if (reinterpret_cast<uintptr_t>(base) % kPage != 0)
        return false;
    const size_t pages = (bytes + kPage - 1) / kPage;
    auto* known = static_cast<uint8_t*>(calloc((pages + 7) / 8, 1));
    if (!known)
        return false;
    *map = {reinterpret_cast<uintptr_t>(base), bytes, known};
    return true;
}

void jbx_page_map_free(jbx_page_map* map) {
    free(map->known);
    *map = {};
}

bool jbx_page_map_known(const jbx_page_map* map, const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (!map->known || a < map->base || a - map->base >= map->bytes)
        return false;
    return bit(map, (a - map->base) / kPage);
}

void jbx_page_map_populate(jbx_page_map* map, const void* p, size_t n) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (s_unsupported || !map->known || n == 0 || a < map->base || a - map->base >= map->bytes ||
        n > map->bytes - (a - map->base))
        return;
    const size_t first = (a - map->base) / kPage, last = (a - map->base + n - 1) / kPage;
    size_t lo = first;
    while (lo <= last && bit(map, lo))
        ++lo;
    if (lo > last)
        return;
    size_t hi = last;
    while (bit(map, hi))
        --hi;
    // The known pages between are resident already: the call passes over them.
    if (madvise(reinterpret_cast<void*>(map->base + lo * kPage), (hi - lo + 1) * kPage,
                MADV_POPULATE_WRITE) != 0) {
        if (errno == EINVAL)
            s_unsupported = true;
        return;
    }
    for (size_t page = lo; page <= hi; ++page)
        map->known[page >> 3] = static_cast<uint8_t>(map->known[page >> 3] | (1u << (page & 7)));
}

extern "C" void jbx_arena_populate(const void* p, size_t n) {
    void* base = jbx_arena_base();
    if (!base)
        return;
    if (s_arena_mapped != base) {
        jbx_page_map_free(&s_arena);
        s_arena_mapped = jbx_page_map_init(&s_arena, base, jbx_arena_bytes()) ? base : nullptr;
    }
    jbx_page_map_populate(&s_arena, p, n);
}
