// Stand-in for the present step until it is built: each frame clears the surface to
// black and presents it on the render worker, so the window shows as it will.
#include "graphics/frame/gfx.h"
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/window/window.h"

#include "graphics/config.h"

#include <atomic>
#include <cmath>

namespace prism::present {
namespace {
int32_t round_half_away(double v) {
    return static_cast<int32_t>(std::round(v));
}
} // namespace

Viewport fit(uint32_t sw, uint32_t sh, uint32_t w, uint32_t h) {
    if (!sw || !sh || !w || !h)
        return {0, 0, 0, 0};
    int32_t fitted = std::max(1, round_half_away(double(sw) * h / w));
    int32_t vh = std::min<int32_t>(fitted, sh);
    int32_t vw = sw;
    if (fitted >= int32_t(sh))
        vw = std::min<int32_t>(std::max(1, round_half_away(double(w) * vh / h)), sw);
    return {(int32_t(sw) - vw) / 2, (int32_t(sh) - vh) / 2, vw, vh};
}

void create_pipelines() {}
void release_pipelines() {}

void present(wgpu::CommandEncoder& encoder, uint64_t, bool, const Viewport&,
             const std::shared_ptr<imgui::DrawData>& imgui_data) {
    WGPUSurface surface = gpu::surface();
    WGPUSurfaceTexture current = WGPU_SURFACE_TEXTURE_INIT;
    if (surface && !window::get_sdl_renderer())
        wgpuSurfaceGetCurrentTexture(surface, &current);
    auto texture = wgpu::Texture::Acquire(current.texture);
    bool have = texture && (current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal ||
                            current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal);
    if (have) {
        auto view = wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
        WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
        color.view = view.Get();
        color.loadOp = WGPULoadOp_Clear;
        color.storeOp = WGPUStoreOp_Store;
        color.clearValue = {0, 0, 0, 1};
        WGPURenderPassDescriptor pass_desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
        pass_desc.colorAttachmentCount = 1;
        pass_desc.colorAttachments = &color;
        auto pass = wgpu::RenderPassEncoder::Acquire(
            wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pass_desc));
        imgui::render_sdl(pass.Get(), imgui_data);
        wgpuRenderPassEncoderEnd(pass.Get());
    } else if (surface && texture) {
        // Outdated or lost: reconfigure at the next pump.
        window::push_user_event(1);
    }
    WGPUCommandBufferDescriptor cb_desc = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cb_desc));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(gpu::queue(), 1, &list);
    if (have)
        wgpuSurfacePresent(surface);
}

} // namespace prism::present

extern "C" void prism_set_live_aa(int32_t msaa, float ssaa, uint32_t fxaa) {
    prism::gfx::render_worker::sync();
    uint32_t samples = msaa > 1 ? 4 : 1;
    float factor = samples > 1 ? 1.0f : (std::isfinite(ssaa) && ssaa > 1.0f ? ssaa : 1.0f);
    prism::gpu::graphics_config().msaa_samples = samples;
    prism::config().msaa_samples = samples;
    prism::config().ssaa_factor = factor;
    (void)fxaa;
    prism::gpu::configure_surface(false);
}
