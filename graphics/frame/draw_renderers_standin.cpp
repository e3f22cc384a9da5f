// Stand-in for the draw renderers until the clear, GX and UI executors exist: draws are
// skipped, as they are while their pipelines are still being built.
#include "graphics/frame/frame_execution.h"

namespace prism::gfx {

void render_clear_draw(WGPURenderPassEncoder pass, const RenderPass&, const ClearDraw& draw) {
    bind_pipeline(draw.pipeline, pass);
}

void render_gx_draw(WGPURenderPassEncoder pass, const GxDraw& draw, DrawBinding&) {
    bind_pipeline(draw.pipeline, pass);
}

void render_rmlui_draw(WGPURenderPassEncoder, const RmlUiDraw&) {}

} // namespace prism::gfx
