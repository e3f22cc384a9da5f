// Writers of the GX command stream: every operand big-endian, floats as their bits,
// appended through the FIFO (or the display list being recorded).
#pragma once

#include "graphics/gx_front/gx_fifo.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Four words byte-swapped from `in` to `out` (neither aligned).
inline void swap_words4(const u8* in, u8* out) {
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
#else
    for (int i = 0; i < 4; ++i) {
        u32 w;
        std::memcpy(&w, in + 4 * i, 4);
        w = __builtin_bswap32(w);
        std::memcpy(out + 4 * i, &w, 4);
    }
#endif
}

inline void swap_words(const u8* in, u8* out, u32 count) {
    u32 i = 0;
    for (; i + 4 <= count; i += 4)
        swap_words4(in + 4 * i, out + 4 * i);
    for (; i < count; ++i) {
        u32 w;
        std::memcpy(&w, in + 4 * i, 4);
        w = __builtin_bswap32(w);
        std::memcpy(out + 4 * i, &w, 4);
    }
}

// An XF load through a block on the stack appended a block at a time, for a list being
// recorded or a FIFO that must grow.
[[gnu::cold]] void write_xf_blocks(u16 address, const u8* in, u32 count);

// One XF load of `count` words (1 to 65536) from `address` on: the command and its words
// byte-swapped straight into the FIFO, four at a time (the bytes are those of the block
// path). Inline in the matrix and light loads, which then make no call of their own.
inline void write_xf_block(u16 address, const void* words, u32 count) {
    if (count == 0)
        return;
    const u8* in = static_cast<const u8*>(words);
    fifo::State& s = fifo::g_state;
    const u32 bytes = 5 + 4 * count;
    if (__builtin_expect(!s.recording && bytes <= s.capacity - fifo::length(), 1)) {
        u8* out = s.put;
        out[0] = OP_LOAD_XF;
        store_be32(out + 1, (count - 1) << 16 | address);
        swap_words(in, out + 5, count);
        s.put = out + bytes;
        return;
    }
    write_xf_blocks(address, in, count);
}

inline void write_xf_words(u16 address, const u32* words, u32 count) {
    write_xf_block(address, words, count);
}

inline void write_xf_floats(u16 address, const f32* words, u32 count) {
    static_assert(sizeof(f32) == sizeof(u32));
    write_xf_block(address, words, count);
}

inline void write_ext(u16 sub_command) {
    fifo::append_word<3>(u32{OP_EXTENSION} | u32{__builtin_bswap16(sub_command)} << 8);
}

} // namespace prism::gx
