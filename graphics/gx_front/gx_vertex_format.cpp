// Vertex descriptor, attribute formats, arrays, texture-coordinate generators, line
// width and point size. Descriptor and format changes wait in the shadow for the next
// primitive; the rest goes out at once.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

namespace prism::gx {

void set_vtx_desc_field(u32 attr, u32 type) {
    ShadowState& s = shadow_state;
    if (attr <= 8) {
        s.vcd_lo = set_field(s.vcd_lo, attr, 1, type);
    } else if (attr == 9) {
        s.vcd_lo = set_field(s.vcd_lo, 9, 2, type);
    } else if (attr == 11) {
        s.vcd_lo = set_field(s.vcd_lo, 13, 2, type);
    } else if (attr == 12) {
        s.vcd_lo = set_field(s.vcd_lo, 15, 2, type);
    } else if (attr >= 13 && attr <= 20) {
        s.vcd_hi = set_field(s.vcd_hi, 2 * (attr - 13), 2, type);
    } else if (attr == 10 || attr == 25) {
        (attr == 10 ? s.has_nrm : s.has_nbt) = type != 0;
        if (type != 0)
            s.nrm_type = type;
    }
}

// The normal and the NBT attribute share one field: the last non-none type wins.
static void apply_normal_rule() {
    ShadowState& s = shadow_state;
    s.vcd_lo = set_field(s.vcd_lo, 11, 2, s.has_nrm || s.has_nbt ? s.nrm_type : 0);
}

void set_vtx_attr_fmt_field(u32 format, u32 attr, u32 count, u32 type, u8 frac) {
    ShadowState& s = shadow_state;
    u32& a = s.vat_a[format];
    u32& b = s.vat_b[format];
    u32& c = s.vat_c[format];
    switch (attr) {
    case 9:
        a = set_field(a, 0, 1, count);
        a = set_field(a, 1, 3, type);
        a = set_field(a, 4, 5, frac);
        break;
    case 10:
    case 25:
        a = set_field(a, 9, 1, count != 0);
        a = set_field(a, 31, 1, count == 2);
        a = set_field(a, 10, 3, type);
        break;
    case 11:
        a = set_field(a, 13, 1, count);
        a = set_field(a, 14, 3, type);
        break;
    case 12:
        a = set_field(a, 17, 1, count);
        a = set_field(a, 18, 3, type);
        break;
    case 13:
        a = set_field(a, 21, 1, count);
        a = set_field(a, 22, 3, type);
        a = set_field(a, 25, 5, frac);
        break;
    case 14:
        b = set_field(b, 0, 1, count);
        b = set_field(b, 1, 3, type);
        b = set_field(b, 4, 5, frac);
        break;
    case 15:
        b = set_field(b, 9, 1, count);
        b = set_field(b, 10, 3, type);
        b = set_field(b, 13, 5, frac);
        break;
    case 16:
        b = set_field(b, 18, 1, count);
        b = set_field(b, 19, 3, type);
        b = set_field(b, 22, 5, frac);
        break;
    case 17:
        b = set_field(b, 27, 1, count);
        b = set_field(b, 28, 3, type);
        c = set_field(c, 0, 5, frac);
        break;
    case 18:
        c = set_field(c, 5, 1, count);
        c = set_field(c, 6, 3, type);
        c = set_field(c, 9, 5, frac);
        break;
    case 19:
        c = set_field(c, 14, 1, count);
        c = set_field(c, 15, 3, type);
        c = set_field(c, 18, 5, frac);
        break;
    case 20:
        c = set_field(c, 23, 1, count);
        c = set_field(c, 24, 3, type);
        c = set_field(c, 27, 5, frac);
        break;
    default:
        break;
    }
}

} // namespace prism::gx

using namespace prism::gx;

extern "C" void GXSetVtxDesc(uint32_t attribute, uint32_t type) {
    set_vtx_desc_field(attribute, type);
    apply_normal_rule();
    shadow_state.dirty |= DIRTY_VTX_DESC;
}

extern "C" void GXSetVtxDescv(const GXVtxDescList* list) {
    for (; list && list->attr != 255; ++list)
        set_vtx_desc_field(list->attr, list->type);
    apply_normal_rule();
    shadow_state.dirty |= DIRTY_VTX_DESC;
}

extern "C" void GXClearVtxDesc(void) {
    ShadowState& s = shadow_state;
    s.vcd_lo = 0x200;
    s.vcd_hi = 0;
    s.has_nrm = 0;
    s.has_nbt = 0;
    s.dirty |= DIRTY_VTX_DESC;
}

