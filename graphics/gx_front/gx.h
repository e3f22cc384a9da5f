// The console GX and VI calls the game and the port make (the GX front end).
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
struct GXColor {
    uint8_t r, g, b, a;
};

// The console's video configuration, shared by the game's boot and the video calls.
struct render_mode_record {
    uint32_t tv_mode;
    uint16_t fb_width;
    uint16_t efb_height;
    uint16_t xfb_height;
    uint16_t vi_x_origin;
    uint16_t vi_y_origin;
    uint16_t vi_width;
    uint16_t vi_height;
    uint32_t xfb_mode;
    uint8_t field_rendering;
    uint8_t aa;
    uint8_t sample_pattern[12][2];
    uint8_t vfilter[7];
};
static_assert(sizeof(render_mode_record) == 60, "the console's render mode record");

struct GXFifoObj;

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

GXFifoObj* GXInit(void* base, uint32_t size);
void GXSetViewportJitter(float left, float top, float width, float height, float near_z,
                         float far_z, uint32_t field);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
uint32_t GXSetDispCopyYScale(float scale);
void GXSetCopyFilter(uint8_t aa, const uint8_t sample_pattern[12][2], uint8_t vertical_filter,
                     const uint8_t vfilter[7]);
void GXSetPixelFmt(uint32_t pixel_format, uint32_t z_format);
void GXCopyDisp(void* dest, uint8_t clear);
void GXSetDispCopyGamma(uint32_t gamma);
void GXInvalidateVtxCache(void);
void GXInvalidateTexAll(void);
void GXDrawDone(void);

void VIInit(void);
void VIConfigure(const render_mode_record* mode);
void VIFlush(void);
void VISetNextFrameBuffer(void* frame_buffer);
void VISetBlack(uint8_t black);
}

enum : uint32_t {
    GX_PF_RGB8_Z24 = 0,
    GX_PF_RGB565_Z16 = 2,
    GX_ZC_LINEAR = 0,
    GX_LEQUAL = 3,
    GX_GM_1_0 = 0,
};
