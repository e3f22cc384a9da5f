// Stand-in for the texture, light, matrix, TEV and pixel-engine setters until they are
// built: they append nothing. The scissor is kept so that it can be read back.
#include "graphics/gx_front/gx.h"

namespace {
uint32_t g_scissor[4] = {0, 0, 640, 480};
} // namespace

extern "C" void GXInvalidateTexAll(void) {}
extern "C" void GXEnableTexOffsets(uint32_t, uint8_t, uint8_t) {}

extern "C" void GXSetNumChans(uint8_t) {}
extern "C" void GXSetChanCtrl(uint32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
}
extern "C" void GXSetChanAmbColor(uint32_t, GXColor) {}
extern "C" void GXSetChanMatColor(uint32_t, GXColor) {}

extern "C" void GXLoadPosMtxImm(const Mtx34, uint32_t) {}
extern "C" void GXLoadNrmMtxImm(const Mtx34, uint32_t) {}
extern "C" void GXLoadTexMtxImm(const Mtx34, uint32_t, uint32_t) {}
extern "C" void GXSetCurrentMtx(uint32_t) {}
extern "C" void GXSetProjection(const Mtx44, uint32_t) {}
extern "C" void GXSetViewport(float, float, float, float, float, float) {}
extern "C" void GXSetViewportJitter(float, float, float, float, float, float, uint32_t) {}

extern "C" void GXSetNumTevStages(uint8_t) {}
extern "C" void GXSetTevOrder(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevOp(uint32_t, uint32_t) {}
extern "C" void GXSetTevColorIn(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevAlphaIn(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevColorOp(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t) {}
extern "C" void GXSetTevAlphaOp(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t) {}
extern "C" void GXSetTevColor(uint32_t, GXColor) {}
extern "C" void GXSetZTexture(uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevKColorSel(uint32_t, uint32_t) {}
extern "C" void GXSetTevKAlphaSel(uint32_t, uint32_t) {}
extern "C" void GXSetTevSwapMode(uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevSwapModeTable(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetTevDirect(uint32_t) {}
extern "C" void GXSetNumIndStages(uint8_t) {}
extern "C" void GXSetIndTexCoordScale(uint32_t, uint32_t, uint32_t) {}

extern "C" void GXSetCoPlanar(uint8_t) {}
extern "C" void GXSetCullMode(uint32_t) {}
extern "C" void GXSetClipMode(uint32_t) {}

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

extern "C" void GXSetZMode(uint8_t, uint32_t, uint8_t) {}
extern "C" void GXSetZCompLoc(uint8_t) {}
extern "C" void GXSetColorUpdate(uint8_t) {}
extern "C" void GXSetAlphaUpdate(uint8_t) {}
extern "C" void GXSetDither(uint8_t) {}
extern "C" void GXSetDstAlpha(uint8_t, uint8_t) {}
extern "C" void GXSetAlphaCompare(uint32_t, uint8_t, uint32_t, uint32_t, uint8_t) {}
extern "C" void GXSetBlendMode(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" void GXSetPixelFmt(uint32_t, uint32_t) {}
extern "C" void GXSetFog(uint32_t, float, float, float, float, GXColor) {}
extern "C" void GXSetFogRangeAdj(uint8_t, uint16_t, const GXFogAdjTable*) {}
extern "C" void GXSetFieldMask(uint8_t, uint8_t) {}
extern "C" void GXSetFieldMode(uint8_t, uint8_t) {}