extern "C" void GXGetVtxDesc(uint32_t attribute, uint32_t* type) {
    if (!type)
        return;
    const ShadowState& s = shadow_state;
    u32 t = 0;
    if (attribute <= 8)
        t = get_field(s.vcd_lo, attribute, 1);
    else if (attribute == 9)
        t = get_field(s.vcd_lo, 9, 2);
    else if (attribute == 10)
        t = s.has_nrm ? get_field(s.vcd_lo, 11, 2) : 0;
    else if (attribute == 25)
        t = s.has_nbt ? get_field(s.vcd_lo, 11, 2) : 0;
    else if (attribute == 11)
        t = get_field(s.vcd_lo, 13, 2);
    else if (attribute == 12)
        t = get_field(s.vcd_lo, 15, 2);
    else if (attribute >= 13 && attribute <= 20)
        t = get_field(s.vcd_hi, 2 * (attribute - 13), 2);
    *type = t;
}

extern "C" void GXGetVtxDescv(GXVtxDescList* list) {
    if (!list)
        return;
    for (u32 a = 0; a <= 20; ++a) {
        list[a].attr = a;
        GXGetVtxDesc(a, &list[a].type);
    }
    list[21].attr = 25;
    GXGetVtxDesc(25, &list[21].type);
    list[22].attr = 255;
}

extern "C" void GXSetVtxAttrFmt(uint32_t vertex_format, uint32_t attribute, uint32_t count,
                                uint32_t type, uint8_t fraction) {
    if (!arg_in_range("GXSetVtxAttrFmt", "vertex_format", vertex_format, 7))
        return;
    set_vtx_attr_fmt_field(vertex_format, attribute, count, type, fraction);
    shadow_state.dirty |= DIRTY_VTX_FMT;
    shadow_state.vat_dirty |= static_cast<u8>(1u << vertex_format);
}

extern "C" void GXSetVtxAttrFmtv(uint32_t vertex_format, const GXVtxAttrFmtList* list) {
    if (!arg_in_range("GXSetVtxAttrFmtv", "vertex_format", vertex_format, 7))
        return;
    for (; list && list->attr != 255; ++list)
        set_vtx_attr_fmt_field(vertex_format, list->attr, list->cnt, list->type, list->frac);
    shadow_state.dirty |= DIRTY_VTX_FMT;
    shadow_state.vat_dirty |= static_cast<u8>(1u << vertex_format);
}

extern "C" void GXGetVtxAttrFmt(uint32_t vertex_format, uint32_t attribute, uint32_t* count,
                                uint32_t* type, uint8_t* fraction) {
    u32 cnt = 1, t = 0;
    u8 frac = 0;
    if (arg_in_range("GXGetVtxAttrFmt", "vertex_format", vertex_format, 7)) {
        const ShadowState& s = shadow_state;
        const u32 a = s.vat_a[vertex_format];
        const u32 b = s.vat_b[vertex_format];
        const u32 c = s.vat_c[vertex_format];
        auto take = [&](u32 word, u32 cnt_bit, u32 type_bit, int frac_bit) {
            cnt = get_field(word, cnt_bit, 1);
            t = get_field(word, type_bit, 3);
            frac = frac_bit < 0 ? 0 : static_cast<u8>(get_field(word, frac_bit, 5));
        };
        switch (attribute) {
        case 9:
            take(a, 0, 1, 4);
            break;
        case 10:
        case 25:
            cnt = get_field(a, 9, 1) ? (get_field(a, 31, 1) ? 2 : 1) : 0;
            t = get_field(a, 10, 3);
            frac = t == 1 ? 6 : t == 3 ? 14 : 0;
            break;
        case 11:
            take(a, 13, 14, -1);
            break;
        case 12:
            take(a, 17, 18, -1);
            break;
        case 13:
            take(a, 21, 22, 25);
            break;
        case 14:
            take(b, 0, 1, 4);
            break;
        case 15:
            take(b, 9, 10, 13);
            break;
        case 16:
            take(b, 18, 19, 22);
            break;
        case 17:
            take(b, 27, 28, -1);
            frac = static_cast<u8>(get_field(c, 0, 5));
            break;
        case 18:
            take(c, 5, 6, 9);
            break;
        case 19:
            take(c, 14, 15, 18);
            break;
        case 20:
            take(c, 23, 24, 27);
            break;
        default:
            break;
        }
    }
    if (count)
        *count = cnt;
    if (type)
        *type = t;
    if (fraction)
        *fraction = frac;
}

