#include "graphics/frame/gx_draw_execution.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_resources.h"

namespace prism::gx {

void execute_draw(const gfx::GxDraw& draw, WGPURenderPassEncoder pass, gfx::DrawBinding& state) {
    if (!gfx::bind_pipeline(draw.pipeline, pass))
        return;
    const gfx::FrameResources& res = gfx::frame_resources();
    const uint32_t uniform_offset = draw.uniform_range.offset();
    wgpuRenderPassEncoderSetBindGroup(pass, 1, res.uniform_group.Get(), 1, &uniform_offset);
    if (draw.bind_group != 0 && draw.bind_group != state.texture_bind_group) {
        const wgpu::BindGroup group = gfx::get_bind_group_by_id(draw.bind_group);
        // An id the cache no longer holds (reported there) would leave the pipeline's
        // group 2 unset, which the device refuses: the draw is dropped instead.
        if (!group)
            return;
        wgpuRenderPassEncoderSetBindGroup(pass, 2, group.Get(), 0, nullptr);
        state.texture_bind_group = draw.bind_group;
    }
    if (draw.constant_alpha != UINT32_MAX) {
        const float alpha = static_cast<float>(draw.constant_alpha) / 255.0f;
        const WGPUColor constant{0.0, 0.0, 0.0, static_cast<double>(alpha)};
        wgpuRenderPassEncoderSetBlendConstant(pass, &constant);
    }
    if (draw.index_count == 0) {
        wgpuRenderPassEncoderDraw(pass, draw.vertex_count, draw.instance_count, 0, 0);
        return;
    }
    if (!state.index_buffer_bound) {
        wgpuRenderPassEncoderSetIndexBuffer(pass, res.index.Get(), WGPUIndexFormat_Uint16, 0,
                                            wgpuBufferGetSize(res.index.Get()));
        state.index_buffer_bound = true;
    }
    wgpuRenderPassEncoderDrawIndexed(pass, draw.index_count, draw.instance_count,
                                     draw.index_range.offset() / 2, 0, 0);
}

} // namespace prism::gx
