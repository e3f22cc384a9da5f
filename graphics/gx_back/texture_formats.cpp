#include "graphics/gx_back/texture_formats.h"

#include "graphics/log.h"
#include "graphics/webgpu/webgpu_names.h"

#include <bit>

namespace prism::gfx {
namespace {
constexpr LogModule Log("prism::gfx");

using L = TexelLayout;
constexpr GXFormatInfo kNone{nullptr, L::None, 0, 0, 0};

constexpr GXFormatInfo info_of(uint32_t f) {
    switch (f) {
    case GX_TF_I4:
        return {"GX_TF_I4", L::Tiled, 8, 8, 32};
    case GX_TF_I8:
        return {"GX_TF_I8", L::Tiled, 8, 4, 32};
    case GX_TF_IA4:
        return {"GX_TF_IA4", L::Tiled, 8, 4, 32};
    case GX_TF_IA8:
        return {"GX_TF_IA8", L::Tiled, 4, 4, 32};
    case GX_TF_RGB565:
        return {"GX_TF_RGB565", L::Tiled, 4, 4, 32};
    case GX_TF_RGB5A3:
        return {"GX_TF_RGB5A3", L::Tiled, 4, 4, 32};
    case GX_TF_RGBA8:
        return {"GX_TF_RGBA8", L::Tiled, 4, 4, 64};
    case GX_TF_C4:
        return {nullptr, L::Tiled, 8, 8, 32};
    case GX_TF_C8:
        return {nullptr, L::Tiled, 8, 4, 32};
    case GX_TF_C14X2:
        return {nullptr, L::Tiled, 4, 4, 32};
    case GX_TF_CMPR:
        return {"GX_TF_CMPR", L::Cmpr, 8, 8, 32};
    case GX_TF_Z8:
        return {"GX_TF_Z8", L::CopyOnly, 8, 4, 32};
    case GX_TF_Z16:
        return {"GX_TF_Z16", L::CopyOnly, 4, 4, 32};
    case GX_TF_Z24X8:
        return {"GX_TF_Z24X8", L::CopyOnly, 4, 4, 64};
    case GX_CTF_R4:
        return {"GX_CTF_R4", L::CopyOnly, 8, 8, 32};
    case GX_CTF_RA4:
        return {"GX_CTF_RA4", L::CopyOnly, 8, 4, 32};
    case GX_CTF_RA8:
        return {"GX_CTF_RA8", L::CopyOnly, 4, 4, 32};
    case GX_CTF_YUVA8:
        return {"GX_CTF_YUVA8", L::CopyOnly, 1, 1, 32};
    case GX_CTF_A8:
        return {"GX_CTF_A8", L::CopyOnly, 8, 4, 32};
    case GX_CTF_R8:
        return {"GX_CTF_R8", L::CopyOnly, 8, 4, 32};
    case GX_CTF_G8:
        return {"GX_CTF_G8", L::CopyOnly, 8, 4, 32};
    case GX_CTF_B8:
        return {"GX_CTF_B8", L::CopyOnly, 8, 4, 32};
    case GX_CTF_RG8:
        return {"GX_CTF_RG8", L::CopyOnly, 4, 4, 32};
    case GX_CTF_GB8:
        return {"GX_CTF_GB8", L::CopyOnly, 4, 4, 32};
    case GX_CTF_Z4:
        return {"GX_CTF_Z4", L::CopyOnly, 8, 8, 32};
    case GX_CTF_Z8M:
        return {"GX_CTF_Z8M", L::CopyOnly, 8, 4, 32};
    case GX_CTF_Z8L:
        return {"GX_CTF_Z8L", L::CopyOnly, 8, 4, 32};
    case GX_CTF_Z16L:
        return {"GX_CTF_Z16L", L::CopyOnly, 4, 4, 32};
    case GX_TF_R8_PC:
        return {"GX_TF_R8_PC", L::Linear, 1, 1, 1};
    case GX_TF_RG8_PC:
        return {"GX_TF_RG8_PC", L::Linear, 1, 1, 2};
    case GX_TF_RGBA8_PC:
        return {"GX_TF_RGBA8_PC", L::Linear, 1, 1, 4};
    case GX_TF_BC1_PC:
        return {"GX_TF_BC1_PC", L::LinearBc1, 4, 4, 8};
    default:
        return kNone;
    }
}

struct Table {
    GXFormatInfo rows[GX_TF_BC1_PC + 1];
    constexpr Table() : rows{} {
        for (uint32_t f = 0; f <= GX_TF_BC1_PC; ++f)
            rows[f] = info_of(f);
    }
};
constexpr Table kTable;
} // namespace

const GXFormatInfo& gx_format_info(uint32_t format) {
    return format <= GX_TF_BC1_PC ? kTable.rows[format] : kNone;
}

bool is_depth_format(uint32_t format) {
    switch (format) {
    case GX_TF_Z8:
    case GX_TF_Z16:
    case GX_TF_Z24X8:
    case GX_CTF_Z4:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L:
    case GX_CTF_Z16L:
        return true;
    default:
        return false;
    }
}

bool is_palette_format(uint32_t format) {
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

WGPUTextureFormat gpu_format(uint32_t gx_format, const TextureCaps& caps) {
    switch (gx_format) {
    case GX_TF_C4:
    case GX_TF_C8:
    case GX_TF_C14X2:
        return WGPUTextureFormat_R16Sint;
    case GX_TF_R8_PC:
        return caps.swizzle ? WGPUTextureFormat_R8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case GX_TF_RG8_PC:
        return caps.swizzle ? WGPUTextureFormat_RG8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case GX_TF_BC1_PC:
        return caps.bc ? WGPUTextureFormat_BC1RGBAUnorm : WGPUTextureFormat_RGBA8Unorm;
    default:
        return WGPUTextureFormat_RGBA8Unorm;
    }
}

FormatBlockInfo format_block_info(WGPUTextureFormat format) {
    switch (format) {
    case WGPUTextureFormat_R8Unorm:
        return {1, 1, 1, 0};
    case WGPUTextureFormat_R16Sint:
    case WGPUTextureFormat_RG8Unorm:
        return {1, 1, 2, 0};
    case WGPUTextureFormat_R32Float:
    case WGPUTextureFormat_RGBA8Unorm:
    case WGPUTextureFormat_BGRA8Unorm:
        return {1, 1, 4, 0};
    case WGPUTextureFormat_BC1RGBAUnorm:
        return {4, 4, 8, 1};
    case WGPUTextureFormat_BC3RGBAUnorm:
    case WGPUTextureFormat_BC5RGUnorm:
    case WGPUTextureFormat_BC7RGBAUnorm:
    case WGPUTextureFormat_ASTC4x4Unorm:
    case WGPUTextureFormat_ASTC4x4UnormSrgb:
        return {4, 4, 16, 1};
    case WGPUTextureFormat_ASTC5x4Unorm:
    case WGPUTextureFormat_ASTC5x4UnormSrgb:
        return {5, 4, 16, 1};
    case WGPUTextureFormat_ASTC5x5Unorm:
    case WGPUTextureFormat_ASTC5x5UnormSrgb:
        return {5, 5, 16, 1};
    case WGPUTextureFormat_ASTC6x5Unorm:
    case WGPUTextureFormat_ASTC6x5UnormSrgb:
        return {6, 5, 16, 1};
    case WGPUTextureFormat_ASTC6x6Unorm:
    case WGPUTextureFormat_ASTC6x6UnormSrgb:
        return {6, 6, 16, 1};
    case WGPUTextureFormat_ASTC8x5Unorm:
    case WGPUTextureFormat_ASTC8x5UnormSrgb:
        return {8, 5, 16, 1};
    case WGPUTextureFormat_ASTC8x6Unorm:
    case WGPUTextureFormat_ASTC8x6UnormSrgb:
        return {8, 6, 16, 1};
    case WGPUTextureFormat_ASTC8x8Unorm:
    case WGPUTextureFormat_ASTC8x8UnormSrgb:
        return {8, 8, 16, 1};
    case WGPUTextureFormat_ASTC10x5Unorm:
    case WGPUTextureFormat_ASTC10x5UnormSrgb:
        return {10, 5, 16, 1};
    case WGPUTextureFormat_ASTC10x6Unorm:
    case WGPUTextureFormat_ASTC10x6UnormSrgb:
        return {10, 6, 16, 1};
    case WGPUTextureFormat_ASTC10x8Unorm:
    case WGPUTextureFormat_ASTC10x8UnormSrgb:
        return {10, 8, 16, 1};
    case WGPUTextureFormat_ASTC10x10Unorm:
    case WGPUTextureFormat_ASTC10x10UnormSrgb:
        return {10, 10, 16, 1};
    case WGPUTextureFormat_ASTC12x10Unorm:
    case WGPUTextureFormat_ASTC12x10UnormSrgb:
        return {12, 10, 16, 1};
    case WGPUTextureFormat_ASTC12x12Unorm:
    case WGPUTextureFormat_ASTC12x12UnormSrgb:
        return {12, 12, 16, 1};
    default:
        Log.fatal("unimplemented texture format {}", format);
    }
}

uint64_t texture_upload_size(WGPUTextureFormat format, uint32_t width, uint32_t height,
                             uint32_t mip_count) {
    const FormatBlockInfo b = format_block_info(format);
    return chain_bytes(width, height, mip_count, b.blockWidth, b.blockHeight, b.bytesPerBlock);
}

uint64_t chain_bytes(uint32_t width, uint32_t height, uint32_t mip_count, uint32_t block_width,
                     uint32_t block_height, uint32_t block_bytes) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < mip_count; ++i) {
        const uint64_t across = (level_size(width, i) + block_width - 1) / block_width;
        const uint64_t rows = (level_size(height, i) + block_height - 1) / block_height;
        total += across * rows * block_bytes;
    }
    return total;
}

bool is_block_aligned(WGPUTextureFormat format, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return false;
    const FormatBlockInfo b = format_block_info(format);
    if (!b.compressed)
        return true;
    return width % b.blockWidth == 0 && height % b.blockHeight == 0;
}

uint32_t max_mip_count(uint32_t width, uint32_t height) {
    const uint32_t m = width > height ? width : height;
    return m ? static_cast<uint32_t>(std::bit_width(m)) : 1;
}

std::string webgpu_format_name(WGPUTextureFormat format) {
    const char* name = webgpu::texture_format_name(format);
    if (name && *name)
        return name;
    return fmt::format("WGPUTextureFormat({})", static_cast<uint32_t>(format));
}

} // namespace prism::gfx
