// Services for screens that stage characters: dropping the item a hand holds, the walking
// dust and footsteps of any model, and one light shared by the character models.
#include "characters/char_internal.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/data.h"
#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct DropBlock {
    int16_t mask;
    int16_t model;
};

struct DustBlock {
    int16_t model, motion, kind, slot;
};

struct StepPair {
    int16_t a, b;
};
// Slots 15..20 for kinds 0 and 1.
const StepPair kWalkStep[6] = {{7, 32}, {1, 30}, {1, 30}, {1, 20}, {19, 32}, {2, 19}};
// Slots 15..18 for kinds 2, 3 and 4.
const StepPair kKindStep[4][3] = {{{1, 23}, {4, 17}, {3, 55}},
                                  {{-25, -25}, {-25, -25}, {-25, -25}},
                                  {{-25, -25}, {-25, -25}, {-25, -25}},
                                  {{-25, -25}, {-25, -25}, {-25, -25}}};

bool live_model(int16_t id) {
    return id >= 0 && id < KY3D_MODEL_MAX && Ky3DModel && Ky3DModel[id].vxmPtr;
}

void puff(int16_t type, uint16_t mask, Vec3 at, float size, CharEffTemplate* tmpl, float s) {
    CharEffTemplate copy;
    CharEffTemplate* t = char_tmpl_scaled(tmpl, s, &copy, &size);
    CharEffectSpawn(static_cast<uint16_t>(type), mask, at.x, at.y, at.z, size, t);
}

void drop_end(DropBlock* b) {
    KYPROCESS* self = KyPrcSelf();
    for (KYPROCESS*& p : charDropProc)
        if (p == self)
            p = nullptr;
    KyMemDirectFree(b);
    KyPrcEnd();
}

void hook_drop_proc(void) {
    auto* b = static_cast<DropBlock*>(KyPrcSelf()->user);
    const int16_t h = b->model;
    for (int i = 0; i < 40; ++i) {
        if (!live_model(h))
            drop_end(b);
        KY3DMODEL& m = Ky3DModel[h];
        m.pos.y += 4.0f;
        KyMtxRotApply(m.baseMtx, 24.0f, 0.0f, 0.0f);
        m.scale.x *= 0.95f;
        m.scale.y *= 0.95f;
        m.scale.z *= 0.95f;
        KyPrcYield();
    }
    if (!live_model(h))
        drop_end(b);
    Mtx34 w;
    ObjPosGet(h, "", w);
    const KY3DOBJPOSBOX box = Ky3DObjPosBox;
    const Vec3 q = {box.min.x + (box.max.x - box.min.x) * 0.5f,
                    box.min.y + (box.max.y - box.min.y) * 0.5f,
                    box.min.z + (box.max.z - box.min.z) * 0.5f};
    Ky3DModelAttrSet(h, KY3D_ATTR_DISPOFF);
    const uint16_t mask = static_cast<uint16_t>(b->mask);
    const float s = Ky3DModel[h].scale.x;
    charTmplDust.vel = {0, 0, 0};
    puff(1, mask, q, 40.0f, &charTmplDust, s);
    for (int i = 0; i < 8; ++i) {
        charTmplDust.vel.x = static_cast<float>(static_cast<int32_t>(KyRandMod(10)) - 5);
        charTmplDust.vel.y = static_cast<float>(static_cast<int32_t>(KyRandMod(10)) - 5);
        charTmplDust.vel.z = static_cast<float>(static_cast<int32_t>(KyRandMod(10)) - 5);
        puff(1, mask, q, 20.0f, &charTmplDust, s);
    }
    PSMTXIdentity(Ky3DModel[h].baseMtx);
    drop_end(b);
}

bool dust_stopped(const int16_t* word) {
    return word && (*word & 0x10);
}

void follower_step(const StepPair& pair, int32_t n, int32_t se) {
    if (2 * n == pair.a || 2 * n == pair.b)
        KyAudSePlay(se);
}

