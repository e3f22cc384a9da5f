// The vertex writers' slow road, in a file of its own: its callers see it declared as
// reading no memory, which this definition must not see (clang would compile the body
// itself as reading none, gcc's noipa had only kept gcc from it).
#define JBX_GX_VERTEX_SLOW_DEFINITION
#include "graphics/gx_front/gx.h"

namespace prism::gx::fifo {
namespace {
// The low `size` bytes of `word` (1 to 8), as at most three stores.
[[gnu::always_inline]] inline void store_tail(u8* d, u64 word, u32 size) {
    if (size == 8) {
        *reinterpret_cast<unaligned_u64*>(d) = word;
        return;
    }
    if (size & 4) {
        *reinterpret_cast<unaligned_u32*>(d) = static_cast<u32>(word);
        d += 4;
        word >>= 32;
    }
    if (size & 2) {
        *reinterpret_cast<unaligned_u16*>(d) = static_cast<u16>(word);
        d += 2;
        word >>= 16;
    }
    if (size & 1)
        *d = static_cast<u8>(word);
}
} // namespace

u8* write_vertex_slow(u8* at, u64 lo, u64 hi, u32 size) {
    State& s = g_state;
    if (!s.prim.open) {
        report_vertex_outside();
        return at;
    }
    const u64 words[2] = {lo, hi};
    if (s.recording) {
        // A built model's list takes every vertex through here: the sizes the writers
        // have are stored as exact words, without a byte copy of unknown length.
        if (__builtin_expect(!s.dl_overflow && size <= s.dl_capacity - s.dl_length, 1)) {
            u8* d = s.dl_buffer + s.dl_length;
            if (size > 8) {
                *reinterpret_cast<unaligned_u64*>(d) = lo;
                store_tail(d + 8, hi, size - 8);
            } else {
                store_tail(d, lo, size);
            }
            s.dl_length += size;
        } else {
            append(words, size);
        }
        s.prim.vertex_end = s.dl_length;
        return at;
    }
    // The inline writers' position may not have been stored yet.
    s.put = at;
    append(words, size);
    return s.put;
}
} // namespace prism::gx::fifo
