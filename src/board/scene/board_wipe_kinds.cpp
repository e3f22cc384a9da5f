// The capture wipe's four routines and their draws: a shape model that shrinks as a
// window onto the frozen picture, tiles that spin away, a sheet of paper that peels off,
// and a black cover through a masked hole that closes and opens.
#include "src/board/scene/board_wipe.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/board_draw.h"
#include "src/game/gamework.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kRgb565 = 4;

const Vec3 kPeel[4] = {{0.6f, -1.0f, 0.0f}, {-0.6f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.0f},
                       {-0.6f, -1.0f, 0.0f}};

float render_width() {
    return static_cast<float>(widescreen_render_width());
}

bool frozen() {
    return tqBoardStopCheck() != 0;
}

void capture_load(const tqBoardWipeWork* w) {
    GXTexObj obj;
    GXInitTexObj(&obj, w->capture, w->captureW ? w->captureW : 320,
                 w->captureH ? w->captureH : 240, kRgb565, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// Texture x vertex-format set-up for direct f32 positions and texture coordinates.
void quad_format(bool normals) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    if (normals)
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    if (normals)
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
}

// Clips the line p + s d to [0, W] x [0, 480] with s in -9999..9999; false when it misses.
bool clip(const Vec3& p, const Vec3& d, float w, float* s0, float* s1) {
    float lo = -9999.0f, hi = 9999.0f;
    const float pv[2] = {p.x, p.y}, dv[2] = {d.x, d.y}, lim[2] = {w, 480.0f};
    for (int a = 0; a < 2; ++a) {
        if (std::fabs(dv[a]) < 1e-6f) {
            if (pv[a] < 0.0f || pv[a] > lim[a])
                return false;
            continue;
        }
        float t0 = (0.0f - pv[a]) / dv[a], t1 = (lim[a] - pv[a]) / dv[a];
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    *s0 = lo;
    *s1 = hi;
    return lo <= hi;
}

Vec3 at(const Vec3& p, const Vec3& d, float s) {
    return {p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
}

void paper_prepare(tqBoardWipePaper* p, int32_t player) {
    const float w = render_width();
    const Vec3 d = tq_wipe_peel_dir(player);
    const Vec3 a = {w / 2 - 400.0f * d.x, 240.0f - 400.0f * d.y, 0.0f};
    const Vec3 full = {800.0f * d.x, 800.0f * d.y, 0.0f};
    float s0 = 0.0f, s1 = 1.0f;
    clip(a, full, w, &s0, &s1);
    p->start = at(a, full, s0);
    p->end = at(a, full, s1);
    const Vec3 span = {p->end.x - p->start.x, p->end.y - p->start.y, 0.0f};
    p->length = std::sqrt(span.x * span.x + span.y * span.y);
    const float inv = p->length > 0.0f ? 1.0f / p->length : 0.0f;
    p->dir = {span.x * inv, span.y * inv, 0.0f};
    p->cross = {p->dir.y, -p->dir.x, 0.0f};
    for (int32_t i = 0; i < TQ_WIPE_PAPER_STATIONS; ++i) {
        tqBoardWipeStation& st = p->station[i];
        st.dist = p->length * static_cast<float>(i) / (TQ_WIPE_PAPER_STATIONS - 1);
        const Vec3 c = at(p->start, p->dir, st.dist);
        float c0 = 0.0f, c1 = 0.0f;
        if (!clip(c, p->cross, w, &c0, &c1))
            c0 = c1 = 0.0f;
        const float ends[2] = {c0, c1};
        for (int e = 0; e < 2; ++e) {
            const Vec3 q = at(c, p->cross, ends[e]);
            st.end[e] = {q.x, q.y, -500.0f};
            st.st[e][0] = q.x / w;
            st.st[e][1] = q.y / 480.0f;
        }
        p->along[i] = st.dist;
        p->height[i] = 0.0f;
    }
}
} // namespace

Vec3 tq_wipe_peel_dir(int32_t player) {
    return kPeel[player >= 0 && player < 4 ? player : 0];
}

void tq_wipe_paper_step(tqBoardWipePaper* p, float t) {
    const float r = (1.0f - t) * 200.0f;
    const float l = p->length;
    const float curl = kPi * r;
    const float h = (l + curl) * t;
    for (int32_t i = 0; i < TQ_WIPE_PAPER_STATIONS; ++i) {
        tqBoardWipeStation& st = p->station[i];
        const float e = st.dist + h;
        if (e < l) {
            p->along[i] = e;
            p->height[i] = 0.0f;
            st.tilt = 0.0f;
        } else if (e < l + curl) {
            const float a = (e - l) / (2.0f * kPi * r) * 360.0f;
            p->along[i] = l + r * tqSinD(a);
            p->height[i] = r * (1.0f - tqCosD(a));
            st.tilt = a <= 90.0f ? a : 180.0f - a;
        } else {
            p->along[i] = l - (e - (l + curl));
            p->height[i] = 2.0f * r;
            st.tilt = 0.0f;
        }
    }
    for (int32_t i = 0; i < TQ_WIPE_PAPER_STATIONS; ++i) {
        const int32_t j = i + 1 < TQ_WIPE_PAPER_STATIONS ? i + 1 : i;
        const int32_t k = j == i ? i - 1 : i;
        const float da = p->along[j] - p->along[k], dh = p->height[j] - p->height[k];
        p->station[i].strip = std::atan2(dh, da) * 180.0f / kPi;
    }
}

void tq_wipe_shape(tqBoardWipeWork* w) {
    const int16_t model = w->shape[w->kind - 1];
    if (w->direction == TQ_WIPE_IN) {
        if (model >= 0) {
            Ky3DModelAttrReset(model, KY3D_ATTR_DISPOFF);
            Ky3DModelPosSet(model, 0.0f, 0.0f, -100.0f);
            Ky3DModelScaleSet(model, 1.0f, 1.0f, 1.0f);
        }
        tq_wipe_capture(w);
        return;
    }
    const float s = (1.0f - tqSinD(tq_wipe_t(w) * 90.0f)) * 0.5f;
    if (model >= 0)
        Ky3DModelScaleSet(model, s, s, s);
    if (tq_wipe_count(w)) {
        if (model >= 0)
            Ky3DModelAttrSet(model, KY3D_ATTR_DISPOFF);
        tq_wipe_idle(w);
    }
}

void tq_wipe_tiles(tqBoardWipeWork* w) {
    if (frozen())
        return;
    if (w->direction == TQ_WIPE_IN) {
        auto* b = static_cast<tqBoardWipeTiles*>(tq_wipe_block(w, sizeof(tqBoardWipeTiles)));
        const float width = render_width();
        b->cols = TQ_WIPE_TILE_COLS;
        b->rows = TQ_WIPE_TILE_ROWS;
        b->count = b->cols * b->rows;
        for (uint32_t i = 0; i < b->rows; ++i)
            for (uint32_t j = 0; j < b->cols; ++j) {
                tqBoardWipeTile& t = b->tile[i * b->cols + j];
                t.pos = {(static_cast<float>(j) + 0.5f) * width / 10.0f,
                         (static_cast<float>(i) + 0.5f) * 480.0f / 7.0f, -100.0f};
                PSMTXIdentity(t.mtx);
            }
        tq_wipe_capture(w);
        return;
    }
    auto* b = static_cast<tqBoardWipeTiles*>(w->work);
    const float t = tq_wipe_t(w);
    if (b) {
        const float s = tqSinD(t * 90.0f);
        for (uint32_t k = 0; k < b->count; ++k) {
            Mtx34 scale;
            PSMTXScale(scale, 1.0f - s, 1.0f - s, 1.0f);
            tqMtxRotAxisD(b->tile[k].mtx, 'z', t * 180.0f);
            PSMTXConcat(b->tile[k].mtx, scale, b->tile[k].mtx);
        }
    }
    if (tq_wipe_count(w))
        tq_wipe_idle(w);
}

void tq_wipe_paper(tqBoardWipeWork* w) {
    if (frozen())
        return;
    const auto width = static_cast<int32_t>(render_width());
    if (w->direction == TQ_WIPE_IN) {
        auto* p = static_cast<tqBoardWipePaper*>(tq_wipe_block(w, sizeof(tqBoardWipePaper)));
        paper_prepare(p, GwSystem.curPlayer);
        tq_wipe_capture(w);
        event_emit("board.paperwipe", width, "in");
        return;
    }
    if (w->counter == 0)
        event_emit("board.paperwipe", width, "out");
    if (auto* p = static_cast<tqBoardWipePaper*>(w->work))
        tq_wipe_paper_step(p, tq_wipe_t(w));
    if (tq_wipe_count(w))
        tq_wipe_idle(w);
}

void tq_wipe_cover(tqBoardWipeWork* w) {
    if (frozen())
        return;
    auto* c = static_cast<tqBoardWipeCover*>(w->work);
    if (!c) {
        c = static_cast<tqBoardWipeCover*>(tq_wipe_block(w, sizeof(tqBoardWipeCover)));
        c->mask = w->kind - 6;
        c->cx = 288.0f;
        c->cy = 240.0f;
        c->opacity = 1.0f;
    }
    const float t = tq_wipe_t(w);
    if (w->direction == TQ_WIPE_IN) {
        c->hole = (1.0f - t) * 1000.0f;
        if (tq_wipe_count(w)) {
            w->kind = 0;
            w->active = 0;
            w->held = 1;
        }
        return;
    }
    c->hole = t * 1000.0f;
    if (tq_wipe_count(w))
        tq_wipe_idle(w);
}

void tq_wipe_tiles_draw(const tqBoardWipeWork* w) {
    const auto* b = static_cast<const tqBoardWipeTiles*>(w->work);
    if (!b || !w->capture)
        return;
    const float width = render_width();
    tq_draw_ortho_begin(0.0f, width, 0.0f, 1000.0f);
    tq_draw_tex_modulate_state();
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetZMode(0, GX_ALWAYS, 0);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    capture_load(w);
    quad_format(false);
    const float hw = width / 20.0f, hh = 240.0f / 7.0f;
    const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
    const float cs[4] = {0, 1, 1, 0}, ct[4] = {0, 0, 1, 1};
    for (uint32_t i = 0; i < 7; ++i)
        for (uint32_t j = 0; j < 10; ++j) {
            const tqBoardWipeTile& t = b->tile[i * b->cols + j];
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            for (int k = 0; k < 4; ++k) {
                const float x = t.mtx[0][0] * cx[k] + t.mtx[0][1] * cy[k];
                const float y = t.mtx[1][0] * cx[k] + t.mtx[1][1] * cy[k];
                GXPosition3f32(t.pos.x + x, t.pos.y + y, t.pos.z);
                GXTexCoord2f32((static_cast<float>(j) + cs[k]) / 10.0f,
                               (static_cast<float>(i) + ct[k]) / 7.0f);
            }
            GXEnd();
        }
    tq_draw_camera_restore();
}

void tq_wipe_paper_draw(const tqBoardWipeWork* w) {
    const auto* p = static_cast<const tqBoardWipePaper*>(w->work);
    if (!p || !w->capture)
        return;
    const float width = render_width();
    tq_draw_ortho_begin(0.0f, width, 0.0f, 1000.0f);
    Mtx34 id;
    PSMTXIdentity(id);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXLightObj light;
    GXInitLightAttn(&light, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    GXInitLightPos(&light, 0.0f, 0.0f, 1000.0f);
    GXInitLightDir(&light, 0.0f, 0.0f, -1.0f);
    GXInitLightColor(&light, GXColor{255, 255, 255, 255});
    GXLoadLightObjImm(&light, GX_LIGHT0);
    tq_draw_tex_modulate_state();
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{192, 192, 192, 255});
    GXSetZMode(1, GX_LEQUAL, 1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    capture_load(w);
    quad_format(true);
    // Each station's cross line moved along the peel to where it lies this step and raised
    // by its height; its normal is the peel direction turned by the strip angle + 90.
    Vec3 pos[TQ_WIPE_PAPER_STATIONS][2], nrm[TQ_WIPE_PAPER_STATIONS];
    for (int32_t i = 0; i < TQ_WIPE_PAPER_STATIONS; ++i) {
        const tqBoardWipeStation& st = p->station[i];
        const float shift = p->along[i] - st.dist;
        for (int e = 0; e < 2; ++e)
            pos[i][e] = {st.end[e].x + p->dir.x * shift, st.end[e].y + p->dir.y * shift,
                         st.end[e].z + p->height[i]};
        const float a = st.strip + 90.0f;
        nrm[i] = {p->dir.x * tqCosD(a), p->dir.y * tqCosD(a), tqSinD(a)};
    }
    for (int32_t i = 0; i + 1 < TQ_WIPE_PAPER_STATIONS; ++i) {
        const int32_t ids[4][2] = {{i, 0}, {i, 1}, {i + 1, 1}, {i + 1, 0}};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& v : ids) {
            const Vec3& q = pos[v[0]][v[1]];
            const Vec3& n = nrm[v[0]];
            GXPosition3f32(q.x, q.y, q.z);
            GXNormal3f32(n.x, n.y, n.z);
            GXTexCoord2f32(p->station[v[0]].st[v[1]][0], p->station[v[0]].st[v[1]][1]);
        }
        GXEnd();
    }
    tq_draw_camera_restore();
}

void tq_wipe_cover_draw(const tqBoardWipeWork* w) {
    const auto* c = static_cast<const tqBoardWipeCover*>(w->work);
    if (!c)
        return;
    const float margin = widescreen_x_margin();
    const float x0 = -margin, x1 = 576.0f + margin;
    tq_draw_ortho_begin(x0, x1, 0.0f, 1000.0f);
    tq_draw_tex_modulate_state();
    GXSetZMode(0, GX_ALWAYS, 0);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    const auto alpha = static_cast<uint8_t>(std::clamp(c->opacity, 0.0f, 1.0f) * 255.0f);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, alpha});
    const float h = c->hole / 2.0f;
    const float l = c->cx - h, r = c->cx + h, t = c->cy - h, b = c->cy + h;
    // The four bands: the hole's texture coordinates stay outside them at 0.
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTexGens(1);
    Ky3DTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    quad_format(false);
    const float bands[4][4] = {{x0, 0.0f, x1, t}, {x0, b, x1, 480.0f}, {x0, t, l, b}, {r, t, x1, b}};
    for (const auto& q : bands) {
        if (q[2] <= q[0] || q[3] <= q[1])
            continue;
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(q[0], q[1], -1.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(q[2], q[1], -1.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(q[2], q[3], -1.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(q[0], q[3], -1.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXEnd();
    }
    KYANM* mask = c->mask >= 0 && c->mask < 3 ? w->mask[c->mask] : nullptr;
    if (mask && c->hole > 0.0f) {
        KySprTexLoad(mask, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
        Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(l, t, -1.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(r, t, -1.0f);
        GXTexCoord2f32(1.0f, 0.0f);
        GXPosition3f32(r, b, -1.0f);
        GXTexCoord2f32(1.0f, 1.0f);
        GXPosition3f32(l, b, -1.0f);
        GXTexCoord2f32(0.0f, 1.0f);
        GXEnd();
    }
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    tq_draw_camera_restore();
}

extern "C" void tqBoardWipeModelDraw(Ky3DDrawEntry* entry, VXMMaterial* material) {
    const tqBoardWipeWork* w = tq_board_wipe_work();
    if (!w->capture || Ky3DCameraNo < 0 || Ky3DCameraNo >= KY3D_CAMERA_MAX)
        return;
    const KY3DCAMERA& cam = Ky3DCamera[Ky3DCameraNo];
    const float f = std::tan(cam.fov * 0.5f * kPi / 180.0f);
    const float a = cam.aspect;
    const Mtx34& m = entry->matrix;
    const float z = m[2][3];
    Mtx34 tex = {};
    if (z != 0.0f && f != 0.0f && a != 0.0f) {
        tex[0][0] = -0.5f * m[0][0] / (a * f * z);
        tex[1][1] = 0.5f * m[1][1] / (f * z);
    }
    tex[0][3] = 0.5f;
    tex[1][3] = 0.5f;
    Ky3DTexMtxLoad(tex, GX_TEXMTX0, GX_MTX2x4);
    GXSetNumTexGens(1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0);
    capture_load(w);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    const float opacity = material ? 1.0f - material->transparency : 1.0f;
    GXSetTevKColor(0, GXColor{0, 0, 0, Ky3DByteOf(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)});
    GXSetTevKAlphaSel(0, GX_TEV_KASEL_K0_A);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetNumChans(0);
}
