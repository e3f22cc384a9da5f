// The family scheme every capsule effect family follows: a table of eight objects in the
// capsule state, removal by request, and the single-system families' create, frame start
// and operations.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/scene3d/model.h"

#include "runtime/memory/game_heaps.h"

namespace fx {
float rnd() {
    return static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
}

// The random draws go duration, then arc (and the end point first across the screen).
int32_t fly_to(FlightAdd add, OMOBJECT* object, const Vec3* from, const Vec3* to,
               int32_t player, int32_t amount) {
    const auto duration = static_cast<int32_t>((0.05f * rnd() + 0.3f) * 60.0f);
    const float arc = (0.5f * rnd() + 2.0f) * 100.0f;
    return add(object, from, to, 1.0f, arc, duration, player, amount, 0) < 0 ? 0 : amount;
}

int32_t fly_screen(FlightAdd add, OMOBJECT* object, int32_t leftward, float scale,
                   int32_t player, int32_t amount) {
    const Vec3 from = {leftward ? 396.0f : 80.0f, 240.0f, 1000.0f};
    const Vec3 to = {(0.5f - rnd()) * 25.0f + (leftward ? 180.0f : 496.0f), 240.0f, 1000.0f};
    const auto duration = static_cast<int32_t>((0.3f * rnd() + 1.0f) * 30.0f);
    const float arc = 0.35f * rnd() + 1.0f - 75.0f;
    return add(object, &from, &to, scale, arc, duration, player, amount, 1) < 0 ? 0 : amount;
}

OMOBJECT** table(int32_t family) {
    return tqCapsuleFamilyTableGet(family);
}

int32_t slot_find(int32_t family, const OMOBJECT* object) {
    OMOBJECT** t = table(family);
    if (!t || !object)
        return -1;
    for (int32_t i = 0; i < TQ_CAPSULE_FAMILY_SLOTS; ++i)
        if (t[i] == object)
            return i;
    return -1;
}

void release(int32_t family, OMOBJECT* object) {
    const int32_t i = slot_find(family, object);
    if (i >= 0)
        table(family)[i] = TQ_FX_REMOVED;
}

OMOBJECT* add(int32_t family, OMOBJFUNC func, uint32_t size, int32_t* slot) {
    OMOBJECT** t = table(family);
    if (!t)
        return nullptr;
    int32_t i = 0;
    while (i < TQ_CAPSULE_FAMILY_SLOTS && t[i])
        ++i;
    if (i == TQ_CAPSULE_FAMILY_SLOTS)
        return nullptr;
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, func);
    if (!o)
        return nullptr;
    t[i] = o;
    o->data = tqMemAllocZero(size);
    *slot = i;
    return o;
}

bool ending(int32_t family, const OMOBJECT* object, int32_t slot) {
    OMOBJECT** t = table(family);
    return tqBoardClosing() || !t || slot < 0 || slot >= TQ_CAPSULE_FAMILY_SLOTS ||
           t[slot] == TQ_FX_REMOVED || t[slot] != object;
}

void end(int32_t family, OMOBJECT* object, int32_t slot) {
    OMOBJECT** t = table(family);
    if (t && slot >= 0 && slot < TQ_CAPSULE_FAMILY_SLOTS &&
        (t[slot] == object || t[slot] == TQ_FX_REMOVED))
        t[slot] = nullptr;
    omDelObj(tqBoardObjManGet(), object);
}

KYANM* anim_read(uint32_t dataNum) {
    void* data = KyDataReadNum(dataNum, TQ_MEM_TAG);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    // A fresh animation holds no reference: this one is the caller's.
    KySprAnimLock(anim);
    return anim;
}

void model_kill(int32_t model) {
    FxSystem* s = tqFxModelSystemGet(model);
    if (!s)
        return;
    KYANM* anim = s->anim;
    s->anim = nullptr;
    Ky3DModelKill(static_cast<int16_t>(model));
    if (anim)
        KySprAnimKill(anim);
}

