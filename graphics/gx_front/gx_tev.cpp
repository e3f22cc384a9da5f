// TEV combiner stages and indirect texturing.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_convert.h"
#include "graphics/gx_front/gx_shadow.h"

namespace {
using namespace prism::gx;

bool stage_ok(const char* call, uint32_t stage) {
    return arg_in_range(call, "stage", stage, 15);
}

u32 with_op(u32 word, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg) {
    word &= ~(0x7u << 16 | 0x3u << 20);
    word |= (op & 1) << 18;
    if (op > 1) {
        word |= 3u << 16;
        word |= ((op >> 1) & 3) << 20;
    } else {
        word = set_field(word, 16, 2, bias);
        word = set_field(word, 20, 2, scale);
    }
    word = set_field(word, 19, 1, clamp);
    return set_field(word, 22, 2, out_reg);
}

void colour_pair(u8 low_id, u32 low, u32 high) {
    write_bp(low_id, low);
    write_bp(static_cast<u8>(low_id + 1), high);
    shadow_state.bp_sent = 1;
}
} // namespace

extern "C" void GXSetTevColorIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    if (!stage_ok("GXSetTevColorIn", stage))
        return;
    u32& w = shadow_state.tev_color_env[stage];
    w = set_field(w, 0, 16, a << 12 | b << 8 | c << 4 | d);
    shadow_bp(w);
}

extern "C" void GXSetTevAlphaIn(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    if (!stage_ok("GXSetTevAlphaIn", stage))
        return;
    u32& w = shadow_state.tev_alpha_env[stage];
    w = set_field(w, 4, 12, a << 9 | b << 6 | c << 3 | d);
    shadow_bp(w);
}

extern "C" void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                                uint8_t clamp, uint32_t out_reg) {
    if (!stage_ok("GXSetTevColorOp", stage))
        return;
    u32& w = shadow_state.tev_color_env[stage];
    w = with_op(w, op, bias, scale, clamp, out_reg);
    shadow_bp(w);
}

extern "C" void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale,
                                uint8_t clamp, uint32_t out_reg) {
    if (!stage_ok("GXSetTevAlphaOp", stage))
        return;
    u32& w = shadow_state.tev_alpha_env[stage];
    w = with_op(w, op, bias, scale, clamp, out_reg);
    shadow_bp(w);
}

extern "C" void GXSetTevOp(uint32_t stage, uint32_t mode) {
    if (!stage_ok("GXSetTevOp", stage))
        return;
    const u32 p = stage == 0 ? 10 : 0;
    const u32 q = stage == 0 ? 5 : 0;
    switch (mode) {
    case 0:
        GXSetTevColorIn(stage, 15, 8, p, 15);
        GXSetTevAlphaIn(stage, 7, 4, q, 7);
        break;
    case 1:
        GXSetTevColorIn(stage, p, 8, 9, 15);
        GXSetTevAlphaIn(stage, 7, 7, 7, q);
        break;
    case 2:
        GXSetTevColorIn(stage, p, 12, 8, 15);
        GXSetTevAlphaIn(stage, 7, 4, q, 7);
        break;
    case 3:
        GXSetTevColorIn(stage, 15, 15, 15, 8);
        GXSetTevAlphaIn(stage, 7, 7, 7, 4);
        break;
    case 4:
        GXSetTevColorIn(stage, 15, 15, 15, p);
        GXSetTevAlphaIn(stage, 7, 7, 7, q);
        break;
    default:
        break;
    }
    GXSetTevColorOp(stage, 0, 0, 0, 1, 0);
    GXSetTevAlphaOp(stage, 0, 0, 0, 1, 0);
}

extern "C" void GXSetTevColor(uint32_t reg, GXColor color) {
    const u8 id = static_cast<u8>(0xE0 + 2 * reg);
    colour_pair(id, color.r | u32{color.a} << 12, color.b | u32{color.g} << 12);
}

extern "C" void GXSetTevColorS10(uint32_t reg, GXColorS10 color) {
    auto s11 = [](int16_t v) { return static_cast<u32>(static_cast<u16>(v)) & 0x7FF; };
    const u8 id = static_cast<u8>(0xE0 + 2 * reg);
    colour_pair(id, s11(color.r) | s11(color.a) << 12, s11(color.b) | s11(color.g) << 12);
}

