// Pixel-engine and raster setters: alpha test, fog, blending, updates, depth, pixel
// format, field modes, scissor, culling, clipping and co-planar mode.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_convert.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/log.h"

namespace {
using namespace prism::gx;

const prism::LogModule Log("prism::gx");

// Enough halvings or doublings to bring any finite float into [0.5, 1].
constexpr int kFogNormaliseSteps = 300;
} // namespace

extern "C" void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1,
                                  uint8_t ref1) {
    write_bp(0xF3,
             u32{ref0} | u32{ref1} << 8 | (comp0 & 7) << 16 | (comp1 & 7) << 19 | (op & 3) << 22);
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetBlendMode(uint32_t type, uint32_t src, uint32_t dst, uint32_t logic_op) {
    u32& w = shadow_state.cmode0;
    w = set_field(w, 0, 1, type == 1 || type == 3);
    w = set_field(w, 1, 1, type == 2);
    w = set_field(w, 11, 1, type == 3);
    w = set_field(w, 5, 3, dst);
    w = set_field(w, 8, 3, src);
    w = set_field(w, 12, 4, logic_op);
    shadow_bp(w);
}

extern "C" void GXSetColorUpdate(uint8_t enable) {
    shadow_state.cmode0 = set_field(shadow_state.cmode0, 3, 1, enable != 0);
    shadow_bp(shadow_state.cmode0);
}

extern "C" void GXSetAlphaUpdate(uint8_t enable) {
    shadow_state.cmode0 = set_field(shadow_state.cmode0, 4, 1, enable != 0);
    shadow_bp(shadow_state.cmode0);
}

extern "C" void GXSetDither(uint8_t enable) {
    shadow_state.cmode0 = set_field(shadow_state.cmode0, 2, 1, enable != 0);
    shadow_bp(shadow_state.cmode0);
}

extern "C" void GXSetDstAlpha(uint8_t enable, uint8_t alpha) {
    u32& w = shadow_state.cmode1;
    w = set_field(w, 0, 8, alpha);
    w = set_field(w, 8, 1, enable != 0);
    shadow_bp(w);
}

extern "C" void GXSetZMode(uint8_t compare_enable, uint32_t func, uint8_t update_enable) {
    u32& w = shadow_state.zmode;
    w = set_field(w, 0, 1, compare_enable != 0);
    w = set_field(w, 1, 3, func);
    w = set_field(w, 4, 1, update_enable != 0);
    shadow_bp(w);
}

extern "C" void GXSetZCompLoc(uint8_t before_tex) {
    shadow_state.pe_control = set_field(shadow_state.pe_control, 6, 1, before_tex != 0);
    shadow_bp(shadow_state.pe_control);
}

extern "C" void GXSetPixelFmt(uint32_t pixel_format, uint32_t z_format) {
    if (pixel_format >= 8)
        Log.fatal("GXSetPixelFmt: unsupported pixel format {}", pixel_format);
    ShadowState& s = shadow_state;
    const u32 hardware = pixel_format <= 3 ? pixel_format : pixel_format <= 6 ? 4 : 5;
    const u32 control = (s.pe_control & ~0x3Fu) | hardware | ((z_format << 3) & 0x38);
    if (control != s.pe_control) {
        s.pe_control = control;
        shadow_bp(s.pe_control);
        s.gen_mode = set_field(s.gen_mode, 9, 1, pixel_format == 2);
        s.dirty |= DIRTY_GEN_MODE;
    }
    if (pixel_format >= 4 && pixel_format <= 6) {
        s.cmode1 = set_field(s.cmode1, 9, 2, pixel_format & 3);
        shadow_bp(s.cmode1);
    }
}

extern "C" void GXSetFog(uint32_t type, float start_z, float end_z, float near_z, float far_z,
                         GXColor color) {
    f32 a, b, c;
    s32 n = 0;
    if (start_z == end_z || near_z == far_z) {
        a = 0.0f;
        b = 0.5f;
        c = 0.0f;
    } else {
        a = near_z * far_z / ((end_z - start_z) * (far_z - near_z));
        b = far_z / (far_z - near_z);
        c = start_z / (end_z - start_z);
        // Bounded: an infinite B would never come down.
        for (int i = 0; b > 1.0f && i < kFogNormaliseSteps; ++i) {
            b = b * 0.5f;
            ++n;
        }
        for (int i = 0; b > 0.0f && b < 0.5f && i < kFogNormaliseSteps; ++i) {
            b = b + b;
            --n;
        }
    }
    const s32 shift = n + 1;
    const f32 p = static_cast<f32>(static_cast<s32>(1u << (static_cast<u32>(shift) % 32)));
    write_bp(0xEE, float_bits(a / p) >> 12);
    write_bp(0xEF, static_cast<u32>(integer_part(b * 8388638.0f)) & 0xFFFFFF);
    write_bp(0xF0, static_cast<u32>(shift) & 0xFFFFFF);
    write_bp(0xF1, float_bits(c) >> 12 | (type & 7) << 21);
    write_bp(0xF2, u32{color.r} << 16 | u32{color.g} << 8 | color.b);
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetFogColor(GXColor color) {
    write_bp(0xF2, u32{color.r} << 16 | u32{color.g} << 8 | color.b);
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetFogRangeAdj(uint8_t enable, uint16_t center, const GXFogAdjTable* table) {
    if (enable && table) {
        for (u32 i = 0; i < 5; ++i)
            write_bp(static_cast<u8>(0xE9 + i),
                     (table->r[2 * i] & 0xFFFu) | (table->r[2 * i + 1] & 0xFFFu) << 12);
    }
    write_bp(0xE8, ((center + 342u) & 0x1FBFF) + (enable ? 0x400u : 0));
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetFieldMask(uint8_t odd, uint8_t even) {
    write_bp(0x44, u32{even} | u32{odd} << 1);
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetFieldMode(uint8_t field_mode, uint8_t half_aspect) {
    ShadowState& s = shadow_state;
    s.line_point = set_field(s.line_point, 22, 1, half_aspect != 0);
    shadow_bp(s.line_point);
    flush_texture_state();
    write_bp(0x68, field_mode);
    flush_texture_state();
}

extern "C" void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    ShadowState& s = shadow_state;
    s.scissor_tl = set_field(s.scissor_tl, 0, 11, top + 342);
    s.scissor_tl = set_field(s.scissor_tl, 12, 11, left + 342);
    s.scissor_br = set_field(s.scissor_br, 0, 11, top + height + 341);
    s.scissor_br = set_field(s.scissor_br, 12, 11, left + width + 341);
    shadow_bp(s.scissor_tl);
    shadow_bp(s.scissor_br);
}

extern "C" void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height) {
    const ShadowState& s = shadow_state;
    const u32 x0 = get_field(s.scissor_tl, 12, 11), y0 = get_field(s.scissor_tl, 0, 11);
    const u32 x1 = get_field(s.scissor_br, 12, 11), y1 = get_field(s.scissor_br, 0, 11);
    if (left)
        *left = x0 - 342;
    if (top)
        *top = y0 - 342;
    if (width)
        *width = x1 - x0 + 1;
    if (height)
        *height = y1 - y0 + 1;
}

extern "C" void GXSetCullMode(uint32_t mode) {
    ShadowState& s = shadow_state;
    const u32 hw = mode == 1 ? 2 : mode == 2 ? 1 : mode;
    s.gen_mode = set_field(s.gen_mode, 14, 2, hw);
    s.dirty |= DIRTY_GEN_MODE;
}

extern "C" void GXGetCullMode(uint32_t* mode) {
    const u32 hw = get_field(shadow_state.gen_mode, 14, 2);
    if (mode)
        *mode = hw == 1 ? 2 : hw == 2 ? 1 : hw;
}

extern "C" void GXSetClipMode(uint32_t mode) {
    write_xf(0x1005, mode);
}

extern "C" void GXSetCoPlanar(uint8_t enable) {
    ShadowState& s = shadow_state;
    s.gen_mode = set_field(s.gen_mode, 19, 1, enable != 0);
    write_bp(0xFE, 0x080000);
    shadow_bp(s.gen_mode);
}
