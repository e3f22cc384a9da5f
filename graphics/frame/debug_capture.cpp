#include "graphics/frame/debug_capture.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/efb_copies.h"
#include "graphics/gx_back/image_files.h"

#include <cstring>
#include <functional>

namespace prism::gfx {
namespace {

constexpr uint64_t kMapTimeoutNs = 5'000'000'000;

// Runs a readback on the render worker and waits for it. The worker holds the device's
// context for it, which the calling thread lets go of first.
void read_on_worker(const std::function<void()>& work) {
    render_worker::enqueue([&] {
        DeviceContextScope context;
        work();
    });
    wait_worker_idle();
}

} // namespace

int32_t capture_format_code(WGPUTextureFormat format) {
    switch (format) {
    case WGPUTextureFormat_RGBA8Unorm:
        return 1;
    case WGPUTextureFormat_RGBA8UnormSrgb:
        return 2;
    case WGPUTextureFormat_BGRA8Unorm:
        return 3;
    case WGPUTextureFormat_BGRA8UnormSrgb:
        return 4;
    default:
        return 0;
    }
}

Readback read_texture(WGPUTexture texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const char* label) {
    Readback out;
    const FrameDevice& d = frame_device();
    const uint64_t pitch = (uint64_t{width} * 4 + 255) & ~uint64_t{255};
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.label = {label, strlen(label)};
    bd.size = pitch * height;
    bd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    auto buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(d.device.Get(), &bd));
    if (!buffer)
        return out;
    WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
    auto encoder =
        wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(d.device.Get(), &ed));
    WGPUTexelCopyTextureInfo src = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    src.texture = texture;
    src.origin = {x, y, 0};
    WGPUTexelCopyBufferInfo dst = WGPU_TEXEL_COPY_BUFFER_INFO_INIT;
    dst.buffer = buffer.Get();
    dst.layout.bytesPerRow = static_cast<uint32_t>(pitch);
    dst.layout.rowsPerImage = height;
    const WGPUExtent3D extent{width, height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &src, &dst, &extent);
    WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(d.queue.Get(), 1, &list);

    WGPUMapAsyncStatus status = WGPUMapAsyncStatus_Error;
    WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus s, WGPUStringView, void* u1, void*) {
        *static_cast<WGPUMapAsyncStatus*>(u1) = s;
    };
    info.userdata1 = &status;
    WGPUFutureWaitInfo wait = WGPU_FUTURE_WAIT_INFO_INIT;
    wait.future = wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, bd.size, info);
    const WGPUWaitStatus waited = wgpuInstanceWaitAny(d.instance.Get(), 1, &wait, kMapTimeoutNs);
    if (waited != WGPUWaitStatus_Success || status != WGPUMapAsyncStatus_Success)
        return out;
    const auto* mapped =
        static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer.Get(), 0, bd.size));
    if (mapped) {
        out.bytes.assign(mapped, mapped + bd.size);
        out.pitch = static_cast<uint32_t>(pitch);
    }
    wgpuBufferUnmap(buffer.Get());
    return out;
}

std::vector<uint8_t> red_bytes(const Readback& readback, uint32_t width, uint32_t height) {
    std::vector<uint8_t> grey;
    if (readback.bytes.size() < uint64_t{readback.pitch} * height)
        return grey;
    grey.reserve(uint64_t{width} * height);
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t col = 0; col < width; ++col)
            grey.push_back(readback.bytes[uint64_t{row} * readback.pitch + uint64_t{col} * 4]);
    return grey;
}

} // namespace prism::gfx

extern "C" int32_t prism_gx_debug_dump_copy_png(uint64_t destination_address, const char* path) {
    using namespace prism;
    const gx::ResolvedCopy copy = gx::find_resolved_copy(destination_address);
    if (!copy.texture || copy.width == 0 || copy.height == 0 || !path)
        return 0;
    int32_t result = 0;
    gfx::read_on_worker([&] {
        const gfx::Readback back = gfx::read_texture(copy.texture.Get(), 0, 0, copy.width,
                                                     copy.height, "Shadow Dump Readback Buffer");
        if (back.bytes.empty())
            return;
        const std::vector<uint8_t> grey = gfx::red_bytes(back, copy.width, copy.height);
        result = gfx::write_png_gray8(path, grey.data(), copy.width, copy.height) ? 1 : 0;
    });
    return result;
}

extern "C" uint32_t prism_gx_debug_capture_present_frame(
    uint8_t* destination, uint32_t capacity, uint32_t x, uint32_t y, uint32_t width,
    uint32_t height, uint32_t* frame_width, uint32_t* frame_height, uint32_t* captured_width,
    uint32_t* captured_height, int32_t* format) {
    using namespace prism;
    uint32_t result = 0;
    gfx::read_on_worker([&] {
        const gpu::RenderTexture& source = gpu::present_source();
        const uint32_t w = source.width, h = source.height;
        if (!source.texture || w == 0 || h == 0 || x >= w || y >= h)
            return;
        const uint32_t cw = width != 0 && width <= w - x ? width : w - x;
        const uint32_t ch = height != 0 && height <= h - y ? height : h - y;
        const int32_t code = gfx::capture_format_code(source.format);
        if (code == 0)
            return;
        if (frame_width)
            *frame_width = w;
        if (frame_height)
            *frame_height = h;
        if (captured_width)
            *captured_width = cw;
        if (captured_height)
            *captured_height = ch;
        if (format)
            *format = code;
        const uint64_t needed = uint64_t{cw} * ch * 4;
        result = needed > UINT32_MAX ? 0 : static_cast<uint32_t>(needed);
        if (!destination || capacity < needed || result == 0)
            return;
        const gfx::Readback back =
            gfx::read_texture(source.texture.Get(), x, y, cw, ch, "Frame Dump Readback Buffer");
        if (back.bytes.empty()) {
            result = 0;
            return;
        }
        for (uint32_t row = 0; row < ch; ++row)
            memcpy(destination + uint64_t{row} * cw * 4,
                   back.bytes.data() + uint64_t{row} * back.pitch, uint64_t{cw} * 4);
    });
    return result;
}