extern "C" void GXSetTevKColor(uint32_t reg, GXColor color) {
    const u8 id = static_cast<u8>(0xE0 + 2 * reg);
    colour_pair(id, 1u << 23 | color.r | u32{color.a} << 12,
                1u << 23 | color.b | u32{color.g} << 12);
}

extern "C" void GXSetZTexture(uint32_t, uint32_t, uint32_t) {}

extern "C" void GXSetTevKColorSel(uint32_t stage, uint32_t sel) {
    if (!stage_ok("GXSetTevKColorSel", stage))
        return;
    u32& w = shadow_state.tev_ksel[stage / 2];
    w = set_field(w, stage % 2 ? 14 : 4, 5, sel);
    shadow_bp(w);
}

extern "C" void GXSetTevKAlphaSel(uint32_t stage, uint32_t sel) {
    if (!stage_ok("GXSetTevKAlphaSel", stage))
        return;
    u32& w = shadow_state.tev_ksel[stage / 2];
    w = set_field(w, stage % 2 ? 19 : 9, 5, sel);
    shadow_bp(w);
}

extern "C" void GXSetTevSwapMode(uint32_t stage, uint32_t ras_sel, uint32_t tex_sel) {
    if (!stage_ok("GXSetTevSwapMode", stage))
        return;
    u32& w = shadow_state.tev_alpha_env[stage];
    w = set_field(w, 0, 2, ras_sel);
    w = set_field(w, 2, 2, tex_sel);
    shadow_bp(w);
}

extern "C" void GXSetTevSwapModeTable(uint32_t table, uint32_t red, uint32_t green, uint32_t blue,
                                      uint32_t alpha) {
    if (!arg_in_range("GXSetTevSwapModeTable", "table", table, 3))
        return;
    u32& rg = shadow_state.tev_ksel[2 * table];
    rg = set_field(rg, 0, 2, red);
    rg = set_field(rg, 2, 2, green);
    shadow_bp(rg);
    u32& ba = shadow_state.tev_ksel[2 * table + 1];
    ba = set_field(ba, 0, 2, blue);
    ba = set_field(ba, 2, 2, alpha);
    shadow_bp(ba);
}

extern "C" void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t color) {
    if (!stage_ok("GXSetTevOrder", stage))
        return;
    ShadowState& s = shadow_state;
    s.tev_tex_map[stage] = map;
    static constexpr u8 kChannel[9] = {0, 1, 0, 1, 0, 1, 7, 5, 6};
    const u32 channel = color < 9 ? kChannel[color] : 7;
    const u32 plain_map = map & ~0x100u;
    const u32 fields = (plain_map < 8 ? plain_map : 0) | (coord < 8 ? coord : 0) << 3 |
                       u32{!(map & 0x100) && map != 0xFF} << 6 | channel << 7;
    u32& w = s.tev_order[stage / 2];
    w = set_field(w, stage % 2 ? 12 : 0, 10, fields);
    shadow_bp(w);
    s.dirty |= DIRTY_TEXCOORD_SCALE;
}

extern "C" void GXSetNumTevStages(uint8_t count) {
    ShadowState& s = shadow_state;
    s.gen_mode = set_field(s.gen_mode, 10, 4, count - 1u);
    s.dirty |= DIRTY_GEN_MODE;
}

extern "C" void GXSetNumIndStages(uint8_t count) {
    ShadowState& s = shadow_state;
    s.gen_mode = set_field(s.gen_mode, 16, 3, count);
    s.dirty |= DIRTY_IND_TEX_MASK | DIRTY_GEN_MODE;
}

extern "C" void GXSetIndTexOrder(uint32_t stage, uint32_t coord, uint32_t map) {
    ShadowState& s = shadow_state;
    if (stage <= 3) {
        s.ind_ref = set_field(s.ind_ref, 6 * stage, 3, map & ~0x38u);
        s.ind_ref = set_field(s.ind_ref, 6 * stage + 3, 3, coord);
    }
    shadow_bp(s.ind_ref);
    s.dirty |= DIRTY_TEXCOORD_SCALE | DIRTY_IND_TEX_MASK;
}

extern "C" void GXSetIndTexCoordScale(uint32_t stage, uint32_t scale_s, uint32_t scale_t) {
    ShadowState& s = shadow_state;
    if (stage > 3) {
        shadow_bp(s.ind_scale[1]);
        return;
    }
    u32& w = s.ind_scale[stage / 2];
    const u32 first = stage % 2 ? 8 : 0;
    w = set_field(w, first, 4, scale_s);
    w = set_field(w, first + 4, 4, scale_t);
    shadow_bp(w);
}

