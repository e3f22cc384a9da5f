// GX texture and palette format codes, the WebGPU formats textures are made in, and the
// size questions uploads ask about WebGPU formats.
#pragma once

#include <webgpu/webgpu.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace prism::gfx {

enum GXTexFmt : uint32_t {
    GX_TF_I4 = 0,
    GX_TF_I8 = 1,
    GX_TF_IA4 = 2,
    GX_TF_IA8 = 3,
    GX_TF_RGB565 = 4,
    GX_TF_RGB5A3 = 5,
    GX_TF_RGBA8 = 6,
    GX_TF_C4 = 8,
    GX_TF_C8 = 9,
    GX_TF_C14X2 = 10,
    GX_TF_CMPR = 14,
    GX_TF_Z8 = 17,
    GX_TF_Z16 = 19,
    GX_TF_Z24X8 = 22,
    GX_CTF_R4 = 32,
    GX_CTF_RA4 = 34,
    GX_CTF_RA8 = 35,
    GX_CTF_YUVA8 = 38,
    GX_CTF_A8 = 39,
    GX_CTF_R8 = 40,
    GX_CTF_G8 = 41,
    GX_CTF_B8 = 42,
    GX_CTF_RG8 = 43,
    GX_CTF_GB8 = 44,
    GX_CTF_Z4 = 48,
    GX_CTF_Z8M = 57,
    GX_CTF_Z8L = 58,
    GX_CTF_Z16L = 60,
    // The port's linear host-layout formats (bit 0x40): no tiles, no byte swapping.
    GX_TF_R8_PC = 65,
    GX_TF_RG8_PC = 67,
    GX_TF_RGBA8_PC = 70,
    GX_TF_BC1_PC = 78,
    // Stands for no GX format: uploads take the caller's bytes as they are.
    GX_TF_NONE = 0xFFFFFFFF,
};

enum GXTlutFmt : uint32_t {
    GX_TL_IA8 = 0,
    GX_TL_RGB565 = 1,
    GX_TL_RGB5A3 = 2,
};

// How a GX format's texels are laid out in memory.
enum class TexelLayout : uint8_t {
    None,     // not a GX format
    Tiled,    // fixed-size tiles the CPU decodes (0-6, 8-10)
    Cmpr,     // 8x8 tiles of four compressed sub-blocks
    CopyOnly, // EFB copy and depth formats: never decoded on the CPU
    Linear,   // 65, 67, 70: rows of texels
    LinearBc1 // 78: rows of 4x4 BC1 blocks
};

struct GXFormatInfo {
    const char* name; // null for the codes printed as "GXTexFmt(n)"
    TexelLayout layout;
    uint8_t tile_width, tile_height; // texels; 1x1 for linear formats
    uint8_t tile_bytes;              // bytes a tile (linear: a texel; BC1: a block)
};

// The format's row of the table; layout None for codes that are not GX formats.
const GXFormatInfo& gx_format_info(uint32_t format);
bool is_depth_format(uint32_t format);
bool is_palette_format(uint32_t format); // C4, C8, C14X2

// What the device can take as it is; CPU expansion covers the rest.
struct TextureCaps {
    bool bc = false;      // TextureCompressionBC
    bool swizzle = false; // TextureComponentSwizzle
    uint32_t max_dimension = 8192;
    bool astc = false; // TextureCompressionASTC (replacement textures only)
};

// The WebGPU format a texture of the GX format is created in.
WGPUTextureFormat gpu_format(uint32_t gx_format, const TextureCaps& caps);

struct FormatBlockInfo {
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t bytesPerBlock;
    uint8_t compressed;
};

// Fatal for WebGPU formats outside the table ("unimplemented texture format {}").
FormatBlockInfo format_block_info(WGPUTextureFormat format);
// Bytes of levels 0 .. mip_count - 1, packed without padding.
uint64_t texture_upload_size(WGPUTextureFormat format, uint32_t width, uint32_t height,
                             uint32_t mip_count);
bool is_block_aligned(WGPUTextureFormat format, uint32_t width, uint32_t height);

// Level i is max(size >> i, 1).
inline uint32_t level_size(uint32_t size, uint32_t level) {
    const uint32_t s = level < 32 ? size >> level : 0;
    return s ? s : 1;
}
// Bytes of a chain stored as whole blocks of block_width x block_height texels per level.
uint64_t chain_bytes(uint32_t width, uint32_t height, uint32_t mip_count, uint32_t block_width,
                     uint32_t block_height, uint32_t block_bytes);
// floor(log2(max(w, h))) + 1: the levels a chain of that size can have.
uint32_t max_mip_count(uint32_t width, uint32_t height);

// The WebGPU enumerator name ("RGBA8Unorm"), or "WGPUTextureFormat(n)".
std::string webgpu_format_name(WGPUTextureFormat format);

} // namespace prism::gfx

template <> struct fmt::formatter<prism::gfx::GXTexFmt> : fmt::formatter<fmt::string_view> {
    auto format(prism::gfx::GXTexFmt f, format_context& ctx) const -> decltype(ctx.out()) {
        const char* name = prism::gfx::gx_format_info(f).name;
        if (name)
            return fmt::formatter<fmt::string_view>::format(name, ctx);
        return fmt::format_to(ctx.out(), "GXTexFmt({})", static_cast<uint32_t>(f));
    }
};

template <> struct fmt::formatter<prism::gfx::GXTlutFmt> : fmt::formatter<fmt::string_view> {
    auto format(prism::gfx::GXTlutFmt f, format_context& ctx) const -> decltype(ctx.out()) {
        static const char* const kNames[] = {"GX_TL_IA8", "GX_TL_RGB565", "GX_TL_RGB5A3"};
        if (f <= prism::gfx::GX_TL_RGB5A3)
            return fmt::formatter<fmt::string_view>::format(kNames[f], ctx);
        return fmt::format_to(ctx.out(), "GXTlutFmt({})", static_cast<uint32_t>(f));
    }
};

template <> struct fmt::formatter<WGPUTextureFormat> : fmt::formatter<fmt::string_view> {
    auto format(WGPUTextureFormat f, format_context& ctx) const -> decltype(ctx.out()) {
        return fmt::formatter<fmt::string_view>::format(prism::gfx::webgpu_format_name(f), ctx);
    }
};
