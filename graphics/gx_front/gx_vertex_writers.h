// The vertex writers, inline in every caller: a frame writes tens of thousands of
// components, and a call into the GX library through its PLT costs about as much as the
// store itself. Each component goes big-endian straight into the FIFO at its write
// position; outside a primitive, while a display list records, or when the FIFO must
// grow, the write takes the slow road out of line. The library keeps an exported copy
// of every writer (gx_vertex.cpp) for callers that do not inline them.
#pragma once

#include "graphics/gx_front/gx_fifo.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace prism::gx::fifo {

// Vertex bytes reach the stream only inside a primitive (outside one the command
// processor would read them as commands): reports the first such write, once.
void report_vertex_outside();

// The writers' road when they have no room: reports a write outside a primitive, or
// appends to the list being recorded or the growing FIFO; returns the write position,
// which is also the vertex mark. It takes the position from its argument, never from the
// state, and its result goes back into the state, so it is declared as reading and
// writing no memory: a run of inline writers then keeps the position in a register and
// stores it once at its end, instead of after every write. Its other effects stay hidden
// from the callers, which holds because (1) the FIFO never moves, so the writers' stores
// cannot be undone by it; (2) it changes nothing the inline writers read besides what it
// returns, but for the room's limit, which it only raises (a writer holding the old limit
// comes here more often; the recording and the primitive change only in out-of-line
// calls; while a list records, the mark is kept in prim.vertex_end); (3) no two calls
// look alike to the compiler, so none is merged away: each takes the position the one
// before returned; and (4) no function inlines both a vertex writer and a command writer
// (the command writers are the library's own). Its definition (gx_vertex_slow.cpp) sees it
// without the claim, or the compiler would build the body itself as reading no memory.
#ifdef JBX_GX_VERTEX_SLOW_DEFINITION
[[gnu::cold]] u8* write_vertex_slow(u8* at, u64 lo, u64 hi, u32 size);
#else
[[gnu::const, gnu::cold]] u8* write_vertex_slow(u8* at, u64 lo, u64 hi, u32 size);
#endif

// A component's bits in host order; the writers put them big-endian.
inline u32 vertex_bits(float v) {
    return std::bit_cast<u32>(v);
}
inline u16 vertex_bits(u16 v) {
    return v;
}
inline u8 vertex_bits(u8 v) {
    return v;
}

// Bytes `From` to `From + 8` of the big-endian components in stream order, as one
// little-endian word. Wider components are placed from the top down and swapped with one
// 64-bit swap rather than one each. A fold rather than a loop: the writers must not hold
// a loop or a byte array the compiler would keep in memory, or it could no longer keep
// the position in a register.
template <size_t From, typename T, size_t N, size_t... I>
inline u64 vertex_word(const T (&v)[N], std::index_sequence<I...>) {
    constexpr size_t kSize = sizeof(vertex_bits(v[0]));
    auto in_word = [](size_t i) { return i * kSize >= From && i * kSize < From + 8; };
    if constexpr (kSize == 1) {
        return (u64{0} | ... |
                (in_word(I) ? u64{vertex_bits(v[I])} << ((I - From) * 8 % 64) : u64{0}));
    } else {
        return __builtin_bswap64(
            (u64{0} | ... |
             (in_word(I) ? u64{vertex_bits(v[I])} << ((8 - kSize - (I * kSize - From)) * 8 % 64)
                         : u64{0})));
    }
}

// Word stores of the packed bytes; a 1-, 3- or 6-byte write stores a whole word, the
// bytes past it lie in the FIFO's slack and the next write covers them.
template <size_t B> inline void store_vertex_words(u8* d, u64 lo, u64 hi) {
    static_assert(B <= 12);
    if constexpr (B <= 2) {
        *reinterpret_cast<unaligned_u16*>(d) = static_cast<u16>(lo);
    } else if constexpr (B <= 4) {
        *reinterpret_cast<unaligned_u32*>(d) = static_cast<u32>(lo);
    } else {
        *reinterpret_cast<unaligned_u64*>(d) = lo;
        if constexpr (B > 8)
            *reinterpret_cast<unaligned_u32*>(d + 8) = static_cast<u32>(hi);
    }
}

template <typename T, size_t N> inline void write_vertex(const T (&v)[N]) {
    constexpr size_t kBytes = sizeof(vertex_bits(v[0])) * N;
    constexpr size_t kStored = kBytes <= 2 ? 2 : kBytes <= 4 ? 4 : kBytes <= 8 ? 8 : 12;
    static_assert(kBytes <= 12 && kStored - kBytes < kStoreSlack);
    const u64 lo = vertex_word<0>(v, std::make_index_sequence<N>{});
    const u64 hi = vertex_word<8>(v, std::make_index_sequence<N>{});
    State& s = g_state;
    u8* const at = s.put;
    // Compared as addresses: a closed room's limit is the buffer's start, below any end.
    if (__builtin_expect(reinterpret_cast<uintptr_t>(at) + kBytes <=
                             reinterpret_cast<uintptr_t>(s.vertex_limit),
                         1)) {
        store_vertex_words<kBytes>(at, lo, hi);
        s.put = at + kBytes;
        s.vertex_mark = at + kBytes;
        return;
    }
    u8* const put = write_vertex_slow(at, lo, hi, kBytes);
    s.put = put;
    s.vertex_mark = put;
}