extern "C" void GXSetIndTexMtx(uint32_t matrix, const float mtx[2][3], int8_t scale_exp) {
    const u32 e = static_cast<u8>(scale_exp + 17);
    for (u32 j = 0; j < 3; ++j) {
        const u32 row0 = static_cast<u32>(integer_part(mtx[0][j] * 1024.0f)) & 0x7FF;
        const u32 row1 = (static_cast<u32>(integer_part(mtx[1][j] * 1024.0f)) << 11) & 0x3FF800;
        const u32 exp_bits = ((e >> (2 * j)) & 3) << 22;
        shadow_bp(static_cast<u32>(0x06 + 3 * (matrix - 1) + j) << 24 | row0 | row1 | exp_bits);
    }
}

extern "C" void GXSetTevIndirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias,
                                 uint32_t matrix, uint32_t wrap_s, uint32_t wrap_t,
                                 uint8_t add_prev, uint8_t utc_lod, uint32_t alpha_sel) {
    if (!stage_ok("GXSetTevIndirect", stage))
        return;
    u32 w = static_cast<u32>(0x10 + stage) << 24;
    w = set_field(w, 0, 2, ind_stage);
    w = set_field(w, 2, 2, format);
    w = set_field(w, 4, 3, bias);
    w = set_field(w, 7, 2, alpha_sel);
    w = set_field(w, 9, 4, matrix);
    w = set_field(w, 13, 3, wrap_s);
    w = set_field(w, 16, 3, wrap_t);
    w = set_field(w, 19, 1, utc_lod);
    w = set_field(w, 20, 1, add_prev);
    shadow_bp(w);
}

extern "C" void GXSetTevDirect(uint32_t stage) {
    GXSetTevIndirect(stage, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

extern "C" void GXSetTevIndWarp(uint32_t stage, uint32_t ind_stage, uint8_t signed_offsets,
                                uint8_t replace, uint32_t matrix) {
    const u32 wrap = replace ? 6 : 0;
    GXSetTevIndirect(stage, ind_stage, 0, signed_offsets ? 7 : 0, matrix, wrap, wrap, 0, 0, 0);
}

extern "C" void GXSetTevIndRepeat(uint32_t stage) {
    GXSetTevIndirect(stage, 0, 0, 0, 0, 6, 6, 1, 0, 0);
}

extern "C" void GXSetTevIndBumpXYZ(uint32_t stage, uint32_t ind_stage, uint32_t matrix) {
    GXSetTevIndirect(stage, ind_stage, 0, 7, matrix, 0, 0, 0, 0, 0);
}

extern "C" void GXSetTevIndBumpST(uint32_t stage, uint32_t ind_stage, uint32_t matrix) {
    const bool table = matrix >= 1 && matrix <= 3;
    const u32 s_matrix = table ? matrix + 4 : 0;
    const u32 t_matrix = table ? matrix + 8 : 0;
    GXSetTevIndirect(stage, ind_stage, 0, 7, s_matrix, 6, 6, 0, 0, 0);
    GXSetTevIndirect(stage + 1, ind_stage, 0, 7, t_matrix, 6, 6, 1, 0, 0);
    GXSetTevIndirect(stage + 2, ind_stage, 0, 0, 0, 0, 0, 1, 0, 0);
}

extern "C" void GXSetTevIndTile(uint32_t stage, uint32_t ind_stage, uint16_t tile_size_s,
                                uint16_t tile_size_t, uint16_t tile_spacing_s,
                                uint16_t tile_spacing_t, uint32_t format, uint32_t matrix,
                                uint32_t bias, uint32_t alpha_sel) {
    auto wrap = [](uint16_t size) -> u32 {
        switch (size) {
        case 256:
            return 1;
        case 128:
            return 2;
        case 64:
            return 3;
        case 32:
            return 4;
        case 16:
            return 5;
        default:
            return 6;
        }
    };
    const float mtx[2][3] = {{tile_spacing_s / 1024.0f, 0.0f, 0.0f},
                             {0.0f, tile_spacing_t / 1024.0f, 0.0f}};
    GXSetIndTexMtx(matrix, mtx, 10);
    GXSetTevIndirect(stage, ind_stage, format, bias, matrix, wrap(tile_size_s), wrap(tile_size_t),
                     0, 1, alpha_sel);
}
