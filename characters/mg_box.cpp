// The framed panel of the minigame displays: a generated 8-bit tile map whose codes pick
// 16 x 16 tiles of the two frame textures, drawn one tile per 8 x 8 cell by a function
// sprite through an indirect texture stage, with icons laid over its top rows.
#include "characters/mg_display.h"

#include "characters/minigame.h"
#include "graphics/gx_front/gx.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/sprite.h"
#include "src/game/gx_enums.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kOverlayTag = 0x10000000;
constexpr uint32_t kTilesA = 0x9B002F; // map 0
constexpr uint32_t kTilesB = 0x9B002E; // map 2
constexpr uint32_t kIconBase = 0x9B0000;
constexpr int16_t kPri = 100;
constexpr int kIconSide = 6; // cells of an icon's code block
// The GX numbers of the third texture map and TEV stage, and the second coordinate.
constexpr uint32_t kTexMap2 = 2, kTevStage2 = 2, kTexCoord1 = 1;

struct Panel {
    KYANM* map; // the codes, one texel per cell in 8 x 4 texel blocks
    int16_t cols, rows;
    int16_t w, h;
};

int16_t panel_size(int16_t v) {
    v = static_cast<int16_t>((v + 7) & ~7);
    return v < 49 ? int16_t{48} : v;
}

uint8_t* texel(Panel* p, int col, int row) {
    const int pc = (p->cols + 7) & ~7;
    auto* img = static_cast<uint8_t*>(p->map->bmp[0].data);
    return &img[((row / 4) * (pc / 8) + col / 8) * 32 + (row % 4) * 8 + col % 8];
}

// The frame: three border rows at the top and bottom with their corner columns, the sides
// between.
uint8_t frame_code(const Panel* p, int col, int row) {
    const int last = p->cols - 1;
    int r = -1;
    if (row < 3)
        r = row;
    else if (row >= p->rows - 3)
        r = 3 + row - (p->rows - 3);
    if (r < 0)
        return col == 0 ? 0xD0 : col == last ? 0xF1 : 0xD2;
    const int base = col == 0               ? 0xA0
                     : col == 1             ? 0xB0
                     : col == 2             ? 0xC0
                     : col == last - 2      ? 0x70
                     : col == last - 1      ? 0x80
                     : col == last          ? 0x90
                                            : 0x60;
    return static_cast<uint8_t>(base + r);
}

void frames_load() {
    for (int i = 0; i < 2; ++i) {
        if (MgSeqBoxAnim[i])
            continue;
        if (void* data = KyDataSelHeapReadNum(i == 0 ? kTilesA : kTilesB, kOverlayTag, 2))
            MgSeqBoxAnim[i] = KySprAnimRead(data);
        if (MgSeqBoxAnim[i])
            KySprAnimLock(MgSeqBoxAnim[i]);
    }
}

Panel* panel_of(int16_t grp) {
    KYSPRITE* s = KySprMemberGet(grp, 0);
    return s && (s->attr & KYSPR_ATTR_FUNC) ? static_cast<Panel*>(s->userData) : nullptr;
}

void tev_stage(uint32_t stage, uint32_t map, uint32_t c, uint32_t a) {
    GXSetTevOrder(stage, GX_TEXCOORD0, map, GX_COLOR0A0);
    GXSetTevIndTile(stage, GX_INDTEXSTAGE0, 16, 16, 16, 16, GX_ITF_4, GX_ITM_0, GX_ITB_NONE,
                    GX_ITBA_OFF);
    GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, c, GX_CC_ZERO);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO);
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
}

