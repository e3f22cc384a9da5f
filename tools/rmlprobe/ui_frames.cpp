#include "tools/rmlprobe/ui_frames.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/gx_back/draw_state.h"
#include "tools/gxprobe/texture_readback.h"

namespace rmlprobe {

bool UiFrames::start(jbx_test::CpuAdapter adapter, uint32_t width, uint32_t height,
                     WGPUTextureFormat format) {
    if (!frames.start(adapter, width, height))
        return false;
    prism::gfx::DeviceContextScope context;
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.label = {"UI target", WGPU_STRLEN};
    d.size = {width, height, 1};
    d.format = format;
    d.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding |
              WGPUTextureUsage_CopySrc;
    target.texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(frames.gpu.device.Get(), &d));
    target.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(target.texture.Get(), nullptr));
    target.width = width;
    target.height = height;
    target.format = format;
    present_.texture = frames.color();
    present_.view =
        wgpu::TextureView::Acquire(wgpuTextureCreateView(frames.color().Get(), nullptr));
    present_.width = width;
    present_.height = height;
    present_.format = WGPUTextureFormat_RGBA8Unorm;
    renderer_ = std::make_unique<prism::rmlui::WebGPURenderInterface>();
    renderer_->set_color_format(format);
    renderer_->set_context_size(static_cast<int32_t>(width), static_cast<int32_t>(height));
    return true;
}

std::vector<std::string> UiFrames::frame(const std::function<void()>& record,
                                         std::optional<std::array<uint8_t, 3>> backdrop) {
    namespace gfx = prism::gfx;
    const float saved[4] = {prism::gx::draw_state.clear_color[0],
                            prism::gx::draw_state.clear_color[1],
                            prism::gx::draw_state.clear_color[2],
                            prism::gx::draw_state.clear_color[3]};
    // The game picture is the EFB, cleared to the backdrop by the frame's first pass.
    if (backdrop)
        for (int i = 0; i < 3; ++i)
            prism::gx::draw_state.clear_color[i] = (*backdrop)[i] / 255.0f;
    prism::gx::draw_state.clear_color[3] = 1;
    std::vector<std::string> labels;
    frames.frame([&] {
        const size_t first = gfx::recording().packet ? gfx::recording().packet->passes.size() : 0;
        renderer_->begin_frame(target, present_, backdrop.has_value());
        if (record)
            record();
        drew = renderer_->end_frame();
        if (const gfx::FramePacket* packet = gfx::recording().packet)
            for (size_t i = first; i < packet->passes.size(); ++i)
                labels.push_back(packet->passes[i].label);
    });
    for (int i = 0; i < 4; ++i)
        prism::gx::draw_state.clear_color[i] = saved[i];
    return labels;
}

std::vector<uint8_t> UiFrames::read_target() {
    prism::gfx::DeviceContextScope context;
    prism::gfx::TextureRef ref;
    ref.texture = target.texture;
    ref.width = target.width;
    ref.height = target.height;
    ref.format = target.format;
    return gxprobe::read_texture_level(frames.gpu.device.Get(), frames.gpu.queue.Get(), ref, 0,
                                       [&](WGPUFuture f) { return frames.gpu.wait(f); });
}

void UiFrames::stop() {
    if (renderer_) {
        prism::gfx::DeviceContextScope context;
        renderer_.reset();
        target = {};
        present_ = {};
    }
    frames.stop();
}

} // namespace rmlprobe
