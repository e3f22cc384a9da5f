// Board effect objects: creation with the display list every draw calls, the setters,
// and the effect draw that runs the owner's hook once an engine frame, orders the
// particles by depth, builds their corners and texture coordinates and steps their
// frame animations.
#include "src/board/scene/eff.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/drawing.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene.h"
#include "src/game/scene3d/display_list.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/memory/game_heaps.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kIntensityI8 = 7, kIntensityI4 = 8;

const Vec3 kQuad[4] = {
    {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};

// (key, index) pairs packed so that one integer sort orders them by key.
int64_t* s_sort;

bool paused(const KY3DMODEL* m) {
    return Ky3DPauseF && !(m->attr & KY3D_ATTR_PAUSE_MOVE);
}

bool intensity(const KYANM* a) {
    if (!a->bmp || (a->bmpNum & 0x7FFF) <= 0)
        return false;
    uint8_t fmt = a->bmp[0].dataFmt & 0xF;
    return fmt == kIntensityI8 || fmt == kIntensityI4;
}

void uv_build(tqEffWork* w) {
    const KYANM* a = w->anim;
    for (int32_t p = 0; p < a->patNum; ++p) {
        const KYANMPAT& pat = a->pat[p];
        float(*uv)[2] = w->uv[p];
        if (pat.layerNum <= 0 || !pat.layer) {
            memset(uv, 0, sizeof w->uv[p]);
            continue;
        }
        const KYANMLAYER& l = pat.layer[0];
        int32_t b = l.bmpNo;
        float bw = 1.0f, bh = 1.0f;
        if (b >= 0 && b < (a->bmpNum & 0x7FFF)) {
            bw = static_cast<float>(std::max<int16_t>(a->bmp[b].sizeX, 1));
            bh = static_cast<float>(std::max<int16_t>(a->bmp[b].sizeY, 1));
        }
        const float cx[4] = {0, static_cast<float>(l.sizeX), static_cast<float>(l.sizeX), 0};
        const float cy[4] = {0, 0, static_cast<float>(l.sizeY), static_cast<float>(l.sizeY)};
        for (int j = 0; j < 4; ++j) {
            uv[j][0] = (static_cast<float>(l.startX) + cx[j]) / bw;
            uv[j][1] = (static_cast<float>(l.startY) + cy[j]) / bh;
        }
    }
}

// Position index 4i + j, colour index i and coordinate index 4i + j for every corner.
void list_record(tqEffWork* w, uint32_t capacity) {
    uint32_t n = static_cast<uint32_t>(w->count);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    Ky3DVtxFmtKey = -1;
    dlrec_begin(w->list, capacity);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<uint16_t>(4 * n));
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            auto v = static_cast<uint16_t>(4 * i + j);
            GXPosition3u16(v, static_cast<uint16_t>(i), v);
        }
    GXEnd();
    w->listSize = dlrec_end();
}

void arrays_register(const tqEffWork* w) {
    int32_t n = w->count;
    gxarray_registry_record(w->pos, 48 * n);
    gxarray_registry_record(w->st, 32 * n);
    gxarray_registry_record(w->particles[0].color, 92 * n - 88);
    if (w->sorted)
        gxarray_registry_record(w->sorted, 4 * n);
}

// Steps a particle's frame animation; past the bank's end it loops or ends.
void anim_step(const tqEffWork* w, tqEffParticle& p) {
    const KYANM* a = w->anim;
    if (p.bank < 0 || p.bank >= a->bankNum)
        return;
    const KYANMBANK& b = a->bank[p.bank];
    if (b.timeNum <= 0)
        return;
    p.frameTime += p.speed * KyRetraceRateF;
    for (int guard = 0; guard < 4 * b.timeNum + 4; ++guard) {
        if (p.frame < 0 || p.frame >= b.timeNum)
            p.frame = 0;
        int16_t d = b.frame[p.frame].time;
        if (d != -1 && p.frameTime < static_cast<float>(d))
            return;
        if (d != -1)
            p.frameTime -= static_cast<float>(d);
        if (d == -1 || p.frame + 1 >= b.timeNum) {
            if (w->attr & TQ_EFF_LOOP) {
                p.frame = 0;
                if (d == -1)
                    return;
                continue;
            }
            if (d == -1 && p.frame > 0)
                --p.frame;
            p.visible = 0;
            p.ended = 1;
            return;
        }
        ++p.frame;
    }
}

