// The player-actor service: up to four player-controlled characters in a 3D scene, walking
// and running by stick, jumping, with ground and air actions that strike through hit boxes,
// reacting to hits, stomps and crushes, and held on the map by the collision manager.
#pragma once

#include "characters/colman.h"
#include "runtime/memory/process.h"

#include <cstdint>

struct OMOBJECT;
struct ActorWork;
struct ActorBody;

enum {
    ACTOR_MAX = 4,
    ACTOR_BODY_MAX = 256,
    ACTOR_STATE_NUM = 18,
};

// Abilities.
enum : uint32_t {
    ACTOR_ABIL_STICK = 0x1,
    ACTOR_ABIL_JUMP = 0x2,
    ACTOR_ABIL_ACTION = 0x4,
    ACTOR_ABIL_AIR_ACTION = 0x8,
    ACTOR_ABIL_POUND = 0x10,
    ACTOR_ABIL_REACT = 0x20,
};

// Control bits.
enum : uint16_t {
    ACTOR_CTRL_INPUT_OFF = 0x1,
    ACTOR_CTRL_PUSH_ASIDE = 0x2,
    ACTOR_CTRL_NO_REACT = 0x4,
    ACTOR_CTRL_KEEP_YAW = 0x100,
    ACTOR_CTRL_KEEP_VEL = 0x200,
    ACTOR_CTRL_LOCKS = 0x300,
    ACTOR_CTRL_SKIP = 0x400,
    ACTOR_CTRL_RUMBLE_END = 0x800,
};

// Status bits.
enum : uint16_t {
    ACTOR_STAT_SQUASHED = 0x1,
    ACTOR_STAT_LOCKS_HELD = 0x2,
    ACTOR_STAT_BOUNCE = 0xC,
    ACTOR_STAT_AIRBORNE = 0x10,
};

// Reactions.
enum : uint8_t {
    ACTOR_REACT_NONE = 0,
    ACTOR_REACT_KNOCK = 1,
    ACTOR_REACT_HIT = 2,
    ACTOR_REACT_SQUASH = 3,
    ACTOR_REACT_CRUSH = 4,
    ACTOR_REACT_BLINK = 5,
    ACTOR_REACT_ACTIVE = 6,
};

typedef void (*ActorStateFunc)(ActorWork* actor);
// Called after each map correction of a body: (body, its argument, 0, corrected position).
typedef void (*ActorMapContactCB)(ActorBody* body, int32_t arg, int32_t zero, Vec3* pos);

struct ActorWork {
    int16_t player;
    uint16_t character;
    int8_t padPort;
    int16_t cameraMask;
    OMOBJECT* object;
    uint32_t abilities;
    uint16_t motionCode;
    uint8_t reaction;
    float reactionYaw;
    float blinkCount;
    float squashCount;
    uint16_t control;
    uint16_t status;
    uint16_t hitFlags;
    uint16_t phase;
    int32_t state;
    float timer;
    float savedHeight;
    ActorBody* body;
    ActorStateFunc stateTable[ACTOR_STATE_NUM];
};

struct ActorBody {
    int8_t slot;
    int32_t model;  // -1 none (hit boxes)
    uint32_t flags; // bit 0 static
    int32_t user1;
    int32_t user2;
    Vec3 reqPos;      // asked of the collision manager this frame
    Vec3 carried;     // slide along a slippery floor
    Vec3 push;        // from a stomp bounce
    float groundHold; // 100 x the floor's downward movement, 0 when none
    int32_t mapArg;
    ActorMapContactCB mapCb;
    Vec3 vel;   // local: x sideways, y up, z forward; cleared after each move
    Vec3 pos;   // the body's centre
    Vec3 push2; // caller-set
    float yaw;
    float gravity;
    float vy; // 1/100 units per frame
    int16_t contactModel;
    Vec3 contactDisp;
    Vec3 contactNormal;
    uint32_t contactBits;
    VXMObject* contactObj;
    int16_t contactGroup;
};

struct ActorHitBoxParam {
    float height;
    float radius;
    int32_t user1;
    int32_t user2;
    ColPairCB cb2;
    uint32_t flags;
    int32_t mapArg;
    ActorMapContactCB mapCb;
};