void model_dust_proc(void) {
    const DustBlock b = *static_cast<DustBlock*>(KyPrcSelf()->user);
    const bool row = b.slot >= 15 && b.slot <= 20;
    const int16_t* word = row ? &charDustWord[b.slot - 15] : nullptr;
    for (;;) {
        KyPrcYield();
        if (!live_model(b.model))
            continue;
        const KY3DMODEL& m = Ky3DModel[b.model];
        if (m.motId != b.motion || (m.attr & KY3D_ATTR_DISPOFF))
            continue;
        const int32_t n = static_cast<int32_t>(m.motTime);
        switch (b.kind) {
        case 0:
        case 1: {
            const int32_t every = b.kind == 0 ? 16 : 4;
            if (n % every == 0 && !dust_stopped(word))
                char_walk_puff(-1, b.model, b.kind == 0 ? 2.0f : 4.0f, b.kind == 0 ? 1.0f : 2.0f,
                               false, false);
            if (row)
                follower_step(kWalkStep[b.slot - 15], n, b.kind == 0 ? 177 : 181);
            break;
        }
        case 2:
        case 3:
        case 4: {
            if (b.slot == 14)
                break;
            static const int32_t kEvery[3] = {32, 4, 8};
            static const int32_t kSound[3] = {177, 181, 177};
            if (n % kEvery[b.kind - 2] == 0 && !dust_stopped(word))
                char_walk_puff(-1, b.model, 2.0f, 1.0f, false, false);
            if (b.slot >= 15 && b.slot <= 18)
                follower_step(kKindStep[b.slot - 15][b.kind - 2], n, kSound[b.kind - 2]);
            break;
        }
        case 5: {
            if (n != 0 || dust_stopped(word))
                break;
            const float s = m.scale.x;
            const Vec3 at = {m.pos.x, m.pos.y + 10.0f * s, m.pos.z};
            for (int i = 0; i < 8; ++i) {
                const double a = 45.0 * i * kDeg;
                charTmplModelDustRing.vel = {static_cast<float>(s * std::sin(a) * 10), 0,
                                             static_cast<float>(s * std::cos(a) * 10)};
                puff(3, m.camBit, at, 40.0f, &charTmplModelDustRing, s);
            }
            for (int i = 0; i < 8; ++i) {
                const double a = (22.5 + 45.0 * i) * kDeg;
                charTmplDust.vel = {static_cast<float>(s * std::sin(a) * 4), 0,
                                    static_cast<float>(s * std::cos(a) * 4)};
                puff(1, m.camBit, at, 20.0f, &charTmplDust, s);
            }
            if (b.slot != 14)
                KyAudSePlay(195);
            break;
        }
        default:
            break;
        }
    }
}

// The character light: the first local light of the first character model with one.
KY3DLIGHT* char_light() {
    for (const CharWork& w : charWork) {
        if (!live_model(w.model))
            continue;
        for (int16_t l : Ky3DModel[w.model].localLight)
            if (l >= 0 && l < KY3D_LLIGHT_MAX)
                return &Ky3DLight[KY3D_GLIGHT_MAX + l];
    }
    return nullptr;
}
} // namespace

