// Stand-in for the scene effects until they are built: no shadow or reflection pass
// runs, projections keep their matrices and no foliage is recorded. The screen copy is
// the real one.
#include "src/game/scene3d/effects.h"

#include "graphics/gx_front/gx.h"

extern "C" {
void Ky3DShadowExec(void) {}
void Ky3DReflectModelExec(void) {}
void Ky3DProjectionMtxSet(int16_t) {}
int32_t jbx_ao_foliage_receiver_redraw(int32_t, int32_t) {
    return 0;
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
}
