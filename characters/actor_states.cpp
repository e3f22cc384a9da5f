// The actors' own states: walking, jumping and falling with their landings, the ground and
// air actions and the pound with their hit boxes, and the end state of the free entries.
#include "characters/actor_internal.h"

namespace {
constexpr float kJumpHigh = 25000.0f;
constexpr float kJumpLow = 4000.0f;

bool Reacting(const ActorWork* a) {
    return a->reaction == ACTOR_REACT_ACTIVE;
}

// Down on a floor, or on an object that pushed it up.
bool Landed(const ActorWork* a) {
    const ActorBody* b = a->body;
    if (b->vy >= 0.001f)
        return false;
    return (b->contactBits & COL_PUSH_VERTICAL) ||
           ((b->contactBits & 0x7F) && b->contactNormal.y > 0.0f);
}

void JumpMotion(ActorWork* a) {
    ActorMotion(a, 3, 1.0f, 0);
}

void LandingPhase(ActorWork* a, uint16_t phase, float timer) {
    ActorMotion(a, 4, 5.0f, 0);
    a->control |= ACTOR_CTRL_LOCKS;
    a->timer = timer;
    a->phase = phase;
}

void ToWalk(ActorWork* a) {
    ActorStateSet(a, 0);
    ActorIdle(a);
}

// The landing's last frames: the locks go at 9, A jumps again (again: the caller's way).
template <class Again> void LandingCount(ActorWork* a, bool dust, Again&& again) {
    bool held = (a->status & ACTOR_STAT_LOCKS_HELD) != 0;
    if (a->timer <= 9.0f && !held)
        a->control &= ~ACTOR_CTRL_LOCKS;
    if (a->timer > 0.0f) {
        if (ActorInputOn(a) && (ActorPadPressed(a) & ACTOR_PAD_A)) {
            if (!held)
                a->control &= ~(ACTOR_CTRL_INPUT_OFF | ACTOR_CTRL_LOCKS);
            if (dust && a->timer >= 6.0f)
                ActorLandDust(a);
            again();
        }
        a->timer -= 1.0f;
        return;
    }
    ToWalk(a);
}

// In the air: A (or the pound button) pounds, B strikes; during a bounce only B.
void AirActions(ActorWork* a) {
    if (!ActorInputOn(a))
        return;
    uint16_t pressed = ActorPadPressed(a);
    if (!(a->status & ACTOR_STAT_BOUNCE) && (pressed & (ACTOR_PAD_A | ACTOR_PAD_POUND))) {
        if (a->abilities & ACTOR_ABIL_POUND)
            ActorStateSet(a, 5);
    } else if (pressed & ACTOR_PAD_B) {
        if (a->abilities & ACTOR_ABIL_AIR_ACTION)
            ActorStateSet(a, 4);
    }
}

// A box that stays with its actor, offset by dy.
void BoxFollow(const ActorWork* a, ActorBody* box, float dy) {
    box->pos = a->body->pos;
    box->pos.y += dy;
    box->yaw = a->body->yaw;
}

ActorBody* CellBox(const ActorWork* a) {
    return ActorMod.hitBox[a - ActorMod.actors];
}
} // namespace