extern "C" {
void CharHookDrop(int16_t character, const char* name) {
    if (!char_present(character) || !name)
        return;
    const int16_t md = charWork[character].model;
    VXMObject* o = Ky3DModelObjPtrGet(md, name);
    Mtx34 w;
    ObjPosGet(md, name, w);
    const VXMConstData* cd = o && o->constData ? Ky3DConstData(o) : nullptr;
    const int16_t h = cd ? cd->hookModel : -1;
    if (h == -1 || !live_model(h))
        return;
    HookReset(md, name);
    KYPROCESS** slot = nullptr;
    for (KYPROCESS*& p : charDropProc)
        if (!p && !slot)
            slot = &p;
    KYPROCESS* proc = slot ? KyPrcCreate(hook_drop_proc, 100, 0x2000, 0) : nullptr;
    auto* b = proc ? static_cast<DropBlock*>(KyMemDirectMallocNum(HEAP_HEAP, 4, kTag)) : nullptr;
    if (!b) {
        if (proc)
            KyPrcTerminate(proc);
        Ky3DModelAttrSet(h, KY3D_ATTR_DISPOFF);
        return;
    }
    *slot = proc;
    proc->user = b;
    Vec3 t, e, s;
    KyMtxTransGet(w, &t);
    Ky3DModelPosSetV(h, &t);
    KyMtxToEuler(w, &e);
    KyMtxRotXYZ(Ky3DModel[h].baseMtx, e.x, e.y, e.z);
    KyMtxScaleGet(w, &s);
    Ky3DModelScaleSetV(h, &s);
    b->model = h;
    b->mask = static_cast<int16_t>(Ky3DModel[h].camBit);
}

KYPROCESS* CharModelDustCreate(int16_t model, int16_t motion, int16_t kind, int16_t slot) {
    // Only these slots have a meaning; others would read past the dust words.
    if (slot != -1 && slot != 14 && (slot < 15 || slot > 20))
        return nullptr;
    KYPROCESS* p = KyPrcChildCreate(model_dust_proc, 100, 0x2000, 0, KyPrcSelf());
    if (!p)
        return nullptr;
    auto* b = static_cast<DustBlock*>(KyMemDirectMallocNum(HEAP_HEAP, 8, kTag));
    if (!b) {
        KyPrcTerminate(p);
        return nullptr;
    }
    *b = {model, motion, kind, slot};
    p->user = b;
    bool made = false;
    for (uint8_t t = 0; t < CHAR_EFFECT_TYPES; ++t)
        made = CharEffectCreateCount(t) != 0 || made;
    if (made)
        KyDataClose(0x210000);
    return p;
}

KYPROCESS* CharModelDustCreateDefault(int16_t model, int16_t motion, int16_t kind) {
    return CharModelDustCreate(model, motion, kind, -1);
}

int16_t CharLightCreate(const Vec3* pos, const Vec3* dir, const uint8_t* color) {
    int16_t first = -1;
    for (const CharWork& w : charWork)
        if (first < 0 && live_model(w.model))
            first = w.model;
    if (first < 0 || !pos || !dir || !color)
        return -1;
    Vec3 d = *dir;
    const int16_t id = Ky3DLLightCreate(first, pos, &d, color);
    if (id < 0)
        return -1;
    const int16_t light = Ky3DModel[first].localLight[id];
    for (const CharWork& w : charWork) {
        if (!live_model(w.model) || w.model == first)
            continue;
        KY3DMODEL& m = Ky3DModel[w.model];
        for (int16_t& l : m.localLight)
            if (l < 0) {
                l = light;
                m.attr |= KY3D_ATTR_LOCAL_LIGHT;
                break;
            }
    }
    return id;
}

int16_t CharLightCreateF(float px, float py, float pz, float dx, float dy, float dz, uint8_t r,
                         uint8_t g, uint8_t b) {
    const Vec3 pos = {px, py, pz}, dir = {dx, dy, dz};
    const uint8_t color[4] = {r, g, b, 255};
    return CharLightCreate(&pos, &dir, color);
}

void CharLightSpotSet(int16_t func, float angle) {
    if (KY3DLIGHT* l = char_light()) {
        l->kind = KY3D_LIGHT_SPOT;
        l->func = func;
        l->param0 = angle;
    }
}

void CharLightInfiniteSet(void) {
    if (KY3DLIGHT* l = char_light())
        l->kind = KY3D_LIGHT_INFINITE;
}

void CharLightPointSet(int16_t func, float distance, float brightness) {
    if (KY3DLIGHT* l = char_light()) {
        l->kind = KY3D_LIGHT_POINT;
        l->func = func;
        l->param0 = distance;
        l->param1 = brightness;
    }
}

void CharLightColorSet(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (KY3DLIGHT* l = char_light()) {
        l->color[0] = r;
        l->color[1] = g;
        l->color[2] = b;
        l->color[3] = a;
    }
}

void CharLightPosDirSet(const float* pos, const float* dir) {
    KY3DLIGHT* l = char_light();
    if (!l || !pos || !dir)
        return;
    l->pos = {pos[0], pos[1], pos[2]};
    const Vec3 d = {dir[0], dir[1], dir[2]};
    PSVECNormalize(&d, &l->dir);
}

void CharLightPosDirSetF(float x, float y, float z, float dx, float dy, float dz) {
    const float pos[3] = {x, y, z}, dir[3] = {dx, dy, dz};
    CharLightPosDirSet(pos, dir);
}

void CharLightStaticSet(int32_t on) {
    if (KY3DLIGHT* l = char_light()) {
        if (on)
            l->flags |= KY3D_LIGHT_STATIC;
        else
            l->flags &= static_cast<uint8_t>(~KY3D_LIGHT_STATIC);
    }
}
}
