// What the actor files share: the bodies' collision objects and feet, pad reads, motions,
// hit boxes of the action states, the landing dust and the model's scale and blink.
#include "characters/actor_internal.h"

#include "characters/character.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/model.h"

#include <cmath>

ActorModWork ActorMod;

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
} // namespace

ColObj* ActorColObj(const ActorBody* body) {
    return body ? ColObjGet(static_cast<uint8_t>(body->slot)) : nullptr;
}

float ActorFootOffset(const ActorBody* body) {
    const ColObj* o = ActorColObj(body);
    if (!o)
        return 0.0f;
    return ActorMod.cylinder ? o->height * 0.5f : o->radius;
}

bool ActorOnGround(const ActorBody* body) {
    return (body->contactBits & COL_KIND_GROUP_A) != 0;
}

float ActorJumpSpeed(float gravity, float k) {
    if (gravity == 0.0f)
        return 0.0f;
    return (sqrtf(k / gravity * 8.0f + 1.0f) - 1.0f) * 0.5f * gravity + gravity;
}

bool ActorInputOn(const ActorWork* actor) {
    return !(actor->control & ACTOR_CTRL_INPUT_OFF);
}

namespace {
// A port outside the pad table reads as an idle pad.
bool PortOk(const ActorWork* actor) {
    return actor->padPort >= 0 && actor->padPort < 4;
}
} // namespace

uint16_t ActorPadPressed(const ActorWork* actor) {
    return PortOk(actor) ? KyPadState.pressed[actor->padPort] : 0;
}

uint16_t ActorPadHeld(const ActorWork* actor) {
    return PortOk(actor) ? KyPadState.held[actor->padPort] : 0;
}

void ActorStick(const ActorWork* actor, float* x, float* y) {
    *x = PortOk(actor) ? KyPadState.stickX[actor->padPort] / 5.6f : 0.0f;
    *y = PortOk(actor) ? KyPadState.stickY[actor->padPort] / 5.6f : 0.0f;
}

bool ActorSlowStick(const ActorWork* actor) {
    float x, y;
    ActorStick(actor, &x, &y);
    return x * x + y * y < 25.0f;
}

void ActorMotion(ActorWork* actor, uint16_t code, float blend, uint32_t attr) {
    if (actor->motionCode == code)
        return;
    actor->motionCode = code;
    if (actor->object && actor->object->motion && code < actor->object->mtncnt)
        CharMotionSet(static_cast<int16_t>(actor->character), actor->object->motion[code], 0.0f,
                      blend, attr);
}

void ActorIdle(ActorWork* actor) {
    ActorMotion(actor, 0, 5.0f, 0x40000001);
}

void ActorHitBoxRelease(ActorWork* actor) {
    int32_t n = static_cast<int32_t>(actor - ActorMod.actors);
    if (n < 0 || n >= ACTOR_MAX || !ActorMod.hitBox[n])
        return;
    if (ColObj* o = ActorColObj(ActorMod.hitBox[n]))
        o->flags &= ~1u;
    ActorMod.hitBox[n] = nullptr;
}

ActorBody* ActorActionBox(ActorWork* actor, int32_t kind, float height, float radius) {
    int32_t n = static_cast<int32_t>(actor - ActorMod.actors);
    ActorHitBoxRelease(actor);
    ActorHitBoxParam p{height, radius, n + 256, kind, nullptr, 0x100000b, 0, nullptr};
    ActorBody* box = ActorHitBoxCreate(&p);
    if (!box)
        return nullptr;
    box->pos = actor->body->pos;
    box->yaw = actor->body->yaw;
    if (ColObj* o = ActorColObj(box))
        if (const ColObj* own = ActorColObj(actor->body))
            o->mask = own->mask;
    ActorMod.hitBox[n] = box;
    return box;
}

void ActorLandDust(ActorWork* actor) {
    int16_t ch = static_cast<int16_t>(actor->character);
    if (CharFlagsGet(ch) & CHAR_FLAG_DUST_OFF)
        return;
    Vec3 foot;
    ActorFootPosGet(actor->body, &foot);
    if (actor->body->model >= 0)
        Ky3DModelPosSet(static_cast<int16_t>(actor->body->model), foot.x, foot.y, foot.z);
    CharDustRingStep(ch, &foot.x);
}

bool ActorCountDown(ActorWork* actor) {
    if (actor->timer <= 0.0f)
        return false;
    actor->timer -= 1.0f;
    return true;
}

void ActorScale(const ActorWork* actor, float x, float y, float z) {
    if (actor->body && actor->body->model >= 0)
        Ky3DModelScaleSet(static_cast<int16_t>(actor->body->model), x, y, z);
}

void ActorBlink(const ActorWork* actor) {
    if (!actor->body || actor->body->model < 0)
        return;
    auto m = static_cast<int16_t>(actor->body->model);
    if (Ky3DModelAttrGet(m) & 1)
        Ky3DModelAttrReset(m, 1);
    else
        Ky3DModelAttrSet(m, 1);
}

float ActorYawOf(float x, float z) {
    return atan2f(x, z) / kDeg;
}

Vec3 ActorTurn(const Vec3& v, float yaw) {
    float s = sinf(yaw * kDeg), c = cosf(yaw * kDeg);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}
