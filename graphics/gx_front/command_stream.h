// A GX command stream being decoded: bounds-checked operand reads in the stream's byte
// order. Every read is checked against the end by the caller first.
#pragma once

#include "graphics/gx_front/gx_types.h"

#include <cstring>

namespace prism::gx {

struct CommandStream {
    const u8* data;
    u32 size;
    bool big_endian;

    u32 left(u32 pos) const { return pos < size ? size - pos : 0; }
    u16 u16_at(u32 pos) const {
        u16 v;
        std::memcpy(&v, data + pos, 2);
        return big_endian ? __builtin_bswap16(v) : v;
    }
    u32 u32_at(u32 pos) const {
        u32 v;
        std::memcpy(&v, data + pos, 4);
        return big_endian ? __builtin_bswap32(v) : v;
    }
    u64 u64_at(u32 pos) const {
        u64 v;
        std::memcpy(&v, data + pos, 8);
        return big_endian ? __builtin_bswap64(v) : v;
    }
    f32 f32_at(u32 pos) const {
        const u32 bits = u32_at(pos);
        f32 v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

// Draw assembly: the plain, sized and indexed draws. Each returns the position after
// the command.
u32 decode_draw(const CommandStream& s, u32 pos, u8 opcode);
u32 decode_draw_sized(const CommandStream& s, u32 pos);
u32 decode_draw_indexed(const CommandStream& s, u32 pos);
// Vertex bytes of format f (cached in the draw state); fatal for an unknown format.
u32 draw_vertex_size(u32 format);

} // namespace prism::gx