// A run of 16-bit words in host order, stored big-endian as the writers above store
// them: while a display list records and the run fits, in one copy; else six words a
// writer call, as a run of writers would. For builders that write many index words.
void write_vertex_words(const u16* words, u32 count);

} // namespace prism::gx::fifo

#define JBX_GX_WRITER(name, params, type, ...)                                                   \
    inline void name params {                                                                    \
        const type v[] = {__VA_ARGS__};                                                           \
        prism::gx::fifo::write_vertex(v);                                                          \
    }

extern "C" {
JBX_GX_WRITER(GXPosition3f32, (float x, float y, float z), float, x, y, z)
JBX_GX_WRITER(GXPosition3u16, (uint16_t x, uint16_t y, uint16_t z), uint16_t, x, y, z)
JBX_GX_WRITER(GXPosition3s16, (int16_t x, int16_t y, int16_t z), uint16_t, uint16_t(x),
              uint16_t(y), uint16_t(z))
JBX_GX_WRITER(GXPosition3u8, (uint8_t x, uint8_t y, uint8_t z), uint8_t, x, y, z)
JBX_GX_WRITER(GXPosition3s8, (int8_t x, int8_t y, int8_t z), uint8_t, uint8_t(x), uint8_t(y),
              uint8_t(z))
JBX_GX_WRITER(GXPosition2f32, (float x, float y), float, x, y)
JBX_GX_WRITER(GXPosition2u16, (uint16_t x, uint16_t y), uint16_t, x, y)
JBX_GX_WRITER(GXPosition2s16, (int16_t x, int16_t y), uint16_t, uint16_t(x), uint16_t(y))
JBX_GX_WRITER(GXPosition2u8, (uint8_t x, uint8_t y), uint8_t, x, y)
JBX_GX_WRITER(GXPosition2s8, (int8_t x, int8_t y), uint8_t, uint8_t(x), uint8_t(y))
JBX_GX_WRITER(GXPosition1x16, (uint16_t index), uint16_t, index)
JBX_GX_WRITER(GXPosition1x8, (uint8_t index), uint8_t, index)

JBX_GX_WRITER(GXNormal3f32, (float x, float y, float z), float, x, y, z)
JBX_GX_WRITER(GXNormal3s16, (int16_t x, int16_t y, int16_t z), uint16_t, uint16_t(x), uint16_t(y),
              uint16_t(z))
JBX_GX_WRITER(GXNormal3s8, (int8_t x, int8_t y, int8_t z), uint8_t, uint8_t(x), uint8_t(y),
              uint8_t(z))
JBX_GX_WRITER(GXNormal1x16, (uint16_t index), uint16_t, index)
JBX_GX_WRITER(GXNormal1x8, (uint8_t index), uint8_t, index)

JBX_GX_WRITER(GXColor4u8, (uint8_t r, uint8_t g, uint8_t b, uint8_t a), uint8_t, r, g, b, a)
JBX_GX_WRITER(GXColor3u8, (uint8_t r, uint8_t g, uint8_t b), uint8_t, r, g, b)
JBX_GX_WRITER(GXColor1u32, (uint32_t rgba), uint8_t, uint8_t(rgba >> 24), uint8_t(rgba >> 16),
              uint8_t(rgba >> 8), uint8_t(rgba))
JBX_GX_WRITER(GXColor1u16, (uint16_t rgb), uint16_t, rgb)
JBX_GX_WRITER(GXColor1x16, (uint16_t index), uint16_t, index)
JBX_GX_WRITER(GXColor1x8, (uint8_t index), uint8_t, index)

JBX_GX_WRITER(GXTexCoord2f32, (float s, float t), float, s, t)
JBX_GX_WRITER(GXTexCoord2u16, (uint16_t s, uint16_t t), uint16_t, s, t)
JBX_GX_WRITER(GXTexCoord2s16, (int16_t s, int16_t t), uint16_t, uint16_t(s), uint16_t(t))
JBX_GX_WRITER(GXTexCoord2u8, (uint8_t s, uint8_t t), uint8_t, s, t)
JBX_GX_WRITER(GXTexCoord2s8, (int8_t s, int8_t t), uint8_t, uint8_t(s), uint8_t(t))
JBX_GX_WRITER(GXTexCoord1f32, (float s), float, s)
JBX_GX_WRITER(GXTexCoord1u16, (uint16_t s), uint16_t, s)
JBX_GX_WRITER(GXTexCoord1s16, (int16_t s), uint16_t, uint16_t(s))
JBX_GX_WRITER(GXTexCoord1u8, (uint8_t s), uint8_t, s)
JBX_GX_WRITER(GXTexCoord1s8, (int8_t s), uint8_t, uint8_t(s))
JBX_GX_WRITER(GXTexCoord1x16, (uint16_t index), uint16_t, index)
JBX_GX_WRITER(GXTexCoord1x8, (uint8_t index), uint8_t, index)
}

#undef JBX_GX_WRITER