void st_copy(const tqEffWork* w, const tqEffParticle& p, float (*out)[2]) {
    const KYANM* a = w->anim;
    int32_t pat = 0;
    if (p.bank >= 0 && p.bank < a->bankNum) {
        const KYANMBANK& b = a->bank[p.bank];
        if (p.frame >= 0 && p.frame < b.timeNum)
            pat = b.frame[p.frame].patNo;
    }
    if (pat < 0 || pat >= a->patNum) {
        memset(out, 0, 4 * sizeof out[0]);
        return;
    }
    memcpy(out, w->uv[pat], 4 * sizeof out[0]);
}

} // namespace

// The order of the draw: farthest first.
const int64_t* tq_eff_depth_order(const tqEffWork* w, const Mtx34 mtx) {
    int32_t n = w->count;
    if (!s_sort || n > TQ_EFF_SORT_MAX)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        const Vec3& p = w->particles[i].pos;
        float z = mtx[2][0] * p.x + mtx[2][1] * p.y + mtx[2][2] * p.z + mtx[2][3];
        int32_t bits;
        memcpy(&bits, &z, 4);
        int32_t key = bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
        s_sort[i] = static_cast<int64_t>(key) * (int64_t{1} << 32) + i;
    }
    std::sort(s_sort, s_sort + n);
    return s_sort;
}

