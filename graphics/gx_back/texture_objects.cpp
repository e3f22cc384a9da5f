#include "graphics/gx_back/texture_objects.h"

#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/texture_convert.h"
#include "graphics/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>

namespace prism::gfx {

namespace {
constexpr LogModule Log("prism::gfx");

struct DeviceChoice {
    bool chosen = false;
    TextureDevice device;
};
DeviceChoice& choice() {
    static DeviceChoice c;
    return c;
}

WGPUStringView text(const std::string& s) {
    return WGPUStringView{s.data(), s.size()};
}

wgpu::Texture create_texture(const TextureDevice& dev, uint32_t width, uint32_t height,
                             uint32_t mips, WGPUTextureFormat format, WGPUTextureUsage usage,
                             const std::string& label) {
    if (!dev.device)
        return nullptr;
    DeviceContextScope context;
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.label = text(label);
    d.usage = usage;
    d.dimension = WGPUTextureDimension_2D;
    d.size = {width, height, 1};
    d.format = format;
    d.mipLevelCount = mips;
    d.sampleCount = 1;
    return wgpu::Texture::Acquire(wgpuDeviceCreateTexture(dev.device, &d));
}

wgpu::TextureView create_view(const wgpu::Texture& texture, WGPUTextureFormat format, uint32_t base,
                              uint32_t levels, const std::string& label) {
    if (!texture)
        return nullptr;
    const std::string name = fmt::format("{} view", label);
    DeviceContextScope context;
    WGPUTextureViewDescriptor d = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
    d.label = text(name);
    d.format = format;
    d.dimension = WGPUTextureViewDimension_2D;
    d.baseMipLevel = base;
    d.mipLevelCount = levels;
    d.baseArrayLayer = 0;
    d.arrayLayerCount = 1;
    d.aspect = WGPUTextureAspect_All;
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), &d));
}

// Hands every level to the upload queue; answers the bytes consumed.
uint64_t upload_levels(const TextureDevice& dev, const TextureRef& t, const uint8_t* bytes) {
    const FormatBlockInfo b = format_block_info(static_cast<WGPUTextureFormat>(t.format));
    uint64_t offset = 0;
    for (uint32_t i = 0; i < t.mipCount; ++i) {
        const uint32_t across = (level_size(t.width, i) + b.blockWidth - 1) / b.blockWidth;
        const uint32_t rows = (level_size(t.height, i) + b.blockHeight - 1) / b.blockHeight;
        const uint32_t bytes_per_row = across * b.bytesPerBlock;
        if (dev.upload && t.texture) {
            TexelCopyTexture destination{t.texture, i, {}, WGPUTextureAspect_All};
            dev.upload(bytes + offset, bytes_per_row, rows, std::move(destination),
                       Extent3D{across * b.blockWidth, rows * b.blockHeight, 1});
        }
        offset += uint64_t{rows} * bytes_per_row;
    }
    return offset;
}

// The source bytes a creator may read: what the caller gave, or for a size not given,
// what the format's levels take.
std::span<const uint8_t> source_of(TextureData data, uint64_t need) {
    const uint64_t size = data.size == TextureData::kSizeNotGiven ? need : data.size;
    return {static_cast<const uint8_t*>(data.data), data.data ? size : 0};
}
} // namespace

TextureRef::TextureRef() {
    static std::atomic<uint64_t> next{1};
    serial = next.fetch_add(1, std::memory_order_relaxed);
}

TextureRef::~TextureRef() {
    // The last reference may go on any thread, while another one works with the device.
    DeviceContextScope context;
    while (!levelViews.empty())
        levelViews.pop_back();
    renderView = nullptr;
    sampleView = nullptr;
    texture = nullptr;
}

const TextureDevice& texture_device() {
    DeviceChoice& c = choice();
    // Read again each time: the device and its targets come and go with the layer.
    if (!c.chosen)
        c.device = default_texture_device();
    return c.device;
}

void set_texture_device(const TextureDevice& device) {
    choice() = DeviceChoice{true, device};
}

void reset_texture_device() {
    choice() = DeviceChoice{};
}

