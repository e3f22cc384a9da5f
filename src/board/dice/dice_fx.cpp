// A dice block's hit effects: the burst ring of 20 streaks that shoots out from under the
// block at the strike and fades within 16 draws, and the confetti and spark sprays that
// burst from the block when it comes up and again, upward, at the hit.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/game/gx_enums.h"
#include "src/game/random.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kStreaks = 20;
constexpr uint8_t kBurstDraws = 16;
constexpr float kSizes[3] = {1.0f, 0.5f, 1.0f / 3.0f};

constexpr uint8_t kConfettiBase[8][3] = {{220, 100, 100}, {100, 220, 100}, {220, 220, 100},
                                         {100, 100, 220}, {220, 100, 220}, {100, 220, 220},
                                         {220, 150, 100}, {100, 150, 220}};
constexpr uint8_t kSparkBase[8][3] = {{220, 64, 64},  {64, 220, 64},  {220, 220, 64},
                                      {64, 64, 220},  {220, 64, 220}, {64, 220, 220},
                                      {220, 120, 64}, {64, 120, 220}};
constexpr int16_t kConfettiBank[4] = {0, 1, 2, 2};
constexpr float kBankScale[3] = {1.0f, 1.0f, 0.7f};

// (cos E sin H, sin E, cos E cos H) with H = 360r and E = |e| e 90 for the given e.
Vec3 direction(float heading, float e) {
    const float elev = std::fabs(e) * e * 90.0f;
    const float ce = tqCosD(elev);
    return {ce * tqSinD(heading), tqSinD(elev), ce * tqCosD(heading)};
}

Vec3 scaled(const Vec3& v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

// The spray's direction and speed at the hit: upward, the vertical part half again.
Vec3 hit_velocity() {
    const float h = 360.0f * KyRandF();
    const Vec3 d = direction(h, 0.3f * KyRandF() + 0.7f);
    Vec3 v = scaled(d, (300.0f * KyRandF() + 300.0f) / 60.0f);
    v.y *= 1.5f;
    return v;
}

Vec3 spray_direction() {
    const float h = 360.0f * KyRandF();
    return direction(h, 1.6f * KyRandF() - 0.8f);
}

bool restart_due(tqEffWork* w) {
    return w->frame == 0 || w->user0 != 0;
}

void restarted(tqEffWork* w) {
    w->frame = 1;
    w->user0 = 0;
}
} // namespace

uint8_t tq_dice_burst_alpha(uint8_t counter) {
    const float a = std::min(1.0f, static_cast<float>(counter) / kBurstDraws);
    return static_cast<uint8_t>(std::min(255.0f, (1.0f - a) * 4.0f * 255.0f));
}

void tq_dice_burst_mtx(const tqDiceBurst* b, const Vec3* rest, uint8_t counter, Mtx34 out) {
    const float a = std::min(1.0f, static_cast<float>(counter) / kBurstDraws);
    const float h = b->rot.y;
    // (0, 0, -1) turned about y by the heading.
    const Vec3 d = {-tqSinD(h), 0.0f, -tqCosD(h)};
    const float reach = b->dist * tqSinD(90.0f * a);
    Mtx34 r, s;
    tqMtxRotXYZ(r, b->rot.x, b->rot.y, b->rot.z);
    PSMTXScale(s, 2.0f * b->factor.x + a, 2.0f * b->factor.y, 2.0f * b->factor.z);
    PSMTXConcat(r, s, out);
    out[0][3] = rest->x + d.x * reach;
    out[1][3] = rest->y + d.y * reach - 50.0f;
    out[2][3] = rest->z + d.z * reach;
}

