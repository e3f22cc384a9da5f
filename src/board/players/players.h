// The board players, as the rest of the board calls them: the board-only record of each
// player index beside the game-wide records, its set-up and teardown, the model and
// motion wrappers, the character and team queries, and the coin, star and capsule pools.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;
struct KYPROCESS;

typedef int32_t (*tqPlayerHook)(void);
typedef void (*tqPlayerStepFunc)(int32_t player);

// Record flag bits.
enum : uint8_t {
    TQ_PLAYER_STEP_STOP = 0x01,
    TQ_PLAYER_INDEX_MASK = 0x06,
    TQ_PLAYER_STOPPED = 0x08,
    TQ_PLAYER_SETTLED = 0x10,
};

// Walk states.
enum : int16_t {
    TQ_WALK_NONE = 0,
    TQ_WALK_WALK = 1,
    TQ_WALK_JUMP = 2,
    TQ_WALK_CLIMB = 3,
    TQ_WALK_CUSTOM = 4,
};

// A board player's own record, one per player index.
struct TQPLAYERWORK {
    int16_t model;  // board model id, -1 when killed
    int16_t motion; // motion slot started on the model (1 idle)
    int8_t slot;    // standing slot on the space: 0 centre, 1-3 sides
    int16_t nextSpace;  // destination of the step in progress
    int16_t stepLeft;   // frames left in the step in progress
    int16_t stepReport; // nonzero while the step code keeps stepLeft
    int16_t walkState;
    int16_t comTarget;  // computer player's chosen space, 0 at each fresh turn
    uint8_t flags;
    OMOBJECT* turnObj;
    OMOBJECT* moveObj;  // while set the player object leaves the model alone
    OMOBJECT* ringObj;
    OMOBJECT* playerObj; // stays with the index for the whole board
    OMOBJECT* metalObj;
    OMOBJECT* shockObj;
    tqPlayerHook turnStartFunc; // one-shot: cleared when it answers nonzero
    tqPlayerHook turnEndFunc;   // one-shot: cleared when it answers nonzero
    tqPlayerStepFunc stepFunc;  // one-shot: cleared after its call
    Vec3 anchor;
    KYPROCESS* walkProc;
    void* matCopy; // the saved material table
};

