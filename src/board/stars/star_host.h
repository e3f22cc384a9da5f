// The star host: a host that stands beside a space and sells (by day) or takes (by night)
// stars, flies to a distant space after each meeting, lets walking players go around it,
// and takes a turn of its own after the fourth player's, walking a planned route.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/board/events/events.h"

#include <cstdint>

struct OMOBJECT;
struct KY3DMODEL;
struct tqEffWork;

enum {
    TQ_STAR_HOST_ROWS = 11,
    TQ_STAR_HOST_ROUTE_MAX = 273,
    TQ_STAR_HOST_MARKS = 256,
    TQ_STAR_HOST_ROUTES = 64, // routes one turn's planning records at most
};

// Motion rows.
enum : int32_t {
    TQ_SH_IDLE = 0,
    TQ_SH_WALK = 1,
    TQ_SH_WALK2 = 2,
    TQ_SH_TAKEOFF = 3,
    TQ_SH_AIR = 4,
    TQ_SH_LAND = 5,
    TQ_SH_DICE = 6,
    TQ_SH_GIFT = 7,
    TQ_SH_SPEAK = 8,
    TQ_SH_REFUSE = 9,
    TQ_SH_SPECIAL = 10,
};

struct StarHostWork {
    uint32_t mask;      // spaces whose attribute word meets it are never chosen
    int32_t savedType;  // the host space's type before the host took it
    int32_t motion;     // current motion row, -1 none
    int32_t leap;       // the next walk step is a jump
    int32_t lastFrame;  // last frame the sound cues saw, -1 after a change
    Vec3 pos;
    Vec3 rot;           // degrees
    OMOBJECT* moveObj;
    OMOBJECT* diceObj;
    OMOBJECT* zoomObj;
    OMOBJECT* giftObj;
    OMOBJECT* passObj;
    int16_t model;
    int16_t model2;
    int16_t marker;
    int16_t models[5];
    int16_t motions[TQ_STAR_HOST_ROWS];
    int16_t route[TQ_STAR_HOST_ROUTE_MAX]; // spaces of the walk, ended by 0
};

extern "C" {
void tqStarHostPlace(uint8_t* block, uint32_t mask);
void tqStarHostKill(void);
int32_t tqStarHostSpaceGet(void);
void tqStarHostMove(int32_t space, int32_t show);
void tqStarHostIdle(void);
void tqStarHostReact(void);
void tqStarHostReset(void);
void tqStarHostMotionSet(int32_t row);
void tqStarHostMotionShift(int32_t row);
void tqStarHostFace(void);
void tqStarHostSeCue(void);
void tqStarHostSpaceHook(void);
// The phase's sound of a sound pair 1..7.
void tqStarHostSePlay(int32_t pair);

// Distant spaces. A mark table holds 256 marks, 0 meaning not near.
uint8_t tqStarHostSpacePick(int32_t from, int32_t steps, const int32_t* types, uint32_t mask);
uint8_t* tqStarHostNearMark(int32_t from, int32_t forward, int32_t backward);
uint8_t tqStarHostSpaceChoose(uint8_t* marks, int32_t from);
void tqStarHostMarkByType(uint8_t* marks, uint8_t value, const int32_t* types, int32_t keep);
void tqStarHostMarkByFlags(uint8_t* marks, uint8_t value, uint32_t flagMask, uint32_t attrMask,
                           int32_t keep);
void tqStarHostMarkPlayers(uint8_t* marks, uint8_t value);
void tqStarHostMarkFree(uint8_t* marks);

// The host's objects: a turn to an angle, the walk back to its standing point, the camera
// distance eased to a value, one step of its walk.
OMOBJECT* tqStarHostTurnCreate(float angle);
OMOBJECT* tqStarHostReturnCreate(void);
OMOBJECT* tqStarHostZoomCreate(float distance);
OMOBJECT* tqStarHostWalkCreate(int32_t space, int32_t leap);
void tqStarHostTurnFunc(OMOBJECT* object);
void tqStarHostReturnFunc(OMOBJECT* object);
void tqStarHostZoomFunc(OMOBJECT* object);
void tqStarHostWalkFunc(OMOBJECT* object);

// Meeting and passing.
void tqStarHostEvent(int32_t player, int32_t space);
void tqStarHostPassCheck(int32_t player, int32_t space);
void tqStarHostPassExec(int32_t player);
void tqStarHostPassFunc(OMOBJECT* object);
OMOBJECT* tqStarHostGiftCreate(int32_t night, int32_t drop, const Vec3* point);
void tqStarHostGiftFunc(OMOBJECT* object);

// The host's turn.
int32_t tqStarHostTurn(void);
void tqStarHostPlayersChange(const uint8_t* players, int32_t coins, int32_t amount);
uint16_t tqStarHostDiceKey(int32_t slot);
void tqStarHostDiceHit(int32_t slot);
// The route of a walk of reach n counted steps from a space, the stop at reach fraction o:
// the route's spaces up to the stop into out (ended by 0) and the stop's counted steps, or
// -1 when no route is recorded (out then holds no space). Random draws as the turn's.
int32_t tqStarHostRoutePlan(int32_t from, int32_t n, float o, int16_t* out);
// The number of dice and the values they show for a total (two values for two dice).
int32_t tqStarHostDiceCount(uint8_t* streak, int32_t firstTurn);
void tqStarHostDiceSplit(int32_t total, int32_t dice, int32_t* values);

// The night host's two-dice show: the aura and the swirl about its hand, 260 frames.
void tqStarHostAuraShow(void);
// Particle hooks of the night host's two-dice aura.
void tqStarHostAuraHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqStarHostSwirlHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqStarHostTrailHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);

// The module state, for the host's files and tests: null when off.
StarHostWork* tqStarHostWorkGet(void);
uint8_t* tqStarHostBlockGet(void);
int32_t tqStarHostActive(void);
// 0 by day, 1 by night (the game state's phase now).
int32_t tqStarHostPhase(void);
// The work's position and rotation onto the host model.
void tqStarHostModelPlace(void);
// 1 when the host's motion has ended with no blend running (or the host is off).
int32_t tqStarHostMotionDone(void);
// Yields until the host's motion has ended with no blend running.
void tqStarHostMotionWait(void);
}
