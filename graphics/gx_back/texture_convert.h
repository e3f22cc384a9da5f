// CPU conversion of GX images and palettes into bytes a WebGPU texture takes: RGBA8 rows
// for the colour formats, 16-bit indices for the colour-indexed ones, and pass-through
// for the linear formats the device takes as they are.
#pragma once

#include "graphics/gx_back/texture_formats.h"

#include <cstdint>
#include <span>
#include <vector>

namespace prism::gfx {

// Three kinds of result:
// - converted: `format` set, `data` holds every level (level 0 first, rows top down, no
//   padding), 4 bytes a texel for RGBA8 and 2 (little-endian) for indices;
// - pass-through: `format` set, `data` empty: the caller uploads its own bytes;
// - failed: `format` Undefined, `data` empty (bad size or too short a source).
struct ConvertedTexture {
    uint32_t format = WGPUTextureFormat_Undefined;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
    std::vector<uint8_t> data;
    bool hasArbitraryMips = false;

    bool failed() const { return format == WGPUTextureFormat_Undefined; }
};

// Bytes of GX source all levels of the image cover (whole tiles, texels or BC1 blocks
// per level), or 0 for codes that are not GX formats.
uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mip_count);

// Converts every level. The mip count is clamped to what the size can have (0 counts as
// 1). Fatal for codes the table does not convert; fails with a warning when the size is
// not a texture size or the span is shorter than the levels need.
ConvertedTexture convert_texture(const TextureCaps& caps, uint32_t format, uint32_t width,
                                 uint32_t height, uint32_t mip_count,
                                 std::span<const uint8_t> data);

// The same with the graphics device's capabilities.
ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height,
                                 uint32_t mip_count, std::span<const uint8_t> data);

// A palette of big-endian entries (texture format 3, 4 or 5) as an entries x 1 RGBA8
// image.
ConvertedTexture convert_tlut(uint32_t format, uint32_t entries, std::span<const uint8_t> data);

uint32_t tlut_texture_format(uint32_t tlut_format);

// An indexed image (8, 9 or 10) with its palette applied, as RGBA8; indices at or past
// the entry count become transparent black.
ConvertedTexture convert_texture_with_tlut(const TextureCaps& caps, uint32_t format, uint32_t width,
                                           uint32_t height, uint32_t mip_count,
                                           std::span<const uint8_t> data, uint32_t tlut_format,
                                           uint16_t entries, std::span<const uint8_t> tlut);

ConvertedTexture convert_texture_with_tlut(uint32_t format, uint32_t width, uint32_t height,
                                           uint32_t mip_count, std::span<const uint8_t> data,
                                           uint32_t tlut_format, uint16_t entries,
                                           std::span<const uint8_t> tlut);

// Whether the stored levels of an RGBA8 chain differ markedly from box-filtered
// reductions of level 0.
bool has_arbitrary_mips(uint32_t width, uint32_t height, uint32_t mip_count,
                        std::span<const uint8_t> rgba8);

} // namespace prism::gfx
