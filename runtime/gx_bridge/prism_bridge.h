// The GX call bridges the game's code calls instead of the front end: vertex arrays with
// their real sizes, position-matrix loads, display-list recording, and the draw bridge
// with its per-frame count and draw bisection.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
void gx_set_array_bridge(uint32_t attr, const void* data, uint8_t stride);
void gxarray_set_tracked(uint32_t attr, const void* data, uint32_t size, uint8_t stride);
void gx_load_pos_mtx_bridge(const Mtx34 m, uint32_t id);
void dlrec_begin(void* buffer, uint32_t size);
uint32_t dlrec_end(void);

void gx_begin_bridge(uint32_t type, uint32_t format, uint16_t vertex_count);
void gx_end_bridge(void);
void gx_call_display_list_bridge(const void* list, uint32_t size);
// One draw of a list run: the 2x4 texture matrix loaded before it (null: the one in force
// stays) and its position matrix.
struct gx_list_draw {
    const float (*tex)[4];
    Mtx34 pos;
};
// Calls `list` once per entry of `draws`, each a counted draw as gx_call_display_list_bridge
// makes it, after the entry's texture matrix (into tex_slot, when it has one) and its
// position matrix (into pos_slot) as the game's GXLoadTexMtxImm and GXLoadPosMtxImm load
// them. One call for a run: the per-call hops cost more than the draws' own bytes.
void gx_call_display_list_run_bridge(const void* list, uint32_t size, const gx_list_draw* draws,
                                     uint32_t count, uint32_t pos_slot, uint32_t tex_slot);
uint32_t gx_draw_count(void);
bool draw_bisect_hidden(uint32_t index);
void draw_bisect_hide(uint32_t index, const void* call_site, const char* call);

// The learned-array table the begin bridge grows.
struct gx_learned_array {
    int32_t attr;
    const void* ptr;
    uint8_t stride;
    uint32_t size;
    bool learning;
};
const gx_learned_array* gx_learned_arrays(int32_t* count);
bool dlrec_recording(void);
bool gx_arrayprobe_on(void);
// Tests: forgets what the bridges learned and reported.
void prism_bridge_reset_for_test(void);
// Tests: JBX_SKIP_DRAWS is read again at the next draw; reported call sites are forgotten.
void draw_bisect_reset_for_test(void);
}
