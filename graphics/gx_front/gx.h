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

typedef render_mode_record GXRenderModeObj;
// The console's default NTSC interlaced 640x480 mode.
extern const GXRenderModeObj GXNtsc480IntDf;

// The FIFO object GXInit hands back; the port never reads it.
struct GXFifoObj {
    uint8_t pad[128];
};

struct GXVtxDescList {
    uint32_t attr;
    uint32_t type;
};
struct GXVtxAttrFmtList {
    uint32_t attr;
    uint32_t cnt;
    uint32_t type;
    uint8_t frac;
};
struct GXFogAdjTable {
    uint16_t r[10];
};
typedef void (*GXDrawDoneCallback)(void);

struct GXColorS10 {
    int16_t r, g, b, a;
};

// Records the game allocates and fills through the calls below; the layout is the
// console's, field by field.
struct GXTexObj {
    uint32_t mode0;
    uint32_t mode1;
    uint32_t image0;
    uint32_t image3;
    uint64_t user_data;
    uint64_t data;
    uint32_t width;
    uint32_t height;
    uint32_t format;
    uint32_t tlut_name;
    uint32_t param_hash;
    uint32_t content_hash;
    uint8_t flags; // bit 0 mipmapped, bit 1 not colour-indexed
};
static_assert(sizeof(GXTexObj) == 64, "the console's texture object");

struct GXTlutObj {
    uint32_t tlut0;
    uint32_t load0;
    uint16_t entries;
    uint64_t data;
    uint32_t format;
    uint32_t param_hash;
    uint32_t content_hash;
};

struct GXLightObj {
    uint8_t color[4];
    float cos_atten[3];
    float dist_atten[3];
    float pos[3];
    float dir[3];
};
static_assert(sizeof(GXLightObj) == 52, "the console's light object");

// Initialisation and synchronisation.
GXFifoObj* GXInit(void* base, uint32_t size);
void GXDrawDone(void);
void GXSetDrawDone(void);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
void GXPixModeSync(void);
void GXTexModeSync(void);

// The calls the game reaches only through the port's bridges (gx_game_calls.h): a game
// library is built with JBX_GX_BRIDGED and never sees these declarations (nor those of
// the other bridged calls, each kept under the same condition below).
#ifndef JBX_GX_BRIDGED
// Display lists: the calls between begin and end are recorded into the buffer.
void GXBeginDisplayList(void* list, uint32_t capacity);
uint32_t GXEndDisplayList(void);
void GXCallDisplayList(const void* list, uint32_t size);

// Vertex submission. GX_AUTO as the count lets GXEnd fill in the size.
void GXBegin(uint32_t primitive, uint32_t vertex_format, uint16_t vertex_count);
void GXEnd(void);
#endif
// The vertex writers are inline, in gx_vertex_writers.h (included below); of them only
// this one is a call.
void GXColor4f32(float r, float g, float b, float a);
// Raw parameter writers: one value appended as it is, big-endian.
void GXCmd1u8(uint8_t v);
void GXCmd1u16(uint16_t v);
void GXCmd1u32(uint32_t v);
void GXParam1u8(uint8_t v);
void GXParam1u16(uint16_t v);
void GXParam1u32(uint32_t v);
void GXParam1s8(int8_t v);
void GXParam1s16(int16_t v);
void GXParam1s32(int32_t v);
void GXCmd1u64(uint64_t v);
void GXParam1f32(float v);
void GXParam3f32(float x, float y, float z);
void GXParam4f32(float x, float y, float z, float w);

// Vertex descriptor, formats, arrays, texture-coordinate generation, lines and points.
void GXClearVtxDesc(void);
void GXSetVtxDesc(uint32_t attribute, uint32_t type);
void GXSetVtxDescv(const GXVtxDescList* list);
void GXGetVtxDesc(uint32_t attribute, uint32_t* type);
void GXGetVtxDescv(GXVtxDescList* list);
void GXSetVtxAttrFmt(uint32_t vertex_format, uint32_t attribute, uint32_t count, uint32_t type,
                     uint8_t fraction);
void GXSetVtxAttrFmtv(uint32_t vertex_format, const GXVtxAttrFmtList* list);
void GXGetVtxAttrFmt(uint32_t vertex_format, uint32_t attribute, uint32_t* count, uint32_t* type,
                     uint8_t* fraction);
void GXGetVtxAttrFmtv(uint32_t vertex_format, GXVtxAttrFmtList* list);
#ifndef JBX_GX_BRIDGED
void GXSetArray(uint32_t attribute, const void* data, uint32_t size, uint8_t stride,
                uint8_t little_endian);
