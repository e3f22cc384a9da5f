// The spaces drawn: one textured tile per space from the type atlas (owner-coloured for a
// party game's class-1 capsule), the upright markers of class-2 capsules, and the glows
// on passed spaces. Tiles, markers and glows all show texture x vertex colour blended
// over what is behind them.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/players.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/mtx_columns.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr float kCullRadius = 200.0f;
constexpr int32_t kOwnerRows = 13;

// Type -> atlas tile, -1 none; the party's type 6 is 3 at night and 4 by day.
constexpr int8_t kPartyTile[12] = {-1, 0, 1, 2, 6, 7, 4, 5, 8, -1, 9, 0};
constexpr int8_t kSoloTile[12] = {-1, 0, 1, 2, 6, 7, 3, 5, 8, 9, 10, 11};

bool party() {
    return (GwSystem.mode & TQ_MODE_PARTY) != 0;
}

int32_t owner_row(int32_t player) {
    if (GwSystem.mode & TQ_MODE_TEAM)
        return 11 + (tqPlayerTeamGet(player) & 1);
    return std::clamp(tqPlayerCharGet(player), 0, kOwnerRows - 1);
}

void window_mtx(float sx, float sy, float ox, float oy, Mtx34 t) {
    PSMTXScale(t, sx, sy, 1.0f);
    t[0][3] = ox;
    t[1][3] = oy;
}

void tex_window(float sx, float sy, float ox, float oy) {
    Mtx34 t;
    window_mtx(sx, sy, ox, oy, t);
    Ky3DTexMtxLoad(t, GX_TEXMTX0, GX_MTX2x4);
}

// The texture windows, made once: the twelve atlas tiles, then the owner rows (window
// kOwnerWindow + r is row r).
constexpr int32_t kOwnerWindow = 12;
const Mtx34* tex_windows() {
    static const struct Windows {
        Mtx34 m[kOwnerWindow + kOwnerRows];
        Windows() {
            for (int32_t t = 0; t < 12; ++t)
                window_mtx(0.25f, 1.0f / 3.0f, static_cast<float>(t % 4) * 0.25f,
                           static_cast<float>(t / 4) / 3.0f, m[t]);
            for (int32_t r = 0; r < kOwnerRows; ++r)
                window_mtx(1.0f, 1.0f / kOwnerRows, 0.0f, static_cast<float>(r) / kOwnerRows,
                           m[kOwnerWindow + r]);
        }
    } windows;
    return windows.m;
}

// The tiles to draw (matrix through the view, window when it changes) and the runs of one
// texture map among them. Static: the hook runs on a game process's stack, which is small.
gx_list_draw s_tileDraws[TQ_MASU_MAX];
struct TileRun {
    int16_t start, map;
};
TileRun s_runs[TQ_MASU_MAX];

void owner_window(int32_t row) {
    Ky3DTexMtxLoad(tex_windows()[kOwnerWindow + row], GX_TEXMTX0, GX_MTX2x4);
}

void load(const MtxColumns& view, const Mtx34 local) {
    Mtx34 m;
    mtx_concat_columns(view, local, m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
}

// The space's matrix, its translation lifted by `lift` unless the stored matrix drives it.
inline __attribute__((always_inline)) void space_mtx(const tqMasuData* d, float lift, Mtx34 out) {
    tq_masu_mtx_of(d, out);
    if (!(d->flags & 1))
        out[1][3] += lift;
}
} // namespace

int32_t tq_masu_tile(int32_t type, int32_t partyGame, int32_t night) {
    if (type < 0 || type > 11)
        return -1;
    if (!partyGame)
        return kSoloTile[type];
    if (type == 6 && night)
        return 3;
    return kPartyTile[type];
}