TextureHandle new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mip_count,
                                    uint32_t gx_format, TextureData data, bool is_palette,
                                    const char* label) {
    const TextureDevice& dev = texture_device();
    const std::string name = label ? label : "";
    if (is_palette)
        height = mip_count = 1;
    if (width == 0 || height == 0)
        return nullptr;
    mip_count = std::clamp(mip_count, 1u, max_mip_count(width, height));

    // Converted first: the conversion decides the format (BC1 off the block grid becomes
    // RGBA8) and refuses sizes and sources that do not fit.
    ConvertedTexture converted;
    const uint8_t* bytes = static_cast<const uint8_t*>(data.data);
    uint64_t given = data.size;
    WGPUTextureFormat format = gpu_format(gx_format, dev.caps);
    if (gx_format != GX_TF_NONE) {
        converted = is_palette
                        ? convert_tlut(gx_format, width, source_of(data, uint64_t{width} * 2))
                        : convert_texture(dev.caps, gx_format, width, height, mip_count,
                                          source_of(data, texture_source_size(gx_format, width,
                                                                              height, mip_count)));
        if (converted.failed())
            return nullptr;
        format = static_cast<WGPUTextureFormat>(converted.format);
        if (!converted.data.empty()) {
            bytes = converted.data.data();
            given = converted.data.size();
        }
    }
    const uint64_t need = texture_upload_size(format, width, height, mip_count);
    if (given != TextureData::kSizeNotGiven && given < need) {
        Log.warn("new_static_texture_2d[{}]: texture needs {} bytes, but given {} bytes", name,
                 need, given);
        return nullptr;
    }

    auto t = std::make_shared<TextureRef>();
    t->texture = create_texture(
        dev, width, height, mip_count, format,
        WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding | dev.static_usage_extra, name);
    t->sampleView = create_view(t->texture, format, 0, mip_count, name);
    t->width = width;
    t->height = height;
    t->format = format;
    t->mipCount = mip_count;
    t->gxFormat = gx_format;
    t->hasArbitraryMips = converted.hasArbitraryMips;
    const uint64_t consumed = upload_levels(dev, *t, bytes);
    if (given != TextureData::kSizeNotGiven && given > consumed)
        Log.warn("new_static_texture_2d[{}]: texture used {} bytes, but given {} bytes", name,
                 consumed, given);
    return t;
}

namespace {
TextureHandle new_target(uint32_t width, uint32_t height, uint32_t gx_format, const char* label,
                         uint32_t mip_count, WGPUTextureFormat format, WGPUTextureUsage usage) {
    const TextureDevice& dev = texture_device();
    const std::string name = label ? label : "";
    mip_count = std::max(mip_count, 1u);
    auto t = std::make_shared<TextureRef>();
    t->texture = create_texture(dev, width, height, mip_count, format, usage, name);
    t->renderView = create_view(t->texture, format, 0, 1, name);
    t->sampleView =
        mip_count >= 2 ? create_view(t->texture, format, 0, mip_count, name) : t->renderView;
    t->width = width;
    t->height = height;
    t->format = format;
    t->mipCount = mip_count;
    t->gxFormat = gx_format;
    return t;
}
} // namespace

TextureHandle new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t gx_format,
                                     const char* label, uint32_t mip_count) {
    return new_target(width, height, gx_format, label, mip_count, texture_device().surface_format,
                      WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                          WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment);
}

TextureHandle new_render_texture(uint32_t width, uint32_t height, uint32_t gx_format,
                                 const char* label, uint32_t mip_count) {
    const TextureDevice& dev = texture_device();
    const WGPUTextureFormat format = gpu_format(gx_format, dev.caps);
    // Small RGBA8 targets and mip chains are written by compute passes on core devices.
    const bool small = uint64_t{width} * height <= kComputeTargetTexels;
    const bool storage = (mip_count >= 2 || small) && format == WGPUTextureFormat_RGBA8Unorm &&
                         dev.device &&
                         wgpuDeviceHasFeature(dev.device, WGPUFeatureName_CoreFeaturesAndLimits);
    return new_target(width, height, gx_format, label, mip_count, format,
                      WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                          WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment |
                          (storage ? WGPUTextureUsage_StorageBinding : WGPUTextureUsage_None));
}

void write_texture(TextureRef& t, TextureData data) {
    const TextureDevice& dev = texture_device();
    ConvertedTexture converted;
    const uint8_t* bytes = static_cast<const uint8_t*>(data.data);
    uint64_t given = data.size;
    if (t.gxFormat != GX_TF_NONE) {
        converted = convert_texture(
            dev.caps, t.gxFormat, t.width, t.height, t.mipCount,
            source_of(data, texture_source_size(t.gxFormat, t.width, t.height, t.mipCount)));
        // Contents in another layout than the texture was made for are not written.
        if (converted.failed() || converted.format != t.format)
            return;
        t.hasArbitraryMips = converted.hasArbitraryMips;
        if (!converted.data.empty()) {
            bytes = converted.data.data();
            given = converted.data.size();
        }
    }
    const uint64_t need = texture_upload_size(static_cast<WGPUTextureFormat>(t.format), t.width,
                                              t.height, t.mipCount);
    if (given != TextureData::kSizeNotGiven && given < need) {
        Log.warn("write_texture: texture needs {} bytes, but given {} bytes", need, given);
        return;
    }
    const uint64_t consumed = upload_levels(dev, t, bytes);
    if (given != TextureData::kSizeNotGiven && given > consumed)
        Log.warn("write_texture: texture used {} bytes, but given {} bytes", consumed, given);
}

} // namespace prism::gfx
