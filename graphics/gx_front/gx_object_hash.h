// The hashes that name a texture or palette object's image for the back end's caches,
// and the byte size of texel data by the format's tiles.
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {

// Bytes of a width x height image of `format` in whole tiles (32-bit arithmetic).
u32 texture_data_size(u32 width, u32 height, u32 format);

u32 texture_param_hash(u64 data, u16 width, u16 height, u32 format, u32 wrap_s, u32 wrap_t,
                       u8 mipmap);
u32 tlut_param_hash(u64 data, u32 format, u16 entries);

// XXH3-64 (seed 0) of the bytes, whole up to 2048 of them, else 64 chunks of 32 spread
// evenly, followed by the size as a little-endian u32; the low 32 bits, never 0 or 1.
// No data (an address below 0x10000) or no bytes gives 1. Data that starts a game heap
// block is hashed over at most the block's user size.
u32 content_hash(u64 data, u32 size);

} // namespace prism::gx