extern "C" {

void ActorStateWalk(ActorWork* a) {
    ActorBody* b = a->body;
    bool ground = ActorOnGround(b);
    if (ground && ActorInputOn(a)) {
        uint16_t pressed = ActorPadPressed(a);
        if (pressed & ACTOR_PAD_A) {
            if ((a->abilities & ACTOR_ABIL_JUMP) && a->state != 1 && !Reacting(a))
                ActorStateSet(a, 1);
            return;
        }
        if (pressed & ACTOR_PAD_B) {
            if ((a->abilities & ACTOR_ABIL_ACTION) && a->state != 3 && !Reacting(a))
                ActorStateSet(a, 3);
            return;
        }
    }
    if (ground && (a->abilities & ACTOR_ABIL_STICK)) {
        float s = b->vel.x * b->vel.x + b->vel.z * b->vel.z;
        if (s > 25.0f)
            ActorMotion(a, 2, 5.0f, 0x40000001);
        else if (s > 0.001f)
            ActorMotion(a, 1, 5.0f, 0x40000001);
        else
            ActorIdle(a);
    } else if (!ground && (b->vy > 2000.0f || b->vy < -2000.0f) && !Reacting(a)) {
        ActorStateSet(a, 2);
    }
}

void ActorStateJump(ActorWork* a) {
    ActorBody* b = a->body;
    float high = ActorJumpSpeed(b->gravity, kJumpHigh);
    switch (a->phase) {
    case 0:
        JumpMotion(a);
        b->vy = high;
        a->status |= ACTOR_STAT_AIRBORNE;
        a->timer = 1.0f;
        a->phase = 1;
        return;
    case 1:
        b->vy = high - b->gravity * a->timer;
        if (a->timer >= 10.0f) {
            a->phase = 2;
            a->timer = 1.0f;
        } else if (Landed(a) && ActorSlowStick(a)) {
            LandingPhase(a, 3, 11.0f);
        } else if (Landed(a)) {
            ToWalk(a);
        } else if (ActorInputOn(a) && !(ActorPadHeld(a) & ACTOR_PAD_A)) {
            b->vy = ActorJumpSpeed(b->gravity, kJumpLow);
            a->phase = 2;
            a->timer = 1.0f;
        } else {
            a->timer += 1.0f;
        }
        return;
    case 2:
        JumpMotion(a);
        if (Landed(a) && ActorSlowStick(a)) {
            LandingPhase(a, 3, 10.0f);
        } else if (Landed(a)) {
            ToWalk(a);
            ActorLandDust(a);
        } else {
            AirActions(a);
        }
        return;
    case 3:
        LandingCount(a, true, [a] { a->phase = 0; });
        return;
    default:
        return;
    }
}

void ActorStateJumpAlt(ActorWork* a) {
    ActorBody* b = a->body;
    switch (a->phase) {
    case 0:
        JumpMotion(a);
        b->vy = ActorJumpSpeed(b->gravity, kJumpHigh);
        a->status |= ACTOR_STAT_AIRBORNE;
        a->timer = 1.0f;
        a->phase = 1;
        return;
    case 1:
    case 2:
        JumpMotion(a);
        if (Landed(a)) {
            if (b->vel.x * b->vel.x + b->vel.y * b->vel.y + b->vel.z * b->vel.z < 25.0f)
                LandingPhase(a, 3, 10.0f);
            else
                ToWalk(a);
        }
        return;
    case 3:
        LandingCount(a, false, [a] { a->phase = 0; });
        return;
    default:
        return;
    }
}

void ActorStateFall(ActorWork* a) {
    if (a->phase == 1) {
        LandingCount(a, true, [a] { ActorStateSet(a, 1); });
        return;
    }
    if (a->phase != 0)
        return;
    JumpMotion(a);
    a->status |= ACTOR_STAT_AIRBORNE;
    if (ActorOnGround(a->body)) {
        if (ActorSlowStick(a)) {
            LandingPhase(a, 1, 10.0f);
        } else {
            ToWalk(a);
            ActorLandDust(a);
        }
        return;
    }
    AirActions(a);
}

void ActorStateAttack(ActorWork* a) {
    switch (a->phase) {
    case 0:
        ActorMotion(a, 5, 5.0f, 0);
        a->timer = 20.0f;
        a->control |= ACTOR_CTRL_LOCKS;
        if (ActorBody* box = ActorActionBox(a, 2, 120.0f, 60.0f))
            box->gravity = 0.0f;
        a->phase = 1;
        return;
    case 1:
        a->timer -= 1.0f;
        if (ActorBody* box = CellBox(a))
            if (a->timer >= 10.0f)
                box->vel = {0.0f, 0.0f, 10.0f};
        if (a->timer <= 0.0f) {
            ActorHitBoxRelease(a);
            a->control &= ~ACTOR_CTRL_LOCKS;
            a->phase = 2;
        }
        return;
    case 2:
        ToWalk(a);
        return;
    default:
        return;
    }
}

void ActorStateAirAttack(ActorWork* a) {
    switch (a->phase) {
    case 0:
        ActorMotion(a, 6, 5.0f, 0);
        a->timer = 20.0f;
        if (ActorBody* box = ActorActionBox(a, 3, 120.0f, 60.0f))
            box->vel = {0.0f, -20.0f, 60.0f};
        a->phase = 1;
        return;
    case 1:
        if (ActorOnGround(a->body)) {
            ActorMotion(a, 4, 5.0f, 0);
            ActorHitBoxRelease(a);
            a->timer = 10.0f;
            a->phase = 2;
        } else if (ActorBody* box = CellBox(a)) {
            BoxFollow(a, box, 0.0f);
            box->vel = {0.0f, -20.0f, 60.0f};
        }
        return;
    case 2:
        if (a->timer > 0.0f) {
            a->timer = -1.0f;
            return;
        }
        ActorIdle(a);
        ActorStateSet(a, 0);
        return;
    default:
        return;
    }
}

void ActorStatePound(ActorWork* a) {
    ActorBody* b = a->body;
    bool held = (a->status & ACTOR_STAT_LOCKS_HELD) != 0;
    switch (a->phase) {
    case 0:
        ActorMotion(a, 7, 5.0f, 0);
        a->timer = 20.0f;
        a->control |= ACTOR_CTRL_LOCKS;
        a->phase = 1;
        return;
    case 1:
        if (a->timer > 0.0f) {
            b->vy = b->gravity; // hangs in the air
            a->timer -= 1.0f;
            return;
        }
        if (ActorBody* box = ActorActionBox(a, 4, 10.0f, 80.0f))
            BoxFollow(a, box, -10.0f);
        b->vy = -1000.0f;
        a->phase = 2;
        return;
    case 2:
        if (ActorBody* box = CellBox(a))
            BoxFollow(a, box, -10.0f);
        if (ActorOnGround(b)) {
            a->timer = 20.0f;
            a->phase = 3;
            a->hitFlags |= 0x200;
            ActorMotion(a, 8, 5.0f, 0);
            ActorHitBoxRelease(a);
        }
        return;
    case 3:
        if (ActorCountDown(a))
            return;
        a->timer = 20.0f;
        ActorMotion(a, 9, 5.0f, 0);
        a->phase = 4;
        return;
    case 4:
        if (ActorCountDown(a))
            return;
        if (!held)
            a->control &= ~ACTOR_CTRL_LOCKS;
        ToWalk(a);
        return;
    default:
        return;
    }
}

void ActorStateEnd(ActorWork* a) {
    ActorHitBoxRelease(a);
    ToWalk(a);
}

} // extern "C"
