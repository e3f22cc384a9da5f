#include "graphics/gx_front/gx_stream.h"

namespace prism::gx {

void write_xf_words(u16 address, const u32* words, u32 count) {
    if (count == 0)
        return;
    u8 b[5] = {OP_LOAD_XF};
    store_be32(b + 1, (count - 1) << 16 | address);
    fifo::append(b, 5);
    for (u32 i = 0; i < count; ++i)
        put_u32(words[i]);
}

void write_xf_floats(u16 address, const f32* words, u32 count) {
    if (count == 0)
        return;
    u8 b[5] = {OP_LOAD_XF};
    store_be32(b + 1, (count - 1) << 16 | address);
    fifo::append(b, 5);
    for (u32 i = 0; i < count; ++i)
        put_f32(words[i]);
}

} // namespace prism::gx