OMOBJECT* single_create(int32_t family, OMOBJFUNC func, uint32_t dataNum, KYANM* shared,
                        int32_t count, uint8_t blend, uint8_t flags) {
    int32_t slot = -1;
    OMOBJECT* o = add(family, func, sizeof(FxFamily), &slot);
    if (!o)
        return nullptr;
    auto* f = static_cast<FxFamily*>(o->data);
    if (dataNum) {
        f->anim = anim_read(dataNum);
    } else if ((f->anim = shared)) {
        KySprAnimLock(shared);
    }
    f->model = tqFxModelCreate(f->anim, count);
    if (f->model >= 0)
        Ky3DModelLayerSet(static_cast<int16_t>(f->model), 5);
    f->live = 0;
    f->slot = slot;
    if (FxSystem* s = tqFxModelSystemGet(f->model)) {
        s->blend = blend;
        s->flags = flags;
    }
    return o;
}

FxSystem* single_frame(int32_t family, OMOBJECT* object) {
    auto* f = static_cast<FxFamily*>(object->data);
    if (ending(family, object, f->slot)) {
        model_kill(f->model);
        f->model = -1;
        if (f->anim)
            KySprAnimKill(f->anim);
        f->anim = nullptr;
        end(family, object, f->slot);
        return nullptr;
    }
    FxSystem* s = tqFxModelSystemGet(f->model);
    if (!s)
        return nullptr;
    if (f->live <= 0) {
        Ky3DModelAttrSet(static_cast<int16_t>(f->model), KY3D_ATTR_DISPOFF);
        return nullptr;
    }
    Ky3DModelAttrReset(static_cast<int16_t>(f->model), KY3D_ATTR_DISPOFF);
    return s;
}

int32_t free_particle(const FxSystem* s) {
    if (!s)
        return -1;
    for (int32_t i = 0; i < s->count; ++i)
        if (s->particles[i].size <= 0.0f)
            return i;
    return -1;
}

void particle_end(FxFamily* f, FxParticle& p) {
    p.size = 0.0f;
    --f->live;
}
} // namespace fx

namespace {
struct Single {
    int32_t family;
    OMOBJFUNC func;
};
const Single kSingles[] = {{TQ_FX_DRIFT, tqFxDriftObj},
                           {TQ_FX_FADE, tqFxFadeObj},
                           {TQ_FX_SWAY, tqFxSwayObj},
                           {TQ_FX_BURST, tqFxBurstObj}};

// The record of any single-system family's object, and its family.
FxFamily* single_rec(OMOBJECT* object, int32_t* family = nullptr) {
    if (!object)
        return nullptr;
    for (const Single& k : kSingles)
        if (object->func == k.func) {
            if (family)
                *family = k.family;
            return static_cast<FxFamily*>(object->data);
        }
    return nullptr;
}

void anim_replace(OMOBJECT* object, uint32_t dataNum) {
    FxFamily* f = single_rec(object);
    if (!f)
        return;
    FxSystem* s = tqFxModelSystemGet(f->model);
    KYANM* anim = fx::anim_read(dataNum);
    if (f->anim)
        KySprAnimKill(f->anim);
    f->anim = anim;
    if (!s)
        return;
    if (s->anim)
        KySprAnimKill(s->anim);
    s->anim = anim;
    if (anim)
        KySprAnimLock(anim);
}
} // namespace

namespace fx {
FxSystem* single_system(OMOBJECT* object, OMOBJFUNC func) {
    FxFamily* f = rec<FxFamily>(object, func);
    return f ? tqFxModelSystemGet(f->model) : nullptr;
}
} // namespace fx

extern "C" {
void tqFxAnimSet(OMOBJECT* object, uint32_t dataNum) {
    anim_replace(object, dataNum);
}
void tqFxAnimSet2(OMOBJECT* object, uint32_t dataNum) {
    anim_replace(object, dataNum);
}

void tqFxBlendSet(OMOBJECT* object, uint8_t mode) {
    if (FxFamily* f = single_rec(object))
        if (FxSystem* s = tqFxModelSystemGet(f->model))
            s->blend = mode;
}
void tqFxBlendSet2(OMOBJECT* object, uint8_t mode) {
    tqFxBlendSet(object, mode);
}

void tqFxFlags2Set(OMOBJECT* object, uint8_t value) {
    if (FxFamily* f = single_rec(object))
        if (FxSystem* s = tqFxModelSystemGet(f->model))
            s->flags2 = value;
}

int32_t tqFxCountGet(OMOBJECT* object) {
    int32_t family = -1;
    FxFamily* f = single_rec(object, &family);
    return f && fx::slot_find(family, object) >= 0 ? f->live : 0;
}
}
