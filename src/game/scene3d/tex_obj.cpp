// Raw texture data in memory loaded into a texture map in one call.
#include "src/game/scene3d/motion.h"

#include "src/game/gx_enums.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"

extern "C" void Ky3DTexObjLoad(void* data, uint16_t width, uint16_t height, uint32_t format,
                               uint32_t wrap_s, uint32_t wrap_t, uint8_t linear, uint32_t map) {
    if (!data)
        return;
    GXTexObj obj;
    GXInitTexObj(&obj, data, width, height, format, wrap_s, wrap_t, 0);
    uint32_t filter = linear ? GX_LINEAR : GX_NEAR;
    GXInitTexObjLOD(&obj, filter, filter, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    framescope_load_tex_obj(&obj, map);
}
