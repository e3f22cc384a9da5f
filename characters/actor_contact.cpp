// What actors do when the collision manager reports a touch: hits from other actors' boxes,
// stomps and bounces between bodies, and the map contacts each body records.
#include "characters/actor_internal.h"

#include "characters/character.h"
#include "src/game/random.h"

#include <algorithm>
#include <cmath>

namespace {
// The actor of a collision owner, null for hit boxes and other objects.
ActorWork* ActorOf(uint8_t owner) {
    if (!ActorMod.actors || owner >= ACTOR_MAX || !ActorMod.actors[owner].body)
        return nullptr;
    return &ActorMod.actors[owner];
}

// A box of another actor: kind 2 knocks, 3 strikes, 4 crushes.
int32_t BoxHit(ActorWork* a, const ColPairInfo* self, const ColPairInfo* other, int32_t kind,
               const Vec3& d) {
    // The owner is a collision slot below 4; a box never strikes its own actor.
    int32_t owner = other->user1 & 0xFF;
    ActorWork* by = owner < ACTOR_MAX ? ActorOf(static_cast<uint8_t>(owner)) : nullptr;
    if (!by || owner == self->owner)
        return 0;
    static const uint8_t kReaction[3] = {ACTOR_REACT_KNOCK, ACTOR_REACT_HIT, ACTOR_REACT_CRUSH};
    static const uint16_t kByFlag[3] = {0x8, 0x10, 0x20};
    static const uint16_t kOwnFlag[3] = {0x40, 0x80, 0x100};
    float yaw = kind == 3 ? ActorMod.bodies[other->owner].yaw : ActorYawOf(-d.x, -d.z);
    if (!ActorReactionRequest(a, kReaction[kind - 2], yaw, 90.0f))
        return 0;
    by->hitFlags |= kByFlag[kind - 2];
    a->hitFlags |= kOwnFlag[kind - 2];
    if (kind == 4)
        CharVoicePlay(static_cast<int16_t>(a->character), 588, 0);
    return 0;
}
} // namespace

extern "C" {

int32_t ActorContact(ColPairInfo* self, ColPairInfo* other) {
    int32_t kind = other->user2;
    ActorWork* a = ActorOf(self->owner);
    if (kind < 0 || kind > 4 || !a || !ActorMod.bodies)
        return 0;
    Vec3 d = Sub(other->pos, self->pos);
    if (VECSquareMag(&d) < 1e-6f) {
        d.x = (static_cast<float>(KyRandMod(20)) - 10.0f) * 0.01f;
        d.y = -0.01f;
        d.z = (static_cast<float>(KyRandMod(20)) - 10.0f) * 0.01f;
    }
    PSVECNormalize(&d, &d);
    if (kind >= 2)
        return BoxHit(a, self, other, kind, d);
    ActorBody* b = a->body;
    ActorWork* o = ActorOf(other->owner);
    if (d.y > 0.5f && o && (o->status & ACTOR_STAT_AIRBORNE)) {
        // The other comes down on this one.
        if (fabsf(b->vy) <= 1000.0f) {
            if ((o->body->vy < 0.0f || (o->hitFlags & 0x2)) &&
                ActorReactionRequest(a, ACTOR_REACT_SQUASH, 0.0f, 90.0f))
                a->hitFlags |= 0x1;
        } else {
            a->hitFlags |= 0x4;
        }
    } else if (d.y < -0.5f) {
        // This one comes down on the other.
        if (a->control & ACTOR_CTRL_PUSH_ASIDE) {
            Vec3 h{d.x, 0.0f, d.z};
            if (VECSquareMag(&h) < 1e-6f)
                h = {1.0f, 0.0f, 0.0f};
            else
                PSVECNormalize(&h, &h);
            self->motion = Scale(h, -50.0f);
            return 1;
        }
        if (b->vy > 0.0f || !(a->status & ACTOR_STAT_AIRBORNE))
            return 1;
        b->vy = ActorJumpSpeed(b->gravity, 15000.0f);
        b->yaw += static_cast<float>(KyRandMod(90)) - 45.0f;
        float len =
            (a->status & ACTOR_STAT_BOUNCE) ? PSVECMag(&b->push) : PSVECMag(&self->motion) * 0.5f;
        b->push = ActorTurn({0.0f, 0.0f, std::max(4.0f, len)}, b->yaw);
        a->control |= ACTOR_CTRL_LOCKS;
        a->status |= ACTOR_STAT_BOUNCE;
        a->hitFlags |= 0x2;
    }
    if (a->hitFlags & 0x7)
        return 1;
    // Side by side: both give way, each keeping its own vertical motion.
    self->motion.x = 0.3f * (self->motion.x + other->motion.x);
    self->motion.z = 0.3f * (self->motion.z + other->motion.z);
    return 1;
}

void ActorColMapCB(ColObj* obj, void* user, Vec3* pos) {
    auto* b = static_cast<ActorBody*>(user);
    if (!obj || !b)
        return;
    const ColContact& c = obj->contact[obj->contactNum];
    b->contactBits = obj->contactBits;
    b->contactDisp = c.disp;
    b->contactNormal = c.normal;
    b->contactModel = c.mapModel;
    b->contactObj = c.obj;
    b->contactGroup = c.group;
    if (b->mapCb)
        b->mapCb(b, b->mapArg, 0, pos);
}

} // extern "C"
