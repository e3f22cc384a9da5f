#include "tools/sound/vrx_writer.h"

namespace jbx::sound_tools {

MStep step_start_sample(uint16_t s) {
    return {0, static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s), 0x10, 0, 0, 0, 0};
}
MStep step_ms_wait(uint16_t t) {
    return {0, 0, 0, 0x07, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), 0, 0};
}
MStep step_tick_wait(uint16_t t) {
    return {0, 0, 0, 0x04, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), 0, 0};
}
MStep step_set_key_group(uint8_t kill, uint8_t g) {
    return {0, kill, g, 0x59, 0, 0, 0, 0};
}
MStep step_fade_in(uint8_t e, uint16_t t) {
    return {0xFF, 0, e, 0x14, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), 1, 0xFF};
}
MStep step_volume_ramp(uint8_t e, uint16_t t) {
    return {0xFF, 0, e, 0x0F, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), 1, 0xFF};
}
MStep step_volume_scale(uint8_t e, bool from_full) {
    return {0xFF, 0, e, 0x0D, 0, 0, static_cast<uint8_t>(from_full ? 1 : 0), 0xFF};
}
MStep step_macro_end() {
    return {0, 0, 0, 0, 0, 0, 0, 0};
}

Bytes macro_body(const std::vector<MStep>& steps) {
    Bytes b;
    for (const MStep& s : steps)
        b.insert(b.end(), s.begin(), s.end());
    return b;
}

Bytes keymap_body(const std::vector<std::array<int, 3>>& rows) {
    Bytes b(128 * 8, 0);
    for (int k = 0; k < 128; ++k)
        put_u16(b, 8 * k, 0xFFFF);
    for (const auto& r : rows) {
        put_u16(b, 8 * r[0], static_cast<uint16_t>(r[1]));
        put_u8(b, 8 * r[0] + 2, static_cast<uint8_t>(r[2]));
    }
    return b;
}

Bytes layer_body(const std::vector<std::array<int, 4>>& rows) {
    Bytes b(4, 0);
    put_u32(b, 0, static_cast<uint32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = 4 + 12 * i;
        put_u16(b, at, static_cast<uint16_t>(rows[i][0]));
        put_u8(b, at + 2, static_cast<uint8_t>(rows[i][1]));
        put_u8(b, at + 3, static_cast<uint8_t>(rows[i][2]));
        put_u8(b, at + 4, static_cast<uint8_t>(rows[i][3]));
        put_u8(b, at + 11, 0);
    }
    return b;
}

namespace {

// A chain of object entries; each link is the distance to the next entry.
void put_table(Bytes& b, const std::vector<VrxObject>& objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
        Bytes entry(8, 0);
        append(entry, objects[i].body);
        pad_to(entry, 4);
        put_u32(entry, 0,
                i + 1 == objects.size() ? 0xFFFFFFFFu : static_cast<uint32_t>(entry.size()));
        put_u16(entry, 4, objects[i].id);
        append(b, entry);
    }
}

} // namespace

Bytes encode_blob(const VrxBlob& blob) {
    Bytes b(12, 0);
    // POOL_DATA: header, then the macro, keymap and layer tables.
    const uint32_t pool = static_cast<uint32_t>(b.size());
    b.resize(pool + 16, 0);
    const std::vector<VrxObject>* tables[3] = {&blob.macros, &blob.keymaps, &blob.layers};
    const uint32_t header_slot[3] = {0, 8, 12};
    for (int t = 0; t < 3; ++t) {
        if (tables[t]->empty())
            continue;
        put_u32(b, pool + header_slot[t], static_cast<uint32_t>(b.size()) - pool);
        put_table(b, *tables[t]);
    }
    // Project GROUP_DATA: 40-byte entries, then each entry's FX_DATA.
    pad_to(b, 4);
    const uint32_t group = static_cast<uint32_t>(b.size());
    const size_t n = blob.group_data.size();
    b.resize(group + 40 * (n ? n : 1), 0);
    if (!n)
        put_u32(b, group, 0xFFFFFFFFu);
    for (size_t i = 0; i < n; ++i) {
        const VrxGroupData& g = blob.group_data[i];
        const uint32_t at = group + 40 * static_cast<uint32_t>(i);
        put_u32(b, at, i + 1 == n ? 0xFFFFFFFFu : 40 * static_cast<uint32_t>(i + 1));
        put_u16(b, at + 4, g.gid);
        put_u16(b, at + 6, g.type);
        pad_to(b, 4);
        const uint32_t fx = static_cast<uint32_t>(b.size());
        put_u32(b, at + 28, fx - group);
        put_u16(b, fx, static_cast<uint16_t>(g.fx.size()));
        put_u16(b, fx + 2, 0);
        for (size_t k = 0; k < g.fx.size(); ++k) {
            const uint32_t e = fx + 4 + 10 * static_cast<uint32_t>(k);
            put_u16(b, e, g.fx[k].fx_id);
            put_u16(b, e + 2, g.fx[k].object_id);
            put_u8(b, e + 8, g.fx[k].key);
            put_u8(b, e + 9, 0);
        }
    }
    // SDIR: 32-byte entries, the 0xFFFF terminator, then the ADPCM information blocks.
    pad_to(b, 4);
    const uint32_t sdir = static_cast<uint32_t>(b.size());
    const uint32_t info0 = 32 * static_cast<uint32_t>(blob.sdir.size()) + 4;
    b.resize(sdir + info0 + 40 * blob.sdir.size(), 0);
    for (size_t i = 0; i < blob.sdir.size(); ++i) {
        const VrxSample& s = blob.sdir[i];
        const uint32_t at = sdir + 32 * static_cast<uint32_t>(i);
        const uint32_t info = info0 + 40 * static_cast<uint32_t>(i);
        put_u16(b, at, s.id);
        put_u32(b, at + 4, s.data_off);
        put_u16(b, at + 14, s.rate);
        put_u8(b, at + 16, s.comp);
        put_u8(b, at + 17, static_cast<uint8_t>(s.count >> 16));
        put_u16(b, at + 18, static_cast<uint16_t>(s.count));
        put_u32(b, at + 20, s.loop_start);
        put_u32(b, at + 24, s.loop_len);
        put_u32(b, at + 28, info);
        put_u16(b, sdir + info, s.pair_count);
        put_u8(b, sdir + info + 2, s.initial_ps);
        for (int k = 0; k < 16; ++k)
            put_u16(b, sdir + info + 8 + 2 * k, static_cast<uint16_t>(s.coefs[k]));
    }
    put_u16(b, sdir + 32 * static_cast<uint32_t>(blob.sdir.size()), 0xFFFF);
    put_u32(b, 0, pool);
    put_u32(b, 4, group);
    put_u32(b, 8, sdir);
    return b;
}

