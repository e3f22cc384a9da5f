// Writers of the GX command stream: every operand big-endian, floats as their bits,
// appended through the FIFO (or the display list being recorded).
#pragma once

#include "graphics/gx_front/gx_fifo.h"

#include <bit>

namespace prism::gx {

inline u32 float_bits(f32 v) {
    return std::bit_cast<u32>(v);
}

inline void put_u8(u8 v) {
    fifo::append_word<1>(u16{v});
}
inline void put_u16(u16 v) {
    fifo::append_word<2>(__builtin_bswap16(v));
}
inline void put_u32(u32 v) {
    fifo::append_word<4>(__builtin_bswap32(v));
}
inline void put_u64(u64 v) {
    fifo::append_word<8>(__builtin_bswap64(v));
}
inline void put_f32(f32 v) {
    put_u32(float_bits(v));
}

inline void store_be32(u8* p, u32 v) {
    p[0] = static_cast<u8>(v >> 24);
    p[1] = static_cast<u8>(v >> 16);
    p[2] = static_cast<u8>(v >> 8);
    p[3] = static_cast<u8>(v);
}

enum : u8 {
    OP_NOP = 0x00,
    OP_LOAD_CP = 0x08,
    OP_LOAD_XF = 0x10,
    OP_INVALIDATE_VTX = 0x48,
    OP_EXTENSION = 0x50,
    OP_LOAD_BP = 0x61,
};

enum : u16 {
    EXT_LOAD_ARRAYBASE = 0x0010,
    EXT_DRAW_SIZED = 0x0040,
};

// A BP word: register id in bits 24-31, value in bits 0-23.
inline void write_bp(u32 word) {
    fifo::append_word<5>(u64{OP_LOAD_BP} | u64{__builtin_bswap32(word)} << 8);
}

inline void write_bp(u8 id, u32 value) {
    write_bp(static_cast<u32>(id) << 24 | (value & 0xFFFFFF));
}

inline void write_cp(u8 reg, u32 value) {
    fifo::append_word<6>(u64{OP_LOAD_CP} | u64{reg} << 8 | u64{__builtin_bswap32(value)} << 16);
}

inline void write_xf(u16 address, u32 value) {
    const u64 words[2] = {u64{OP_LOAD_XF} | u64{__builtin_bswap32(address)} << 8 |
                              u64{__builtin_bswap32(value) & 0xFFFFFF} << 40,
                          u64{value & 0xFF}};
    fifo::append_words<9>(words);
}

// `count` words (1 to 65536) from `address` on.
void write_xf_words(u16 address, const u32* words, u32 count);
void write_xf_floats(u16 address, const f32* words, u32 count);

inline void write_ext(u16 sub_command) {
    fifo::append_word<3>(u32{OP_EXTENSION} | u32{__builtin_bswap16(sub_command)} << 8);
}

} // namespace prism::gx
