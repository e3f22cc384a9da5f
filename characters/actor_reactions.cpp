// The reaction states: knocked back or struck by a box, squashed by a stomp and crushed by
// a pound, each ending in blinking and the walk state.
#include "characters/actor_internal.h"

#include <cmath>

namespace {
float Wrap180(float a) {
    a = fmodf(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a < -180.0f)
        a += 360.0f;
    return a;
}

void Finish(ActorWork* a) {
    a->reaction = ACTOR_REACT_BLINK;
    a->control &= ~ACTOR_CTRL_LOCKS;
    ActorStateSet(a, 0);
    ActorIdle(a);
}

// Phase 0 of a knock or a hit: face the hit or turn away from it.
void Struck(ActorWork* a, uint16_t facing, uint16_t away) {
    ActorBody* b = a->body;
    a->reactionYaw = Wrap180(a->reactionYaw);
    b->yaw = Wrap180(b->yaw);
    Vec3 face = ActorTurn({0, 0, 1}, b->yaw), hit = ActorTurn({0, 0, 1}, a->reactionYaw);
    if (Dot(face, hit) < 0.0f) {
        ActorMotion(a, facing, 5.0f, 0);
        b->yaw = a->reactionYaw + 180.0f;
    } else {
        ActorMotion(a, away, 5.0f, 0);
        b->yaw = a->reactionYaw;
    }
    a->timer = 45.0f;
    a->control |= ACTOR_CTRL_LOCKS;
    a->reaction = ACTOR_REACT_ACTIVE;
    a->phase = 1;
}

// The forward speed of a struck actor t frames before the end.
float StruckSpeed(uint16_t motion, float t) {
    switch (motion) {
    case 11:
        return t / 45.0f * t / 3.0f;
    case 10:
        return t > 25.0f ? (t - 25.0f) / 20.0f * t / -1.7f : 0.0f;
    case 12:
        return t > 25.0f ? (t - 25.0f) / 20.0f * t / -1.4f : 0.0f;
    case 13:
        return t > 25.0f ? (t - 25.0f) / 20.0f * t / 1.4f : 0.0f;
    default:
        return 0.0f;
    }
}

// Phase 1: true once the timer has run out.
bool Slide(ActorWork* a) {
    if (a->timer <= 0.0f)
        return true;
    a->body->vel = {0.0f, 0.0f, StruckSpeed(a->motionCode, a->timer)};
    a->timer -= 1.0f;
    return false;
}

void SquashUndo(ActorWork* a) {
    if (!(a->status & ACTOR_STAT_SQUASHED))
        return;
    a->status &= ~ACTOR_STAT_SQUASHED;
    if (ColObj* o = ActorColObj(a->body))
        o->height = a->savedHeight;
}
} // namespace

extern "C" {

void ActorStateKnock(ActorWork* a) {
    switch (a->phase) {
    case 0:
        Struck(a, 10, 11);
        return;
    case 1:
        if (Slide(a))
            a->phase = 2;
        return;
    case 2:
        Finish(a);
        return;
    default:
        return;
    }
}

void ActorStateHit(ActorWork* a) {
    switch (a->phase) {
    case 0:
        Struck(a, 12, 13);
        return;
    case 1:
        if (Slide(a)) {
            ActorMotion(a, a->motionCode == 12 ? 14 : 15, 5.0f, 0);
            a->timer = 30.0f;
            a->phase = 2;
        }
        return;
    case 2:
        if (ActorCountDown(a))
            return;
        Finish(a);
        return;
    default:
        return;
    }
}

void ActorStateSquash(ActorWork* a) {
    switch (a->phase) {
    case 0:
        a->control |= ACTOR_CTRL_LOCKS;
        a->timer = 8.0f;
        if (!(a->status & ACTOR_STAT_SQUASHED)) {
            a->status |= ACTOR_STAT_SQUASHED;
            if (ColObj* o = ActorColObj(a->body)) {
                a->savedHeight = o->height;
                o->height *= 0.5f;
            }
        }
        a->reaction = ACTOR_REACT_ACTIVE;
        a->phase = 1;
        return;
    case 1: {
        float t = a->timer;
        if (t > 0.0f) {
            float xz = 1.25f - 0.03125f * t;
            ActorScale(a, xz, 0.5f + 0.0625f * t, xz);
            a->timer -= 1.0f;
            return;
        }
        ActorScale(a, 1.25f, 0.5f, 1.25f);
        a->phase = 2;
        return;
    }
    case 2:
        a->control &= ~ACTOR_CTRL_LOCKS;
        a->reaction = ACTOR_REACT_BLINK;
        a->squashCount = 90.0f;
        ActorStateSet(a, 0);
        ActorIdle(a);
        return;
    default:
        return;
    }
}

void ActorStateCrush(ActorWork* a) {
    ColObj* o = ActorColObj(a->body);
    switch (a->phase) {
    case 0:
        if (o)
            o->flags |= 0x4; // out of the pair pass while flat
        a->control |= ACTOR_CTRL_LOCKS;
        a->status |= ACTOR_STAT_LOCKS_HELD;
        SquashUndo(a);
        a->timer = 5.0f;
        ActorIdle(a);
        a->reaction = ACTOR_REACT_ACTIVE;
        a->phase = 1;
        return;
    case 1:
        if (a->timer > 0.0f) {
            a->timer -= 1.0f;
            float t = a->timer;
            float xz = 1.0f + (5.0f - t) * 0.1f;
            ActorScale(a, xz, t * 0.2f + 0.05f, xz);
            return;
        }
        a->timer = 120.0f;
        a->phase = 2;
        return;
    case 2:
        if (ActorCountDown(a))
            return;
        if (o)
            o->flags &= ~0x4u;
        a->timer = 100.0f;
        a->phase = 3;
        return;
    case 3: {
        ActorBlink(a);
        float t = a->timer;
        if (t > 0.0f) {
            constexpr float kDeg = 3.14159265358979323846f / 180.0f;
            float w = sinf((2880.0f * t / 100.0f + 270.0f) * kDeg);
            float bh = t / 100.0f * -0.45f + w * t / 100.0f * 0.5f + 1.0f;
            float g = t > 93.0f ? (t - 93.0f) * 0.08f + 1.0f : 1.0f;
            ActorScale(a, g, bh, g);
            a->timer -= 1.0f;
            return;
        }
        ActorScale(a, 1.0f, 1.0f, 1.0f);
        a->phase = 4;
        return;
    }
    case 4:
        ActorBlink(a);
        a->control &= ~ACTOR_CTRL_LOCKS;
        a->status &= ~ACTOR_STAT_LOCKS_HELD;
        a->reaction = ACTOR_REACT_BLINK;
        ActorStateSet(a, 0);
        ActorIdle(a);
        return;
    default:
        return;
    }
}

} // extern "C"