extern "C" {
// The 16 motions an actor loads when its caller gives none (zero-terminated).
extern const uint32_t ActorDefaultMotions[17];

// Life cycle.
void ActorReset(void);
void ActorFree(void);
KYPROCESS* ActorManInit(void);
void ActorColMapInit(const int16_t* models, int16_t num, int32_t objNum);
ActorWork* ActorCreate(int16_t player, uint32_t variant, int16_t cameraMask, uint32_t abilities,
                       const uint32_t* motions);
ActorWork* ActorCreateWithCol(int16_t player, const ActorHitBoxParam* col, uint32_t variant,
                              int16_t cameraMask, uint32_t abilities, const uint32_t* motions);
ActorWork* ActorCreateWithColEx(int16_t player, const ActorHitBoxParam* col, uint32_t variant,
                                int16_t cameraMask, uint32_t abilities, const uint32_t* motions,
                                int32_t options);
void ActorStateFuncSet(ActorWork* actor, ActorStateFunc const* funcs);
ActorBody* ActorHitBoxCreate(const ActorHitBoxParam* param);
void ActorExec(void);

// Accessors.
int32_t ActorInputLock(ActorWork* actor);
void ActorInputUnlock(ActorWork* actor);
void ActorCtrlFlagSet(ActorWork* actor, uint16_t bits);
void ActorCtrlFlagReset(ActorWork* actor, uint16_t bits);
uint16_t ActorCtrlFlagGet(const ActorWork* actor, uint16_t bits);
void ActorStatusFlagSet(ActorWork* actor, uint16_t bits);
void ActorStatusFlagReset(ActorWork* actor, uint16_t bits);
uint16_t ActorStatusFlagGet(const ActorWork* actor, uint16_t bits);
void ActorHitFlagSet(ActorWork* actor, uint16_t bits);
uint16_t ActorHitFlagGet(const ActorWork* actor, uint16_t bits);
int32_t ActorStateSet(ActorWork* actor, int32_t state);
int32_t ActorStateRequest(ActorWork* actor, int32_t state);
int32_t ActorReactionRequest(ActorWork* actor, uint8_t reaction, float yaw, float blink);
int32_t ActorReactionClear(ActorWork* actor);
void ActorPosSet(ActorWork* actor, const Vec3* foot);
void ActorBodyPosSet(ActorBody* body, const Vec3* foot);
void ActorBodyPosSetNoPlace(ActorBody* body, const Vec3* foot);
void ActorFootPosGet(const ActorBody* body, Vec3* foot);
void ActorBodyVelSet(ActorBody* body, const Vec3* vel);
void ActorBodyYawSet(ActorBody* body, float yaw);
float ActorBodyYawGet(const ActorBody* body);
void ActorBodyGravitySet(ActorBody* body, float gravity);
void ActorBodyVySet(ActorBody* body, float vy);
void ActorBodyPushSet(ActorBody* body, const Vec3* push);
int32_t ActorContactModelGet(const ActorBody* body, int16_t* model);
int32_t ActorContactNormalGet(const ActorBody* body, Vec3* normal);
int32_t ActorContactBitsGet(const ActorBody* body, uint32_t* bits);
void ActorFreeze(ActorWork* actor);
void ActorUnfreeze(ActorWork* actor, const Vec3* foot);
void ActorBodyFreeze(ActorBody* body);
void ActorBodyUnfreeze(ActorBody* body, const Vec3* foot);
int32_t ActorTurnTo(ActorWork* actor, const Vec3* point, float speed, float reach);
int32_t ActorBodyTurnTo(ActorBody* body, const Vec3* point, float speed, float reach);
void ActorPadSet(ActorWork* actor, int8_t stickX, int8_t stickY, uint16_t pressed, uint16_t held);
void ActorColFlagSet(ActorBody* body, uint32_t bits);
void ActorColFlagReset(ActorBody* body, uint32_t bits);
uint32_t ActorColFlagGet(const ActorBody* body, uint32_t bits);
void ActorColMaskSet(ActorWork* actor, int32_t mask);
int32_t ActorColMaskGet(const ActorWork* actor);
void ActorColBounceSet(ActorBody* body, float bounce);
void ActorColRelease(ActorBody* body);
void ActorColAttrValueSet(int32_t mapModel, int32_t mask);
int32_t ActorColAttrValueGet(int32_t mapModel);
void ActorContactSave(const ColContactParam* param, uint32_t mask);
void ActorContactLoad(ColContactParam* param, uint32_t mask);
int32_t ActorRayCheck(const Vec3* start, const Vec3* end, int32_t mask, Vec3* hit, uint32_t* kind,
                      int32_t* mapModel, VXMObject** obj, int32_t* group);
void ActorSolverSphereSet(void);
void ActorSolverCylinderSet(void);
void ActorRumbleObjCreate(ActorWork* actor);
void ActorRumbleObjEnd(ActorWork* actor);

// The states, the pair callback of every actor and the map callback of every body.
void ActorStateWalk(ActorWork* actor);
void ActorStateJump(ActorWork* actor);
void ActorStateJumpAlt(ActorWork* actor);
void ActorStateFall(ActorWork* actor);
void ActorStateAttack(ActorWork* actor);
void ActorStateAirAttack(ActorWork* actor);
void ActorStatePound(ActorWork* actor);
void ActorStateKnock(ActorWork* actor);
void ActorStateHit(ActorWork* actor);
void ActorStateSquash(ActorWork* actor);
void ActorStateCrush(ActorWork* actor);
void ActorStateEnd(ActorWork* actor);
int32_t ActorContact(ColPairInfo* self, ColPairInfo* other);
void ActorColMapCB(ColObj* obj, void* user, Vec3* pos);
}