VrxLayout vrx_layout(const VrxBank& bank) {
    VrxLayout l{};
    l.info_off = 96;
    l.info_size = 64;
    l.grp_info_off = l.info_off + l.info_size;
    l.grp_info_size = 32 * static_cast<uint32_t>(bank.groups.size());
    l.se_off = l.grp_info_off + l.grp_info_size;
    l.se_size = 16 * static_cast<uint32_t>(bank.se.size());
    l.grp_data_off = l.se_off + l.se_size;
    uint32_t at = 0;
    for (const VrxGroup& g : bank.groups) {
        l.blob_at.push_back(at);
        at += static_cast<uint32_t>((g.blob.size() + 31) / 32 * 32);
    }
    l.grp_data_size = at;
    l.samp_off = l.grp_data_off + l.grp_data_size;
    at = 0;
    for (const VrxGroup& g : bank.groups) {
        l.pool_at.push_back(at);
        at += static_cast<uint32_t>((g.pool.size() + 31) / 32 * 32);
    }
    l.samp_size = at;
    return l;
}

Bytes encode_bank(const VrxBank& bank) {
    const VrxLayout l = vrx_layout(bank);
    Bytes b(l.samp_off + l.samp_size, 0);
    b[0] = 'G', b[1] = 'S', b[2] = 'N', b[3] = 'D';
    put_u32(b, 4, 2);
    const uint32_t spans[10] = {l.info_off, l.info_size, l.grp_info_off, l.grp_info_size,
                                l.se_off,   l.se_size,   l.grp_data_off, l.grp_data_size,
                                l.samp_off, l.samp_size};
    const uint32_t at[10] = {16, 20, 32, 36, 48, 52, 56, 60, 64, 68};
    for (int i = 0; i < 10; ++i)
        put_u32(b, at[i], spans[i]);
    put_u8(b, l.info_off + 9, static_cast<uint8_t>(bank.cap_a));
    put_u8(b, l.info_off + 10, static_cast<uint8_t>(bank.cap_b));
    put_u8(b, l.info_off + 40, static_cast<uint8_t>(bank.base.size()));
    for (size_t i = 0; i < bank.base.size() && 41 + i < 64; ++i)
        put_u8(b, l.info_off + 41 + i, bank.base[i]);
    for (size_t i = 0; i < bank.groups.size(); ++i) {
        const VrxGroup& g = bank.groups[i];
        const uint32_t e = l.grp_info_off + 32 * static_cast<uint32_t>(i);
        put_u16(b, e, g.gid);
        put_u8(b, e + 2, g.reserved);
        put_u8(b, e + 3, static_cast<uint8_t>(g.sub_grp));
        put_u32(b, e + 4, l.blob_at[i]);
        put_u32(b, e + 8, static_cast<uint32_t>(g.blob.size()));
        put_u32(b, e + 12, l.pool_at[i]);
        put_u32(b, e + 16, static_cast<uint32_t>(g.pool.size()));
        std::copy(g.blob.begin(), g.blob.end(), b.begin() + l.grp_data_off + l.blob_at[i]);
        std::copy(g.pool.begin(), g.pool.end(), b.begin() + l.samp_off + l.pool_at[i]);
    }
    for (size_t i = 0; i < bank.se.size(); ++i) {
        const VrxSe& s = bank.se[i];
        const uint32_t e = l.se_off + 16 * static_cast<uint32_t>(i);
        put_u16(b, e, s.gid);
        put_u16(b, e + 2, s.fx_id);
        put_u8(b, e + 4, static_cast<uint8_t>(s.vol));
        put_u8(b, e + 5, static_cast<uint8_t>(s.pan));
    }
    return b;
}

} // namespace jbx::sound_tools
