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
// A sealed pass: its palette conversions, the pass itself, a due depth peek, its EFB copy
// and its snapshots.
void execute_render_pass(WGPUCommandEncoder encoder, const RenderPass& pass, uint32_t index);
void execute_pass_commands(WGPURenderPassEncoder pass_encoder, const RenderPass& pass);
// Measuring only: while set, the worker leaves out offscreen passes, EFB copies and pass
// snapshots (their readers sample what the targets held before), so that a frame's cost
// without them can be compared with its whole cost.
void set_skip_offscreen_work(bool skip);
// False when the pipeline is not built yet; the caller skips its draw.
bool bind_pipeline(uint64_t pipeline_id, WGPURenderPassEncoder pass_encoder);

// "{label} {index}", or "Render pass {index}" without a label.
std::string pass_label(const RenderPass& pass, uint32_t index);
// What the executor does with a pass's pending EFB copy: convert it on the GPU, blit it
// scaled, copy the rectangle, or nothing (no copy, or a depth copy it cannot make).
enum class EfbCopyPath : uint8_t { Convert, Blit, Copy, Skipped };
EfbCopyPath efb_copy_path(const RenderPass& pass);
// The GX copy formats that copy depth rather than colour.
bool is_depth_copy_format(uint32_t format);
// The depth store op an EFB pass records: its depth is discarded when nothing after the
// frame's last pass reads it.
uint32_t depth_store_op(const RenderPass& pass, bool depth_peek_due);
// Whether the pass gets its depth attachment: not when it draws nothing, has no stencil
// and throws its depth away (`store_op` from depth_store_op).
bool records_depth(const RenderPass& pass, uint32_t store_op);
// The scissor a pass of W x H actually gets.
ScissorRect clamp_scissor(const ScissorRect& scissor, uint32_t width, uint32_t height);

// The GX draws' state within a pass: the texture bind group last bound as group 2 and
// whether the shared index buffer is bound. Reset at the start of a pass and around
// every draw of another kind and every custom draw, which rebind both.
struct DrawBinding {
    uint64_t texture_bind_group = 0;
    bool index_buffer_bound = false;
};

} // namespace prism::gfx
