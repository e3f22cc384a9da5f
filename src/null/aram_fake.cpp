// A 16 MiB block standing in for audio RAM; every transfer completes at once.
#include "runtime/memory/game_memory.h"
#include "runtime/memory/page_populate.h"
#include "runtime/host/host_section.h"
#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace {
// The contents are game state (a save state captures them as one region); the host
// address of the mapping is the port's own and must survive a restore.
JBX_HOST_BSS void* s_aram;
JBX_HOST_BSS jbx_page_map s_aram_pages;
JBX_HOST_BSS void* s_aram_mapped;

// The pages a transfer fills, for the buffer in use now.
void populate(unsigned char* aram, uint32_t at, uint32_t length) {
    if (s_aram_mapped != aram) {
        jbx_page_map_free(&s_aram_pages);
        s_aram_mapped = jbx_page_map_init(&s_aram_pages, aram, ARAM_FAKE_SIZE) ? aram : nullptr;
    }
    jbx_page_map_populate(&s_aram_pages, aram + at, length);
}

void* allocate_zeroed() {
    void* p = mmap(nullptr, ARAM_FAKE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* game_ptr(uint32_t addr) { return reinterpret_cast<void*>(static_cast<uintptr_t>(addr)); }
} // namespace

extern "C" void* aram_fake_buffer(uint32_t* size_out) {
    if (!s_aram)
        s_aram = allocate_zeroed();
    if (size_out)
        *size_out = ARAM_FAKE_SIZE;
    return s_aram;
}

extern "C" void aram_fake_buffer_set(void* buffer) { s_aram = buffer ? buffer : allocate_zeroed(); }

extern "C" void ARQPostRequest(ARQRequest* request, uint32_t, uint32_t type, uint32_t,
                               uint32_t source, uint32_t dest, uint32_t length,
                               ARQCallback callback) {
    SDK_SHIM_ONCE("AR", "ARQPostRequest");
    auto* aram = static_cast<unsigned char*>(aram_fake_buffer(nullptr));
    if (!aram) {
        fprintf(stderr, "[WARN] ARQPostRequest: couldn't allocate the %u-byte fake ARAM buffer\n",
                static_cast<unsigned>(ARAM_FAKE_SIZE));
    } else {
        // The main-memory side must be memory the game owns: a 32-bit address from the
        // game is never dereferenced blindly.
        if (type == 1 && uint64_t{source} + length <= ARAM_FAKE_SIZE &&
            jbx_game_memory_owns(dest, length)) {
            jbx_arena_populate(game_ptr(dest), length);
            memmove(game_ptr(dest), aram + source, length);
        } else if (type == 0 && uint64_t{dest} + length <= ARAM_FAKE_SIZE &&
                   jbx_game_memory_owns(source, length)) {
            populate(aram, dest, length);
            memmove(aram + dest, game_ptr(source), length);
        } else {
            fprintf(stderr,
                    "[WARN] ARQPostRequest: type=%u source=%#x dest=%#x length=%u out of the fake "
                    "%u-byte ARAM's bounds -- dropping this transfer\n",
                    type, source, dest, length, static_cast<unsigned>(ARAM_FAKE_SIZE));
        }
    }
    if (callback)
        callback(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(request)));
}

extern "C" int32_t ARCheckInit(void) {
    SDK_SHIM_ONCE("AR", "ARCheckInit");
    return 1;
}

extern "C" uint32_t ARInit(uint32_t*, uint32_t) {
    SDK_SHIM_ONCE("AR", "ARInit");
    return 0;
}

extern "C" uint32_t ARGetSize(void) {
    SDK_SHIM_ONCE("AR", "ARGetSize");
    return ARAM_FAKE_SIZE;
}

extern "C" void ARQInit(void) { SDK_SHIM_ONCE("AR", "ARQInit"); }
