#include "tools/gxprobe/texture_readback.h"

namespace gxprobe {

std::vector<uint8_t> read_texture_level(WGPUDevice device, WGPUQueue queue,
                                        const prism::gfx::TextureRef& t, uint32_t level,
                                        const std::function<bool(WGPUFuture)>& wait) {
    using namespace prism::gfx;
    const FormatBlockInfo b = format_block_info(static_cast<WGPUTextureFormat>(t.format));
    const uint32_t across = (level_size(t.width, level) + b.blockWidth - 1) / b.blockWidth;
    const uint32_t rows = (level_size(t.height, level) + b.blockHeight - 1) / b.blockHeight;
    const uint32_t row = across * b.bytesPerBlock, pitch = (row + 255) & ~255u;
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = uint64_t{pitch} * rows;
    bd.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
    auto buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &bd));
    auto encoder = wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device, nullptr));
    WGPUTexelCopyTextureInfo src{t.texture.Get(), level, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferInfo dst{{0, pitch, rows}, buffer.Get()};
    WGPUExtent3D size{across * b.blockWidth, rows * b.blockHeight, 1};
    if (!b.compressed)
        size = {level_size(t.width, level), level_size(t.height, level), 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &src, &dst, &size);
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(queue, 1, &list);
    WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    std::vector<uint8_t> out;
    if (!wait(wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, bd.size, info)))
        return out;
    const auto* mapped =
        static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer.Get(), 0, bd.size));
    for (uint32_t y = 0; mapped && y < rows; ++y)
        out.insert(out.end(), mapped + size_t{y} * pitch, mapped + size_t{y} * pitch + row);
    wgpuBufferUnmap(buffer.Get());
    return out;
}

void write_upload_now(WGPUQueue queue, const void* data, uint32_t bytes_per_row, uint32_t rows,
                      const prism::gfx::TexelCopyTexture& destination,
                      const prism::gfx::Extent3D& extent) {
    WGPUTexelCopyTextureInfo dst{
        destination.texture.Get(), destination.mip_level, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferLayout layout{0, bytes_per_row, rows};
    WGPUExtent3D size{extent.width, extent.height, 1};
    wgpuQueueWriteTexture(queue, &dst, data, size_t{bytes_per_row} * rows, &layout, &size);
}

} // namespace gxprobe
