// Stand-in for the 3D scene engine's services to the sprites and wipes until the
// engine is built: layer hooks kept for the camera passes to call, texture loads over
// raw data. Apart from the frame routines, so that a test that
// supplies its own frame routines still links these.
#include "src/game/scene.h"

#include "src/game/gx_enums.h"

#include "graphics/gx_front/gx.h"

// Hooks are kept so that a test can call what a camera pass would.
static Ky3DLayerHook Ky3DLayerHooks[256];
static uint16_t Ky3DCameraBit = 1;
uint8_t Ky3DBGColor[3];
// The pause switch as Ky3DPauseSet leaves it.
int32_t Ky3DPauseFlag;

extern "C" {
int32_t Ky3DPauseGet(void) {
    return Ky3DPauseFlag;
}
void Ky3DLayerHookAllSet(int16_t layer, Ky3DLayerHook hook) {
    if (layer >= 0 && layer < 256)
        Ky3DLayerHooks[layer] = hook;
}
Ky3DLayerHook Ky3DLayerHookGet(int16_t layer) {
    return layer >= 0 && layer < 256 ? Ky3DLayerHooks[layer] : nullptr;
}
uint16_t Ky3DCameraBitGet(void) {
    return Ky3DCameraBit;
}
void Ky3DCameraBitSet(uint16_t bit) {
    Ky3DCameraBit = bit;
}
// A copy of the frame so far into the texture at the buffer's address (the buffer's own
// bytes stay as they are: the copy lives on the GPU and a texture load of that address
// finds it), at half size when asked. The picture is not cleared.
void Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                       int32_t half, void* dest) {
    if (!dest || width <= 0 || height <= 0 || x < 0 || y < 0)
        return;
    GXSetTexCopySrc(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    int32_t shift = half ? 1 : 0;
    GXSetTexCopyDst(static_cast<uint16_t>(width >> shift), static_cast<uint16_t>(height >> shift),
                    format, half ? 1 : 0);
    GXCopyTex(dest, 0);
}
void Ky3DTexObjLoad(void* data, int32_t width, int32_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, void*, uint32_t map) {
    if (!data)
        return;
    GXTexObj obj;
    GXInitTexObj(&obj, data, static_cast<uint16_t>(width), static_cast<uint16_t>(height), format,
                 wrap_s, wrap_t, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}
void Ky3DBGColorSet(uint8_t r, uint8_t g, uint8_t b) {
    Ky3DBGColor[0] = r, Ky3DBGColor[1] = g, Ky3DBGColor[2] = b;
}
}
