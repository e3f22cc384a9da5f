// Rays (family G): 128 tapered additive strips that grow and shrink while they turn, drawn
// by one hook model. Every strip's vertices and colours sit in two arrays bound once a draw;
// each strip has its own display list into them, recorded at creation.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include "graphics/gx_front/gx.h"
#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kRays = 128;
constexpr uint32_t kScratch = 0x10000;

struct RayElem {
    int32_t index;
    uint32_t active;
    int32_t frame;
    int32_t duration;
    float maxScale;
    float scale;
    float pos[3];
    float rotFrom[3];
    float rotTo[3];
    float rot[3];
    float shape[16][3];
    uint8_t colFrom[8][4];
    uint8_t colTo[8][4];
};
static_assert(sizeof(RayElem) == 24 + 48 + 192 + 64);

struct RayWork {
    int16_t model;
    int32_t slot;
    float alphaScale;
    void* lists; // one list of listSize bytes a strip
    uint32_t listSize;
    RayElem* elems;
    float (*verts)[16][3]; // a strip's vertices
    uint8_t (*col)[8][4];  // a strip's colours
};

RayWork* ray(OMOBJECT* object) {
    return fx::rec<RayWork>(object, tqFxRayObj);
}

// Strip i draws vertices 16 i.. and colours 8 i.. of the shared arrays; the lists lie
// back to back, each as long as the first.
void list_build(RayWork* w, uint32_t tag) {
    void* scratch = tqMemAllocZeroH2(kScratch, tag);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    Ky3DVtxFmtKey = -1;
    uint32_t used = 0;
    for (int32_t i = 0; i < kRays; ++i) {
        const auto pos = static_cast<uint16_t>(16 * i), col = static_cast<uint16_t>(8 * i);
        GXBeginDisplayList(static_cast<uint8_t*>(scratch) + used, kScratch - used);
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 16);
        for (uint16_t j = 0; j < 8; ++j) {
            GXPosition1x16(static_cast<uint16_t>(pos + 2 * j));
            GXColor1x16(static_cast<uint16_t>(col + j));
            GXPosition1x16(static_cast<uint16_t>(pos + 2 * j + 1));
            GXColor1x16(static_cast<uint16_t>(col + j));
        }
        GXEnd();
        const uint32_t size = GXEndDisplayList();
        if (i == 0)
            w->listSize = size;
        used += size;
    }
    w->lists = tqMemAllocZeroH2(used > 0 ? used : 32, tag);
    std::memcpy(w->lists, scratch, used);
    KyMemDirectFree(scratch);
}

// Every byte of a strip's colours from + (to - from) x as one run that vectorises (the
// alphas' blends, in range, are written over after).
void colours_blend(uint8_t* __restrict out, const uint8_t* __restrict from,
                   const uint8_t* __restrict to, float x) {
    for (int n = 0; n < 32; ++n)
        out[n] = static_cast<uint8_t>(static_cast<int32_t>(from[n] + (to[n] - from[n]) * x));
}

void model_place(int32_t model, const Vec3* pos, const Vec3* rot, Mtx34 matrix) {
    if (model < 0)
        return;
    const auto id = static_cast<int16_t>(model);
    if (pos)
        Ky3DModelPosSetV(id, pos);
    if (rot)
        Ky3DModelRotSetV(id, rot);
    if (matrix)
        Ky3DModelMtxSet(id, matrix);
}
} // namespace

extern "C" {
OMOBJECT* tqFxRayCreate(float base, float spread) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_RAY, tqFxRayObj, sizeof(RayWork), &slot);
    if (!o)
        return nullptr;
    auto* w = static_cast<RayWork*>(o->data);
    w->slot = slot;
    w->alphaScale = 1.0f;
    w->model = Ky3DHookFuncCreate(tqFxRayDraw);
    if (w->model < 0)
        return o;
    Ky3DModelCameraSet(w->model, 1);
    Ky3DModelLayerSet(w->model, 5);
    Ky3DModelUserPtrSet(w->model, w);
    const uint32_t tag = Ky3DModel[w->model].tag;
    w->elems = static_cast<RayElem*>(tqMemAllocZeroH2(sizeof(RayElem) * kRays, tag));
    w->verts = static_cast<float(*)[16][3]>(tqMemAllocZeroH2(sizeof *w->verts * kRays, tag));
    w->col = static_cast<uint8_t(*)[8][4]>(tqMemAllocZeroH2(sizeof *w->col * kRays, tag));
    for (int32_t i = 0; i < kRays; ++i) {
        RayElem& e = w->elems[i];
        e.index = i;
        e.maxScale = 1.0f;
        for (int j = 0; j < 8; ++j) {
            const float t = static_cast<float>(j) / 7.0f;
            const float l[3] = {-0.05f - spread * t, base + t, 0.0f};
            const float r[3] = {0.05f + spread * t, base + t, 0.0f};
            std::memcpy(e.shape[2 * j], l, sizeof l);
            std::memcpy(e.shape[2 * j + 1], r, sizeof r);
        }
        std::memcpy(w->verts[i], e.shape, sizeof e.shape);
        for (int j = 0; j < 16; ++j) {
            uint8_t* c = j < 8 ? e.colFrom[j] : e.colTo[j - 8];
            tqFxPaletteColor(c, static_cast<int32_t>(tqRand(0x8000)));
            const int k = j % 8;
            c[3] = fx::alpha(std::sin(3.14159265358979 * k / 7.0) * 255.0);
        }
    }
    list_build(w, tag);
    return o;
}

