// The overview's own drawing on the screen plane: the board's paths as scrolling strips
// walked from the start space, a small atlas icon on every shown space, and the pulse of
// the star marks.
#include "src/board/events/mapview_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/turns.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/camera.h"
#include "src/board/spaces/spaces.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kCellByType[12] = {-1, 0, 1, 2, 6, 7, -2, 5, 8, -1, 9, 0};
constexpr float kRadToDeg = 57.29577951308232f;

struct PathWalk {
    uint8_t visited[256];
    float scroll;
    Mtx34 view;
    float k; // tan of half camera 0's field of view
};

// A space's point on the 576 x 480 screen through the board camera's view.
Vec3 screen_point(const PathWalk& w, int32_t space) {
    Vec3 p, v;
    tqMasuPosGet(space, &p);
    PSMTXMultVec(w.view, &p, &v);
    const float kz = w.k * v.z;
    if (kz == 0.0f)
        return {288.0f, 240.0f, 0.0f};
    return {288.0f - 288.0f * v.x / (kz * 1.2f), 240.0f + 240.0f * v.y / kz, 0.0f};
}

void walk_begin(PathWalk& w) {
    std::memset(w.visited, 0, sizeof w.visited);
    tqCameraMtxGet(w.view);
    const float fov = Ky3DCamera[0].fov;
    w.k = std::tan(fov * 0.5f / kRadToDeg);
}

// A quad of x -4..4 and y -8..8 stretched to the link's length, turned along it.
void strip_draw(const Vec3& p, const Vec3& q, float scroll) {
    const float vx = q.x - p.x, vy = q.y - p.y;
    const float len = std::sqrt(vx * vx + vy * vy);
    const float a = std::atan2(vx, -vy);
    const float c = std::cos(a), s = std::sin(a);
    const float cx = p.x + 0.5f * vx, cy = p.y + 0.5f * vy;
    const float lx[4] = {-4, 4, 4, -4}, ly[4] = {-8, -8, 8, 8};
    const float t0 = scroll, t1 = scroll + len / 16.0f;
    const float ts[4] = {0, 1, 1, 0}, tt[4] = {t0, t0, t1, t1};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        const float x = lx[i], y = ly[i] * len / 16.0f;
        GXPosition2f32(cx + x * c - y * s, cy + x * s + y * c);
        GXTexCoord2f32(ts[i], tt[i]);
    }
    GXEnd();
}

void walk(PathWalk& w, int32_t space) {
    if (space <= 0 || space > 255)
        return;
    w.visited[space] = 1;
    const Vec3 p = screen_point(w, space);
    const uint32_t flagMask = tqJunctionFlagMaskGet(), attrMask = tqJunctionAttrMaskGet();
    const int32_t n = tqMasuLinkNumGet(space);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t to = tqMasuLinkGet(space, i);
        if (to <= 0 || to > 255)
            continue;
        if ((static_cast<uint32_t>(tqMasuFlagGet(to)) & flagMask) || (tqMasuAttrGet(to) & attrMask))
            continue;
        strip_draw(p, screen_point(w, to), w.scroll);
        if (!w.visited[to])
            walk(w, to);
    }
}

void quad_state() {
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
}

// The texture stage passes the map's colour and alpha through.
void stage_of(uint32_t map) {
    Ky3DTevOrder(0, GX_TEXCOORD0, map, GX_COLOR0A0);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

void icons_draw(const tqMapViewWork* mv, PathWalk& w) {
    if (!tqMasuDrawGet() || !mv->spaceTex)
        return;
    KySprTexLoad(mv->spaceTex, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    stage_of(GX_TEXMAP0);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    const uint32_t hideFlag = tqMasuHideFlagGet(), hideAttr = tqMasuHideAttrGet();
    const bool night = (GwSystem.phase & TQ_PHASE_NIGHT) != 0;
    const int32_t count = tqMasuCountGet();
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t type = tqMasuTypeGet(i);
        if (type == 0 || type == 9 || type < 0 || type > 11)
            continue;
        if ((static_cast<uint32_t>(tqMasuFlagGet(i)) & hideFlag & 0xFFEF) ||
            (tqMasuAttrGet(i) & hideAttr))
            continue;
        const int32_t cell = type == 6 ? (night ? 3 : 4) : kCellByType[type];
        if (cell < 0)
            continue;
        Mtx34 m;
        PSMTXScale(m, 0.25f, 1.0f / 3.0f, 1.0f);
        m[0][3] = static_cast<float>(cell & 3) * 0.25f;
        m[1][3] = static_cast<float>(cell >> 2) / 3.0f;
        Ky3DTexMtxLoad(m, GX_TEXMTX0, GX_MTX2x4);
        const Vec3 p = screen_point(w, i);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition2f32(p.x - 8.0f, p.y - 8.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition2f32(p.x + 8.0f, p.y - 8.0f);
        GXTexCoord2f32(1.0f, 0.0f);
        GXPosition2f32(p.x + 8.0f, p.y + 8.0f);
        GXTexCoord2f32(1.0f, 1.0f);
        GXPosition2f32(p.x - 8.0f, p.y + 8.0f);
        GXTexCoord2f32(0.0f, 1.0f);
        GXEnd();
    }
}

void pulse(tqMapViewIcons& b) {
    const int32_t k = b.pulse;
    b.pulse = k >= 24 ? 0 : k + 1;
    const float scale = 0.6f + 0.2f * tqSinD(static_cast<float>(k) / 24.0f * 90.0f);
    for (int32_t i = 0; i < TQ_MAPVIEW_ICON_MAX; ++i) {
        const tqMapViewIcon& ic = b.icon[i];
        if (ic.inUse && ic.kind < 0 && ic.sprite2 >= 0)
            KyESprScaleSet(ic.sprite2, scale, scale);
    }
}

PathWalk s_walk;
} // namespace

extern "C" {
void tqMapViewPathDraw(void) {
    tqMapViewWork* mv = tqMapViewWorkGet();
    if (!mv->pathTex)
        return;
    KySprTexLoad(mv->pathTex, 0, GX_TEXMAP1, GX_REPEAT, GX_REPEAT, 1);
    stage_of(GX_TEXMAP1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    walk_begin(s_walk);
    s_walk.scroll = mv->icons.scrollValue;
    walk(s_walk, tqMasuSearchFlag(-1, 0x8000));
}

void tqMapViewDraw(KY3DMODEL*, Mtx34) {
    if (tqBoardClosing())
        return;
    tqMapViewWork* mv = tqMapViewWorkGet();
    tqMapViewIcons& b = mv->icons;
    tq_draw_ortho_begin(0.0f, 576.0f, 0.0f, 100.0f);
    quad_state();
    b.scrollValue = static_cast<float>(b.scroll) / 30.0f;
    b.scroll = b.scroll >= 30 ? 0 : b.scroll + 1;
    tqMapViewPathDraw();
    walk_begin(s_walk);
    icons_draw(mv, s_walk);
    pulse(b);
    tq_draw_camera_restore();
}
}
