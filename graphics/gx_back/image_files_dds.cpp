// DDS reading: the 124-byte header, the optional DX10 header, 2D textures with their mip
// chain in the formats replacement textures may take. Sizes are checked before they are
// multiplied, in 64 bits.
#include "graphics/gx_back/image_files.h"

#include "graphics/gx_back/texture_formats.h"

#include <cstring>

namespace prism::gfx {
namespace {

constexpr uint32_t kCapsMipMapCount = 0x20000;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;

uint32_t u32_at(std::span<const uint8_t> b, size_t offset) {
    return uint32_t{b[offset]} | uint32_t{b[offset + 1]} << 8 | uint32_t{b[offset + 2]} << 16 |
           uint32_t{b[offset + 3]} << 24;
}

constexpr uint32_t fourcc(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
}

WGPUTextureFormat dxgi_format(uint32_t dxgi) {
    switch (dxgi) {
    case 28:
        return WGPUTextureFormat_RGBA8Unorm;
    case 87:
        return WGPUTextureFormat_BGRA8Unorm;
    case 71:
        return WGPUTextureFormat_BC1RGBAUnorm;
    case 77:
        return WGPUTextureFormat_BC3RGBAUnorm;
    case 83:
        return WGPUTextureFormat_BC5RGUnorm;
    case 98:
        return WGPUTextureFormat_BC7RGBAUnorm;
    default:
        break;
    }
    // ASTC: 134 + 4 * block size index, the sRGB variant one above; the WebGPU formats
    // run Unorm, UnormSrgb in the same block order.
    if (dxgi >= 134 && dxgi <= 187) {
        const uint32_t step = dxgi - 134;
        if (step % 4 > 1)
            return WGPUTextureFormat_Undefined;
        return static_cast<WGPUTextureFormat>(WGPUTextureFormat_ASTC4x4Unorm + (step / 4) * 2 +
                                              step % 4);
    }
    return WGPUTextureFormat_Undefined;
}

} // namespace

std::optional<DecodedImage> decode_dds(std::span<const uint8_t> bytes) {
    if (bytes.size() < 128 || std::memcmp(bytes.data(), "DDS ", 4) != 0 ||
        u32_at(bytes, 4) != 124 || u32_at(bytes, 76) != 32)
        return std::nullopt;
    const uint32_t flags = u32_at(bytes, 8);
    const uint32_t height = u32_at(bytes, 12);
    const uint32_t width = u32_at(bytes, 16);
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension)
        return std::nullopt;
    if (u32_at(bytes, 112) & (kCaps2CubeMap | kCaps2Volume))
        return std::nullopt;

    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    size_t data_offset = 128;
    const uint32_t pixel_flags = u32_at(bytes, 80);
    if (pixel_flags & kPixelFourCC) {
        const uint32_t code = u32_at(bytes, 84);
        if (code == fourcc("DXT1")) {
            format = WGPUTextureFormat_BC1RGBAUnorm;
        } else if (code == fourcc("DXT5")) {
            format = WGPUTextureFormat_BC3RGBAUnorm;
        } else if (code == fourcc("ATI2")) {
            format = WGPUTextureFormat_BC5RGUnorm;
        } else if (code == fourcc("DX10")) {
            if (bytes.size() < 148 || u32_at(bytes, 132) != 3 || u32_at(bytes, 140) != 1)
                return std::nullopt;
            format = dxgi_format(u32_at(bytes, 128));
            data_offset = 148;
        }
    } else if ((pixel_flags & kPixelRgb) && u32_at(bytes, 88) == 32) {
        const uint32_t r = u32_at(bytes, 92), g = u32_at(bytes, 96), b = u32_at(bytes, 100),
                       a = u32_at(bytes, 104);
        if (r == 0xFF && g == 0xFF00 && b == 0xFF0000 && a == 0xFF000000)
            format = WGPUTextureFormat_RGBA8Unorm;
        else if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF && a == 0xFF000000)
            format = WGPUTextureFormat_BGRA8Unorm;
    }
    if (format == WGPUTextureFormat_Undefined)
        return std::nullopt;

    uint32_t mips = u32_at(bytes, 28);
    if (mips < 2) {
        mips = 1;
    } else {
        const uint32_t caps = u32_at(bytes, 108);
        if (!(flags & kCapsMipMapCount) ||
            (caps & (kCapsComplex | kCapsMipMap)) != (kCapsComplex | kCapsMipMap) ||
            (width < 2 && height < 2) || mips > max_mip_count(width, height))
            return std::nullopt;
    }

    const uint64_t size = texture_upload_size(format, width, height, mips);
    if (size == 0 || bytes.size() < data_offset || bytes.size() - data_offset < size)
        return std::nullopt;
    DecodedImage image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.mipCount = mips;
    image.data.assign(bytes.begin() + static_cast<ptrdiff_t>(data_offset),
                      bytes.begin() + static_cast<ptrdiff_t>(data_offset + size));
    return image;
}

} // namespace prism::gfx
