// Recording one frame operation on the render worker: the bytes written since the last
// operation go to the GPU, then the pass, copy or encoder task is recorded into the
// frame's command encoder.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <string>

namespace prism::gfx {

void execute_frame_op(uint64_t slot, const FrameOp& op);
void execute_pass_commands(WGPURenderPassEncoder pass_encoder, const RenderPass& pass);
// False when the pipeline is not built yet; the caller skips its draw.
bool bind_pipeline(uint64_t pipeline_id, WGPURenderPassEncoder pass_encoder);

// "{label} {index}", or "Render pass {index}" without a label.
std::string pass_label(const RenderPass& pass, uint32_t index);
// The GX copy formats that copy depth rather than colour.
bool is_depth_copy_format(uint32_t format);
// The depth store op an EFB pass records: its depth is discarded when nothing after the
// frame's last pass reads it.
uint32_t depth_store_op(const RenderPass& pass, bool depth_peek_due);
// The scissor a pass of W x H actually gets.
ScissorRect clamp_scissor(const ScissorRect& scissor, uint32_t width, uint32_t height);

// The renderers of the draw kinds, chosen by the draw's shader type.
struct DrawBinding {
    uint64_t texture_bind_group = 0;
    bool index_buffer_bound = false;
};
void render_clear_draw(WGPURenderPassEncoder pass, const RenderPass& target, const ClearDraw& draw);
void render_gx_draw(WGPURenderPassEncoder pass, const GxDraw& draw, DrawBinding& binding);
void render_rmlui_draw(WGPURenderPassEncoder pass, const RmlUiDraw& draw);

} // namespace prism::gfx