void panel_draw(KYSPRITE* s) {
    Panel* p = static_cast<Panel*>(s->userData);
    if (!p || !p->map || !MgSeqBoxAnim[0] || !MgSeqBoxAnim[1])
        return;
    GXInvalidateTexAll();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    const uint8_t a = static_cast<uint8_t>(std::clamp(s->tpLvl, 0.0f, 255.0f));
    GXSetTevColor(GX_TEVREG0, GXColor{s->r, s->g, s->b, a});
    GXSetNumTevStages(3);
    // The tile of frame A, masked by the same tile of frame B, tinted by the sprite colour.
    tev_stage(GX_TEVSTAGE0, GX_TEXMAP0, GX_CC_ONE, GX_CA_KONST);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    tev_stage(GX_TEVSTAGE1, kTexMap2, GX_CC_CPREV, GX_CA_APREV);
    GXSetTevOrder(kTevStage2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevDirect(kTevStage2);
    GXSetTevColorIn(kTevStage2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C0, GX_CC_ZERO);
    GXSetTevAlphaIn(kTevStage2, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(kTevStage2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(kTevStage2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);

    Mtx34 m;
    PSMTXScale(m, s->scaleX, s->scaleY, 1.0f);
    m[0][3] += s->x;
    m[1][3] += s->y;
    if (s->grpMtx)
        PSMTXConcat(*s->grpMtx, m, m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
    KySprTexLoad(MgSeqBoxAnim[0], 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 0);
    KySprTexLoad(p->map, 0, GX_TEXMAP1, GX_CLAMP, GX_CLAMP, 0);
    KySprTexLoad(MgSeqBoxAnim[1], 0, kTexMap2, GX_CLAMP, GX_CLAMP, 0);

    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_16, GX_ITS_16);
    GXSetTexCoordScaleManually(GX_TEXCOORD0, 1, static_cast<uint16_t>(p->cols * 16),
                               static_cast<uint16_t>(p->rows * 16));
    const float hw = static_cast<float>(p->w) / 2.0f, hh = static_cast<float>(p->h) / 2.0f;
    const float px[4] = {-hw, hw, hw, -hw}, py[4] = {-hh, -hh, hh, hh};
    const float cs[4] = {0, 1, 1, 0}, ct[4] = {0, 0, 1, 1};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int c = 0; c < 4; ++c) {
        GXPosition3f32(px[c], py[c], 0.0f);
        GXTexCoord2f32(cs[c], ct[c]);
    }
    GXEnd();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTevDirect(GX_TEVSTAGE1);
    GXSetTexCoordScaleManually(GX_TEXCOORD0, 0, 0, 0);
    GXSetTexCoordScaleManually(kTexCoord1, 0, 0, 0);
}
} // namespace

extern "C" int16_t MgBoxCreateEx(int16_t w, int16_t h, int16_t n, const int16_t* icons) {
    n = std::max<int16_t>(n, 0);
    w = panel_size(w);
    h = panel_size(h);
    const int16_t grp = KySprGrpCreate(static_cast<int16_t>(n + 1));
    if (grp < 0)
        return -1;
    frames_load();
    auto* p = static_cast<Panel*>(KyMemDirectMallocNum(HEAP_HEAP, sizeof(Panel), kOverlayTag));
    if (!p) {
        KySprGrpKill(grp);
        return -1;
    }
    p->cols = static_cast<int16_t>(w / 8);
    p->rows = static_cast<int16_t>(h / 8);
    p->w = w;
    p->h = h;
    p->map = KySprAnimMake(p->cols, p->rows, 6);
    const int pc = (p->cols + 7) & ~7, pr = (p->rows + 3) & ~3;
    auto* img = p->map ? static_cast<uint8_t*>(
                             KyMemDirectMallocNum(HEAP_HEAP, uint32_t(pc * pr), kOverlayTag))
                       : nullptr;
    if (img) {
        std::memset(img, 0, size_t(pc * pr));
        if (p->map->bmp[0].data)
            KyMemDirectFree(p->map->bmp[0].data);
        p->map->bmp[0].data = img;
        for (int row = 0; row < p->rows; ++row)
            for (int col = 0; col < p->cols; ++col)
                *texel(p, col, row) = frame_code(p, col, row);
        // An icon that does not fit the map is left out.
        for (int k = 0; k < n; ++k) {
            if (5 * k + kIconSide > p->cols)
                continue;
            for (int row = 0; row < kIconSide; ++row)
                for (int col = 0; col < kIconSide; ++col)
                    *texel(p, 5 * k + col, row) = static_cast<uint8_t>(16 * row + col);
        }
        DCStoreRangeNoSync(img, uint32_t(pc * pr));
    }
    const int16_t frame = KySprFuncCreate(panel_draw, kPri);
    if (frame >= 0) {
        KySprWork[frame].userData = p;
        KySprGrpMemberSet(grp, 0, frame);
        KySprColorSet(grp, 0, 64, 64, 64);
        KySprTPLvlSet(grp, 0, 1.0f);
    }
    for (int16_t k = 0; k < n; ++k) {
        if (5 * k + kIconSide > p->cols)
            continue;
        const int16_t spr = MgSeqSprCreate(kIconBase + static_cast<uint32_t>(icons[k]), kPri);
        if (spr < 0)
            continue;
        KySprGrpMemberSet(grp, static_cast<int16_t>(k + 1), spr);
        KySprPosSet(grp, static_cast<int16_t>(k + 1),
                    static_cast<float>(40 * k - w / 2 + 24), 0.0f);
        KySprTPLvlSet(grp, static_cast<int16_t>(k + 1), 1.0f);
    }
    return grp;
}

extern "C" int16_t MgBoxCreate(int16_t w, int16_t h) {
    return MgBoxCreateEx(w, h, 0, nullptr);
}

extern "C" int32_t MgBoxTileGet(int16_t grp, int16_t col, int16_t row) {
    Panel* p = panel_of(grp);
    if (!p || !p->map || col < 0 || row < 0 || col >= p->cols || row >= p->rows)
        return -1;
    return *texel(p, col, row);
}

extern "C" void MgBoxCellsGet(int16_t grp, int16_t* cols, int16_t* rows) {
    Panel* p = panel_of(grp);
    *cols = p ? p->cols : 0;
    *rows = p ? p->rows : 0;
}

extern "C" void MgBoxKill(int16_t grp) {
    if (Panel* p = panel_of(grp)) {
        KySprWork[KySprGrpWork[grp].member[0]].userData = nullptr;
        if (p->map)
            KySprAnimKill(p->map);
        KyMemDirectFree(p);
    }
    KySprGrpKill(grp);
}
extern "C" void MgBoxColorSet(int16_t grp, uint8_t r, uint8_t g, uint8_t b) {
    KySprColorSet(grp, 0, r, g, b);
}
extern "C" void MgBoxTPLvlSet(int16_t grp, float level) {
    KySprGrpTPLvlSet(grp, level);
}
extern "C" void MgBoxPosSet(int16_t grp, float x, float y) {
    KySprGrpPosSet(grp, x, y);
}
extern "C" void MgBoxShow(int16_t grp) {
    KySprGrpAttrReset(grp, KYSPR_ATTR_DISPOFF);
}
extern "C" void MgBoxHide(int16_t grp) {
    KySprGrpAttrSet(grp, KYSPR_ATTR_DISPOFF);
}
