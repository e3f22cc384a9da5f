// The game's own names for the GX calls the port puts a bridge in front of. A game
// library (built with JBX_GX_BRIDGED, see jbx_game_library) gets these instead of the
// front end's declarations, so every primitive, display list, vertex array and position
// matrix the game's code sets passes the bridges, and every state call the frame capture
// records passes its wrapper: the draw count, draw bisection, the frame capture and the
// array sizes see all of them. tests/runtime checks the linked game objects for a direct
// reference.
#pragma once

#include "graphics/gx_front/gx_capture_calls.h"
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
JBX_GX_GAME_CALL void GXSetTevColorIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c,
                                     uint32_t d) {
    framescope_tev_color_in(stage, a, b, c, d);
}
JBX_GX_GAME_CALL void GXSetTevAlphaIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c,
                                     uint32_t d) {
    framescope_tev_alpha_in(stage, a, b, c, d);
}
JBX_GX_GAME_CALL void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                                     uint8_t clamp, uint32_t out_reg) {
    framescope_tev_color_op(stage, op, bias, scale, clamp, out_reg);
}
JBX_GX_GAME_CALL void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                                     uint8_t clamp, uint32_t out_reg) {
    framescope_tev_alpha_op(stage, op, bias, scale, clamp, out_reg);
}
JBX_GX_GAME_CALL void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t color) {
    framescope_tev_order(stage, coord, map, color);
}
JBX_GX_GAME_CALL void GXSetNumTevStages(uint8_t count) {
    framescope_num_tev_stages(count);
}
JBX_GX_GAME_CALL void GXSetTevKColor(uint32_t reg, GXColor color) {
    framescope_kcolor(reg, color);
}
JBX_GX_GAME_CALL void GXSetTevKColorSel(uint32_t stage, uint32_t sel) {
    framescope_kcolor_sel(stage, sel);
}
JBX_GX_GAME_CALL void GXSetTevKAlphaSel(uint32_t stage, uint32_t sel) {
    framescope_kalpha_sel(stage, sel);
}
JBX_GX_GAME_CALL void GXSetTevSwapMode(uint32_t stage, uint32_t ras_sel, uint32_t tex_sel) {
    framescope_swap_mode(stage, ras_sel, tex_sel);
}
JBX_GX_GAME_CALL void GXSetTevSwapModeTable(uint32_t table, uint32_t red, uint32_t green,
                                           uint32_t blue, uint32_t alpha) {
    framescope_swap_table(table, red, green, blue, alpha);
}
JBX_GX_GAME_CALL void GXLoadTexObj(GXTexObj* obj, uint32_t map) {
    framescope_load_tex_obj(obj, map);
}
JBX_GX_GAME_CALL void GXSetBlendMode(uint32_t type, uint32_t src, uint32_t dst,
                                    uint32_t logic_op) {
    framescope_blend_mode(type, src, dst, logic_op);
}
JBX_GX_GAME_CALL void GXInitTlutObj(GXTlutObj* obj, const void* data, uint32_t format,
                                   uint16_t entries) {
    framescope_init_tlut_obj(obj, data, format, entries);
}
JBX_GX_GAME_CALL void GXLoadTlut(GXTlutObj* obj, uint32_t slot) {
    framescope_load_tlut(obj, slot);
}
JBX_GX_GAME_CALL void GXInitTexObjCI(GXTexObj* obj, const void* data, uint16_t width,
                                    uint16_t height, uint32_t format, uint32_t wrap_s,
                                    uint32_t wrap_t, uint8_t mipmap, uint32_t tlut_name) {
    framescope_init_tex_obj_ci(obj, data, width, height, format, wrap_s, wrap_t, mipmap,
                               tlut_name);
}
JBX_GX_GAME_CALL void GXLoadTexMtxImm(const Mtx34 m, uint32_t slot, uint32_t type) {
    framescope_load_tex_mtx(m, slot, type);
}
JBX_GX_GAME_CALL void GXSetTexCoordGen2(uint32_t coord, uint32_t func, uint32_t src, uint32_t mtx,
                                       uint8_t normalize, uint32_t post_mtx) {
    framescope_tex_coord_gen(coord, func, src, mtx, normalize, post_mtx);
}
JBX_GX_GAME_CALL void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width,
                                     uint16_t height) {
    framescope_tex_copy_src(left, top, width, height);
}
JBX_GX_GAME_CALL void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format,
                                     uint8_t mipmap) {
    framescope_tex_copy_dst(width, height, format, mipmap);
}
JBX_GX_GAME_CALL void GXCopyTex(void* dest, uint8_t clear) {
    framescope_copy_tex(dest, clear);
}
JBX_GX_GAME_CALL void GXSetZMode(uint8_t compare_enable, uint32_t func, uint8_t update_enable) {
    framescope_zmode(compare_enable, func, update_enable);
}
#undef JBX_GX_GAME_CALL
}
