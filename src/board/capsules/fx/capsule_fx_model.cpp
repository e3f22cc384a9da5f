// The particle model every sprite-particle family draws with: a hook model holding an
// FxSystem, its particles and one display list recorded at creation, and the draw that
// rebuilds the corners, colours and texture coordinates each game frame and calls it.
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kScratch = 0x10000;
constexpr uint8_t kIntensityI8 = 7, kIntensityI4 = 8;
// The quad's corners are (-+1/2, +-1/2) in the order top left, top right, bottom right,
// bottom left.
constexpr float kHalf = 0.5f;
// The single-precision value nearest pi / 180, as the engine's rotations take it.
constexpr float kDegToRad = static_cast<float>(3.14159265358979323846 / 180.0);
const float kWhole[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

bool vertex_colour_only(const KYANM* a) {
    if (!a->bmp || (a->bmpNum & 0x7FFF) <= 0)
        return false;
    const uint8_t fmt = a->bmp[0].dataFmt & 0xF;
    return fmt == kIntensityI8 || fmt == kIntensityI4;
}

void blend_set(uint8_t mode) {
    if (mode == TQ_FX_BLEND_ADD)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_NOOP);
    else if (mode == TQ_FX_BLEND_DARK)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    else
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
}

// Position 4j + k, colour j and coordinate 4j + k for every corner, into a scratch block,
// then copied into a block of its exact size.
void list_record(FxSystem* s, uint32_t tag) {
    void* scratch = tqMemAllocZeroH2(kScratch, tag);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    Ky3DVtxFmtKey = -1;
    GXBeginDisplayList(scratch, kScratch);
    const auto n = static_cast<uint32_t>(s->count);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<uint16_t>(4 * n));
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t k = 0; k < 4; ++k) {
            const auto v = static_cast<uint16_t>(4 * j + k);
            GXPosition1x16(v);
            GXColor1x16(static_cast<uint16_t>(j));
            GXTexCoord1x16(v);
        }
    GXEnd();
    const uint32_t size = GXEndDisplayList();
    s->listSize = static_cast<int32_t>(size);
    s->list = tqMemAllocZeroH2(size > 0 ? size : 32, tag);
    std::memcpy(s->list, scratch, size);
    KyMemDirectFree(scratch);
}

// Four floats operated on lane by lane.
typedef float Lanes __attribute__((vector_size(16)));

