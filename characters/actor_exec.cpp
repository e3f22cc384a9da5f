// The actors' frame: stick and camera into facing and speed, the squash spring, bounce and
// air bits, reactions and the state functions; then every body falls and moves, the
// collision manager solves once, and each body takes back its solved place and contacts.
#include "characters/actor_internal.h"

#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/model.h"

#include <cmath>

namespace {
// Stick through the actor's camera into its facing and forward speed.
void StickStep(ActorWork* a) {
    ActorBody* b = a->body;
    if (!ActorInputOn(a) || !(a->abilities & ACTOR_ABIL_STICK)) {
        if (a->control & ACTOR_CTRL_KEEP_VEL)
            b->vel = {0, 0, 0};
        return;
    }
    if (a->control & ACTOR_CTRL_KEEP_VEL)
        return;
    Vec3 s{0, 0, 0};
    ActorStick(a, &s.x, &s.z);
    Vec3 eye, up, target;
    Ky3DCameraPosGet(static_cast<uint16_t>(a->cameraMask), &eye, &up, &target);
    Vec3 fwd{target.x - eye.x, 0.0f, target.z - eye.z};
    // A camera looking straight down steers by its up vector.
    if (VECSquareMag(&fwd) < 0.001f)
        fwd = {up.x, 0.0f, up.z};
    if (fwd.x != 0.0f || fwd.z != 0.0f)
        PSVECNormalize(&fwd, &fwd);
    Vec3 vert{0.0f, up.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    Vec3 right;
    VECCrossProduct(&fwd, &vert, &right);
    Vec3 moved{Dot(right, s), Dot(vert, s), Dot(fwd, s)};
    if (VECSquareMag(&moved) >= 0.001f && !(a->control & ACTOR_CTRL_KEEP_YAW))
        b->yaw = ActorYawOf(moved.x, moved.z);
    b->vel = {0.0f, 0.0f, PSVECMag(&moved)};
}

// A squashed model springs back over 20 frames once its count runs out.
void SquashSpring(ActorWork* a) {
    if (!(a->status & ACTOR_STAT_SQUASHED) ||
        (a->reaction != ACTOR_REACT_NONE && a->reaction != ACTOR_REACT_BLINK))
        return;
    a->squashCount -= 1.0f;
    float g = a->squashCount;
    if (g >= 0.0f)
        return;
    if (g < -20.0f) {
        ActorScale(a, 1.0f, 1.0f, 1.0f);
        a->status &= ~ACTOR_STAT_SQUASHED;
        if (ColObj* o = ActorColObj(a->body))
            o->height = a->savedHeight;
        a->squashCount = 0.0f;
        return;
    }
    float h = g / -6.6666665f;
    float sy;
    if (g > -6.6666665f)
        sy = h * 0.3f + 0.5f;
    else if (g >= -13.333333f)
        sy = (g + 6.6666665f) / -6.6666665f * -0.1f + 0.8f;
    else
        sy = (g + 13.333333f) / -6.6666665f * 0.3f + 0.7f;
    float sxz = g > -6.6666665f ? h * -0.25f + 1.25f : 1.0f;
    ActorScale(a, sxz, sy, sxz);
}

bool Calm(const ActorWork* a) {
    return a->reaction == ACTOR_REACT_NONE || a->reaction == ACTOR_REACT_BLINK;
}

void BounceBits(ActorWork* a) {
    ActorBody* b = a->body;
    if (a->status & 0x8) {
        if (b->vy <= 0.0f) {
            if (!(a->status & ACTOR_STAT_LOCKS_HELD) && a->reaction == ACTOR_REACT_NONE &&
                a->state != 5) {
                a->status &= ~(ACTOR_STAT_LOCKS_HELD | 0x8);
                a->control &= ~ACTOR_CTRL_LOCKS;
            }
        } else {
            a->control |= ACTOR_CTRL_LOCKS;
        }
    }
    if (ActorOnGround(b)) {
        a->status &= ~ACTOR_STAT_BOUNCE;
        b->push = {0, 0, 0};
        if (!(a->status & ACTOR_STAT_LOCKS_HELD) && a->state != 5 && Calm(a))
            a->control &= ~ACTOR_CTRL_LOCKS;
    }
    if (ActorOnGround(b))
        a->status &= ~ACTOR_STAT_AIRBORNE;
    else if (b->vy < -(b->gravity * 5.0f * 2.0f))
        a->status |= ACTOR_STAT_AIRBORNE;
}

void Reactions(ActorWork* a) {
    if (!(a->abilities & ACTOR_ABIL_REACT))
        return;
    if (a->reaction >= ACTOR_REACT_KNOCK && a->reaction <= ACTOR_REACT_CRUSH) {
        int32_t target = 5 + a->reaction;
        if (a->body->vy > 0.0f)
            a->body->vy = 0.0f;
        ActorHitBoxRelease(a);
        if (a->state != target) {
            a->state = target;
            a->phase = 0;
        }
    } else if (a->reaction == ACTOR_REACT_BLINK) {
        ActorBlink(a);
        if (a->blinkCount <= 0.0f) {
            if (a->body->model >= 0)
                Ky3DModelAttrReset(static_cast<int16_t>(a->body->model), 1);
            a->reaction = ACTOR_REACT_NONE;
        } else {
            a->blinkCount -= 1.0f;
        }
    }
}

void ActorStep(ActorWork* a) {
    StickStep(a);
    a->hitFlags = 0;
    SquashSpring(a);
    if (a->status & ACTOR_STAT_SQUASHED)
        a->body->vel = Scale(a->body->vel, 0.5f);
    BounceBits(a);
    Reactions(a);
    if (a->state >= 0 && a->state < ACTOR_STATE_NUM && a->stateTable[a->state])
        a->stateTable[a->state](a);
}

// The bodies the service moves: in use on the map and not static.
bool Moves(const ActorBody* b) {
    const ColObj* o = ActorColObj(b);
    return o && (o->flags & 1) && !(b->flags & 1);
}

void BodyMove(ActorBody* b) {
    if (b->model >= 0)
        Ky3DModelRotSet(static_cast<int16_t>(b->model), 0.0f, b->yaw, 0.0f);
    if (ActorOnGround(b) && b->vy < 0.001f && -5.0f * b->gravity < b->groundHold)
        b->vy = -5.0f * b->gravity;
    b->vy -= b->gravity;
    b->vel.y += b->vy / 100.0f;
    Vec3 step = Add(Add(Add(ActorTurn(b->vel, b->yaw), b->push2), b->push), b->carried);
    b->pos = Add(b->pos, step);
    b->vel = {0, 0, 0};
    ColObjPosSet(&b->pos, static_cast<uint8_t>(b->slot));
    b->reqPos = b->pos;
}

void BodySettle(ActorBody* b) {
    const ColObj* o = ActorColObj(b);
    if (b->pos.x != b->reqPos.x || b->pos.y != b->reqPos.y || b->pos.z != b->reqPos.z) {
        // Placed by someone during the solve: only the model follows.
        if (b->model >= 0)
            Ky3DModelPosSet(static_cast<int16_t>(b->model), b->pos.x, b->pos.y - o->height * 0.5f,
                            b->pos.z);
        return;
    }
    ColObjPosGet(&b->pos, static_cast<uint8_t>(b->slot));
    if (b->model >= 0) {
        Vec3 foot;
        ActorFootPosGet(b, &foot);
        Ky3DModelPosSet(static_cast<int16_t>(b->model), foot.x, foot.y, foot.z);
    }
    b->contactBits = o->contactBits;
    if (o->contactNum > 0) {
        const ColContact& c = o->contact[o->contactNum - 1];
        b->contactDisp = c.disp;
        b->contactNormal = c.normal;
        b->contactModel = c.mapModel;
        b->contactObj = c.obj;
        b->contactGroup = c.group;
    } else {
        b->contactDisp = b->contactNormal = {0, 0, 0};
        b->contactModel = -1;
        b->contactObj = nullptr;
        b->contactGroup = -1;
    }
    b->groundHold = b->contactDisp.y < 0.0f ? 100.0f * b->contactDisp.y : 0.0f;
    if (!ActorOnGround(b))
        return;
    if (o->surface & 2) {
        // A slippery floor: the fall turns into a slide along it.
        Vec3 down{0.0f, b->vy / 100.0f, 0.0f};
        const Vec3& n = b->contactNormal;
        Vec3 along = Sub(down, Scale(n, Dot(n, down)));
        b->carried = Add(b->carried, Scale(along, 0.04f));
        if (PSVECMag(&b->carried) < 0.001f)
            b->carried = {0, 0, 0};
    } else {
        b->carried = {0, 0, 0};
    }
    b->vy = b->groundHold <= b->vy ? 0.0f : b->groundHold;
}
} // namespace

extern "C" void ActorExec(void) {
    if (!ColReadyCheck() || !ActorMod.actors || !ActorMod.bodies)
        return;
    for (int32_t n = 0; n < ACTOR_MAX; ++n) {
        ActorWork* a = &ActorMod.actors[n];
        const ColObj* o = ColObjGet(n);
        if (!a->body || !o || !(o->flags & 1) || (a->control & ACTOR_CTRL_SKIP))
            continue;
        ActorStep(a);
    }
    ColFrameReset();
    for (int32_t n = 0; n < ACTOR_BODY_MAX; ++n)
        if (Moves(&ActorMod.bodies[n]) && ActorMod.bodies[n].slot == static_cast<int8_t>(n))
            BodyMove(&ActorMod.bodies[n]);
    ColMapSolve();
    for (int32_t n = 0; n < ACTOR_BODY_MAX; ++n)
        if (Moves(&ActorMod.bodies[n]) && ActorMod.bodies[n].slot == static_cast<int8_t>(n))
            BodySettle(&ActorMod.bodies[n]);
}
