// The player-actor service's module state and the helpers its files share.
#pragma once

#include "characters/actor.h"
#include "characters/col_internal.h" // the plain vector helpers

#include <cstdint>

struct ActorModWork {
    ActorWork* actors;            // ACTOR_MAX, record n on collision slot n
    ActorBody* bodies;            // ACTOR_BODY_MAX, one per collision object index
    ActorBody* hitBox[ACTOR_MAX]; // each actor's current hit box
    int32_t cylinder;             // the solver variant: 0 sphere, 1 cylinder
    KYPROCESS* man;               // the actor object manager
};
extern ActorModWork ActorMod;

// Pad buttons the states read.
enum : uint16_t {
    ACTOR_PAD_A = 0x100,
    ACTOR_PAD_B = 0x200,
    ACTOR_PAD_POUND = 0x4000,
};

// The collision object of a body (its slot read as the table index it is), null when the
// map collision has none there.
ColObj* ActorColObj(const ActorBody* body);
// Collision height x 0.5 with the cylinder solver, else the collision radius.
float ActorFootOffset(const ActorBody* body);
// Floor-like contacts after the last solve.
bool ActorOnGround(const ActorBody* body);
// The take-off speed of a jump of height value k.
float ActorJumpSpeed(float gravity, float k);
// Whether input is on, and the actor's buttons pressed and held this frame and its stick.
bool ActorInputOn(const ActorWork* actor);
uint16_t ActorPadPressed(const ActorWork* actor);
uint16_t ActorPadHeld(const ActorWork* actor);
void ActorStick(const ActorWork* actor, float* x, float* y);
// (x/5.6)^2 + (y/5.6)^2 below 25.
bool ActorSlowStick(const ActorWork* actor);
// Starts motion slot code unless it already plays.
void ActorMotion(ActorWork* actor, uint16_t code, float blend, uint32_t attr);
void ActorIdle(ActorWork* actor);
// Releases the actor's hit box (in-use bit and cell).
void ActorHitBoxRelease(ActorWork* actor);
// A hit box of an action state at the actor, in its cell.
ActorBody* ActorActionBox(ActorWork* actor, int32_t kind, float height, float radius);
// The landing dust: unless the character makes its own, the model stands at the foot and
// a dust ring with a step sound rises there.
void ActorLandDust(ActorWork* actor);
// Counts the timer down: true while it was still running this frame.
bool ActorCountDown(ActorWork* actor);
// Model scale, when the actor has a model.
void ActorScale(const ActorWork* actor, float x, float y, float z);
// Toggles the model's hidden attribute.
void ActorBlink(const ActorWork* actor);
// Yaw in degrees of a direction, from +z towards +x.
float ActorYawOf(float x, float z);
// v turned about y by yaw degrees.
Vec3 ActorTurn(const Vec3& v, float yaw);
