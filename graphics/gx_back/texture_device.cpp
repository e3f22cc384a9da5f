// The texture objects' device: the one the frame pipeline records with, what it
// supports, the window surface's colour format, and the frame's texture upload queue.
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/texture_convert.h"
#include "graphics/gx_back/texture_objects.h"

namespace prism::gfx {
namespace {
// The format EFB copies are made in: the surface's, which the EFB colour targets share;
// on a device without a window (tests, tools) the targets' own.
WGPUTextureFormat surface_format(const FrameDevice& frame) {
    if (gpu::device() && gpu::graphics_config().surface.format != WGPUTextureFormat_Undefined)
        return gpu::graphics_config().surface.format;
    const EfbTargets targets = frame.current_targets ? frame.current_targets() : frame.targets;
    if (targets.color_texture)
        return wgpuTextureGetFormat(targets.color_texture.Get());
    return WGPUTextureFormat_BGRA8Unorm;
}
} // namespace

TextureDevice default_texture_device() {
    const FrameDevice& frame = frame_device();
    TextureDevice d;
    d.device = frame.device ? frame.device.Get() : gpu::device();
    d.caps.bc = d.device && d.device == gpu::device() && gpu::bc_textures_supported();
    d.caps.astc = d.device && d.device == gpu::device() && gpu::astc_textures_supported();
    // Views are never swizzled (this Dawn has no component swizzles): the one- and
    // two-channel linear formats always take the CPU expansion.
    d.caps.swizzle = false;
    if (d.device && d.device == gpu::device() && gpu::max_texture_dimension_2d())
        d.caps.max_dimension = gpu::max_texture_dimension_2d();
    d.surface_format = surface_format(frame);
    d.upload = queue_texture_upload;
    return d;
}

ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height,
                                 uint32_t mip_count, std::span<const uint8_t> data) {
    return convert_texture(texture_device().caps, format, width, height, mip_count, data);
}

ConvertedTexture convert_texture_with_tlut(uint32_t format, uint32_t width, uint32_t height,
                                           uint32_t mip_count, std::span<const uint8_t> data,
                                           uint32_t tlut_format, uint16_t entries,
                                           std::span<const uint8_t> tlut) {
    return convert_texture_with_tlut(texture_device().caps, format, width, height, mip_count, data,
                                     tlut_format, entries, tlut);
}

} // namespace prism::gfx