int32_t tqFxRayAdd(OMOBJECT* object, const Vec3* pos, const Vec3* rotFrom, const Vec3* rotTo,
                   float maxScale, int32_t duration) {
    RayWork* w = ray(object);
    if (!w || !w->elems)
        return -1;
    for (int32_t i = 0; i < kRays; ++i) {
        RayElem& e = w->elems[i];
        if (e.active)
            continue;
        e.active = 1;
        e.frame = 0;
        e.duration = duration;
        e.maxScale = maxScale;
        e.scale = 0.0f;
        const Vec3 zero = {0, 0, 0};
        if (!rotFrom)
            rotFrom = &zero;
        if (!rotTo)
            rotTo = rotFrom;
        const float p[3] = {pos->x, pos->y, pos->z};
        const float a[3] = {rotFrom->x, rotFrom->y, rotFrom->z};
        const float b[3] = {rotTo->x, rotTo->y, rotTo->z};
        std::memcpy(e.pos, p, sizeof p);
        std::memcpy(e.rotFrom, a, sizeof a);
        std::memcpy(e.rotTo, b, sizeof b);
        std::memcpy(e.rot, a, sizeof a);
        return i;
    }
    return -1;
}

void tqFxRayAlphaSet(OMOBJECT* object, float scale) {
    if (RayWork* w = ray(object))
        w->alphaScale = scale;
}

void tqFxRayPlace(OMOBJECT* object, const Vec3* pos, const Vec3* rot, Mtx34 matrix) {
    if (RayWork* w = ray(object))
        model_place(w->model, pos, rot, matrix);
}

void tqFxRayObj(OMOBJECT* object) {
    auto* w = static_cast<RayWork*>(object->data);
    if (fx::ending(TQ_FX_RAY, object, w->slot)) {
        if (w->model >= 0) {
            Ky3DModelUserPtrSet(w->model, nullptr);
            // The elements and the list carry the model's tag and go with it.
            Ky3DModelKill(w->model);
        }
        w->model = -1;
        w->elems = nullptr;
        w->verts = nullptr;
        w->col = nullptr;
        w->lists = nullptr;
        fx::end(TQ_FX_RAY, object, w->slot);
        return;
    }
    if (!w->elems)
        return;
    const float* table = tqSinTblGet();
    // In locals: the colour bytes written below could otherwise alias them.
    RayElem* elems = w->elems;
    uint8_t(*cols)[8][4] = w->col;
    const float alphaScale = w->alphaScale;
    for (int32_t i = 0; i < kRays; ++i) {
        RayElem& e = elems[i];
        if (!e.active)
            continue;
        ++e.frame;
        const float x = static_cast<float>(e.frame) / static_cast<float>(e.duration > 0 ? e.duration : 1);
        if (x >= 1.0f) {
            e.active = 0;
            continue;
        }
        e.scale = fx::sin_d(table, 180.0f * x) * e.maxScale;
        for (int k = 0; k < 3; ++k)
            e.rot[k] = fx::angle_lerp(x, e.rotFrom[k], e.rotTo[k]);
        uint8_t* col = &cols[i][0][0];
        colours_blend(col, &e.colFrom[0][0], &e.colTo[0][0], x);
        for (int k = 0; k < 8; ++k)
            col[4 * k + 3] = fx::alpha(e.colFrom[k][3] * alphaScale);
    }
}

void tqFxRayDraw(KY3DMODEL* model, Mtx34 camera) {
    auto* w = static_cast<RayWork*>(model->userWork);
    if (!w || !w->elems || !w->lists)
        return;
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Ky3DTevPassClr(0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZMode(1, GX_LEQUAL, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_NOOP);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    Ky3DVtxFmtKey = -1;
    // The arrays reach as far as the last strip drawn: the back end copies what is bound.
    int32_t end = kRays;
    while (end > 0 && !w->elems[end - 1].active)
        --end;
    if (end == 0)
        return;
    const auto strips = static_cast<uint32_t>(end);
    GXSetCurrentMtx(GX_PNMTX0);
    gxarray_set_tracked(GX_VA_POS, w->verts, sizeof *w->verts * strips, 12);
    gxarray_set_tracked(GX_VA_CLR0, w->col, sizeof *w->col * strips, 4);
    const float* table = tqSinTblGet();
    for (int32_t i = 0; i < end; ++i) {
        RayElem& e = w->elems[i];
        if (!e.active)
            continue;
        // Scale, then the turns about x, y and z (the board's table), then the place, then
        // the camera: R = Rz Ry Rx, each column of R scaled, written out rather than built
        // from five matrix products.
        float sx, cx, sy, cy, sz, cz;
        if (!table || !board_sin_cos_in(table, e.rot[0], &sx, &cx))
            board_sin_cos_d(e.rot[0], &sx, &cx);
        if (!table || !board_sin_cos_in(table, e.rot[1], &sy, &cy))
            board_sin_cos_d(e.rot[1], &sy, &cy);
        if (!table || !board_sin_cos_in(table, e.rot[2], &sz, &cz))
            board_sin_cos_d(e.rot[2], &sz, &cz);
        const float r[3][3] = {
            {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
            {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
            {-sy, cy * sx, cy * cx},
        };
        const float k[3] = {1.0f - e.scale, e.scale, e.scale};
        Mtx34 place, m;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                place[a][b] = r[a][b] * k[b];
            place[a][3] = e.pos[a];
        }
        // camera x place with the matrix library's sums in its order, without its call and
        // its copy through a temporary.
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 4; ++b)
                m[a][b] = camera[a][0] * place[0][b] + camera[a][1] * place[1][b] +
                          camera[a][2] * place[2][b];
            m[a][3] += camera[a][3];
        }
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXCallDisplayList(static_cast<uint8_t*>(w->lists) + w->listSize * static_cast<uint32_t>(i),
                          w->listSize);
    }
}

void tqFxRayRelease(OMOBJECT* object) {
    if (ray(object))
        fx::release(TQ_FX_RAY, object);
}
}
