// The frame capture's wrappers of 22 GX state calls (implemented by the runtime's frame
// capture, runtime/gx_bridge/framescope.cpp): each appends its line to an armed capture,
// then forwards to the front end. The game's libraries reach those calls only through
// them (gx_game_calls.h).
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct GXColor;
struct GXTexObj;
struct GXTlutObj;

extern "C" {
void framescope_tev_color_in(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void framescope_tev_alpha_in(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void framescope_tev_color_op(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                             uint8_t clamp, uint32_t out_reg);
void framescope_tev_alpha_op(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                             uint8_t clamp, uint32_t out_reg);
void framescope_tev_order(uint32_t stage, uint32_t coord, uint32_t map, uint32_t color);
void framescope_num_tev_stages(uint8_t count);
void framescope_kcolor(uint32_t id, GXColor color);
void framescope_kcolor_sel(uint32_t stage, uint32_t sel);
void framescope_kalpha_sel(uint32_t stage, uint32_t sel);
void framescope_swap_mode(uint32_t stage, uint32_t ras, uint32_t tex);
void framescope_swap_table(uint32_t table, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
void framescope_load_tex_obj(GXTexObj* obj, uint32_t map);
void framescope_blend_mode(uint32_t type, uint32_t src, uint32_t dst, uint32_t op);
void framescope_init_tlut_obj(GXTlutObj* obj, const void* data, uint32_t format, uint16_t entries);
void framescope_load_tlut(GXTlutObj* obj, uint32_t slot);
void framescope_init_tex_obj_ci(GXTexObj* obj, const void* data, uint16_t width, uint16_t height,
                                uint32_t format, uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap,
                                uint32_t tlut_name);
void framescope_load_tex_mtx(const Mtx34 m, uint32_t id, uint32_t type);
void framescope_tex_coord_gen(uint32_t coord, uint32_t func, uint32_t src, uint32_t mtx,
                              uint8_t normalize, uint32_t post_mtx);
void framescope_tex_copy_src(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void framescope_tex_copy_dst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap);
void framescope_copy_tex(void* dest, uint8_t clear);
void framescope_zmode(uint8_t compare, uint32_t func, uint8_t update);
}
