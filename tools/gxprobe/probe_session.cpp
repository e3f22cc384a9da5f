#include "tools/gxprobe/probe_session.h"

#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "tools/gxprobe/texture_readback.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace gxprobe {
namespace {
using namespace prism::gfx;

WGPUQueue g_upload_queue;

void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               TexelCopyTexture&& destination, const Extent3D& extent) {
    write_upload_now(g_upload_queue, data, bytes_per_row, rows, destination, extent);
}
} // namespace

ProbeSession::~ProbeSession() {
    stop();
}

bool ProbeSession::start(jbx_test::CpuAdapter adapter, const WGPUChainedStruct* device_chain) {
    // The static bind group reads two storage buffers in the vertex stage.
    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    const bool created = gpu.create(adapter, device_chain, &limits, true);
    if (!created) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return false;
    }
    g_upload_queue = gpu.queue.Get();
    set_texture_device({gpu.device.Get(), TextureCaps{}, WGPUTextureFormat_RGBA8Unorm, write_now,
                        WGPUTextureUsage_CopySrc});
    FrameDevice device;
    device.instance = gpu.instance;
    device.device = gpu.device;
    device.queue = gpu.queue;
    initialize_with(device);
    started_ = true;
    return true;
}

void ProbeSession::stop() {
    if (!started_)
        return;
    started_ = false;
    shutdown();
    reset_texture_device();
    gpu.flush();
}

wgpu::Texture ProbeSession::make_texture(uint32_t width, uint32_t height, WGPUTextureFormat format,
                                         WGPUTextureUsage usage, const std::vector<uint8_t>& bytes,
                                         uint32_t bytes_per_texel, uint32_t samples) {
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.size = {width, height, 1};
    d.format = format;
    d.usage = usage | (bytes.empty() ? WGPUTextureUsage_None : WGPUTextureUsage_CopyDst);
    d.sampleCount = samples;
    auto texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(gpu.device.Get(), &d));
    if (!bytes.empty()) {
        WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        dst.texture = texture.Get();
        WGPUTexelCopyBufferLayout layout{0, width * bytes_per_texel, height};
        const WGPUExtent3D size{width, height, 1};
        wgpuQueueWriteTexture(gpu.queue.Get(), &dst, bytes.data(), bytes.size(), &layout, &size);
    }
    return texture;
}

wgpu::TextureView ProbeSession::view_of(const wgpu::Texture& texture) {
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
}

TextureHandle ProbeSession::wrap(const wgpu::Texture& texture, uint32_t width, uint32_t height,
                                 WGPUTextureFormat format) {
    auto t = std::make_shared<TextureRef>();
    t->texture = texture;
    t->sampleView = view_of(texture);
    t->renderView = t->sampleView;
    t->width = width;
    t->height = height;
    t->format = format;
    return t;
}

RenderPass ProbeSession::copy_pass(const wgpu::Texture& source, uint32_t sw, uint32_t sh,
                                   uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t format,
                                   TextureHandle destination) {
    RenderPass pass;
    pass.label = "EFB";
    pass.sealed = pass.targets_efb = pass.copy_only = 1;
    pass.width = sw;
    pass.height = sh;
    pass.copy_source_texture = source;
    pass.color_view = pass.copy_source_view = view_of(source);
    const tex_copy_conv::UVTransform xf{{float(x) / float(sw), float(y) / float(sh)},
                                        {float(w) / float(sw), float(h) / float(sh)}};
    write_uniform(0, &xf, sizeof xf);
    PendingEfbCopy& copy = pass.pending_copy;
    copy.destination = std::move(destination);
    copy.format = format;
    copy.x = x;
    copy.y = y;
    copy.width = w;
    copy.height = h;
    copy.uv_range = Range(0, sizeof xf);
    return pass;
}

void ProbeSession::write_uniform(uint32_t offset, const void* data, size_t size) {
    wgpuQueueWriteBuffer(gpu.queue.Get(), frame_resources().uniform.Get(), offset, data, size);
}

void ProbeSession::record(const std::function<void(WGPUCommandEncoder)>& fn, bool on_worker) {
    auto body = [this, &fn] {
        auto encoder = wgpu::CommandEncoder::Acquire(
            wgpuDeviceCreateCommandEncoder(gpu.device.Get(), nullptr));
        fn(encoder.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
    };
    if (on_worker) {
        render_worker::enqueue(body);
        render_worker::sync();
    } else {
        body();
    }
    WGPUQueueWorkDoneCallbackInfo info = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    gpu.wait(wgpuQueueOnSubmittedWorkDone(gpu.queue.Get(), info));
}

void ProbeSession::process_events() {
    render_worker::enqueue([this] { gpu.flush(); });
    render_worker::sync();
}

bool ProbeSession::map_depth_peeks() {
    render_worker::enqueue([] { depth_peek::map_pending(); });
    render_worker::sync();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!depth_peek::read(0, 0)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        process_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<uint8_t> ProbeSession::read_levels(const TextureRef& texture) {
    std::vector<uint8_t> out;
    for (uint32_t level = 0; level < texture.mipCount; ++level) {
        const std::vector<uint8_t> bytes =
            read_texture_level(gpu.device.Get(), gpu.queue.Get(), texture, level,
                               [this](WGPUFuture f) { return gpu.wait(f); });
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

bool ProbeSession::report_errors() {
    gpu.flush();
    for (const std::string& e : gpu.errors)
        fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
    return gpu.errors.empty();
}

} // namespace gxprobe
