// The console GX calls the port itself makes.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
struct GXColor {
    uint8_t r, g, b, a;
};

void GXBegin(uint32_t primitive, uint32_t vertex_format, uint16_t vertex_count);
// Ends the open primitive.
void GXEnd(void);
void GXPosition2s16(int16_t x, int16_t y);

void GXSetProjection(const Mtx44 m, uint32_t type);
void GXLoadPosMtxImm(const Mtx34 m, uint32_t slot);
void GXSetCurrentMtx(uint32_t slot);
void GXSetViewport(float x, float y, float width, float height, float near_z, float far_z);
// Scissor rectangle in the 640x480 logical frame; 0, 0, 0, 0 lets no pixel through.
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height);
void GXSetCullMode(uint32_t mode);
void GXSetZMode(uint8_t compare_enable, uint32_t func, uint8_t update_enable);
void GXSetColorUpdate(uint8_t enable);
void GXSetAlphaUpdate(uint8_t enable);
void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1, uint8_t ref1);
void GXSetBlendMode(uint32_t type, uint32_t src, uint32_t dst, uint32_t logic_op);
void GXSetNumChans(uint8_t count);
void GXSetChanCtrl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src,
                   uint32_t light_mask, uint32_t diff_fn, uint32_t attn_fn);
void GXClearVtxDesc(void);
void GXSetVtxDesc(uint32_t attribute, uint32_t type);
void GXSetVtxAttrFmt(uint32_t vertex_format, uint32_t attribute, uint32_t count, uint32_t type,
                     uint8_t fraction);
void GXSetNumTexGens(uint8_t count);
void GXSetNumTevStages(uint8_t count);
void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t color);
void GXSetTevColorIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevAlphaIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp,
                     uint32_t out_reg);
void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp,
                     uint32_t out_reg);
void GXSetTevColor(uint32_t reg, GXColor color);
}
