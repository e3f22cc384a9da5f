// The game arena: one low reservation sized by the heap scale, and the console's
// arena marks over it.
#include "runtime/memory/arena.h"

#include "features/features.h"
#include "runtime/config/config.h"
#include "runtime/config/enhancements.h"
#include "runtime/host/host_section.h"
#include "src/null/sdk_shim_log.h"

#include <cstdio>

namespace {
constexpr uint64_t k4GB = 0x100000000ull;
constexpr uint32_t kArenaScale1 = 0x10000000;
constexpr uint32_t kArenaScale4 = 0x22600000;

// Where this run's arena is mapped: a fact of the process, not of the game's state.
JBX_HOST_BSS void* s_arena_base;
JBX_HOST_BSS uint32_t s_heap_scale; // 0 until latched

void* s_arena_lo;
void* s_arena_hi;

uint32_t scale_from_setting() {
    return jbx_enh_heap_scale() == 4 ? 4 : 1;
}
} // namespace

extern "C" uint32_t jbx_heap_scale_latch(void) {
    if (s_heap_scale == 0) {
        s_heap_scale = scale_from_setting();
        if (s_heap_scale == 4) {
            printf("[BOOT] heap scale: x%u -- KyMem fixed capacities %u MB, arena %u MB "
                   "(retail: x1, %u MB, %u MB)\n",
                   4u, 392u, 550u, 98u, 256u);
            fflush(stdout);
        }
    }
    return s_heap_scale;
}

extern "C" bool jbx_heap_scale_changed(void) {
    return s_heap_scale != 0 && s_heap_scale != scale_from_setting();
}

namespace {
// The settings' restart notice asks the arena from the program's start.
__attribute__((constructor)) void install_config_query() {
    config_set_heap_scale_query(jbx_heap_scale_changed);
}
} // namespace

extern "C" uint32_t jbx_arena_size(void) {
    return jbx_heap_scale_latch() == 4 ? kArenaScale4 : kArenaScale1;
}

extern "C" void jbx_arena_init(void) {
    uint32_t size = jbx_arena_size();
    void* p = jbx_host_arena_reserve(nullptr, size);
    auto a = reinterpret_cast<uintptr_t>(p);
    if (!p || a >= k4GB || k4GB - a < size) {
        fprintf(stderr,
                "[FATAL] jbx_arena_init: could not reserve an entirely low-4GB game arena of %u "
                "bytes\n",
                size);
        jbx_exit(1);
    }
    s_arena_base = p;
    s_arena_lo = p;
    s_arena_hi = static_cast<char*>(p) + size;
    printf("[BOOT] arena: base=%p size=%uMB (%s 4GB)\n", p, size >> 20, "below");
    fflush(stdout);
}

extern "C" void* jbx_arena_base(void) {
    return s_arena_base;
}
extern "C" uint32_t jbx_arena_bytes(void) {
    return jbx_arena_size();
}

extern "C" void* OSGetArenaLo(void) {
    SDK_SHIM_ONCE("OS", "OSGetArenaLo");
    return s_arena_lo;
}

extern "C" void* OSGetArenaHi(void) {
    SDK_SHIM_ONCE("OS", "OSGetArenaHi");
    return s_arena_hi;
}

extern "C" void OSSetArenaLo(void* lo) {
    SDK_SHIM_ONCE("OS", "OSSetArenaLo");
    s_arena_lo = lo;
}

extern "C" void OSSetArenaHi(void* hi) {
    SDK_SHIM_ONCE("OS", "OSSetArenaHi");
    s_arena_hi = hi;
}
