// Replays one recorded UI draw into a render pass on the render worker.
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/rmlui/draw_command.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/rmlui/rmlui.h"

namespace prism::rmlui {
namespace {

void bind_group(WGPURenderPassEncoder pass, uint32_t index, uint64_t id, bool has_offset,
                uint32_t offset) {
    if (id == 0)
        return;
    const wgpu::BindGroup group = resolve_bind_group(id);
    if (!group)
        return;
    wgpuRenderPassEncoderSetBindGroup(pass, index, group.Get(), has_offset ? 1 : 0,
                                      has_offset ? &offset : nullptr);
}

} // namespace

void execute_draw(const gfx::RmlUiDraw& command, WGPURenderPassEncoder pass) {
    const DrawRecord d = from_command(command);
    if (!gfx::bind_pipeline(d.pipeline, pass))
        return;
    const wgpu::BindGroup common = resolve_bind_group(make_common_bind_group());
    if (!common)
        return;
    wgpuRenderPassEncoderSetBindGroup(pass, 0, common.Get(), 1, &d.uniform_offset);
    bind_group(pass, 1, d.group1, (d.offset_flags & kGroup1Offset) != 0, d.group1_offset);
    bind_group(pass, 2, d.group2, (d.offset_flags & kGroup2Offset) != 0, d.group2_offset);
    if (d.apply_blend_constant) {
        const WGPUColor c{d.blend_constant[0], d.blend_constant[1], d.blend_constant[2],
                          d.blend_constant[3]};
        wgpuRenderPassEncoderSetBlendConstant(pass, &c);
    }
    wgpuRenderPassEncoderSetStencilReference(pass, d.stencil_reference);
    if (d.fullscreen) {
        wgpuRenderPassEncoderDraw(pass, d.vertex_count, 1, 0, 0);
        return;
    }
    const gfx::FrameResources& res = gfx::frame_resources();
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, res.vertex.Get(), d.vertex_offset,
                                         d.vertex_size);
    wgpuRenderPassEncoderSetIndexBuffer(pass, res.index.Get(), WGPUIndexFormat_Uint32,
                                        d.index_offset, d.index_size);
    wgpuRenderPassEncoderDrawIndexed(pass, d.index_count, 1, 0, 0, 0);
}

} // namespace prism::rmlui