// Columns 0 and 1 of KyMtxRotXYZ(x, y, z) (degrees), in its order of operations so they
// come out the same to the bit; a column of a product needs only that column of its right
// factor, so the rest is never built.
void rot3_columns(float x, float y, float z, float out[3][2]) {
    float m[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    if (x != 0.0f) {
        const float rad = x * kDegToRad, sn = std::sin(rad), cs = std::cos(rad);
        m[0][0] = 1, m[0][1] = 0;
        m[1][0] = 0, m[1][1] = cs;
        m[2][0] = 0, m[2][1] = sn;
    }
    const auto left = [&m](const float r[3][3]) {
        float t[3][2];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                t[i][j] = r[i][0] * m[0][j] + r[i][1] * m[1][j] + r[i][2] * m[2][j];
        std::memcpy(m, t, sizeof t);
    };
    if (y != 0.0f) {
        const float rad = y * kDegToRad, sn = std::sin(rad), cs = std::cos(rad);
        const float r[3][3] = {{cs, 0, sn}, {0, 1, 0}, {-sn, 0, cs}};
        left(r);
    }
    if (z != 0.0f) {
        const float rad = z * kDegToRad, sn = std::sin(rad), cs = std::cos(rad);
        const float r[3][3] = {{cs, -sn, 0}, {sn, cs, 0}, {0, 0, 1}};
        left(r);
    }
    std::memcpy(out, m, sizeof m);
}

// The corners are the particle's position plus the corner matrix's first two columns
// scaled by the quad's half extents: the matrix is never built whole. A corner's offsets
// are +-(a w/2) and +-(b h/2), products whose sign alone differs between the corners, so
// each is made once (the same bits as scaling by -1/2 and 1/2 apart).
void corners_build(const FxSystem* s, const Mtx34 billboard) {
    // x, y, z in one vector each (the fourth lane unused): the same operations lane by lane
    // as one coordinate at a time.
    const Lanes b0 = {billboard[0][0], billboard[1][0], billboard[2][0], 0.0f};
    const Lanes b1 = {billboard[0][1], billboard[1][1], billboard[2][1], 0.0f};
    const bool wh = (s->flags & TQ_FX_WH) != 0;
    const bool rot3 = (s->flags & TQ_FX_ROT3) != 0;
    // Looked up inline: a call in the loop would spill everything it holds.
    const float* table = tqSinTblGet();
    // A turned particle's columns, kept for the next particle turned the same (a trail's
    // segments are copies of its newest): equal angles give equal bits.
    float lastRot[3] = {};
    Lanes rotA = {}, rotB = {};
    bool haveRot = false;
    // In locals: the stores through the corners would otherwise reload them each particle.
    const int32_t count = s->count;
    const FxParticle* particles = s->particles;
    float(*verts)[4][3] = s->verts;
    for (int32_t j = 0; j < count; ++j) {
        const FxParticle& p = particles[j];
        float(*v)[3] = verts[j];
        if (p.size == 0.0f) {
            std::memset(v, 0, sizeof(float) * 12);
            continue;
        }
        Lanes a, b;
        if (rot3) {
            if (!haveRot || p.rot[0] != lastRot[0] || p.rot[1] != lastRot[1] ||
                p.rot[2] != lastRot[2]) {
                float r[3][2];
                rot3_columns(p.rot[0], p.rot[1], p.rot[2], r);
                for (int k = 0; k < 3; ++k) {
                    rotA[k] = billboard[k][0] * r[0][0] + billboard[k][1] * r[1][0] +
                              billboard[k][2] * r[2][0];
                    rotB[k] = billboard[k][0] * r[0][1] + billboard[k][1] * r[1][1] +
                              billboard[k][2] * r[2][1];
                }
                std::memcpy(lastRot, p.rot, sizeof lastRot);
                haveRot = true;
            }
            a = rotA;
            b = rotB;
        } else if (p.rot[2] != 0.0f) {
            float sn, cs;
            if (!table || !board_sin_cos_in(table, p.rot[2], &sn, &cs))
                board_sin_cos_d(p.rot[2], &sn, &cs);
            a = cs * b0 + sn * b1;
            b = cs * b1 - sn * b0;
        } else {
            a = b0;
            b = b1;
        }
        const float hw = kHalf * ((wh ? p.width : 1.0f) * p.size);
        const float hh = kHalf * ((wh ? p.height : 1.0f) * p.size);
        const Lanes at = {p.pos[0], p.pos[1], p.pos[2], 0.0f};
        const Lanes ax = a * hw;
        const Lanes by = b * hh;
        const Lanes left = at - ax, right = at + ax;
        const Lanes c0 = left + by, c1 = right + by, c2 = right - by, c3 = left - by;
        // Each corner's fourth lane lands on the next corner's x, written over next; the
        // last 16 bytes are the third corner's z and the fourth corner.
        const Lanes tail = __builtin_shufflevector(c2, c3, 2, 4, 5, 6);
        auto* out = reinterpret_cast<unsigned char*>(v);
        std::memcpy(out, &c0, 16);
        std::memcpy(out + 12, &c1, 16);
        std::memcpy(out + 24, &c2, 16);
        std::memcpy(out + 32, &tail, 16);
    }
}

void tex_build(FxSystem* s) {
    if (s->flags & TQ_FX_WHOLE_TEX) {
        if (s->flags & TQ_FX_TEX_WRITTEN)
            return;
        for (int32_t j = 0; j < s->count; ++j)
            std::memcpy(s->tex[j], kWhole, sizeof kWhole);
        s->flags |= TQ_FX_TEX_WRITTEN;
        return;
    }
    const int32_t cells = s->cellCount;
    for (int32_t j = 0; j < s->count; ++j) {
        const FxParticle& p = s->particles[j];
        if (s->cells) {
            // A cell already in range is its own remainder: the divisions only for the rest.
            int32_t c = p.cell;
            if (cells <= 0)
                c = 0;
            else if (c < 0 || c >= cells)
                c = ((c % cells) + cells) % cells;
            std::memcpy(s->tex[j], s->cells[c], sizeof(float) * 8);
            continue;
        }
        const float u = static_cast<float>(p.cell & 3) / 4.0f;
        const float v = static_cast<float>((p.cell >> 2) & 3) / 4.0f;
        const float t[4][2] = {{u, v}, {u + 0.25f, v}, {u + 0.25f, v + 0.25f}, {u, v + 0.25f}};
        std::memcpy(s->tex[j], t, sizeof t);
    }
}

void draw(KY3DMODEL* model, Mtx34 camera, int depth) {
    auto* s = static_cast<FxSystem*>(model->userWork);
    if (!s)
        return;
    if (s->lastDrawn == static_cast<int32_t>(GameFrameCount) && !Ky3DShadowPassF)
        return;
    if (s->chain && s->chain != model && depth < 8)
        draw(s->chain, camera, depth + 1);
    Mtx34 view, billboard;
    PSMTXCopy(camera, view);
    PSMTXIdentity(billboard);
    if (s->flags & TQ_FX_NO_VIEW)
        PSMTXIdentity(view);
    else
        KyMtxNormalGet(camera, billboard);
    if (s->anim) {
        GXLoadPosMtxImm(view, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetNumTexGens(1);
        Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        if (Ky3DShadowPassF) {
            Ky3DTevCol(0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
            GXSetZMode(0, GX_LEQUAL, 0);
        } else {
            Ky3DTevCol(0, GX_CC_ZERO, vertex_colour_only(s->anim) ? GX_CC_ONE : GX_CC_TEXC,
                       GX_CC_RASC, GX_CC_ZERO);
            GXSetZMode((s->flags & TQ_FX_NO_ZUPDATE) ? 0 : 1, GX_LEQUAL,
                       (model->attr & KY3D_ATTR_PARTICLE_ZWRITE) ? 1 : 0);
        }
        Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
        KySprTexLoad(s->anim, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
        GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
        GXSetZCompLoc(0);
        blend_set(s->blend);
        GXSetCullMode((s->flags & TQ_FX_NO_CULL) ? uint32_t{GX_CULL_NONE} : uint32_t{GX_CULL_BACK});
    }
    if (s->callback)
        s->callback(model, s, camera);
    corners_build(s, billboard);
    tex_build(s);
    if (s->anim && s->list) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        Ky3DVtxFmtKey = -1;
        const auto n = static_cast<uint32_t>(s->count);
        gxarray_set_tracked(GX_VA_POS, s->verts, 48 * n, 12);
        gxarray_set_tracked(GX_VA_CLR0, s->particles[0].color,
                            static_cast<uint32_t>(sizeof(FxParticle)) * (n - 1) + 4,
                            static_cast<uint8_t>(sizeof(FxParticle)));
        gxarray_set_tracked(GX_VA_TEX0, s->tex, 32 * n, 8);
        GXCallDisplayList(s->list, static_cast<uint32_t>(s->listSize));
    }
    if (Ky3DShadowPassF)
        return;
    if (!(s->flags2 & TQ_FX_HOLD)) {
        ++s->frame;
        if (s->limit != 0 && s->frame >= s->limit)
            s->frame = s->limit;
    }
    s->lastDrawn = static_cast<int32_t>(GameFrameCount);
}
} // namespace

extern "C" {
int32_t tqFxModelCreate(KYANM* anim, int32_t count) {
    if (count < 1 || count > TQ_FX_MODEL_MAX)
        return -1;
    const int16_t id = Ky3DHookFuncCreate(tqFxModelDraw);
    if (id < 0)
        return -1;
    Ky3DModelCameraSet(id, 1);
    const uint32_t tag = Ky3DModel[id].tag;
    auto* s = static_cast<FxSystem*>(tqMemAllocZeroH2(sizeof(FxSystem), tag));
    if (anim)
        KySprAnimLock(anim);
    s->anim = anim;
    s->count = static_cast<int16_t>(count);
    s->lastDrawn = -1;
    s->cellCount = 16;
    const auto n = static_cast<uint32_t>(count);
    s->particles = static_cast<FxParticle*>(tqMemAllocZeroH2(sizeof(FxParticle) * n, tag));
    for (uint32_t j = 0; j < n; ++j) {
        FxParticle& p = s->particles[j];
        p.ageStep = 1.0f;
        p.width = 1.0f;
        p.height = 1.0f;
        std::memset(p.color, 255, 4);
    }
    s->verts = static_cast<float(*)[4][3]>(tqMemAllocZeroH2(48 * n, tag));
    s->tex = static_cast<float(*)[4][2]>(tqMemAllocZeroH2(32 * n, tag));
    for (uint32_t j = 0; j < n; ++j)
        std::memcpy(s->tex[j], kWhole, sizeof kWhole);
    list_record(s, tag);
    Ky3DModelUserPtrSet(id, s);
    return id;
}

void tqFxModelDraw(KY3DMODEL* model, Mtx34 camera) {
    draw(model, camera, 0);
}

FxSystem* tqFxModelSystemGet(int32_t model) {
    if (model < 0 || model >= KY3D_MODEL_MAX || !Ky3DModel)
        return nullptr;
    const KY3DMODEL& m = Ky3DModel[model];
    if (!m.vxm || !(m.attr & KY3D_ATTR_HOOKFUNC) || m.hook != tqFxModelDraw)
        return nullptr;
    return static_cast<FxSystem*>(m.userWork);
}
}
