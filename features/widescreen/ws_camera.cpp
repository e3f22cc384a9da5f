// Cameras at the logical width: perspective with the authored aspect times f, viewport
// and scissor over W. Recorded calls are re-applied every frame.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"

#include "src/game/scene3d/scene_state.h"

namespace jbx::ws {
namespace {
void apply(uint16_t mask, const jbx_ws_camera_entry& c, float f, int32_t width) {
    Ky3DCameraPerspectiveSet(mask, c.fov, c.near, c.far, c.aspect * f);
    Ky3DCameraViewportSet(mask, 0, 0, static_cast<float>(width), c.height, 0, 1);
    Ky3DCameraScissorSet(mask, 0, 0, width, static_cast<int32_t>(c.height));
}

void record(const jbx_ws_camera_entry& c) {
    jbx_ws_table_state& t = jbx_ws_tables;
    for (int32_t i = 0; i < t.cameras; ++i)
        if (t.camera[i].mask == c.mask) {
            t.camera[i] = c;
            return;
        }
    if (t.cameras < JBX_WS_CAMERAS_MAX)
        t.camera[t.cameras++] = c;
}
} // namespace

void cameras_apply(float f, int32_t width) {
    const jbx_ws_table_state& t = jbx_ws_tables;
    for (int32_t i = 0; i < t.cameras; ++i) {
        const jbx_ws_camera_entry& c = t.camera[i];
        if (c.mask <= 0)
            continue;
        int32_t top = 31 - __builtin_clz(static_cast<uint32_t>(c.mask));
        if (top > 15 || Ky3DCamera[top].fov == -1.0f)
            continue;
        apply(static_cast<uint16_t>(c.mask), c, f, width);
    }
}

} // namespace jbx::ws

extern "C" void jbx_ws_setup_camera(uint16_t mask, float fov, float near, float far,
                                    float aspect, float height) {
    const bool active = jbx_ws_active();
    const jbx_ws_camera_entry c{mask, fov, near, far, aspect, height};
    jbx::ws::apply(mask, c, active ? jbx_ws_factor() : 1.0f, active ? jbx_ws_width() : 640);
    // A mask of no camera would be re-applied to camera 0.
    if (active && mask != 0)
        jbx::ws::record(c);
}
