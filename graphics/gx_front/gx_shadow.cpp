#include "graphics/gx_front/gx_shadow.h"

namespace prism::gx {

ShadowState shadow_state;
ShadowState saved_shadow_state;

void update_texcoord_scales() {
    ShadowState& s = shadow_state;
    if (s.tc_scale_manual == 0xFF)
        return;
    const u32 ind_stages = get_field(s.gen_mode, 16, 3);
    for (u32 i = 0; i < ind_stages; ++i) {
        const u32 field = 6 * (i < 3 ? i : 3);
        const u32 map = get_field(s.ind_ref, field, 3);
        const u32 coord = get_field(s.ind_ref, field + 3, 3);
        if (!(s.tc_scale_manual & (1u << coord)))
            set_texcoord_scale_from_map(map, coord);
    }
    const u32 tev_stages = get_field(s.gen_mode, 10, 4) + 1;
    for (u32 stage = 0; stage < tev_stages; ++stage) {
        const u32 map = s.tev_tex_map[stage];
        if (map == 0xFF || map == 0x1FF)
            continue;
        const u32 order = s.tev_order[stage / 2];
        const u32 coord = stage % 2 == 0 ? get_field(order, 3, 3) : get_field(order, 15, 3);
        if (!(s.tc_scale_manual & (1u << coord)))
            set_texcoord_scale_from_map(map & ~0x100u, coord);
    }
}

void update_ind_tex_mask() {
    ShadowState& s = shadow_state;
    u32 stages = get_field(s.gen_mode, 16, 3);
    if (stages > 4)
        stages = 4;
    u32 mask = 0;
    for (u32 i = 0; i < stages; ++i)
        mask |= 1u << get_field(s.ind_ref, 6 * i, 3);
    if (mask == (s.ind_imask & 0xFF))
        return;
    s.ind_imask = set_field(s.ind_imask, 0, 8, mask);
    shadow_bp(s.ind_imask);
}

void update_gen_mode() {
    shadow_bp(shadow_state.gen_mode);
}

void update_vertex_desc() {
    const ShadowState& s = shadow_state;
    write_cp(0x50, s.vcd_lo);
    write_cp(0x60, s.vcd_hi);
    const u32 colours = (get_field(s.vcd_lo, 13, 2) != 0) + (get_field(s.vcd_lo, 15, 2) != 0);
    const u32 normals = s.has_nbt ? 2 : s.has_nrm ? 1 : 0;
    u32 texcoords = 0;
    for (u32 c = 0; c < 8; ++c)
        texcoords += get_field(s.vcd_hi, 2 * c, 2) != 0;
    write_xf(0x1008, colours | normals << 2 | texcoords << 4);
}

void update_vertex_formats() {
    ShadowState& s = shadow_state;
    for (u32 f = 0; f < 8; ++f) {
        if (!(s.vat_dirty & (1u << f)))
            continue;
        write_cp(static_cast<u8>(0x70 + f), s.vat_a[f]);
        write_cp(static_cast<u8>(0x80 + f), s.vat_b[f]);
        write_cp(static_cast<u8>(0x90 + f), s.vat_c[f]);
    }
    s.vat_dirty = 0;
}

void flush_dirty_state() {
    const u32 dirty = shadow_state.dirty;
    if (dirty & DIRTY_TEXCOORD_SCALE)
        update_texcoord_scales();
    if (dirty & DIRTY_IND_TEX_MASK)
        update_ind_tex_mask();
    if (dirty & DIRTY_GEN_MODE)
        update_gen_mode();
    if (dirty & DIRTY_VTX_DESC)
        update_vertex_desc();
    if (dirty & DIRTY_VTX_FMT)
        update_vertex_formats();
    shadow_state.dirty = 0;
}

void flush_texture_state() {
    shadow_bp(shadow_state.ind_imask);
}

void set_texcoord_scale_from_map(u32 map, u32 coord) {
    if (!arg_in_range("set_texcoord_scale_from_map", "map", map, 7) ||
        !arg_in_range("set_texcoord_scale_from_map", "coord", coord, 7))
        return;
    ShadowState& s = shadow_state;
    const u32 image = s.tex_image0[map];
    const u32 mode = s.tex_mode0[map];
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 0, 16, get_field(image, 0, 10));
    s.tc_scale_t[coord] = set_field(s.tc_scale_t[coord], 0, 16, get_field(image, 10, 10));
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 16, 1, get_field(mode, 0, 2) == 1);
    s.tc_scale_t[coord] = set_field(s.tc_scale_t[coord], 16, 1, get_field(mode, 2, 2) == 1);
    shadow_bp(s.tc_scale_s[coord]);
    shadow_bp(s.tc_scale_t[coord]);
}

void update_matrix_index(u32 attr) {
    const ShadowState& s = shadow_state;
    if (attr <= 4) {
        write_cp(0x30, s.mat_idx_a);
        write_xf(0x1018, s.mat_idx_a);
    } else {
        write_cp(0x40, s.mat_idx_b);
        write_xf(0x1019, s.mat_idx_b);
    }
}

} // namespace prism::gx
