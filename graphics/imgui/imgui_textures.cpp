#include "graphics/imgui/imgui_textures.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/render_worker.h"

#include <cstring>
#include <functional>

namespace prism::imgui {
namespace {

WGPUStringView text(const char* s) {
    return {s, std::strlen(s)};
}

// Records the one buffer-to-texture copy and submits it; the buffer goes with the task.
void enqueue_texture_upload(wgpu::Buffer staging, wgpu::Texture texture, uint32_t bytes_per_row,
                            uint32_t width, uint32_t height) {
    gfx::render_worker::enqueue([staging = std::move(staging), texture = std::move(texture),
                                 bytes_per_row, width, height] {
        gfx::DeviceContextScope context;
        WGPUDevice device = gfx::frame_device().device.Get();
        WGPUQueue queue = gfx::frame_device().queue.Get();
        if (!device || !queue)
            return;
        WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
        ed.label = text("imgui texture upload encoder");
        auto encoder = wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device, &ed));
        WGPUTexelCopyBufferInfo source = WGPU_TEXEL_COPY_BUFFER_INFO_INIT;
        source.buffer = staging.Get();
        source.layout.offset = 0;
        source.layout.bytesPerRow = bytes_per_row;
        source.layout.rowsPerImage = height;
        WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        destination.texture = texture.Get();
        destination.mipLevel = 0;
        destination.origin = {0, 0, 0};
        destination.aspect = WGPUTextureAspect_All;
        const WGPUExtent3D extent{width, height, 1};
        wgpuCommandEncoderCopyBufferToTexture(encoder.Get(), &source, &destination, &extent);
        WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
        cd.label = text("imgui texture upload command buffer");
        auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(queue, 1, &list);
    });
}

} // namespace

void run_on_worker(const std::function<void()>& fn) {
    gfx::render_worker::enqueue(fn);
    gfx::render_worker::sync();
}

void release_on_worker(std::function<void()> release) {
    run_on_worker([&release] {
        gfx::DeviceContextScope context;
        release();
    });
}

UploadedTexture upload_texture(WGPUDevice device, uint32_t width, uint32_t height,
                               const uint8_t* pixels, const char* label, const char* view_label) {
    UploadedTexture out;
    if (!device || width == 0 || height == 0 || !pixels)
        return out;
    // Made on the worker: under OpenGL ES the device's context is current on one thread at
    // a time, and the worker may be using it now.
    run_on_worker([&] {
        gfx::DeviceContextScope context;
        WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
        td.label = text(label);
        td.dimension = WGPUTextureDimension_2D;
        td.size = {width, height, 1};
        td.format = WGPUTextureFormat_RGBA8Unorm;
        td.mipLevelCount = 1;
        td.sampleCount = 1;
        td.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
        out.texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
        WGPUTextureViewDescriptor vd = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
        vd.label = text(view_label);
        vd.format = WGPUTextureFormat_RGBA8Unorm;
        vd.dimension = WGPUTextureViewDimension_2D;
        vd.baseMipLevel = 0;
        vd.mipLevelCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED;
        vd.baseArrayLayer = 0;
        vd.arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
        out.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(out.texture.Get(), &vd));

        const uint64_t row = uint64_t{width} * 4;
        out.bytes_per_row = static_cast<uint32_t>((row + 255) & ~uint64_t{255});
        WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
        bd.label = text("imgui texture upload buffer");
        bd.usage = WGPUBufferUsage_CopySrc;
        bd.size = uint64_t{out.bytes_per_row} * height;
        bd.mappedAtCreation = true;
        auto staging = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &bd));
        if (auto* mapped =
                static_cast<uint8_t*>(wgpuBufferGetMappedRange(staging.Get(), 0, bd.size))) {
            for (uint32_t y = 0; y < height; ++y)
                std::memcpy(mapped + uint64_t{y} * out.bytes_per_row, pixels + y * row, row);
        }
        wgpuBufferUnmap(staging.Get());
        out.staging_size = wgpuBufferGetSize(staging.Get());
        enqueue_texture_upload(std::move(staging), out.texture, out.bytes_per_row, width, height);
    });
    return out;
}

} // namespace prism::imgui
