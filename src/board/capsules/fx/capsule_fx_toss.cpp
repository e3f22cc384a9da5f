// Capsule tosses (family L): six capsule display objects thrown up that fall and fade, and
// the scatter of a player's held capsules in a ring.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"

namespace {
constexpr int32_t kTosses = 6;

struct Toss {
    uint32_t active;
    int32_t obj; // -1 none
    int32_t kind;
    int32_t frame;
    int32_t duration;
    float pos[3];
    float vel[3];
};
static_assert(sizeof(Toss) == 44);

struct TossWork {
    int32_t slot;
    Toss e[kTosses];
};

TossWork* tosses(OMOBJECT* object) {
    return fx::rec<TossWork>(object, tqFxTossObj);
}

void toss_kill(Toss& e) {
    if (e.obj != -1)
        tqCapsuleObjKill(e.obj);
    e.obj = -1;
    e.active = 0;
}
} // namespace

extern "C" {
OMOBJECT* tqFxTossCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_TOSS, tqFxTossObj, sizeof(TossWork), &slot);
    if (!o)
        return nullptr;
    auto* w = static_cast<TossWork*>(o->data);
    w->slot = slot;
    for (Toss& e : w->e)
        e.obj = e.kind = -1;
    return o;
}

int32_t tqFxTossAdd(OMOBJECT* object, const Vec3* pos, const Vec3* vel, float scale,
                    int32_t duration, int32_t kind) {
    TossWork* w = tosses(object);
    if (!w)
        return -1;
    for (int32_t i = 0; i < kTosses; ++i) {
        Toss& e = w->e[i];
        if (e.active)
            continue;
        e.active = 1;
        e.obj = tqCapsuleObjCreate(kind, 1);
        if (e.obj != -1)
            tqModelAttrSet(static_cast<int16_t>(tqCapsuleObjModelGet(e.obj)), 0x40000001);
        e.kind = kind;
        e.frame = 0;
        e.duration = duration;
        e.pos[0] = pos->x;
        e.pos[1] = pos->y;
        e.pos[2] = pos->z;
        e.vel[0] = vel->x;
        e.vel[1] = vel->y;
        e.vel[2] = vel->z;
        if (e.obj != -1) {
            tqCapsuleObjPosSet(e.obj, e.pos);
            tqCapsuleObjScaleSet(e.obj, scale, scale, scale);
            tqCapsuleObjDispSet(e.obj, 3);
        }
        return i;
    }
    return -1;
}

void tqFxTossScatter(OMOBJECT* object, int32_t player, int32_t count, float radius) {
    if (!tosses(object))
        return;
    if (count > tqPlayerCapsuleMax())
        count = tqPlayerCapsuleMax();
    if (count < 1)
        return;
    Vec3 p;
    tqPlayerPosGet(player, &p);
    float a = 360.0f * fx::rnd();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = tqPlayerCapsuleGet(player, i);
        if (kind == 0xFF)
            continue;
        a += 10.0f * fx::rnd() + 360.0f / static_cast<float>(count);
        const float e = 15.0f * fx::rnd() + 75.0f;
        const float v = 65.0f * (0.1f * fx::rnd() + 1.0f);
        const Vec3 at = {p.x + tqSinD(a) * radius, p.y, p.z + tqCosD(a) * radius};
        const Vec3 vel = {tqSinD(a) * tqCosD(e) * v, tqSinD(e) * v, tqCosD(a) * tqCosD(e) * v};
        if (tqFxTossAdd(object, &at, &vel, 0.5f, 30, kind) < 0)
            break;
    }
}

int32_t tqFxTossCountGet(OMOBJECT* object) {
    TossWork* w = tosses(object);
    int32_t n = 0;
    for (int32_t i = 0; w && i < kTosses; ++i)
        n += w->e[i].active != 0;
    return n;
}

void tqFxTossObj(OMOBJECT* object) {
    auto* w = static_cast<TossWork*>(object->data);
    if (fx::ending(TQ_FX_TOSS, object, w->slot)) {
        for (Toss& e : w->e)
            toss_kill(e);
        fx::end(TQ_FX_TOSS, object, w->slot);
        return;
    }
    for (Toss& e : w->e) {
        if (!e.active)
            continue;
        for (int k = 0; k < 3; ++k)
            e.pos[k] += e.vel[k];
        e.vel[1] = (e.vel[1] - 4.9000006f) * 0.98f;
        ++e.frame;
        const int32_t duration = e.duration > 0 ? e.duration : 1;
        if (e.obj != -1) {
            tqCapsuleObjPosSet(e.obj, e.pos);
            tqCapsuleObjAlphaSet(e.obj, static_cast<int32_t>(255.0f - 255.0f * static_cast<float>(e.frame) /
                                                                          static_cast<float>(duration)));
        }
        if (e.frame >= duration)
            toss_kill(e);
    }
}

void tqFxTossRelease(OMOBJECT* object) {
    if (tosses(object))
        fx::release(TQ_FX_TOSS, object);
}
}
