// The frame pipeline started on a headless SwiftShader device over small EFB targets,
// with whole frames recorded and the targets read back.
#pragma once

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/log.h"
#include "tests/graphics/cpu_adapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace jbx_test {

inline wgpu::Texture make_texture(WGPUDevice device, uint32_t w, uint32_t h,
                                  WGPUTextureFormat format, WGPUTextureUsage usage,
                                  uint32_t samples = 1) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {w, h, 1};
    td.format = format;
    td.usage = usage;
    td.sampleCount = samples;
    return wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
}

inline wgpu::TextureView view_of(const wgpu::Texture& t) {
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(t.Get(), nullptr));
}

// The layer's log as "<module> <message>" lines.
struct FrameLog {
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void capture(uint32_t, const char* module, const char* message, size_t length) {
        std::lock_guard lock(mutex());
        lines().push_back(std::string(module) + " " + std::string(message, length));
    }
    static bool has(const std::string& line) {
        std::lock_guard lock(mutex());
        for (const std::string& l : lines())
            if (l == line)
                return true;
        return false;
    }
    static size_t count(const std::string& line) {
        std::lock_guard lock(mutex());
        size_t n = 0;
        for (const std::string& l : lines())
            n += l == line;
        return n;
    }
    static void clear() {
        std::lock_guard lock(mutex());
        lines().clear();
    }
};

class FrameGpu : public ::testing::Test {
  protected:
    static constexpr uint32_t kWidth = 64, kHeight = 48;

    // The EFB's sample count; 4 adds a multisampled colour target resolved into `color`.
    virtual uint32_t samples() const { return 1; }
    // The device asks for the core feature set (depth conversions and snapshots).
    virtual bool core_features() const { return false; }

    void SetUp() override {
        FrameLog::clear();
        prism::set_log_callback(FrameLog::capture);
        select_cpu_adapter(CpuAdapter::Vulkan);
        // The static bind group reads two storage buffers in the vertex stage.
        WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
        compat.maxStorageBuffersInVertexStage = 2;
        WGPULimits limits = WGPU_LIMITS_INIT;
        limits.nextInChain = &compat.chain;
        ASSERT_TRUE(gpu.create(CpuAdapter::Vulkan, nullptr, &limits, core_features()))
            << "no device";
        prism::gfx::FrameDevice device;
        device.instance = gpu.instance;
        device.device = gpu.device;
        device.queue = gpu.queue;
        device.backend_type = WGPUBackendType_Vulkan;
        const WGPUTextureUsage usage = WGPUTextureUsage_RenderAttachment |
                                       WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                                       WGPUTextureUsage_TextureBinding;
        color =
            make_texture(gpu.device.Get(), kWidth, kHeight, WGPUTextureFormat_RGBA8Unorm, usage);
        depth = make_texture(gpu.device.Get(), kWidth, kHeight, WGPUTextureFormat_Depth32Float,
                             WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding,
                             samples());
        if (samples() > 1) {
            msaa = make_texture(gpu.device.Get(), kWidth, kHeight, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_RenderAttachment, samples());
            device.targets.color_texture = msaa;
            device.targets.color_view = view_of(msaa);
            device.targets.resolve_texture = color;
            device.targets.resolve_view = view_of(color);
        } else {
            device.targets.color_texture = color;
            device.targets.color_view = view_of(color);
        }
        device.targets.depth_view = view_of(depth);
        device.targets.width = kWidth;
        device.targets.height = kHeight;
        device.targets.msaa_samples = samples();
        prism::gfx::initialize_with(device);
        prism::gfx::recording().window.fb_width = kWidth;
        prism::gfx::recording().window.fb_height = kHeight;
        saved_state = prism::gx::draw_state;
    }
    void TearDown() override {
        prism::gfx::shutdown();
        prism::gx::draw_state = saved_state;
        prism::gfx::recording().window = {};
        gpu.flush();
        prism::set_log_callback(nullptr);
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
    }

    // One whole frame; `record` runs between begin_frame and finish.
    void frame(const std::function<void()>& record = {},
               std::function<void(wgpu::CommandEncoder&)> present = {}) {
        ASSERT_TRUE(prism::gfx::begin_frame());
        if (record)
            record();
        prism::gfx::finish();
        prism::gfx::end_frame(std::move(present));
    }

    // The texture's RGBA bytes, read back once the worker has run everything queued.
    std::vector<uint8_t> read_back(const wgpu::Texture& texture, uint32_t w, uint32_t h) {
        prism::gfx::render_worker::sync();
        const uint32_t pitch = (w * 4 + 255) & ~255u;
        WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
        bd.size = uint64_t{pitch} * h;
        bd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
        auto buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(gpu.device.Get(), &bd));
        WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
        auto encoder =
            wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(gpu.device.Get(), &ed));
        WGPUTexelCopyTextureInfo src = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        src.texture = texture.Get();
        WGPUTexelCopyBufferInfo dst = WGPU_TEXEL_COPY_BUFFER_INFO_INIT;
        dst.buffer = buffer.Get();
        dst.layout.bytesPerRow = pitch;
        dst.layout.rowsPerImage = h;
        const WGPUExtent3D extent{w, h, 1};
        wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &src, &dst, &extent);
        WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
        auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
        WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
        info.mode = WGPUCallbackMode_WaitAnyOnly;
        info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
        EXPECT_TRUE(gpu.wait(wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, bd.size, info)));
        const auto* mapped =
            static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer.Get(), 0, bd.size));
        std::vector<uint8_t> out;
        for (uint32_t y = 0; mapped && y < h; ++y)
            out.insert(out.end(), mapped + y * pitch, mapped + y * pitch + w * 4);
        wgpuBufferUnmap(buffer.Get());
        return out;
    }
    // One RGBA pixel of a read-back picture of width kWidth.
    static std::vector<uint8_t> pixel(const std::vector<uint8_t>& p, uint32_t x, uint32_t y,
                                      uint32_t width = kWidth) {
        const size_t i = (size_t{y} * width + x) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    // A bind group of the texture layout over one view, as draws request them.
    static uint64_t request_group(const wgpu::BindGroupLayout& layout,
                                  const wgpu::TextureView& view, const char* label = "") {
        WGPUBindGroupEntry be = WGPU_BIND_GROUP_ENTRY_INIT;
        be.binding = 0;
        be.textureView = view.Get();
        WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
        bd.layout = layout.Get();
        bd.entryCount = 1;
        bd.entries = &be;
        bd.label = {label, strlen(label)};
        return prism::gfx::get_bind_group_id(bd);
    }

    // One float 2D texture for the fragment stage.
    wgpu::BindGroupLayout texture_layout() {
        WGPUBindGroupLayoutEntry entry = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
        entry.binding = 0;
        entry.visibility = WGPUShaderStage_Fragment;
        entry.texture.sampleType = WGPUTextureSampleType_Float;
        entry.texture.viewDimension = WGPUTextureViewDimension_2D;
        WGPUBindGroupLayoutDescriptor ld = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
        ld.entryCount = 1;
        ld.entries = &entry;
        return wgpu::BindGroupLayout::Acquire(
            wgpuDeviceCreateBindGroupLayout(gpu.device.Get(), &ld));
    }

    HeadlessDevice gpu;
    wgpu::Texture color, depth, msaa;
    prism::gx::DrawState saved_state;
};

} // namespace jbx_test