namespace {

// The quad's corners: position -+ a +- b, with a and b its half edges along x and y.
[[gnu::always_inline]] inline void corners_put(const Vec3& p, const Vec3& a, const Vec3& b, Vec3* out) {
    out[0] = {p.x - a.x + b.x, p.y - a.y + b.y, p.z - a.z + b.z};
    out[1] = {p.x + a.x + b.x, p.y + a.y + b.y, p.z + a.z + b.z};
    out[2] = {p.x + a.x - b.x, p.y + a.y - b.y, p.z + a.z - b.z};
    out[3] = {p.x - a.x - b.x, p.y - a.y - b.y, p.z - a.z - b.z};
}

[[gnu::always_inline]] inline Vec3 scaled(const Vec3& v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

// An angle's sine and cosine from the board's table in hand, one lookup each.
[[gnu::always_inline]] inline void sin_cos(const float* table, float degrees, float* s, float* c) {
    if (!table || !board_sin_cos_in(table, degrees, s, c))
        board_sin_cos_d(degrees, s, c);
}

// fx, fy: the view's x and y axes in model space (the billboard's edges); table: the
// board's sine table.
void corners_build(const tqEffParticle& p, const Vec3& fx, const Vec3& fy, uint8_t attr,
                   const float* table, Vec3* out) {
    if (p.size == 0.0f || !(static_cast<uint16_t>(p.camera) & Ky3DCameraBit) || !p.visible) {
        for (int j = 0; j < 4; ++j)
            out[j] = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float h = 0.5f * p.size;
    if (attr & TQ_EFF_ROT3) {
        // Columns x and y of Rz Ry Rx: the quad's edges in model space.
        if (p.rot[0] == 0.0f && p.rot[1] == 0.0f && p.rot[2] == 0.0f) {
            corners_put(p.pos, {h, 0.0f, 0.0f}, {0.0f, h, 0.0f}, out);
            return;
        }
        float sx, cx, sy, cy, sz, cz;
        sin_cos(table, p.rot[0], &sx, &cx);
        sin_cos(table, p.rot[1], &sy, &cy);
        sin_cos(table, p.rot[2], &sz, &cz);
        const Vec3 a = {cz * cy * h, sz * cy * h, -sy * h};
        const Vec3 b = {(cz * sy * sx - sz * cx) * h, (sz * sy * sx + cz * cx) * h, cy * sx * h};
        corners_put(p.pos, a, b, out);
        return;
    }
    if (p.rot[2] == 0.0f) {
        corners_put(p.pos, scaled(fx, h), scaled(fy, h), out);
        return;
    }
    // Rolled counter-clockwise in the quad's own plane.
    float s, c;
    sin_cos(table, p.rot[2], &s, &c);
    const Vec3 a = {(c * fx.x + s * fy.x) * h, (c * fx.y + s * fy.y) * h, (c * fx.z + s * fy.z) * h};
    const Vec3 b = {(c * fy.x - s * fx.x) * h, (c * fy.y - s * fx.y) * h, (c * fy.z - s * fx.z) * h};
    corners_put(p.pos, a, b, out);
}

int16_t create(KYANM* anim, int16_t count, uint32_t recordSize) {
    if (!anim || count < 1 || count > TQ_EFF_PARTICLE_MAX)
        return -1;
    int16_t id = Ky3DHookFuncCreate(tqEffDraw);
    if (id < 0)
        return -1;
    Ky3DModelCameraSet(id, 1);
    uint32_t tag = Ky3DModel[id].tag;
    auto n = static_cast<uint32_t>(count);
    auto* w = static_cast<tqEffWork*>(tqMemAllocZeroH2(recordSize, tag));
    KySprAnimLock(anim);
    w->anim = anim;
    w->count = count;
    w->model = id;
    w->stamp = -1;
    w->colorIn[0] = GX_CC_ZERO;
    w->colorIn[1] = intensity(anim) ? GX_CC_ONE : GX_CC_TEXC;
    w->colorIn[2] = GX_CC_RASC;
    w->colorIn[3] = GX_CC_ZERO;
    w->alphaIn[0] = GX_CA_ZERO;
    w->alphaIn[1] = GX_CA_TEXA;
    w->alphaIn[2] = GX_CA_RASA;
    w->alphaIn[3] = GX_CA_ZERO;
    w->particles = static_cast<tqEffParticle*>(tqMemAllocZeroH2(92 * n, tag));
    for (uint32_t i = 0; i < n; ++i) {
        tqEffParticle& p = w->particles[i];
        p.camera = -1;
        memset(p.color, 255, sizeof p.color);
        p.visible = 1;
    }
    w->pos = static_cast<Vec3*>(tqMemAllocZeroH2(48 * n, tag));
    w->st = static_cast<float(*)[2]>(tqMemAllocZeroH2(32 * n, tag));
    w->uv = static_cast<float(*)[4][2]>(
        tqMemAllocZeroH2(static_cast<uint32_t>(std::max<int16_t>(anim->patNum, 1)) * 32, tag));
    uv_build(w);
    uint32_t capacity = 24 * n + 128;
    w->list = tqMemAllocZeroH2(capacity, tag);
    list_record(w, capacity);
    arrays_register(w);
    Ky3DModelUserPtrSet(id, w);
    return id;
}
} // namespace

extern "C" {
void tqEffInit(void) {
    tq_eff_layers_forget();
    if (!s_sort)
        s_sort = static_cast<int64_t*>(
            KyMemDirectMallocNum(HEAP_HEAP, TQ_EFF_SORT_MAX * sizeof(int64_t), 0));
}

void tqEffExit(void) {
    if (s_sort)
        KyMemDirectFree(s_sort);
    s_sort = nullptr;
}

int16_t tqEffCreate(KYANM* anim, int16_t count) {
    return create(anim, count, sizeof(tqEffWork));
}

int16_t tqEffCopy(KYANM* anim, int16_t count, const tqEffParam* param) {
    int16_t id = create(anim, count, sizeof(tqEffCopyWork));
    if (id < 0)
        return -1;
    auto* c = reinterpret_cast<tqEffCopyWork*>(tqEffWorkGet(id));
    c->model = id;
    c->dir = {0.0f, 1.0f, 1.0f};
    c->attraction = 1.0f;
    c->param = param;
    c->eff.hook = tqEffEmitHook;
    for (int32_t i = 0; i < count; ++i)
        c->eff.particles[i].size = 0.0f;
    return id;
}

tqEffWork* tqEffWorkGet(int16_t id) {
    if (id < 0 || id >= KY3D_MODEL_MAX || !Ky3DModel)
        return nullptr;
    const KY3DMODEL& m = Ky3DModel[id];
    if (!m.vxm || !(m.attr & KY3D_ATTR_HOOKFUNC) || m.hook != tqEffDraw)
        return nullptr;
    return static_cast<tqEffWork*>(m.userWork);
}

void tqEffKill(int16_t id) {
    tqEffWork* w = tqEffWorkGet(id);
    if (!w)
        return;
    KYANM* anim = w->anim;
    Ky3DModel[id].userWork = nullptr;
    // Killing a hook model frees every model-heap block of its tag.
    Ky3DModelKill(id);
    if (anim)
        KySprAnimKill(anim);
}

void tqEffKillNow(int16_t id) {
    tqEffKill(id);
}

void tqEffHookSet(int16_t id, tqEffHook hook) {
    if (tqEffWork* w = tqEffWorkGet(id))
        w->hook = hook;
}

void tqEffAttrSet(int16_t id, uint8_t bits) {
    if (tqEffWork* w = tqEffWorkGet(id))
        w->attr |= bits;
}

void tqEffAttrReset(int16_t id, uint8_t bits) {
    if (tqEffWork* w = tqEffWorkGet(id))
        w->attr &= static_cast<uint8_t>(~bits);
}

void tqEffBlendSet(int16_t id, uint8_t blend) {
    if (tqEffWork* w = tqEffWorkGet(id))
        w->blend = blend;
}

void tqEffPosSet(int16_t id, float x, float y, float z) {
    if (tqEffWorkGet(id))
        Ky3DModelPosSet(id, x, y, z);
}

void tqEffSortOn(int16_t id) {
    tqEffWork* w = tqEffWorkGet(id);
    // The shared scratch holds no more.
    if (!w || w->count > TQ_EFF_SORT_MAX)
        return;
    w->sort = 1;
    if (!w->sorted)
        w->sorted = static_cast<uint8_t(*)[4]>(
            tqMemAllocZeroH2(4u * static_cast<uint32_t>(w->count), Ky3DModel[id].tag));
    arrays_register(w);
}

tqEffParticle* tqEffParticleGet(tqEffWork* work) {
    if (!work)
        return nullptr;
    for (int32_t i = 0; i < work->count; ++i) {
        tqEffParticle& p = work->particles[i];
        if (p.ended) {
            p.visible = 1;
            p.ended = 0;
            p.frameTime = 0.0f;
            return &p;
        }
    }
    return nullptr;
}

int32_t tqEffAnimBankLen(KYANM* anim, int32_t bank) {
    if (!anim || bank < 0 || bank >= anim->bankNum)
        return 0;
    const KYANMBANK& b = anim->bank[bank];
    int32_t sum = 0;
    for (int32_t i = 0; i < b.timeNum; ++i)
        sum += b.frame[i].time;
    return sum;
}

void tqEffDraw(KY3DMODEL* model, Mtx34 mtx) {
    auto* w = static_cast<tqEffWork*>(model->userWork);
    if (!w)
        return;
    bool still = paused(model);
    if (still && w->stamp == -1)
        return;
    if (!still && w->hook && w->stamp != static_cast<int32_t>(GameFrameCount))
        w->hook(model, w, mtx, w->frame);
    const int64_t* order = nullptr;
    if (w->sort == 1) {
        order = w->sorted ? tq_eff_depth_order(w, mtx) : nullptr;
        if (!order)
            w->sort = 0;
    }
    // The billboard: the quad turned back by the view's rotation.
    const Vec3 fx = {mtx[0][0], mtx[0][1], mtx[0][2]}, fy = {mtx[1][0], mtx[1][1], mtx[1][2]};
    const float* table = tqSinTblGet();
    for (int32_t i = 0; i < w->count; ++i) {
        int32_t k = order ? static_cast<int32_t>(order[i] & 0xFFFFFFFF) : i;
        tqEffParticle& p = w->particles[k];
        if (order)
            memcpy(w->sorted[i], p.color, 4);
        corners_build(p, fx, fy, w->attr, table, &w->pos[4 * i]);
        if ((w->attr & TQ_EFF_ANIM) && !p.ended && !still)
            anim_step(w, p);
        st_copy(w, p, &w->st[4 * i]);
    }
    tqEffGxDraw(model, w, mtx);
    Ky3DPolyCnt += w->count;
    if (Ky3DShadowPassF)
        return;
    if (!(w->attr & TQ_EFF_FROZEN) && !Ky3DPauseF) {
        ++w->frame;
        if (w->limit != 0 && w->frame >= w->limit)
            w->frame = (w->attr & TQ_EFF_LOOP) ? 0 : w->limit;
    }
    w->stamp = static_cast<int32_t>(GameFrameCount);
}
}
