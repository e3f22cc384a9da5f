// The live regions a state holds: the arena, the image's writable sections, the audio RAM
// and one stack per live coroutine slot, in that order.
#include "features/savestate/savestate.h"
#include "features/savestate/savestate_live.h"
#include "graphics/frame/frame_lifecycle.h"
#include "runtime/host/host.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/coro_arena.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool is_host_section(const char* name) {
    return strcmp(name, ".jbxhbss") == 0 || strcmp(name, ".jbxhdat") == 0 ||
           strcmp(name, ".tls") == 0;
}

struct region_list {
    jbx_savestate_region* table;
    int count = 0;
    uint64_t total = 0;
    const char* why = nullptr;

    bool add(uint32_t kind, uint32_t slot, uint64_t address, uint64_t size, const char* name) {
        if (count >= static_cast<int>(JBX_SAVESTATE_MAX_REGIONS)) {
            why = "more than 160 regions";
            return false;
        }
        if (size == 0) {
            why = "a region has zero size";
            return false;
        }
        if (total > JBX_SAVESTATE_MAX_RAW || size + total >= 0xFFFFFFFFull) {
            why = "the regions sum to 4 GB or more";
            return false;
        }
        jbx_savestate_region& e = table[count++];
        e = {};
        e.kind = kind;
        e.slot = slot;
        e.address = address;
        e.size = size;
        snprintf(e.name, sizeof e.name, "%.*s", static_cast<int>(sizeof e.name - 1), name);
        total += size;
        return true;
    }
};
} // namespace

int savestate_live_regions(jbx_savestate_region* table, uint64_t* total, const char** why) {
    memset(table, 0, sizeof(jbx_savestate_region) * JBX_SAVESTATE_MAX_REGIONS);
    const uint32_t arena = jbx_arena_bytes();
    if (!jbx_arena_base() || !coro_arena_base() || arena == 0 || arena == 0xFFFFFFFFu) {
        *why = !jbx_arena_base() || arena == 0 || arena == 0xFFFFFFFFu
                   ? "the game arena is not reserved"
                   : "the coroutine pool is not reserved";
        return -1;
    }
    region_list list{table};
    table[0] = {};
    table[0].kind = JBX_REGION_ARENA;
    table[0].address = reinterpret_cast<uintptr_t>(jbx_arena_base());
    table[0].size = arena;
    strcpy(table[0].name, "arena");
    list.count = 1;
    list.total = arena;

    host_section_t sections[JBX_SAVESTATE_MAX_SECTIONS];
    int n = host_pe_sections(sections, JBX_SAVESTATE_MAX_SECTIONS);
    if (n <= 0) {
        *why = "the program image's writable sections cannot be read";
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        if (is_host_section(sections[i].name))
            continue;
        if (!list.add(JBX_REGION_IMAGE, 0, sections[i].start, sections[i].size, sections[i].name)) {
            *why = list.why;
            return -1;
        }
    }
    uint32_t aram_size = 0;
    if (void* aram = aram_fake_buffer(&aram_size); aram && aram_size) {
        if (!list.add(JBX_REGION_ARAM, 0, reinterpret_cast<uintptr_t>(aram), aram_size, "aram")) {
            *why = list.why;
            return -1;
        }
    }
    for (int32_t s = 0; s < coro_arena_slot_count(); ++s) {
        if (!coro_arena_slot_live(s))
            continue;
        char name[JBX_SAVESTATE_NAME_BYTES];
        snprintf(name, sizeof name, "coro%d", s);
        if (!list.add(JBX_REGION_CORO, static_cast<uint32_t>(s),
                      reinterpret_cast<uintptr_t>(coro_arena_slot_addr(s)), coro_arena_slot_size(),
                      name)) {
            *why = list.why;
            return -1;
        }
    }
    *total = list.total;
    return list.count;
}

extern "C" int jbx_savestate_enumerate_regions(jbx_savestate_region* table, uint64_t* total) {
    if (!table)
        return -1;
    const char* why = nullptr;
    uint64_t sum = 0;
    int n = savestate_live_regions(table, &sum, &why);
    if (n >= 0 && total)
        *total = sum;
    return n;
}

const char* savestate_unsafe_moment(void) {
    if (syscall(SYS_gettid) != getpid())
        return "not on the main thread";
    if (coro_arena_in_coroutine())
        return "inside a game coroutine, whose running stack a load would overwrite";
    prism::gfx::wait_worker_idle();
    return nullptr;
}

void savestate_live_header(jbx_savestate_header* h) {
    memset(h, 0, sizeof *h);
    memcpy(h->magic, JBX_SAVESTATE_MAGIC, 4);
    h->version = JBX_SAVESTATE_VERSION;
    snprintf(h->build_id, sizeof h->build_id, "%s", jbx_savestate_build_id());
    h->arena_base = reinterpret_cast<uintptr_t>(jbx_arena_base());
    h->arena_size = jbx_arena_bytes();
    h->coro_pool_base = reinterpret_cast<uintptr_t>(coro_arena_base());
    h->coro_pool_size = coro_arena_size();
    h->anchor_address = reinterpret_cast<uintptr_t>(jbx_savestate_anchor);
}