void tq_masu_marker_look(int32_t fadeOff, const Vec3* players, const Vec3* space, uint8_t* alpha,
                         float* scale) {
    *alpha = 224;
    *scale = 1.0f;
    if (fadeOff)
        return;
    int32_t nearest = -1, best = 0, far = 0;
    for (int32_t p = 0; p < 4; ++p) {
        const int32_t dx = std::abs(static_cast<int32_t>(players[p].x - space->x));
        const int32_t dy = std::abs(static_cast<int32_t>(players[p].y - space->y));
        const int32_t dz = std::abs(static_cast<int32_t>(players[p].z - space->z));
        const int32_t sum = dx + dy + dz;
        if (sum >= 100000 || (nearest >= 0 && sum >= best))
            continue;
        nearest = p;
        best = sum;
        far = std::max({dx, dy, dz});
    }
    if (nearest < 0 || far >= 250)
        return;
    const float t = 1.0f - std::max(0.0f, static_cast<float>(far) - 150.0f) / 100.0f;
    *alpha = static_cast<uint8_t>(static_cast<int32_t>(224.0f - 64.0f * t));
    *scale = 1.0f + t / 2.0f;
}

void tq_masu_quad_state(void) {
    tq_draw_tex_modulate_state();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    GXSetZMode(1, GX_LEQUAL, 1);
}

extern "C" {
void tqMasuDrawHook(KY3DMODEL* model, Mtx34 mtx) {
    (void)model;
    const tqMasuDrawRes* res = tq_masu_draw_res();
    if (!tqMasuDrawGet() || !res->tileList)
        return;
    const bool partyGame = party();
    const bool night = (GwSystem.phase & TQ_PHASE_NIGHT) != 0;
    // The layer's records lie in one array, space 0 first; no layer, no spaces.
    const tqMasuData* spaces = tqMasuGet(0);
    const int32_t count = spaces ? std::min<int32_t>(tqMasuCountGet(), TQ_MASU_MAX) : 0;
    const uint32_t hideFlag = tqMasuHideFlagGet(), hideAttr = tqMasuHideAttrGet();
    int8_t tiles[12];
    for (int32_t t = 0; t < 12; ++t)
        tiles[t] = static_cast<int8_t>(tq_masu_tile(t, partyGame, night));
    // Each space's capsule owner (-1 none) and class, looked up once for both passes; a solo
    // game shows no owners.
    int32_t owners[TQ_MASU_MAX + 1], classes[TQ_MASU_MAX + 1];
    for (int32_t s = 1; s <= count; ++s) {
        owners[s] = partyGame ? tqSpaceCapsuleOwnerGet(s) : -1;
        classes[s] = owners[s] >= 0 ? tqSpaceCapsuleClassGet(s) : 0;
    }
    jbx_ao_camera_pass(Ky3DCameraNo, 0);
    tq_masu_quad_state();
    if (res->spaceAnm)
        KySprTexLoad(res->spaceAnm, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    if (res->ownerAnm)
        spr_tex_load_maps(res->ownerAnm, 0, 1, 2, GX_CLAMP, GX_CLAMP, 1);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    tqCameraCull cull;
    tqCameraCullGet(&cull);
    MtxColumns view;
    mtx_columns(mtx, &view);
    // First what to draw, with no GX call between: a copy of the cull whose address no
    // call sees, so its fields stay in registers from one space to the next.
    const tqCameraCull tileCull = cull;
    const float margin = tqCameraCullMargin(&tileCull, kCullRadius);
    // The map and window the last tile set are sent again only when they change (every
    // time while a frame capture wants each call); the tiles of one map make one run.
    const bool everyCall = framescope_capturing();
    const Mtx34* windows = tex_windows();
    gx_list_draw* draws = s_tileDraws;
    int32_t drawCount = 0, runCount = 0, lastMap = -1, lastWindow = -1;
    for (int32_t s = 1; s <= count; ++s) {
        const tqMasuData* d = &spaces[s];
        const int32_t tile = d->type < 12 ? tiles[d->type] : -1;
        if (tile < 0)
            continue;
        Vec3 pos;
        tq_masu_pos_of(d, &pos);
        if (!tqCameraCullTestMargin(&tileCull, &pos, kCullRadius, margin))
            continue;
        int32_t map, window;
        if (owners[s] >= 0 && classes[s] == 1) {
            if (!res->ownerAnm)
                continue;
            map = 1;
            window = kOwnerWindow + owner_row(owners[s]);
        } else {
            if ((d->flag & hideFlag) || (d->attr & hideAttr) || !res->spaceAnm)
                continue;
            map = GX_TEXMAP0;
            window = tile;
        }
        if (everyCall || map != lastMap) {
            s_runs[runCount++] = {static_cast<int16_t>(drawCount), static_cast<int16_t>(map)};
            lastMap = map;
        }
        gx_list_draw& t = draws[drawCount++];
        t.tex = everyCall || window != lastWindow ? windows[window] : nullptr;
        lastWindow = window;
        Mtx34 local;
        space_mtx(d, 3.0f, local);
        mtx_concat_columns(view, local, t.pos);
    }
    // Then the draws, a run at a time.
    for (int32_t r = 0; r < runCount; ++r) {
        const int32_t end = r + 1 < runCount ? s_runs[r + 1].start : drawCount;
        Ky3DTevOrder(0, GX_TEXCOORD0, static_cast<uint32_t>(s_runs[r].map), GX_COLOR0A0);
        gx_call_display_list_run_bridge(res->tileList, res->tileSize, draws + s_runs[r].start,
                                        static_cast<uint32_t>(end - s_runs[r].start), GX_PNMTX0,
                                        GX_TEXMTX0);
    }
    jbx_ao_camera_pass(Ky3DCameraNo, 1);

    if (!partyGame || !tq_masu_marker_disp() || !res->markerList || !res->ownerAnm)
        return;
    Vec3 players[4];
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerPosGet(p, &players[p]);
    Ky3DTevOrder(0, GX_TEXCOORD0, 1, GX_COLOR0A0);
    GXSetZMode(1, GX_LEQUAL, 0);
    int32_t lastRow = -1, lastAlpha = -1;
    for (int32_t s = 1; s <= count; ++s) {
        if (owners[s] < 0 || classes[s] != 2)
            continue;
        const tqMasuData* d = &spaces[s];
        Vec3 pos;
        tq_masu_pos_of(d, &pos);
        if (!tqCameraCullTest(&cull, &pos, kCullRadius))
            continue;
        uint8_t alpha;
        float scale;
        tq_masu_marker_look(tq_masu_marker_fade_off(), players, &pos, &alpha, &scale);
        const int32_t row = owner_row(owners[s]);
        if (everyCall || row != lastRow)
            owner_window(row);
        lastRow = row;
        Mtx34 local, grow;
        space_mtx(d, 0.0f, local);
        PSMTXScale(grow, scale, scale, scale);
        PSMTXConcat(local, grow, local);
        load(view, local);
        if (everyCall || alpha != lastAlpha)
            GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, alpha});
        lastAlpha = alpha;
        GXCallDisplayList(res->markerList, res->markerSize);
    }
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
}

