#include "graphics/gx_front/gx_stream.h"

#include <cstring>

namespace prism::gx {

namespace {

// One XF load: the command and its words byte-swapped straight into the FIFO, or else into a
// block on the stack appended a block at a time rather than a word at a time (the bytes
// are the same either way).
void write_xf_block(u16 address, const void* words, u32 count) {
    if (count == 0)
        return;
    const u8* in = static_cast<const u8*>(words);
    // A matrix load is too short for a copy of variable size to pay for itself.
    fifo::State& s = fifo::g_state;
    const u32 bytes = 5 + 4 * count;
    if (__builtin_expect(!s.recording && bytes <= s.capacity - fifo::length(), 1)) {
        u8* out = s.put;
        out[0] = OP_LOAD_XF;
        store_be32(out + 1, (count - 1) << 16 | address);
        for (u32 i = 0; i < count; ++i) {
            u32 w;
            std::memcpy(&w, in + 4 * i, 4);
            w = __builtin_bswap32(w);
            std::memcpy(out + 5 + 4 * i, &w, 4);
        }
        s.put = out + bytes;
        return;
    }
    constexpr u32 kWords = 64;
    u8 b[5 + 4 * kWords];
    b[0] = OP_LOAD_XF;
    store_be32(b + 1, (count - 1) << 16 | address);
    u32 head = 5;
    while (count > 0) {
        const u32 n = count < kWords ? count : kWords;
        for (u32 i = 0; i < n; ++i) {
            u32 w;
            std::memcpy(&w, in + 4 * i, 4);
            w = __builtin_bswap32(w);
            std::memcpy(b + head + 4 * i, &w, 4);
        }
        fifo::append(b, head + 4 * n);
        in += 4 * n;
        count -= n;
        head = 0;
    }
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