extern "C" {
void tqDiceBurstPrepare(tqDiceWork* w) {
    if (!w || !w->burst)
        return;
    uint8_t list[kStreaks] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    for (int32_t k = 0; k < 100; ++k) {
        const uint32_t i = tqRand(kStreaks), j = tqRand(kStreaks);
        std::swap(list[i], list[j]);
    }
    float heading = 0.0f;
    for (int32_t i = 0; i < kStreaks; ++i) {
        tqDiceBurst& b = w->burst[i];
        const float size = kSizes[list[i]];
        b.rot = {0.0f, heading, 0.0f};
        b.dist = 150.0f;
        b.factor = {size, 1.0f, 2.0f * KyRandF() + 1.0f};
        heading += size * 360.0f / 12.0f;
    }
}

void tqDiceBurstDraw(KY3DMODEL* model, Mtx34 mtx) {
    auto* o = static_cast<OMOBJECT*>(model->userWork);
    auto* b = o ? static_cast<tqDiceBlock*>(o->data) : nullptr;
    tqDiceWork* w = b ? b->work : nullptr;
    if (!w || !w->burst)
        return;
    if (w->burstTex)
        KySprTexLoad(w->burstTex, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 192, 64, tq_dice_burst_alpha(w->burstCnt)});
    GXSetNumTexGens(1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetZMode(1, GX_LEQUAL, 0);
    GXSetCullMode(GX_CULL_BACK);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
    GXSetCurrentMtx(GX_PNMTX0);
    for (int32_t i = 0; i < kStreaks; ++i) {
        Mtx34 local, m;
        tq_dice_burst_mtx(&w->burst[i], &b->pos, w->burstCnt, local);
        PSMTXConcat(mtx, local, m);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(-20.0f, 0.0f, -30.0f);
        GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(20.0f, 0.0f, -30.0f);
        GXTexCoord2f32(1.0f, 0.0f);
        GXPosition3f32(20.0f, 0.0f, 10.0f);
        GXTexCoord2f32(1.0f, 1.0f);
        GXPosition3f32(-20.0f, 0.0f, 10.0f);
        GXTexCoord2f32(0.0f, 1.0f);
        GXEnd();
    }
    GXSetCullMode(GX_CULL_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    if (tqBoardStopCheck())
        return;
    if (++w->burstCnt >= kBurstDraws)
        Ky3DModelAttrSet(static_cast<int16_t>(model - Ky3DModel), KY3D_ATTR_DISPOFF);
}

void tqDiceConfettiHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    if (restart_due(w)) {
        for (int32_t i = 0; i < w->count; ++i) {
            tqEffParticle& p = w->particles[i];
            if (w->user1 == 0) {
                p.bank = kConfettiBank[tqRand(4)];
                const uint8_t* base = kConfettiBase[tqRand(8)];
                for (int c = 0; c < 3; ++c)
                    p.color[c] = static_cast<uint8_t>(base[c] + tqRand(20));
                p.color[3] = 250;
                p.pos = {0.0f, 0.0f, 0.0f};
                const Vec3 d = spray_direction();
                p.a = scaled(d, (800.0f * KyRandF() + 800.0f) / 60.0f);
                p.b.x = (0.7f * KyRandF() + 0.5f) * 60.0f * kBankScale[std::clamp<int16_t>(p.bank, 0, 2)];
                p.size = p.b.x;
                p.v1 = 0.5f;
                p.rot[0] = 360.0f * KyRandF();
                p.rot[1] = 360.0f * KyRandF();
                p.v3 = 7.0f;
                p.b.y = 0.0f;
                p.b.z = 0.93f;
                p.age = static_cast<int16_t>(20 + tqRand(20));
            } else {
                p.pos = {0.0f, 50.0f, 0.0f};
                p.a = hit_velocity();
                p.size = p.b.x * 0.7f;
                p.v1 = 0.3f;
                for (int c = 0; c < 3; ++c)
                    if (p.color[c] < 150)
                        p.color[c] = static_cast<uint8_t>(p.color[c] - 30);
                p.color[3] = 255;
                p.b.y = -0.6666667f;
                p.b.z = 1.0f;
                p.age = static_cast<int16_t>(20 + tqRand(20));
            }
        }
        restarted(w);
    }
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age <= 0)
            continue;
        p.a = scaled(p.a, p.b.z);
        p.pos = {p.pos.x + p.a.x, p.pos.y + p.a.y, p.pos.z + p.a.z};
        p.a.y += p.b.y;
        p.size += p.v1;
        p.rot[2] += p.v3;
        if (--p.age <= 9)
            p.color[3] = static_cast<uint8_t>(static_cast<float>(p.color[3]) * 0.8f);
        if (p.age == 0) {
            p.color[3] = 0;
            p.size = 0.0f;
        }
    }
}

void tqDiceSparkHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    if (restart_due(w)) {
        w->blend = TQ_EFF_BLEND_ADD;
        for (int32_t i = 0; i < w->count; ++i) {
            tqEffParticle& p = w->particles[i];
            if (w->user1 == 0) {
                p.bank = 3;
                p.pos = {0.0f, 0.0f, 0.0f};
                const Vec3 d = spray_direction();
                p.a = scaled(d, (900.0f * KyRandF() + 500.0f) / 60.0f);
                p.b.x = (0.7f * KyRandF() + 0.5f) * 60.0f * 0.4f;
                p.size = p.b.x;
                const uint8_t* base = kSparkBase[tqRand(8)];
                const float toward = 0.4f * KyRandF() + 0.2f;
                for (int c = 0; c < 3; ++c)
                    p.color[c] = static_cast<uint8_t>(
                        static_cast<float>(base[c]) + (255.0f - static_cast<float>(base[c])) * toward);
                p.color[3] = static_cast<uint8_t>(100 + tqRand(50));
                p.age = static_cast<int16_t>(20 + tqRand(20));
            } else {
                p.pos = {0.0f, 50.0f, 0.0f};
                p.a = hit_velocity();
                p.size = p.b.x * 0.8f;
                p.color[3] = static_cast<uint8_t>(120 + tqRand(50));
                p.age = static_cast<int16_t>(20 + tqRand(10));
            }
        }
        restarted(w);
    }
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age <= 0)
            continue;
        if (w->user1 == 0) {
            p.a = scaled(p.a, 0.92f);
            p.pos = {p.pos.x + p.a.x, p.pos.y + p.a.y, p.pos.z + p.a.z};
            p.a.y -= 0.22222224f;
            p.size -= 0.15f;
        } else {
            p.pos = {p.pos.x + p.a.x, p.pos.y + p.a.y, p.pos.z + p.a.z};
            p.a.y -= 0.41666672f;
        }
        if (--p.age <= 5)
            p.color[3] = static_cast<uint8_t>(static_cast<float>(p.color[3]) * 0.7f);
        if (p.age == 0) {
            p.color[3] = 0;
            p.size = 0.0f;
        }
    }
}
}
