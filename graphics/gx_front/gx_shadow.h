// The front end's shadow of the console's registers: every setter changes the fields
// it owns here and appends its register writes; the groups that depend on several
// setters are only marked dirty and sent just before the next primitive or
// display-list boundary.
#pragma once

#include "graphics/gx_front/gx_stream.h"

namespace prism::gx {

struct ShadowState {
    u16 bp_sent;
    u32 vcd_lo;
    u32 vcd_hi;
    u32 vat_a[8];
    u32 vat_b[8];
    u32 vat_c[8];
    u32 line_point;
    u32 mat_idx_a;
    u32 mat_idx_b;
    u32 tc_scale_s[8];
    u32 tc_scale_t[8];
    u8 tc_scale_manual;
    u32 scissor_tl;
    u32 scissor_br;
    u32 tev_order[8];
    u32 ind_ref;
    u32 ind_imask;
    u32 ind_scale[2];
    u32 tev_color_env[16];
    u32 tev_alpha_env[16];
    u32 tev_ksel[8];
    u32 cmode0;
    u32 cmode1;
    u32 zmode;
    u32 pe_control;
    u32 copy_control;
    u32 gen_mode;
    u32 tex_image0[8];
    u32 tex_mode0[8];
    u32 tev_tex_map[16];
    u32 nrm_type;
    u8 has_nrm;
    u8 has_nbt;
    u32 proj_type;
    f32 proj[6];
    f32 viewport[6];
    u8 in_display_list;
    u8 dl_save;
    u8 vat_dirty;
    u32 dirty;
};

// Deferred register groups of `dirty`.
enum : u32 {
    DIRTY_TEXCOORD_SCALE = 0x01,
    DIRTY_IND_TEX_MASK = 0x02,
    DIRTY_GEN_MODE = 0x04,
    DIRTY_VTX_DESC = 0x08,
    DIRTY_VTX_FMT = 0x10,
};

// The live record (zero until GXInit) and the copy display-list recording restores.
extern ShadowState shadow_state;
extern ShadowState saved_shadow_state;

void flush_dirty_state();
inline void flush_if_dirty() {
    if (shadow_state.dirty)
        flush_dirty_state();
}
void flush_texture_state();
void update_texcoord_scales();
void update_ind_tex_mask();
void update_gen_mode();
void update_vertex_desc();
void update_vertex_formats();
void set_texcoord_scale_from_map(u32 map, u32 coord);
void update_matrix_index(u32 attr);

// A BP write of a shadowed word.
inline void shadow_bp(u32 word) {
    write_bp(word);
    shadow_state.bp_sent = 1;
}

// False, after one warning per call name, when `value` is above `max`:
// "<call>: <argument> <value> is out of range, call ignored".
// The warning of a value out of range, out of line; always false.
[[gnu::cold]] bool report_out_of_range(const char* call, const char* argument, u32 value);
inline bool arg_in_range(const char* call, const char* argument, u32 value, u32 min, u32 max) {
    return (value >= min && value <= max) || report_out_of_range(call, argument, value);
}
inline bool arg_in_range(const char* call, const char* argument, u32 value, u32 max) {
    return arg_in_range(call, argument, value, 0, max);
}

// Sets bits [first, first + width) of `word` to `value`.
inline u32 set_field(u32 word, u32 first, u32 width, u32 value) {
    const u32 mask = (width >= 32 ? ~0u : ((1u << width) - 1)) << first;
    return (word & ~mask) | ((value << first) & mask);
}
inline u32 get_field(u32 word, u32 first, u32 width) {
    return (word >> first) & (width >= 32 ? ~0u : ((1u << width) - 1));
}

} // namespace prism::gx
