// GPU textures of the GX back end: one WebGPU texture with the views the back end needs,
// made from GX data (static), as an EFB copy target (dynamic) or as a conversion pass's
// target (render). Level uploads go to the frame's texture upload queue.
#pragma once

#include "graphics/frame/frame_buffers.h"
#include "graphics/gx_back/texture_formats.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace prism::gfx {

struct TextureRef {
    wgpu::Texture texture;
    wgpu::TextureView sampleView;
    wgpu::TextureView renderView; // level 0; none for static textures
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depthOrArrayLayers = 1;
    uint32_t format = WGPUTextureFormat_Undefined;
    uint32_t mipCount = 1;
    uint32_t gxFormat = GX_TF_NONE;
    bool hasArbitraryMips = false;
    bool isReplacement = false;
    bool hasGeneratedMips = false;
    std::vector<wgpu::TextureView> levelViews;
    // Unique for the run: keys what was made from this texture, which a new texture at
    // the same address must not match.
    uint64_t serial;

    TextureRef();
    TextureRef(const TextureRef&) = delete;
    TextureRef& operator=(const TextureRef&) = delete;
    // Level views last to first, then the render view, the sample view, the texture.
    ~TextureRef();
};
using TextureHandle = std::shared_ptr<TextureRef>;

// Bytes handed to a creator; a size of kSizeNotGiven is neither given nor checked.
struct TextureData {
    static constexpr uint64_t kSizeNotGiven = 0xFFFFFFFF;
    const void* data = nullptr;
    uint64_t size = kSizeNotGiven;
};

using TextureUploadFn = void (*)(const void* data, uint32_t bytes_per_row, uint32_t rows,
                                 TexelCopyTexture&& destination, const Extent3D& extent);

// What textures are made on: the device, what it supports, the window surface's colour
// format, and where level uploads go.
struct TextureDevice {
    WGPUDevice device = nullptr;
    TextureCaps caps;
    WGPUTextureFormat surface_format = WGPUTextureFormat_Undefined;
    TextureUploadFn upload = nullptr;
    // Added to static textures' usage: CopySrc for tools and tests that read them back.
    WGPUTextureUsage static_usage_extra = WGPUTextureUsage_None;
};

// The graphics device's, unless a test or tool chose another.
const TextureDevice& texture_device();
// The graphics device's: the frame pipeline's device and its upload queue.
TextureDevice default_texture_device();
void set_texture_device(const TextureDevice& device);
void reset_texture_device();

// From GX data: converted on the CPU, then every level
// uploaded. With `is_palette` the width is the entry count and the GX format the
// palette's texture format (3, 4 or 5). Empty when the data cannot be converted.
TextureHandle new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mip_count,
                                    uint32_t gx_format, TextureData data, bool is_palette,
                                    const char* label);
// In the surface's colour format; the GX format is only recorded.
TextureHandle new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t gx_format,
                                     const char* label, uint32_t mip_count);
// Conversion targets of at most this many texels cost a CPU adapter less written by a
// compute pass (whose fixed cost is lower) than by a render pass, larger ones more.
constexpr uint64_t kComputeTargetTexels = 128 * 128;
// In the GPU format of the GX format, for conversion passes to render into.
TextureHandle new_render_texture(uint32_t width, uint32_t height, uint32_t gx_format,
                                 const char* label, uint32_t mip_count);
// Converts new contents with the texture's own format and size and uploads every level.
void write_texture(TextureRef& texture, TextureData data);

} // namespace prism::gfx
