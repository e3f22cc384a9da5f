// The per-frame re-application: every live entry is recomputed from its recorded values
// with the current f, so a width change is just the next frame.
#include "features/widescreen/ws_internal.h"

#include "graphics/gx_front/gx.h"

extern "C" void jbx_ws_frame_update(void) {
    if (!jbx_ws_active())
        return;
    const int32_t width = jbx_ws_width();
    const float f = static_cast<float>(width) / 640.0f;
    jbx::ws::tracked_apply(f);
    jbx::ws::scaled_apply(f);
    jbx::ws::cameras_apply(f, width);
    jbx::ws::meshes_apply(f);
    jbx::ws::widened_apply(f);
    jbx::ws::spread_apply(f);
    jbx::ws::stretched_apply(f);
    jbx::ws::extensions_relayout(f);
    GXInvalidateVtxCache();
}
