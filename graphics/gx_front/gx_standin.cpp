// Stand-in for the GX front end until it is built: nothing is drawn. The scissor is
// kept so it can be read back, and primitives are recorded for tests.
#include "graphics/gx_front/gx_standin.h"
#include "graphics/gx_front/gx.h"

struct GXFifoObj {
    void* base;
    uint32_t size;
};

namespace {
GXFifoObj g_fifo;
uint32_t g_scissor[4] = {0, 0, 640, 480};
gx_standin_record g_rec;
} // namespace

extern "C" void GXBegin(uint32_t primitive, uint32_t, uint16_t vertex_count) {
    ++g_rec.begins;
    g_rec.last_primitive = primitive;
    g_rec.last_vertex_count = vertex_count;
    g_rec.positions = 0;
}

extern "C" void GXEnd(void) {
    ++g_rec.ends;
}

extern "C" void GXPosition2s16(int16_t x, int16_t y) {
    if (g_rec.positions < 4) {
        g_rec.xy[g_rec.positions][0] = x;
        g_rec.xy[g_rec.positions][1] = y;
    }
    ++g_rec.positions;
}

extern "C" void GXSetProjection(const Mtx44, uint32_t) {}
extern "C" void GXLoadPosMtxImm(const Mtx34, uint32_t) {}
extern "C" void GXSetCurrentMtx(uint32_t) {}
extern "C" void GXSetViewport(float, float, float, float, float, float) {}

extern "C" void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    g_scissor[0] = left;
    g_scissor[1] = top;
    g_scissor[2] = width;
    g_scissor[3] = height;
}

extern "C" void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height) {
    if (left)
        *left = g_scissor[0];
    if (top)
        *top = g_scissor[1];
    if (width)
        *width = g_scissor[2];
    if (height)
        *height = g_scissor[3];
}

extern "C" void GXSetCullMode(uint32_t) {}
extern "C" void GXSetZMode(uint8_t, uint32_t, uint8_t) {}
extern "C" void GXSetColorUpdate(uint8_t) {}
extern "C" void GXSetAlphaUpdate(uint8_t) {}
extern "C" void GXSetAlphaCompare(uint32_t, uint8_t, uint32_t, uint32_t, uint8_t) {}
extern "C" void GXSetBlendMode(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetNumChans(uint8_t) {}
extern "C" void GXSetChanCtrl(uint32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
}
extern "C" void GXClearVtxDesc(void) {}
extern "C" void GXSetVtxDesc(uint32_t, uint32_t) {}
extern "C" void GXSetVtxAttrFmt(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t) {}
extern "C" void GXSetNumTexGens(uint8_t) {}
extern "C" void GXSetNumTevStages(uint8_t) {}
extern "C" void GXSetTevOrder(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevColorIn(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevAlphaIn(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevColorOp(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t) {}
extern "C" void GXSetTevAlphaOp(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t) {}
extern "C" void GXSetTevColor(uint32_t, GXColor) {}

extern "C" const gx_standin_record* gx_standin_calls(void) {
    return &g_rec;
}

extern "C" GXFifoObj* GXInit(void* base, uint32_t size) {
    g_fifo = {base, size};
    return &g_fifo;
}
extern "C" void GXSetViewportJitter(float, float, float, float, float, float, uint32_t) {}
extern "C" void GXSetDispCopySrc(uint16_t, uint16_t, uint16_t, uint16_t) {}
extern "C" void GXSetDispCopyDst(uint16_t, uint16_t) {}
extern "C" uint32_t GXSetDispCopyYScale(float) {
    return 480;
}
extern "C" void GXSetCopyFilter(uint8_t, const uint8_t[12][2], uint8_t, const uint8_t[7]) {}
extern "C" void GXSetPixelFmt(uint32_t, uint32_t) {}
extern "C" void GXCopyDisp(void*, uint8_t) {}
extern "C" void GXSetDispCopyGamma(uint32_t) {}
extern "C" void GXInvalidateVtxCache(void) {}
extern "C" void GXInvalidateTexAll(void) {}
extern "C" void GXDrawDone(void) {}
extern "C" void VIInit(void) {}
extern "C" void VIConfigure(const render_mode_record*) {}
extern "C" void VIFlush(void) {}
extern "C" void VISetNextFrameBuffer(void*) {}
extern "C" void VISetBlack(uint8_t) {}