extern "C" {
extern TQPLAYERWORK tqPlayerWork[4];

void tqPlayerInit(int32_t newGame);
void tqPlayerKill(void);
void tqPlayerSwap(int32_t a, int32_t b);
void tqPlayerMetalColorSet(uint32_t first, uint32_t second);
void tqPlayerMetalColorGet(uint32_t* first, uint32_t* second);

// Record access. A player outside 0..3 changes nothing; getters answer 0 or -1.
// A player outside 0..3 reaches the record of its low two bits.
TQPLAYERWORK* tqPlayerGet(int32_t player);
void tqPlayerUserSet(int32_t player, tqPlayerHook func);
void tqPlayerFuncSet(int32_t player, tqPlayerHook func);
void tqPlayerDataSet(int32_t player, tqPlayerStepFunc func);
void tqPlayerSlotNoSet(int32_t player, int32_t n);
uint8_t tqPlayerSlotNoGet(int32_t player);
uint16_t tqPlayerModelGet(int32_t player);
int16_t tqPlayerEngModelGet(int32_t player);
int16_t tqPlayerMotionGet(int32_t player);
void tqPlayerCapsuleUsedSet(int32_t kind);
int16_t tqPlayerCapsuleUsedGet(void);
void tqPlayerRingFadeSet(int32_t value);
int32_t tqPlayerRingFadeGet(void);
int32_t tqDiceSelectorKindGet(int32_t selector);
void tqPlayerNop(void);

// Model wrappers over the player's board model.
void tqPlayerPosGet(int32_t player, Vec3* out);
void tqPlayerPosSet(int32_t player, float x, float y, float z);
void tqPlayerPosSetV(int32_t player, const Vec3* v);
void tqPlayerRotGet(int32_t player, Vec3* out);
float tqPlayerRotYGet(int32_t player);
void tqPlayerRotSet(int32_t player, float x, float y, float z);
void tqPlayerRotSetV(int32_t player, const Vec3* v);
void tqPlayerRotYSet(int32_t player, float angle);
void tqPlayerScaleGet(int32_t player, Vec3* out);
void tqPlayerScaleSet(int32_t player, float x, float y, float z);
void tqPlayerScaleSetV(int32_t player, const Vec3* v);
void tqPlayerDispSet(int32_t player, int32_t on);
int32_t tqPlayerDispGet(int32_t player);
void tqPlayerLayerSet(int32_t player, uint8_t layer);
void tqPlayerCameraSet(int32_t player, uint16_t mask);
void tqPlayerSePlay(int32_t player, int32_t se);

// Motions; the record's motion field follows every change.
void tqPlayerMotionSet(int32_t player, int32_t slot, uint32_t attr);
// Blends the player's model into the motion of a slot.
void tqPlayerMotionShift(int32_t player, int32_t slot, float start, float blend, uint32_t attr);
void tqPlayerIdle(int32_t player);
int32_t tqPlayerMotionEnd(int32_t player);
int32_t tqPlayerMotionEndAll(void);
void tqPlayerMotionSpeedSet(int32_t player, float speed);
float tqPlayerMotionTimeGet(int32_t player);
float tqPlayerMotionMaxGet(int32_t player);
void tqPlayerMotionTimeSet(int32_t player, float frame);
// Yields frame by frame until the player's motion has ended.
void tqPlayerMotionWait(int32_t player);
// The dice block's hit action: the jump (slot 11) meets the block on its 28th frame,
// then the player blends back into idle.
void tqPlayerDiceHitExec(int32_t player);
int16_t tqPlayerMotionAdd(int32_t player, uint32_t dataNum, int32_t flags);
int32_t tqPlayerMotionKill(int32_t player, int32_t slot);
void tqPlayerMotionRangeSet(int32_t player, float start, float end);
void tqPlayerCharMotionFlagSet(int32_t player, int32_t slot, int32_t value);
void tqPlayerMtxGet(int32_t player, Mtx34 out);
void tqPlayerMtxSet(int32_t player, const Mtx34 m);
void tqPlayerFactorSet(int32_t player, float a, float b, float c);
void tqPlayerCullRadiusSet(int32_t player, float r);
void tqPlayerAttrSet(int32_t player, uint32_t bits);
void tqPlayerAttrReset(int32_t player, uint32_t bits);
void tqPlayerCharVoice(int32_t player, int32_t slot, int32_t voice);
void tqPlayerCharSePlay(int32_t player, int32_t se);

// The saved material table and the eye-only mask (on) or the saved table back (off).
void tqPlayerMatCopy(int32_t player);
void tqPlayerMatEyeOnly(int32_t player, int32_t on);

// Characters and teams. A character outside 0..13 (from a save) gives name "" and colour 0.
int32_t tqPlayerCharGet(int32_t player);
const char* tqPlayerNameGet(int32_t player);
uint32_t tqPlayerColorGet(int32_t player);
int32_t tqPlayerComAll(void);
int32_t tqPlayerTeamGet(int32_t player);
int32_t tqPlayerSameTeam(int32_t a, int32_t b);
int32_t tqTeamPlayerGet(int32_t team, int32_t n);
int32_t tqTeamMateGet(int32_t player);
int32_t tqTeamMateGetAny(int32_t player);
int32_t tqTeamRivalGet(int32_t player);
uint32_t tqTeamNameMesGet(int32_t team);
int32_t tqMasuPlayerCheck(int32_t player, int32_t space);

// Moves and turns. With no start the model's position is used; with no end the step goes
// to the step destination space, its mode (walk, jump, climb) from the spaces' flags.
// Motion 0 chooses the motion by mode. Every step lasts one frame at least.
void tqPlayerMoveExec(int32_t player, const Vec3* start, const Vec3* end, int32_t motion,
                      float speed, uint32_t attr, int32_t frames, const Vec3* rot,
                      int32_t wait);
// Asks the step in progress to end where the model stands.
void tqPlayerMoveStop(int32_t player);
void tqPlayerStepTo(int32_t player, int32_t space, int32_t wait);
void tqPlayerStep(int32_t player, int32_t wait);
void tqPlayerStepEx(int32_t player, const Vec3* start, const Vec3* end, int32_t frames,
                    const Vec3* rot, int32_t wait);
void tqPlayerStepToPos(int32_t player, const Vec3* end, int32_t wait);
void tqPlayerStepToSpace(int32_t player, int32_t space, int32_t frames, int32_t wait);
float tqPlayerStepFramesGet(void);
void tqPlayerTurnTo(int32_t player, float angle, int32_t frames);
int32_t tqPlayerTurnDone(int32_t player);
int32_t tqPlayerTurnDoneAll(void);
void tqPlayerMoveFunc(OMOBJECT* object);
void tqPlayerTurnFunc(OMOBJECT* object);

// Placement on the spaces (the standing slots) and the player objects that keep each
// standing model in its space's frame. Lists hold four entries, -1 for none.
void tqPlayerPosInitAll(void);
void tqPlayerPosInit(int32_t player);
void tqPlayerSlotSet(int32_t player, int32_t space, int32_t slot);
void tqPlayerSlotMove(int32_t player, int32_t space, int32_t slot);
void tqPlayerSlotUpdate(const int16_t* spaces, int32_t immediate);
void tqPlayerSlotOne(int32_t player, int32_t space, int32_t immediate);
void tqPlayerSpaceLook(int32_t player, int32_t space, int32_t immediate);
void tqPlayerJump(int32_t player, int32_t space, int32_t immediate, float distance);
void tqPlayerSlotReset(int32_t player, int32_t space, int32_t immediate);
void tqPlayerSlotPosCalc(int32_t space, const int16_t* players, Vec3* out);
void tqPlayerSlotSnap(int32_t space);
int32_t tqPlayerSlotIdleAll(void);
void tqPlayerQueueFirst(int32_t player);
void tqPlayerQueueSort(void);
void tqPlayerDispAll(int32_t on);
void tqPlayerObjDispSet(int32_t player, int32_t on);
int32_t tqPlayerObjTrackGet(int32_t player);
void tqPlayerObjSlotEnable(int32_t player, int32_t on);
void tqPlayerObjFunc(OMOBJECT* object);
// The state of a player object (0 follow, 1 walking to a slot, 2 turning back, 3 idle),
// -1 when the index has none.
int32_t tqPlayerObjStateGet(int32_t player);

// The step counter over a player: the steps field shown as one or two digits.
void tqPlayerRingCreate(int32_t player, int32_t cameraSpace, uint8_t style);
void tqPlayerRingCreate2(int32_t player, int32_t cameraSpace);
void tqPlayerRingKill(int32_t player);
void tqPlayerRingDispSet(int32_t player, int32_t on);
void tqPlayerRingFunc(OMOBJECT* object);
// The same counter kept at a point, showing the number set (-1 for a player: none).
OMOBJECT* tqDiceCounterCreate(int32_t player, const Vec3* point);
void tqDiceCounterSet(OMOBJECT* counter, int32_t n);
void tqDiceCounterDisp(OMOBJECT* counter, int32_t on);
void tqDiceCounterPosSet(OMOBJECT* counter, const Vec3* point);
void tqDiceCounterKill(OMOBJECT* counter);

// Coins, stars and capsules (a team's pool in a team game).
void tqPlayerCoinSet(int32_t player, int32_t coins);
int32_t tqPlayerCoinGet(int32_t player);
void tqPlayerCoinAdd(int32_t player, int32_t amount);
void tqTeamCoinSet(int32_t team, int32_t coins);
int32_t tqTeamCoinGet(int32_t team);
int32_t tqPlayerCoinMax(void);
void tqPlayerStarSet(int32_t player, int32_t stars);
int32_t tqPlayerStarGet(int32_t player);
void tqPlayerStarAdd(int32_t player, int32_t amount);
void tqTeamStarSet(int32_t team, int32_t stars);
int32_t tqTeamStarGet(int32_t team);
int32_t tqPlayerRankGet(int32_t player);
int32_t tqTeamRankGet(int32_t team);
// The player fewest steps from a star space (the lower index on a tie); a random one
// when none can reach a star.
int32_t tqPlayerNearStar(void);
int32_t tqPlayerCapsuleMax(void);
int32_t tqPlayerCapsuleFree(int32_t player, int32_t kind);
int32_t tqPlayerCapsuleGet(int32_t player, int32_t slot);
int32_t tqPlayerCapsuleDel(int32_t player, int32_t slot);
int32_t tqPlayerCapsuleFind(int32_t player, int32_t kind);
// The last slot holding the kind, -1 none: a given-up capsule leaves from there.
int32_t tqPlayerCapsuleFindLast(int32_t player, int32_t kind);
int32_t tqPlayerCapsuleNum(int32_t player);
int32_t tqTeamCapsuleGet(int32_t team, int32_t slot);
int32_t tqTeamCapsuleNum(int32_t team);
}