#endif
void GXInvalidateVtxCache(void);
#ifndef JBX_GX_BRIDGED
void GXSetTexCoordGen2(uint32_t coord, uint32_t func, uint32_t src, uint32_t mtx, uint8_t normalize,
                       uint32_t post_mtx);
#endif
void GXSetNumTexGens(uint8_t count);
void GXSetLineWidth(uint8_t width, uint32_t tex_offset);
void GXSetPointSize(uint8_t size, uint32_t tex_offset);
void GXGetLineWidth(uint8_t* width, uint32_t* tex_offset);
void GXGetPointSize(uint8_t* size, uint32_t* tex_offset);

// Texture and palette objects.
void GXInitTexObj(GXTexObj* obj, const void* data, uint16_t width, uint16_t height, uint32_t format,
                  uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap);
#ifndef JBX_GX_BRIDGED
void GXInitTexObjCI(GXTexObj* obj, const void* data, uint16_t width, uint16_t height,
                    uint32_t format, uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap,
                    uint32_t tlut_name);
#endif
void GXInitTexObjLOD(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter, float min_lod,
                     float max_lod, float lod_bias, uint8_t bias_clamp, uint8_t edge_lod,
                     uint32_t max_aniso);
void GXInitTexObjData(GXTexObj* obj, const void* data);
void GXInitTexObjWrapMode(GXTexObj* obj, uint32_t wrap_s, uint32_t wrap_t);
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut_name);
void GXInitTexObjFilter(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter);
void GXInitTexObjMinLOD(GXTexObj* obj, float min_lod);
void GXInitTexObjMaxLOD(GXTexObj* obj, float max_lod);
void GXInitTexObjLODBias(GXTexObj* obj, float lod_bias);
void GXInitTexObjBiasClamp(GXTexObj* obj, uint8_t bias_clamp);
void GXInitTexObjEdgeLOD(GXTexObj* obj, uint8_t edge_lod);
void GXInitTexObjMaxAniso(GXTexObj* obj, uint32_t max_aniso);
void GXInitTexObjUserData(GXTexObj* obj, void* user_data);
void* GXGetTexObjUserData(const GXTexObj* obj);
void* GXGetTexObjData(const GXTexObj* obj);
uint16_t GXGetTexObjWidth(const GXTexObj* obj);
uint16_t GXGetTexObjHeight(const GXTexObj* obj);
uint32_t GXGetTexObjFmt(const GXTexObj* obj);
uint32_t GXGetTexObjWrapS(const GXTexObj* obj);
uint32_t GXGetTexObjWrapT(const GXTexObj* obj);
uint8_t GXGetTexObjMipMap(const GXTexObj* obj);
uint32_t GXGetTexObjTlut(const GXTexObj* obj);
#ifndef JBX_GX_BRIDGED
void GXLoadTexObj(GXTexObj* obj, uint32_t map);
#endif
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                            uint8_t max_lod);
#ifndef JBX_GX_BRIDGED
void GXInitTlutObj(GXTlutObj* obj, const void* data, uint32_t format, uint16_t entries);
#endif
void GXInitTlutObjData(GXTlutObj* obj, const void* data);
#ifndef JBX_GX_BRIDGED
void GXLoadTlut(GXTlutObj* obj, uint32_t slot);
#endif
void GXDestroyTexObjCache(GXTexObj* obj);
void GXDestroyTlutCache(GXTlutObj* obj);
void GXInvalidateTexData(const void* data);
void GXInvalidateTexAll(void);
void GXSetTexCoordScaleManually(uint32_t coord, uint8_t enable, uint16_t scale_s, uint16_t scale_t);
void GXSetTexCoordCylWrap(uint32_t coord, uint8_t s, uint8_t t);
void GXSetTexCoordBias(uint32_t coord, uint8_t s, uint8_t t);
void GXEnableTexOffsets(uint32_t coord, uint8_t line, uint8_t point);