void tqMasuGlowDrawHook(KY3DMODEL* model, Mtx34 mtx) {
    (void)model;
    const tqMasuDrawRes* res = tq_masu_draw_res();
    if (!tq_masu_glow_disp() || !res->glowAnm)
        return;
    bool ready = false;
    MtxColumns view;
    mtx_columns(mtx, &view);
    for (int32_t i = 0; i < TQ_MASU_GLOW_MAX; ++i) {
        const tqMasuGlow* g = tqMasuGlowGet(i);
        if (!g || g->space == 0 || !tqMasuGet(g->space))
            continue;
        if (!ready) {
            tq_masu_quad_state();
            GXSetZMode(1, GX_LEQUAL, 0);
            KySprTexLoad(res->glowAnm, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
            Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            tex_window(1.0f, 1.0f, 0.0f, 0.0f);
            ready = true;
        }
        Mtx34 local, turn, grow;
        tqMasuMtxGet(g->space, local);
        tqMtxRotAxisD(turn, 'y', -g->angle);
        PSMTXScale(grow, g->scale, 1.0f, g->scale);
        PSMTXConcat(local, turn, local);
        PSMTXConcat(local, grow, local);
        load(view, local);
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, g->alpha});
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(-120.0f, 0.5f, -120.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(120.0f, 0.5f, -120.0f);
        GXTexCoord2f32(1.0f, 0.0f);
        GXPosition3f32(120.0f, 0.5f, 120.0f);
        GXTexCoord2f32(1.0f, 1.0f);
        GXPosition3f32(-120.0f, 0.5f, 120.0f);
        GXTexCoord2f32(0.0f, 1.0f);
        GXEnd();
    }
    if (ready)
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
}
}
