// GX texel data as the console stores it: big-endian tiles of the direct-colour and
// indexed formats, the console's compressed blocks, palettes, and the port's linear
// formats. Tests and content writers make their textures with it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace jbx::contentpack {

// One level of RGBA8 texels (width x height, 4 bytes each, rows top down) in `format`:
// 0-6 and 14 as tiles (the unused texels of edge tiles zero), 65, 67, 70 as rows and
// 78 as rows of BC1 blocks. Colours are quantised to the format; the compressed formats
// pick each block's two end colours from its darkest and brightest texel and give
// texels with alpha below 128 the transparent entry.
std::vector<uint8_t> encode_gx_texels(uint32_t format, uint32_t width, uint32_t height,
                                      std::span<const uint8_t> rgba);

// One level of palette indices (width x height) as C4 (8), C8 (9) or C14X2 (10) tiles.
std::vector<uint8_t> encode_gx_indices(uint32_t format, uint32_t width, uint32_t height,
                                       std::span<const uint16_t> indices);

// Palette entries from RGBA8 texels as big-endian IA8 (0), RGB565 (1) or RGB5A3 (2).
std::vector<uint8_t> encode_gx_palette(uint32_t tlut_format, std::span<const uint8_t> rgba);

// The RGBA8 colour one GX 16-bit value stands for, as the encoder quantises: the nearest
// RGB565 and RGB5A3 values of a colour.
uint16_t rgb565_of(const uint8_t* rgba);
uint16_t rgb5a3_of(const uint8_t* rgba);

} // namespace jbx::contentpack
