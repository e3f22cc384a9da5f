#include "tools/sound/pdt_writer.h"

namespace jbx::sound_tools {

namespace {
uint32_t align(uint32_t v, uint32_t a) {
    return (v + a - 1) / a * a;
}
} // namespace

PdtLayout pdt_layout(const PdtFile& file) {
    PdtLayout l{};
    l.list_off = 32;
    l.coef_off = align(l.list_off + 4 * static_cast<uint32_t>(file.streams.size()), 32);
    l.pack_off = l.coef_off + 32 * static_cast<uint32_t>(file.coefs.size());
    uint32_t at = l.pack_off;
    for (const auto& s : file.streams) {
        l.pack_at.push_back(s ? at : 0);
        if (s)
            at += 32;
    }
    l.pack_end = at < l.pack_off + 32 ? l.pack_off + 32 : at;
    return l;
}

Bytes encode_pdt(const PdtFile& file) {
    const PdtLayout l = pdt_layout(file);
    Bytes b(l.pack_end, 0);
    put_u16(b, 0, file.version);
    put_u16(b, 2, static_cast<uint16_t>(file.streams.size()));
    put_u32(b, 4, static_cast<uint32_t>(file.chan_max));
    put_u32(b, 8, file.sample_frq);
    put_u32(b, 12, file.max_bufs);
    put_u32(b, 16, l.list_off);
    put_u32(b, 20, l.coef_off);
    put_u32(b, 24, l.pack_off);
    put_u32(b, 28, l.pack_end);
    for (size_t t = 0; t < file.coefs.size(); ++t)
        for (int k = 0; k < 16; ++k)
            put_u16(b, l.coef_off + 32 * t + 2 * k, static_cast<uint16_t>(file.coefs[t][k]));
    for (size_t id = 0; id < file.streams.size(); ++id) {
        put_u32(b, l.list_off + 4 * id, l.pack_at[id]);
        if (!file.streams[id])
            continue;
        const PdtStream& s = *file.streams[id];
        const uint32_t p = l.pack_at[id];
        pad_to(b, 32);
        const uint32_t left_at = static_cast<uint32_t>(b.size());
        append(b, s.left);
        uint32_t right_at = 0;
        if (s.flags & PDT_STEREO) {
            pad_to(b, 32);
            right_at = static_cast<uint32_t>(b.size());
            append(b, s.right);
        }
        put_u8(b, p + 0, s.flags);
        put_u8(b, p + 1, static_cast<uint8_t>(s.volume));
        put_u16(b, p + 6, s.rate);
        put_u32(b, p + 8, s.length);
        put_u32(b, p + 12, s.loop_start);
        put_u32(b, p + 16, left_at);
        put_u16(b, p + 20, s.left_coef);
        put_u32(b, p + 24, right_at);
        put_u16(b, p + 28, s.right_coef);
    }
    pad_to(b, 32);
    return b;
}

} // namespace jbx::sound_tools
