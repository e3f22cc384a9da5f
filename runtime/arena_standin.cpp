// Stand-in for the game arena until it is built: no arena is reserved yet.
#include "runtime/arena.h"

extern "C" void* jbx_arena_base(void) {
    return nullptr;
}
extern "C" uint32_t jbx_arena_bytes(void) {
    return 0;
}
extern "C" void jbx_arena_init(void) {}