extern "C" void GXGetVtxAttrFmtv(uint32_t vertex_format, GXVtxAttrFmtList* list) {
    if (!list)
        return;
    for (u32 a = 9; a <= 20; ++a, ++list) {
        list->attr = a;
        GXGetVtxAttrFmt(vertex_format, a, &list->cnt, &list->type, &list->frac);
    }
    list->attr = 255;
}

extern "C" void GXSetArray(uint32_t attribute, const void* data, uint32_t size, uint8_t stride,
                           uint8_t little_endian) {
    if (!arg_in_range("GXSetArray", "attribute", attribute, 9, 25))
        return;
    const u32 k = attribute == 25 ? 1 : attribute - 9;
    write_ext(static_cast<u16>(EXT_LOAD_ARRAYBASE + k));
    put_u64(reinterpret_cast<uintptr_t>(data));
    put_u32(size);
    put_u8(little_endian);
    write_cp(static_cast<u8>(0xB0 + k), stride);
}

extern "C" void GXInvalidateVtxCache(void) {
    put_u8(OP_INVALIDATE_VTX);
}

extern "C" void GXSetTexCoordGen2(uint32_t coord, uint32_t func, uint32_t src, uint32_t mtx,
                                  uint8_t normalize, uint32_t post_mtx) {
    if (!arg_in_range("GXSetTexCoordGen2", "coord", coord, 7))
        return;
    u32 row = 5, form = 0;
    if (src <= 3) {
        static constexpr u32 kRows[4] = {0, 1, 3, 4};
        row = kRows[src];
        form = 1;
    } else if (src <= 11) {
        row = src + 1;
    } else if (src == 19 || src == 20) {
        row = 2;
    }
    u32 word = 0;
    if (func == 0)
        word = row << 7 | form << 2 | 2;
    else if (func == 1)
        word = row << 7 | form << 2;
    else if (func >= 2 && func <= 9)
        word = row << 7 | form << 2 | 0x10 | (func - 2) << 15 | (((src - 12) << 12) & 0xFFFC7000u);
    else if (func == 10)
        word = form << 2 | (src == 19 ? 0x120u : 0x130u);
    write_xf(static_cast<u16>(0x1040 + coord), word);
    write_xf(static_cast<u16>(0x1050 + coord), ((post_mtx - 64) & ~0x100u) | u32{normalize} << 8);
    ShadowState& s = shadow_state;
    if (coord <= 3)
        s.mat_idx_a = set_field(s.mat_idx_a, 6 * (coord + 1), 6, mtx);
    else if (coord <= 6)
        s.mat_idx_b = set_field(s.mat_idx_b, 6 * (coord - 4), 6, mtx);
    else
        s.mat_idx_b = set_field(s.mat_idx_b, 18, 6, mtx);
    update_matrix_index(coord + 1);
}

extern "C" void GXSetNumTexGens(uint8_t count) {
    ShadowState& s = shadow_state;
    s.gen_mode = set_field(s.gen_mode, 0, 4, count);
    write_xf(0x103F, count);
    s.dirty |= DIRTY_GEN_MODE;
}

extern "C" void GXSetLineWidth(uint8_t width, uint32_t tex_offset) {
    ShadowState& s = shadow_state;
    s.line_point = set_field(s.line_point, 0, 8, width);
    s.line_point = set_field(s.line_point, 16, 3, tex_offset);
    shadow_bp(s.line_point);
}

extern "C" void GXSetPointSize(uint8_t size, uint32_t tex_offset) {
    ShadowState& s = shadow_state;
    s.line_point = set_field(s.line_point, 8, 8, size);
    s.line_point = set_field(s.line_point, 19, 3, tex_offset);
    shadow_bp(s.line_point);
}

extern "C" void GXGetLineWidth(uint8_t* width, uint32_t* tex_offset) {
    if (width)
        *width = static_cast<u8>(get_field(shadow_state.line_point, 0, 8));
    if (tex_offset)
        *tex_offset = get_field(shadow_state.line_point, 16, 3);
}

extern "C" void GXGetPointSize(uint8_t* size, uint32_t* tex_offset) {
    if (size)
        *size = static_cast<u8>(get_field(shadow_state.line_point, 8, 8));
    if (tex_offset)
        *tex_offset = get_field(shadow_state.line_point, 19, 3);
}