// Lights and colour channels.
void GXInitLightAttn(GXLightObj* obj, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightAttnA(GXLightObj* obj, float a0, float a1, float a2);
void GXInitLightAttnK(GXLightObj* obj, float k0, float k1, float k2);
void GXInitLightPos(GXLightObj* obj, float x, float y, float z);
void GXInitLightColor(GXLightObj* obj, GXColor color);
void GXInitLightDir(GXLightObj* obj, float nx, float ny, float nz);
void GXInitLightSpot(GXLightObj* obj, float cutoff, uint32_t spot_fn);
void GXInitLightDistAttn(GXLightObj* obj, float ref_distance, float ref_brightness,
                         uint32_t dist_fn);
void GXInitSpecularDir(GXLightObj* obj, float nx, float ny, float nz);
void GXInitSpecularDirHA(GXLightObj* obj, float nx, float ny, float nz, float hx, float hy,
                         float hz);
void GXGetLightAttnA(const GXLightObj* obj, float* a0, float* a1, float* a2);
void GXGetLightAttnK(const GXLightObj* obj, float* k0, float* k1, float* k2);
void GXGetLightPos(const GXLightObj* obj, float* x, float* y, float* z);
void GXGetLightDir(const GXLightObj* obj, float* nx, float* ny, float* nz);
void GXGetLightColor(const GXLightObj* obj, GXColor* color);
void GXLoadLightObjImm(const GXLightObj* obj, uint32_t light_mask);
void GXSetNumChans(uint8_t count);
void GXSetChanCtrl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src,
                   uint32_t light_mask, uint32_t diff_fn, uint32_t attn_fn);
void GXSetChanAmbColor(uint32_t channel, GXColor color);
void GXSetChanMatColor(uint32_t channel, GXColor color);

// Matrices, projection and viewport.
#ifndef JBX_GX_BRIDGED
void GXLoadPosMtxImm(const Mtx34 m, uint32_t slot);
void GXLoadTexMtxImm(const Mtx34 m, uint32_t slot, uint32_t type);
#endif
void GXLoadNrmMtxImm(const Mtx34 m, uint32_t slot);
void GXSetCurrentMtx(uint32_t slot);
void GXSetProjection(const Mtx44 m, uint32_t type);
void GXSetViewport(float x, float y, float width, float height, float near_z, float far_z);
void GXSetViewportJitter(float left, float top, float width, float height, float near_z,
                         float far_z, uint32_t field);
void GXSetProjectionv(const float p[7]);
void GXGetProjectionv(float p[7]);
void GXGetViewportv(float viewport[6]);
void GXProject(float x, float y, float z, const Mtx34 mtx, const float pm[7], const float vp[6],
               float* sx, float* sy, float* sz);

// TEV and indirect texturing.
#ifndef JBX_GX_BRIDGED
void GXSetNumTevStages(uint8_t count);
void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t color);
#endif
void GXSetTevOp(uint32_t stage, uint32_t mode);
#ifndef JBX_GX_BRIDGED
void GXSetTevColorIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevAlphaIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp,
                     uint32_t out_reg);
void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp,
                     uint32_t out_reg);
#endif
void GXSetTevColor(uint32_t reg, GXColor color);
void GXSetTevColorS10(uint32_t reg, GXColorS10 color);
#ifndef JBX_GX_BRIDGED
void GXSetTevKColor(uint32_t reg, GXColor color);
#endif
void GXSetZTexture(uint32_t op, uint32_t format, uint32_t bias);
#ifndef JBX_GX_BRIDGED
void GXSetTevKColorSel(uint32_t stage, uint32_t sel);
void GXSetTevKAlphaSel(uint32_t stage, uint32_t sel);
void GXSetTevSwapMode(uint32_t stage, uint32_t ras_sel, uint32_t tex_sel);
void GXSetTevSwapModeTable(uint32_t table, uint32_t red, uint32_t green, uint32_t blue,
                           uint32_t alpha);
#endif
void GXSetTevDirect(uint32_t stage);
void GXSetNumIndStages(uint8_t count);
void GXSetIndTexCoordScale(uint32_t stage, uint32_t scale_s, uint32_t scale_t);
void GXSetIndTexOrder(uint32_t stage, uint32_t coord, uint32_t map);
void GXSetIndTexMtx(uint32_t matrix, const float mtx[2][3], int8_t scale_exp);
void GXSetTevIndirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias,
                      uint32_t matrix, uint32_t wrap_s, uint32_t wrap_t, uint8_t add_prev,
                      uint8_t utc_lod, uint32_t alpha_sel);
void GXSetTevIndWarp(uint32_t stage, uint32_t ind_stage, uint8_t signed_offsets, uint8_t replace,
                     uint32_t matrix);
void GXSetTevIndRepeat(uint32_t stage);
void GXSetTevIndBumpXYZ(uint32_t stage, uint32_t ind_stage, uint32_t matrix);
void GXSetTevIndBumpST(uint32_t stage, uint32_t ind_stage, uint32_t matrix);
void GXSetTevIndTile(uint32_t stage, uint32_t ind_stage, uint16_t tile_size_s, uint16_t tile_size_t,
                     uint16_t tile_spacing_s, uint16_t tile_spacing_t, uint32_t format,
                     uint32_t matrix, uint32_t bias, uint32_t alpha_sel);

