#include "graphics/gx_front/gx_stream.h"

namespace prism::gx {

void write_xf_blocks(u16 address, const u8* in, u32 count) {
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

} // namespace prism::gx
