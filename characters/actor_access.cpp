// The actors' accessors: flag words, state and reaction requests, placement, bodies,
// contacts, freezing, turning, the pad, and the collision manager's calls passed through.
#include "characters/actor_internal.h"

#include "src/game/pad.h"
#include "src/game/scene3d/model.h"

namespace {
constexpr uint32_t kPlaced = 0x1000000;
// The collision flags the owner may change: bits 1..15 and the placed mark.
constexpr uint32_t kColFlagsFree = 0x0100FFFE;

void Place(ActorBody* b, const Vec3* foot, bool mark) {
    if (!b || !foot)
        return;
    b->pos = *foot;
    b->pos.y += ActorFootOffset(b);
    if (ColObj* o = ActorColObj(b)) {
        if (mark)
            o->flags |= kPlaced;
    }
}
// A map contact in this frame's solve: found, on an edge, or pushed out.
bool MapContact(const ActorBody* body) {
    const ColObj* o = ActorColObj(body);
    return o && (o->flags & 0x34000000u);
}
} // namespace

extern "C" {

int32_t ActorInputLock(ActorWork* actor) {
    int32_t old = actor->control & ACTOR_CTRL_INPUT_OFF;
    actor->control |= ACTOR_CTRL_INPUT_OFF;
    return old;
}

void ActorInputUnlock(ActorWork* actor) {
    actor->control &= ~ACTOR_CTRL_INPUT_OFF;
}

void ActorCtrlFlagSet(ActorWork* actor, uint16_t bits) {
    actor->control |= bits;
}

void ActorCtrlFlagReset(ActorWork* actor, uint16_t bits) {
    actor->control &= ~bits;
}

uint16_t ActorCtrlFlagGet(const ActorWork* actor, uint16_t bits) {
    return actor->control & bits;
}

void ActorStatusFlagSet(ActorWork* actor, uint16_t bits) {
    actor->status |= bits;
}

void ActorStatusFlagReset(ActorWork* actor, uint16_t bits) {
    actor->status &= ~bits;
}

uint16_t ActorStatusFlagGet(const ActorWork* actor, uint16_t bits) {
    return actor->status & bits;
}

void ActorHitFlagSet(ActorWork* actor, uint16_t bits) {
    actor->hitFlags |= bits;
}

uint16_t ActorHitFlagGet(const ActorWork* actor, uint16_t bits) {
    return actor->hitFlags & bits;
}

int32_t ActorStateSet(ActorWork* actor, int32_t state) {
    if (state < 0 || state >= ACTOR_STATE_NUM || state == actor->state ||
        actor->reaction == ACTOR_REACT_ACTIVE)
        return 0;
    ActorHitBoxRelease(actor);
    actor->state = state;
    actor->phase = 0;
    return 1;
}

int32_t ActorStateRequest(ActorWork* actor, int32_t state) {
    if (state >= 1 && state <= 3 && actor->state != 0)
        return 0;
    if ((state == 4 || state == 5) && actor->state != 1 && actor->state != 2)
        return 0;
    return ActorStateSet(actor, state);
}

int32_t ActorReactionRequest(ActorWork* actor, uint8_t reaction, float yaw, float blink) {
    if (!(actor->abilities & ACTOR_ABIL_REACT) || (actor->control & ACTOR_CTRL_NO_REACT) ||
        actor->reaction != ACTOR_REACT_NONE)
        return 0;
    actor->reaction = reaction;
    actor->reactionYaw = yaw;
    actor->blinkCount = blink < 0.0f ? 90.0f : blink;
    return 1;
}

int32_t ActorReactionClear(ActorWork* actor) {
    if (!(actor->abilities & ACTOR_ABIL_REACT) || (actor->control & ACTOR_CTRL_NO_REACT))
        return 0;
    actor->reaction = ACTOR_REACT_NONE;
    actor->blinkCount = 0.0f;
    if (actor->body && actor->body->model >= 0)
        Ky3DModelAttrReset(static_cast<int16_t>(actor->body->model), 1);
    if (actor->status & ACTOR_STAT_SQUASHED) {
        actor->status &= ~ACTOR_STAT_SQUASHED;
        if (ColObj* o = ActorColObj(actor->body))
            o->height = actor->savedHeight;
    }
    actor->squashCount = 0.0f;
    ActorScale(actor, 1.0f, 1.0f, 1.0f);
    return 1;
}

void ActorPosSet(ActorWork* actor, const Vec3* foot) {
    ActorReactionClear(actor);
    ActorStateSet(actor, 0);
    ActorIdle(actor);
    Place(actor->body, foot, true);
}

void ActorBodyPosSet(ActorBody* body, const Vec3* foot) {
    Place(body, foot, true);
}

void ActorBodyPosSetNoPlace(ActorBody* body, const Vec3* foot) {
    Place(body, foot, false);
}

void ActorFootPosGet(const ActorBody* body, Vec3* foot) {
    *foot = body->pos;
    foot->y -= ActorFootOffset(body);
}

void ActorBodyVelSet(ActorBody* body, const Vec3* vel) {
    body->vel = *vel;
}

void ActorBodyYawSet(ActorBody* body, float yaw) {
    body->yaw = yaw;
}

float ActorBodyYawGet(const ActorBody* body) {
    return body->yaw;
}

void ActorBodyGravitySet(ActorBody* body, float gravity) {
    body->gravity = gravity;
}

void ActorBodyVySet(ActorBody* body, float vy) {
    body->vy = vy;
}

void ActorBodyPushSet(ActorBody* body, const Vec3* push) {
    body->push2 = *push;
}

int32_t ActorContactModelGet(const ActorBody* body, int16_t* model) {
    if (!MapContact(body))
        return 0;
    *model = body->contactModel;
    return 1;
}

int32_t ActorContactNormalGet(const ActorBody* body, Vec3* normal) {
    if (!MapContact(body))
        return 0;
    *normal = body->contactNormal;
    return 1;
}

int32_t ActorContactBitsGet(const ActorBody* body, uint32_t* bits) {
    if (!MapContact(body))
        return 0;
    *bits = body->contactBits;
    return 1;
}

void ActorBodyFreeze(ActorBody* body) {
    body->flags |= 1;
    if (ColObj* o = ActorColObj(body))
        o->flags |= 0x10;
}

void ActorBodyUnfreeze(ActorBody* body, const Vec3* foot) {
    body->flags &= ~1u;
    if (ColObj* o = ActorColObj(body))
        o->flags &= ~0x10u;
    Place(body, foot, true);
}

void ActorFreeze(ActorWork* actor) {
    ActorHitBoxRelease(actor);
    actor->control |= ACTOR_CTRL_SKIP;
    ActorBodyFreeze(actor->body);
}

void ActorUnfreeze(ActorWork* actor, const Vec3* foot) {
    actor->control &= ~ACTOR_CTRL_SKIP;
    ActorBodyUnfreeze(actor->body, foot);
}

int32_t ActorBodyTurnTo(ActorBody* body, const Vec3* point, float speed, float reach) {
    float dx = point->x - body->pos.x, dz = point->z - body->pos.z;
    if (dx * dx + dz * dz < reach * reach + 0.001f)
        return 1;
    body->yaw = ActorYawOf(dx, dz);
    body->vel = {0.0f, 0.0f, speed};
    return 0;
}

int32_t ActorTurnTo(ActorWork* actor, const Vec3* point, float speed, float reach) {
    if (actor->control & ACTOR_CTRL_KEEP_VEL)
        return 0;
    return ActorBodyTurnTo(actor->body, point, speed, reach);
}

void ActorPadSet(ActorWork* actor, int8_t stickX, int8_t stickY, uint16_t pressed, uint16_t held) {
    int32_t p = actor->padPort;
    if (p < 0 || p >= 4)
        return;
    constexpr uint16_t kKept = 0x1000 | 0x10; // START and Z stay the pad's own
    KyPadState.stickX[p] = stickX;
    KyPadState.stickY[p] = stickY;
    KyPadState.pressed[p] =
        static_cast<uint16_t>((KyPadState.pressed[p] & kKept) | (pressed & ~kKept));
    KyPadState.held[p] = static_cast<uint16_t>((KyPadState.held[p] & kKept) | (held & ~kKept));
}

void ActorColFlagSet(ActorBody* body, uint32_t bits) {
    if (ColObj* o = ActorColObj(body))
        o->flags |= bits & kColFlagsFree;
}

void ActorColFlagReset(ActorBody* body, uint32_t bits) {
    if (ColObj* o = ActorColObj(body))
        o->flags &= ~(bits & kColFlagsFree);
}

uint32_t ActorColFlagGet(const ActorBody* body, uint32_t bits) {
    const ColObj* o = ActorColObj(body);
    return o ? o->flags & bits : 0;
}

void ActorColMaskSet(ActorWork* actor, int32_t mask) {
    if (ColObj* o = ActorColObj(actor->body))
        o->mask = mask;
}

int32_t ActorColMaskGet(const ActorWork* actor) {
    const ColObj* o = ActorColObj(actor->body);
    return o ? o->mask : 0;
}

void ActorColBounceSet(ActorBody* body, float bounce) {
    if (ColObj* o = ActorColObj(body))
        o->bounce = bounce;
}

void ActorColRelease(ActorBody* body) {
    if (ColObj* o = ActorColObj(body))
        o->flags &= ~1u;
}

void ActorColAttrValueSet(int32_t mapModel, int32_t mask) {
    ColAttrValueSet(mapModel, mask);
}

int32_t ActorColAttrValueGet(int32_t mapModel) {
    return ColAttrValueGet(mapModel);
}

void ActorContactSave(const ColContactParam* param, uint32_t mask) {
    ColContactSave(param, mask);
}

void ActorContactLoad(ColContactParam* param, uint32_t mask) {
    ColContactLoad(param, mask);
}

int32_t ActorRayCheck(const Vec3* start, const Vec3* end, int32_t mask, Vec3* hit, uint32_t* kind,
                      int32_t* mapModel, VXMObject** obj, int32_t* group) {
    if (!ColReadyCheck())
        return 0;
    return ColRayCheck(start, end, mask, hit, kind, mapModel, obj, group);
}

void ActorSolverSphereSet(void) {
    ActorMod.cylinder = 0;
    ColSolverModeClear();
}

void ActorSolverCylinderSet(void) {
    ActorMod.cylinder = 1;
    ColSolverModeSet();
}

} // extern "C"
