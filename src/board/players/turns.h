// Player turns, the game start, junctions, toll gates and the board's fades, as the rest
// of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;

typedef void (*tqPlayerTurnHook)(int32_t player);
// A board's own computer choice at a junction: the index among count space ids.
typedef int32_t (*tqJunctionComHook)(int32_t player, int32_t count, const int16_t* choices,
                                     int32_t mode);
typedef void (*tqOrderHook)(void);

enum { TQ_GATE_MAX = 8, TQ_JUNCTION_CHOICE_MAX = 10 };

// Where the current player's turn stands (the game state's turn phase).
enum : uint8_t {
    TQ_TURN_ROLL = 0,
    TQ_TURN_END = 1,
    TQ_TURN_ROLL_DICE = 2,
    TQ_TURN_WALK = 3,
    TQ_TURN_DUEL = 4,
    TQ_TURN_LAND_COUNT = 5,
    TQ_TURN_LAND = 6,
    TQ_TURN_FACE = 7,
};

// One toll gate.
struct tqGate {
    uint8_t flags; // bit 0: the opening move has arrived
    int32_t player;
    int32_t state; // 0 closed, 1 opening, 2 open, 3 closing
    int16_t model;
    int16_t space;
    float yaw, homeYaw, targetYaw;
    int16_t frame, length;
    OMOBJECT* obj;
};

extern "C" {
// The turn order of a new party game (the single-player opening in a solo game).
void tqGameStart(void);
void tqOrderStart(void);
void tqOrderCameraSet(const float* rot, const Vec3* target, float zoom);
float tqOrderZoomGet(void);
void tqOrderRotGet(float* out);
void tqOrderTargetGet(Vec3* out);
void tqOrderRuleHookSet(tqOrderHook hook);
void tqOrderStarHookSet(tqOrderHook hook);
int16_t tqOrderHostModelGet(void);
void tqHostModelReset(void);
void tqOrderCameraReset(void);
// Prints and posts the order: with values the dice before seating, without the seats.
void tqOrderLog(const char* tag, const int32_t* values);
// Over the ports that report no error: stick directions, and buttons pressed this frame.
uint32_t tqPadDirAny(void);
uint32_t tqPadTrigAny(void);

void tqPlayerTurnAll(int32_t resumed);
void tqPlayerTurnSolo(int32_t resumed);
void tqPlayerTurn(int32_t player);
// The board-wide turn-start and turn-end hooks; null removes them.
void tqPlayerStepHookSet(tqPlayerTurnHook hook);
void tqPlayerMoveHookSet(tqPlayerTurnHook hook);
// The walk process's body.
void tqPlayerStepExec(void);
// 1 while a turn picks up where a reloaded board left it.
int32_t tqPlayerResumeGet(void);

void tqJunctionInit(void);
// A link whose target shares a bit with either mask is offered to no choice.
uint32_t tqJunctionFlagMaskGet(void);
uint32_t tqJunctionAttrMaskGet(void);
void tqJunctionFlagMaskOn(uint32_t bits);
void tqJunctionFlagMaskOff(uint32_t bits);
void tqJunctionAttrMaskOn(uint32_t bits);
void tqJunctionAttrMaskOff(uint32_t bits);
void tqJunctionFlagMaskReset(void);
void tqJunctionAttrMaskReset(void);
int32_t tqJunctionSpaceCheck(int32_t space);
void tqJunctionComHookSet(tqJunctionComHook hook);
// Writes the next space; 1 when the player cancelled (backward mode only).
int32_t tqJunctionChoose(int32_t player, int16_t* out, int32_t backward);
int32_t tqJunctionSelect(int32_t player, int16_t* out);
int32_t tqJunctionSelectBack(int32_t player, int16_t* out);
int32_t tqJunctionComChoose(int32_t player, int32_t count, const int16_t* choices, int32_t mode);
void tqJunctionArrowCreate(int32_t player, int32_t space, const int16_t* choices, int32_t count,
                           int32_t selected);
void tqJunctionArrowSelect(int32_t player, int32_t selected);
// Asks the player's arrows to go; they are gone ten frames later.
void tqJunctionArrowClose(int32_t player);
OMOBJECT* tqJunctionArrowGet(int32_t player);
void tqJunctionArrowProc(OMOBJECT* object);

void tqGateInit(void);
// A toll gate on every space with flag 0x4000.
void tqGateCreateAll(void);
void tqGateCreate(int32_t space);
void tqGateKillAll(void);
void tqGateKill(int32_t index);
int32_t tqGateFind(int32_t space);
void tqGateNop(void);
int32_t tqGateCountGet(void);
tqGate* tqGateGet(int32_t index);
// The link the player takes from the space when it wanted next.
int32_t tqGateCheck(int32_t player, int32_t space, int32_t next);
int32_t tqGateExec(int32_t player);
void tqGateProc(OMOBJECT* object);

// Fades: each starts its engine wipe and waits for it; none runs in a skipped script.
void tqWipeStart(int32_t mode, int32_t type, int32_t frames);
// Waits until the engine wipe has ended.
void tqWipeWait(void);
void tqFadeOut(void);
void tqFadeIn(void);
void tqWhiteOut(void);
void tqWhiteIn(void);
void tqDissolveOut(void);
void tqDissolveIn(void);
void tqFadeOutN(int32_t frames);
void tqFadeInN(int32_t frames);
void tqWhiteOutN(int32_t frames);
void tqWhiteInN(int32_t frames);
void tqDissolveOutN(int32_t frames);
void tqDissolveInN(int32_t frames);
}
