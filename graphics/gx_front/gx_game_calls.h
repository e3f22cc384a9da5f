// The game's own names for the GX calls the port puts a bridge in front of. A game
// library (built with JBX_GX_BRIDGED, see jbx_game_library) gets these instead of the
// front end's declarations, so every primitive, display list, vertex array and position
// matrix the game's code sets passes the bridges: the draw count, draw bisection, the
// frame capture and the array sizes see all of them. tests/runtime checks the linked
// game objects for a direct reference.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
// The bridges (runtime/gx_bridge/prism_bridge.h).
void gx_begin_bridge(uint32_t type, uint32_t format, uint16_t vertex_count);
void gx_end_bridge(void);
void gx_call_display_list_bridge(const void* list, uint32_t size);
void gx_set_array_bridge(uint32_t attr, const void* data, uint8_t stride);
void gxarray_set_tracked(uint32_t attr, const void* data, uint32_t size, uint8_t stride);
void gx_load_pos_mtx_bridge(const Mtx34 m, uint32_t id);
void dlrec_begin(void* buffer, uint32_t size);
uint32_t dlrec_end(void);

// Inlined into the caller, so the bridge's return address is the game's call site.
#define JBX_GX_GAME_CALL static inline __attribute__((always_inline))
JBX_GX_GAME_CALL void GXBegin(uint32_t primitive, uint32_t vertex_format, uint16_t vertex_count) {
    gx_begin_bridge(primitive, vertex_format, vertex_count);
}
JBX_GX_GAME_CALL void GXEnd(void) {
    gx_end_bridge();
}
JBX_GX_GAME_CALL void GXCallDisplayList(const void* list, uint32_t size) {
    gx_call_display_list_bridge(list, size);
}
JBX_GX_GAME_CALL void GXBeginDisplayList(void* list, uint32_t capacity) {
    dlrec_begin(list, capacity);
}
JBX_GX_GAME_CALL uint32_t GXEndDisplayList(void) {
    return dlrec_end();
}
// The console's form: the size comes from the allocation-size registry, the heap block or
// the draws; an array whose size the caller knows is bound with gxarray_set_tracked.
JBX_GX_GAME_CALL void GXSetArray(uint32_t attribute, const void* data, uint8_t stride) {
    gx_set_array_bridge(attribute, data, stride);
}
JBX_GX_GAME_CALL void GXLoadPosMtxImm(const Mtx34 m, uint32_t slot) {
    gx_load_pos_mtx_bridge(m, slot);
}
#undef JBX_GX_GAME_CALL
}
