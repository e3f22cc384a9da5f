#include "graphics/gx_front/gx_stream.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace prism::gx {

namespace {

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
__attribute__((noinline)) void write_xf_blocks(u16 address, const u8* in, u32 count) {
    constexpr u32 kWords = 64;
    u8 b[5 + 4 * kWords];
    b[0] = OP_LOAD_XF;
    store_be32(b + 1, (count - 1) << 16 | address);
    u32 head = 5;
    while (count > 0) {
        const u32 n = count < kWords ? count : kWords;
        swap_words(in, b + head, n);
        fifo::append(b, head + 4 * n);
        in += 4 * n;
        count -= n;
        head = 0;
    }
}

// One XF load: the command and its words byte-swapped straight into the FIFO, four at a
// time (the bytes are those of the block path).
void write_xf_block(u16 address, const void* words, u32 count) {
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

} // namespace

void write_xf_words(u16 address, const u32* words, u32 count) {
    write_xf_block(address, words, count);
}

void write_xf_floats(u16 address, const f32* words, u32 count) {
    static_assert(sizeof(f32) == sizeof(u32));
    write_xf_block(address, words, count);
}

} // namespace prism::gx