// Pixel engine and raster.
void GXSetCoPlanar(uint8_t enable);
void GXSetCullMode(uint32_t mode);
void GXGetCullMode(uint32_t* mode);
void GXSetClipMode(uint32_t mode);
// Scissor rectangle in the 640x480 logical frame; 0, 0, 0, 0 lets no pixel through.
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height);
#ifndef JBX_GX_BRIDGED
void GXSetZMode(uint8_t compare_enable, uint32_t func, uint8_t update_enable);
#endif
void GXSetZCompLoc(uint8_t before_tex);
void GXSetColorUpdate(uint8_t enable);
void GXSetAlphaUpdate(uint8_t enable);
void GXSetDither(uint8_t enable);
void GXSetDstAlpha(uint8_t enable, uint8_t alpha);
void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1, uint8_t ref1);
#ifndef JBX_GX_BRIDGED
void GXSetBlendMode(uint32_t type, uint32_t src, uint32_t dst, uint32_t logic_op);
#endif
void GXSetPixelFmt(uint32_t pixel_format, uint32_t z_format);
void GXSetFog(uint32_t type, float start_z, float end_z, float near_z, float far_z, GXColor color);
void GXSetFogRangeAdj(uint8_t enable, uint16_t center, const GXFogAdjTable* table);
void GXSetFogColor(GXColor color);
void GXSetFieldMask(uint8_t odd, uint8_t even);
void GXSetFieldMode(uint8_t field_mode, uint8_t half_aspect);

// Copies.
void GXSetCopyClear(GXColor color, uint32_t depth);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
uint32_t GXSetDispCopyYScale(float scale);
void GXSetCopyFilter(uint8_t aa, const uint8_t sample_pattern[12][2], uint8_t vertical_filter,
                     const uint8_t vfilter[7]);
void GXCopyDisp(void* dest, uint8_t clear);
void GXSetDispCopyGamma(uint32_t gamma);

#ifndef JBX_GX_BRIDGED
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap);
void GXCopyTex(void* dest, uint8_t clear);
#endif
// The port's heaps freed game memory: EFB copies made into it are forgotten, so a texture
// later placed there reads that memory. Every copy destination inside [base, base + size),
// or every one `freed` names.
void gx_forget_copies_in(const void* base, uint64_t size);
void gx_forget_copies_if(bool (*freed)(const void* address, void* user), void* user);
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t horizontal,
                         uint16_t vertical);

// Host extensions of the stream.
void GXPushDebugGroup(const char* text);
void GXPopDebugGroup(void);
void GXInsertDebugMarker(const char* text);
void GXSetViewportRender(float left, float top, float width, float height, float near_z,
                         float far_z);
void GXSetScissorRender(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void GXSetProjectionOverride(const uint32_t words[16]);
void GXSetPrismState1000(float constant, float slope, float front_constant, float front_slope,
                         uint32_t clamp);
void GXBeginOffscreenCopy(uint32_t width, uint32_t height);
void GXEndOffscreenCopy(void);
void GXSetOffscreenCopyActive(uint8_t active);
void GXInvalidateEfbCopies(void);
// 2 turns the logical-to-render scaling off; 0 letterboxes the window.
void prism_set_free_aspect(int32_t mode);
void prism_get_window_size(uint32_t* width, uint32_t* height);

// The console's FIFO objects and video interface.
void GXInitFifoBase(GXFifoObj* fifo, void* base, uint32_t size);
void GXSetCPUFifo(GXFifoObj* fifo);
void GXSetGPFifo(GXFifoObj* fifo);
GXFifoObj* GXGetCPUFifo(void);
GXFifoObj* GXGetGPFifo(void);
void GXGetGPStatus(uint8_t* overhi, uint8_t* underlow, uint8_t* idle, uint8_t* cmdidle,
                   uint8_t* brkpt);
void GXGetFifoPtrs(GXFifoObj* fifo, void** read, void** write);
// The logical size: width in bits 0-31, height in bits 32-63 (640 x 480 unconfigured).
uint64_t VIGetRenderModeSize(void);
void VISetDisplayRegion(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
uint32_t VIGetTvFormat(void);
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
    GX_AUTO = 0xFFFF,
};

#include "graphics/gx_front/gx_vertex_writers.h"

#ifdef JBX_GX_BRIDGED
#include "graphics/gx_front/gx_game_calls.h"
#endif
