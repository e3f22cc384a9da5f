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

namespace prism::gx::fifo {

// Vertex bytes reach the stream only inside a primitive (outside one the command
// processor would read them as commands): reports the first such write, once.
void report_vertex_outside();
// The write position and the writers' limit, as the slow road leaves them.
struct VertexRoom {
    u8* put;
    u8* limit;
};
// The writers' road when they have no room: reports a write outside a primitive, or
// appends to the list being recorded or the growing FIFO, and sets the vertex mark.
[[gnu::cold]] VertexRoom write_vertex_slow(const void* bytes, u32 size);

inline u32 vertex_be(float v) {
    return __builtin_bswap32(std::bit_cast<u32>(v));
}
inline u16 vertex_be(u16 v) {
    return __builtin_bswap16(v);
}
inline u8 vertex_be(u8 v) {
    return v;
}

template <size_t B> inline void store_words(u8* d, const u8 (&bytes)[B]) {
    size_t i = 0;
    for (; i + 8 <= B; i += 8) {
        u64 w;
        std::memcpy(&w, bytes + i, 8);
        *reinterpret_cast<unaligned_u64*>(d + i) = w;
    }
    if (B - i >= 4) {
        u32 w;
        std::memcpy(&w, bytes + i, 4);
        *reinterpret_cast<unaligned_u32*>(d + i) = w;
        i += 4;
    }
    if (B - i >= 2) {
        u16 w;
        std::memcpy(&w, bytes + i, 2);
        *reinterpret_cast<unaligned_u16*>(d + i) = w;
    }
}

template <typename T, size_t N> inline void write_vertex(const T (&v)[N]) {
    using Word = decltype(vertex_be(v[0]));
    constexpr size_t kBytes = sizeof(Word) * N;
    // A 1- or 3-byte write stores a whole word: the byte past it is the FIFO's slack.
    constexpr size_t kStored = kBytes == 1 ? 2 : kBytes == 3 ? 4 : kBytes;
    static_assert(kStored - kBytes < kStoreSlack);
    State& s = g_state;
    u8* const at = s.put;
    // Compared as addresses: a closed room's limit is the buffer's start, below any end.
    if (__builtin_expect(reinterpret_cast<uintptr_t>(at) + kBytes <=
                             reinterpret_cast<uintptr_t>(s.vertex_limit),
                         1)) {
        u8 bytes[kStored] = {};
        for (size_t i = 0; i < N; ++i) {
            const Word w = vertex_be(v[i]);
            std::memcpy(bytes + i * sizeof w, &w, sizeof w);
        }
        store_words(at, bytes);
        s.put = at + kBytes;
        s.vertex_mark = at + kBytes;
        return;
    }
    Word w[N];
    for (size_t i = 0; i < N; ++i)
        w[i] = vertex_be(v[i]);
    // Stored again from the returned registers: the next writer then knows both without
    // reading them back, on this road and on the fast one alike.
    const VertexRoom room = write_vertex_slow(w, sizeof w);
    s.put = room.put;
    s.vertex_limit = room.limit;
}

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
