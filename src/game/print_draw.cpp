// The debug print's GX drawing: a 2D projection over the 640 x 480 screen, the program's
// 8 x 8 font as a 128 x 128 I4 texture (one 8 x 8 tile per glyph), glyphs coloured from
// the palette by index and boxes in a TEV colour register.
#include "src/game/print_draw.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "src/game/fault.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"

#include <cstring>

namespace {
constexpr int kFontSide = 128;
// I4 in 8 x 8 tiles of 32 bytes, row-major; two texels a byte, the left one high. Game
// memory, like every texture the game hands the front end.
uint8_t s_font[kFontSide * kFontSide / 2] __attribute__((aligned(32)));
bool s_font_built;
// The palette the glyphs index, in game data as every array the draws read.
uint8_t s_palette[16][4] __attribute__((aligned(32)));

void build_font(void) {
    for (int glyph = 0; glyph < 256; ++glyph) {
        uint8_t* tile = s_font + glyph * 32;
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = KyFaultFont[glyph][row];
            for (int pair = 0; pair < 4; ++pair) {
                const bool left = bits & (0x80 >> (pair * 2));
                const bool right = bits & (0x40 >> (pair * 2));
                tile[row * 4 + pair] = static_cast<uint8_t>((left ? 0xF0 : 0) | (right ? 0x0F : 0));
            }
        }
    }
    s_font_built = true;
}

void text_format(void) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void box_draw(const KYPRINTQUAD& q) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_U16, 0);
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColor(GX_TEVREG0, GXColor{q.colour[0], q.colour[1], q.colour[2], q.colour[3]});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    const auto x0 = static_cast<uint16_t>(q.x), y0 = static_cast<uint16_t>(q.y);
    const auto x1 = static_cast<uint16_t>(q.x + q.w), y1 = static_cast<uint16_t>(q.y + q.h);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2u16(x0, y0);
    GXPosition2u16(x1, y0);
    GXPosition2u16(x1, y1);
    GXPosition2u16(x0, y1);
    GXEnd();
    text_format();
}

// A shadowed glyph is one primitive of 8 vertices: the shadow's quad, then its own.
bool s_shadow_open;

void glyph_draw(const KYPRINTQUAD& q) {
    const auto x0 = q.x, y0 = q.y;
    const auto x1 = static_cast<int16_t>(q.x + q.w), y1 = static_cast<int16_t>(q.y + q.h);
    const float s0 = q.s0, t0 = q.t0, s1 = q.s0 + q.extent, t1 = q.t0 + q.extent;
    if (!s_shadow_open)
        GXBegin(GX_QUADS, GX_VTXFMT0, q.shadow ? 8 : 4);
    GXPosition3s16(x0, y0, 0);
    GXColor1x8(q.index);
    GXTexCoord2f32(s0, t0);
    GXPosition3s16(x1, y0, 0);
    GXColor1x8(q.index);
    GXTexCoord2f32(s1, t0);
    GXPosition3s16(x1, y1, 0);
    GXColor1x8(q.index);
    GXTexCoord2f32(s1, t1);
    GXPosition3s16(x0, y1, 0);
    GXColor1x8(q.index);
    GXTexCoord2f32(s0, t1);
    s_shadow_open = q.shadow;
    if (!s_shadow_open)
        GXEnd();
}
} // namespace

extern "C" void print_draw_setup(void) {
    if (!s_font_built) {
        build_font();
        memcpy(s_palette, KyPrintPalette, sizeof s_palette);
    }
    const render_mode_record* mode = KyRenderModeGet();
    const float width = mode ? mode->fb_width : 640.0f;
    const float height = mode ? mode->efb_height : 480.0f;
    Mtx44 proj;
    MTXOrtho(proj, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, 10.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    Mtx34 id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height));

    // The palette is an index array the draws never size: its length is known here.
    gxarray_registry_record(s_palette, sizeof s_palette);
    GXSetArray(GX_VA_CLR0, s_palette, 4);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);

    GXTexObj font;
    GXInitTexObj(&font, s_font, kFontSide, kFontSide, GX_TF_I4, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&font, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&font, GX_TEXMAP0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaUpdate(1);
    text_format();
}

extern "C" void print_draw_quad(const KYPRINTQUAD* quad, void*) {
    if (!quad)
        return;
    if (quad->box)
        box_draw(*quad);
    else
        glyph_draw(*quad);
}
