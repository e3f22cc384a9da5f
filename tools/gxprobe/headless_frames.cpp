#include "tools/gxprobe/headless_frames.h"

#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/render_worker.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/gpu/gpu.h"

namespace gxprobe {
namespace {
wgpu::Texture make_target(WGPUDevice device, uint32_t w, uint32_t h, WGPUTextureFormat format,
                          WGPUTextureUsage usage) {
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.size = {w, h, 1};
    d.format = format;
    d.usage = usage;
    return wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &d));
}

bool all_staging_mapped() {
    for (uint32_t i = 0; i < prism::gfx::kStagingBufferCount; ++i)
        if (prism::gfx::staging::map_state(i) != prism::gfx::MAP_MAPPED)
            return false;
    return true;
}

wgpu::TextureView view_of(const wgpu::Texture& t) {
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(t.Get(), nullptr));
}
} // namespace

bool HeadlessFrames::start(jbx_test::CpuAdapter adapter, uint32_t width, uint32_t height) {
    namespace gfx = prism::gfx;
    jbx_test::select_cpu_adapter(adapter);
    // The static bind group reads two storage buffers in the vertex stage.
    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    if (!gpu.create(adapter, nullptr, &limits))
        return false;
    // Sampled as the program's targets are: EFB copies convert from them.
    color_ = make_target(gpu.device.Get(), width, height, WGPUTextureFormat_RGBA8Unorm,
                         WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc |
                             WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    depth_ = make_target(gpu.device.Get(), width, height, WGPUTextureFormat_Depth32Float,
                         WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding);
    gfx::FrameDevice device;
    device.instance = gpu.instance;
    device.device = gpu.device;
    device.queue = gpu.queue;
    device.targets.color_texture = color_;
    device.targets.color_view = view_of(color_);
    device.targets.depth_view = view_of(depth_);
    device.targets.width = width;
    device.targets.height = height;
    if (adapter == jbx_test::CpuAdapter::OpenGLES) {
        // One thread at a time holds the context: the worker and this one take turns.
        device.release_context = prism::gpu::release_egl_context;
        device.acquire_context = prism::gpu::acquire_egl_context;
    }
    gfx::initialize_with(device);
    gfx::release_device_context();
    gfx::recording().window.fb_width = static_cast<int32_t>(width);
    gfx::recording().window.fb_height = static_cast<int32_t>(height);
    started_ = true;
    return true;
}

void HeadlessFrames::frame(const std::function<void()>& record) {
    namespace gfx = prism::gfx;
    if (!gfx::begin_frame())
        return;
    if (record) {
        // The worker lets go of the context between operations: record while it is idle.
        gfx::wait_worker_idle();
        record();
    }
    gfx::finish();
    gfx::end_frame({});
    gfx::wait_worker_idle();
}

void HeadlessFrames::stop() {
    if (!started_)
        return;
    started_ = false;
    // Staging buffers still being mapped would be aborted by the stop.
    for (int i = 0; i < 5000 && !all_staging_mapped(); ++i) {
        const uint64_t epoch = prism::gfx::render_worker::progress_epoch();
        prism::gfx::process_instance_events();
        prism::gfx::render_worker::wait_progress(epoch, 1'000'000);
    }
    // This thread keeps the context from here on.
    prism::gfx::acquire_device_context();
    prism::gfx::shutdown();
    prism::gfx::recording().window = {};
    gpu.flush();
}

} // namespace gxprobe
