// Draw-done and mode-sync calls: nothing waits for a GPU here; the callback, when the
// game set one, runs at once.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

namespace {
GXDrawDoneCallback g_draw_done;
} // namespace

extern "C" void GXDrawDone(void) {
    if (g_draw_done)
        g_draw_done();
}

extern "C" void GXSetDrawDone(void) {
    if (g_draw_done)
        g_draw_done();
}

extern "C" GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
    GXDrawDoneCallback previous = g_draw_done;
    g_draw_done = callback;
    return previous;
}

extern "C" void GXPixModeSync(void) {
    prism::gx::shadow_bp(prism::gx::shadow_state.pe_control);
}

extern "C" void GXTexModeSync(void) {
    prism::gx::write_bp(0x63, 0);
}
