// Capsule use and effects: the work record every effect process runs on, its object area, the
// dispatch table by capsule kind, the use sequence, the effect start and destructor, the
// step-onto trigger, the event starters, the coin shower, the notice hook, the family
// tables, and the helpers the effect processes share.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;
struct KYPROCESS;
struct KYANM;

enum {
    TQ_CAPSULE_AREA_ROWS = 64,
    TQ_CAPSULE_EFFECT_SLOTS = 8,
    TQ_CAPSULE_FAMILIES = 12,
    TQ_CAPSULE_FAMILY_SLOTS = 8,
    TQ_CAPSULE_DETACH = 9,
    TQ_CAPSULE_POOL = 1024,
    TQ_CAPSULE_SCRATCH = 99,
};

// Family tables, in the capsule state's order.
enum {
    TQ_FX_DRIFT = 0,
    TQ_FX_FADE = 1,
    TQ_FX_SWAY = 2,
    TQ_FX_BURST = 3,
    TQ_FX_PULSE = 4,
    TQ_FX_TRAIL = 5,
    TQ_FX_RAY = 6,
    TQ_FX_ORBIT = 7,
    TQ_FX_COIN_DROP = 8,
    TQ_FX_COIN_FLY = 9,
    TQ_FX_STAR_FLY = 10,
    TQ_FX_TOSS = 11,
};

// A family table entry asked to go: the family object deletes itself on its next frame.
#define TQ_FX_REMOVED (reinterpret_cast<OMOBJECT*>(intptr_t{-1}))

// Variant bits of an effect's start.
enum : uint8_t {
    TQ_CAPSULE_VAR_DUEL_FLAG = 0x02,
    TQ_CAPSULE_VAR_DUEL_MAIN = 0x04,
    TQ_CAPSULE_VAR_GUEST_MAIN = 0x08,
    TQ_CAPSULE_VAR_ANTAGONIST_MAIN = 0x10,
    TQ_CAPSULE_VAR_21_OWN = 0x80,
};

// The shared animations, by their index in the capsule state.
enum { TQ_CAPSULE_ANIM_35 = 0, TQ_CAPSULE_ANIM_38 = 1, TQ_CAPSULE_ANIM_31 = 2, TQ_CAPSULE_ANIM_37 = 3 };

// An effect's own models, motions, sprites and blocks, and what follows which space.
struct CapsuleWorkArea {
    uint32_t motion[TQ_CAPSULE_AREA_ROWS][4]; // row, player; -1 free
    int32_t model[TQ_CAPSULE_AREA_ROWS];
    int32_t sprite[TQ_CAPSULE_AREA_ROWS];
    void* block[TQ_CAPSULE_AREA_ROWS];
    int32_t modelSpace[TQ_CAPSULE_AREA_ROWS];
    float modelOffset[TQ_CAPSULE_AREA_ROWS][3];
    int32_t playerSpace[4];
    float playerOffset[4][3];
};

struct CapsuleEffectWork {
    int32_t user;
    int32_t target;       // -1 none; a fired space capsule's owner
    int32_t kind;
    int32_t space;        // the user's space at the start
    int32_t triggerSpace; // the space the step-onto trigger took the capsule off, else -1
    int32_t direct;       // 1 from the inventory and for the step-onto trigger
    int32_t passing;
    int32_t spaceTrigger;
    CapsuleWorkArea area;
    int32_t dirHandle; // -1 once the kind's directory is read
    OMOBJECT* workObject;
    uint8_t variant;
    uint8_t scratch[TQ_CAPSULE_SCRATCH];
    int32_t slot;
    OMOBJECT* detach[TQ_CAPSULE_DETACH]; // drift, fade, sway, burst, pulse, coin drop,
                                         // coin flight, star flight, capsule toss
};

typedef void (*CapsuleProcFunc)(void);
typedef void (*CapsulePreFunc)(CapsuleEffectWork* work);
// The capsule notice hook's six words.
typedef void (*CapsuleNoticeHook)(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                  int32_t a5);
typedef int32_t (*CapsuleShowerCallback)(void);

// One row of the dispatch table.
struct CapsuleFuncEntry {
    CapsuleProcFunc proc;  // null: no effect process
    CapsuleProcFunc clean; // run by the destructor
    CapsulePreFunc pre;
    uint32_t panelMode;  // 0 leave, 1 show all, 2 hide all
    uint32_t cameraMode; // 0 leave, 1 onto the user at zoom 0, 2 at zoom 1
    int32_t dir;         // data directory read before the process starts, -1 none
    uint32_t preFlag;
};

// The space burst's record, the burst process's user data.
struct CapsuleSpaceBurst {
    int32_t space;
    int32_t frames;
    int32_t mode; // 1 landing, 0 step-onto
    float offset[3];
};

extern "C" {
extern const CapsuleFuncEntry tqCapsuleFuncTable[60];

// Use, start and end.
int32_t tqCapsuleUse(int32_t player, int32_t word, int32_t fromInventory, int32_t passing);
KYPROCESS* tqCapsuleEffectStart(const CapsuleEffectWork* work, int32_t wait);
void tqCapsuleEffectKill(void);
void tqCapsuleCamReturn(int32_t player, int32_t zoomClass, int32_t moveFlag);
int32_t tqPlayerSameSide(int32_t a, int32_t b);
int32_t tqCapsulePanelsHiddenCheck(int32_t player);
void tqCapsulePanelsShow(int32_t show, int32_t wait);
// A record as the use fills it: user, target -1, kind, the user's space, no trigger space.
void tqCapsuleWorkInit(CapsuleEffectWork* work, int32_t player, int32_t kind);
// The effect slot table's process (null free).
KYPROCESS* tqCapsuleEffectSlotGet(int32_t slot);
// Every effect slot free (the capsule system's start).
void tqCapsuleEffectSlotsClear(void);

// Space triggers and the fired-capsule record.
int32_t tqCapsuleSpaceTrigger(int32_t player, int32_t fromSpace, int32_t space);
void tqCapsuleSpaceTake(int32_t player, int32_t space, int32_t withBurst, int32_t landing,
                        int32_t keep);
void tqCapsulePassSkipSet(int32_t player, int32_t space);
void tqCapsuleLandSkipSet(int32_t player, int32_t space);
// Both skip pairs and the fired-capsule record to -1.
void tqCapsuleTriggerReset(void);
// Takes the passing (0) or landing (1) skip pair and clears it; 1 when it was (player, space).
int32_t tqCapsuleSkipTake(int32_t landing, int32_t player, int32_t space);
// Takes the fired-capsule record and clears it: its word when it was for (player, space),
// else -1.
int32_t tqCapsuleFiredTake(int32_t player, int32_t space);
// Starts the space burst process over a space.
void tqCapsuleSpaceBurstStart(int32_t space, int32_t frames, int32_t mode, const float* offset);

// Event starters and the kind-21 shortcuts.
void tqEventDuelStart(int32_t player, int32_t space, int32_t flag);
void tqEventMiracleStart(int32_t player, int32_t space);
void tqEventAntagonistStart(int32_t player);
void tqEventGuestStart(int32_t player);
void tqEvent46Start(int32_t player, int32_t space);
void tqEvent40Start(int32_t player);
void tqEventDuelStartV(int32_t player);
void tqEventGuestStartV(int32_t player);
void tqEventAntagonistStartV(int32_t player);
void tqCapsule21Exec(int32_t player);
void tqCapsule21Start(int32_t player);
int32_t tqCapsule21TimerGet(int32_t player);
void tqCapsule21TimerSet(int32_t frames);

// Coin bonus, shower, notice hook and the capsule state.
void tqCapsuleCoinBonus(int32_t player, int32_t kind, int32_t wait);
void tqCapsuleCoinBonusEx(int32_t player, int32_t kind, int32_t amount, int32_t wait);
void tqCapsuleCoinShowerStart(int32_t player, int32_t amount, int32_t wait, int32_t flag);
int32_t tqCapsuleCoinShowerIdle(int32_t player);
// The shower's shared amount and window words.
int32_t tqCapsuleShowerAmountGet(void);
int32_t tqCapsuleShowerWinGet(void);
void tqCapsuleShowerWinSet(int32_t slot);
void tqCapsuleNoticeHookSet(CapsuleNoticeHook hook);
void tqCapsuleNotice(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
void tqCapsuleNoticeTurn(int32_t mode, int32_t a2, int32_t a3);
void tqCapsuleInit(void);
void tqCapsuleStateClear(void);
uint16_t tqCapsuleStateGet(void);
// A family table (8 entries: null free, TQ_FX_REMOVED asked to go); null for a bad family.
OMOBJECT** tqCapsuleFamilyTableGet(int32_t family);
KYANM* tqCapsuleShareAnimGet(int32_t index);
// The random pool and its read index.
uint16_t* tqCapsulePoolGet(void);
int32_t* tqCapsulePoolIndexGet(void);

// The object area.
void tqCapsuleWorkAreaReset(CapsuleWorkArea* area);
// Adds the work object that places the area's space-bound models and players.
OMOBJECT* tqCapsuleWorkObjAdd(CapsuleEffectWork* work);
void tqCapsuleWorkDirWait(CapsuleEffectWork* work);
uint16_t tqCapsuleWorkMotionAdd(CapsuleWorkArea* area, int32_t player, uint32_t dataNum,
                                int32_t flags);
int32_t tqCapsuleWorkModelAdd(CapsuleWorkArea* area, uint32_t dataNum, const uint32_t* motions,
                              int32_t linkFlag, int32_t sleepFrames, int32_t closeDir);
void tqCapsuleWorkModelSpaceSet(CapsuleWorkArea* area, int32_t model, int32_t space,
                                const float* offset);
void tqCapsuleWorkPlayerSpaceSet(CapsuleWorkArea* area, int32_t player, int32_t space,
                                 const float* offset);
void tqCapsuleWorkModelKill(CapsuleWorkArea* area, int32_t model);
int16_t tqCapsuleWorkSprAdd(CapsuleWorkArea* area, uint32_t a, int16_t b, int16_t c);
void tqCapsuleWorkSprKill(CapsuleWorkArea* area, int32_t sprite);
void* tqCapsuleWorkAlloc(CapsuleWorkArea* area, uint32_t size);
void tqCapsuleWorkBlockFree(CapsuleWorkArea* area, void* block);
void tqCapsuleWorkFree(CapsuleWorkArea* area);
void tqCapsuleWorkFollowObj(OMOBJECT* object);

// Helpers of the effect processes.
int32_t tqPlayerBlendDone(int32_t player);
int32_t tqCapsuleModelMotionWait(int32_t model, int32_t motion, uint32_t attribute, int32_t blend);
int32_t tqCapsulePlayerMotionWait(int32_t player, int32_t motion, uint32_t attribute,
                                  int32_t blend);
void tqCapsuleModelMotionSeq(int32_t model, int32_t count, int32_t motion, int32_t next,
                             uint32_t attribute, uint32_t nextAttribute, int32_t blend,
                             int32_t nextBlend);
void tqCapsulePlayerMotionSeq(int32_t player, int32_t count, int32_t motion, int32_t next,
                              uint32_t attribute, uint32_t nextAttribute, int32_t blend,
                              int32_t nextBlend);
void tqCapsuleAllIdleWait(void);
int32_t tqCapsulePlayerTurnWait(int32_t player, float angle);
int32_t tqSpacePlayersFreeze(int32_t* list, int32_t space);
int32_t tqSpacePlayersFreezeEx(int32_t* list, int32_t space, int32_t flag);
void tqSpacePlayersRelease(const int32_t* list, int32_t count, int32_t mode);
void tqSpaceOthersReact(int32_t player);
void tqCapsuleRumbleAll(int32_t type);
int32_t tqPlayerOnScreen(int32_t player);
int32_t tqPlayerOnScreenAt(int32_t player, int32_t space);
int32_t tqPointOnScreen(const float* point);
int32_t tqSpacePlayerCount(int32_t space);
int32_t tqCapsuleFlagNot(int32_t flag);
int32_t tqPlayerListBuild(int32_t* list, int32_t type, int32_t lead, int32_t sortByRank);
int16_t tqCapsuleCoinTotalShow(int32_t player, int32_t amount, int32_t react, int32_t wait);
int32_t tqMasuHiddenCheck(int32_t space);
int16_t tqMasuNextFirst(int32_t space, float* out);
int16_t tqMasuNextRandom(int32_t space, float* out);
int16_t tqMasuPrevFirst(int32_t space, float* out);
int16_t tqMasuPrevAny(int32_t space, float* out);
int32_t tqCapsuleTargetPick(int32_t player, int32_t type);
int32_t tqCapsuleTargetPickEx(int32_t player, int32_t type, int32_t sameSpace);
int32_t tqCapsuleTargetChoose(int32_t type, const int32_t* list, int32_t count);
int32_t tqCapsuleTargetChooseIndex(int32_t type, const int32_t* list, int32_t count);
float* tqVecLerp(float t, const float* from, const float* to, float* out);
float tqCapsuleAngleStep(float target, float current, float step);
void tqVecAnglesGet(const float* vector, float* out);
void tqCurveHermiteBasis(float t, float* h00, float* h01, float* h10, float* h11);
float tqCurveCatmull(float t, float p0, float p1, float p2, float p3);
float* tqCurvePoint(float t, const float* p0, const float* p1, const float* p2, const float* p3,
                    float* out);
float tqCurveBezier2(float t, float p0, float p1, float p2);
float tqCurveBezier2Slope(float t, float p0, float p1, float p2);
float* tqCurveBezier2Dir(float t, const float* p0, const float* p1, const float* p2, float* out);
int32_t tqCapsuleComDownSet(int32_t n);
void tqCapsuleComDownHook(void);
int32_t tqCapsuleShowerWinOpen(void);

// The empty effect and the debug kinds.
void tqCapsuleNullProc(void);
void tqCapsuleNullClean(void);
void tqCapsuleDebugCamProc(void);
void tqCapsuleDebugCamClean(void);
void tqCapsuleDebugWarpProc(void);
void tqCapsuleDebugWarpClean(void);
void tqCapsuleDebugListProc(void);
void tqCapsuleDebugListClean(void);
float tqAngleDiffD(float a, float b);

// Kinds 10-25.
void tqCapsule10Proc(void);
void tqCapsule11Proc(void);
void tqCapsule12Proc(void);
void tqCapsule13Proc(void);
void tqCapsule15Proc(void);
void tqCapsule16Proc(void);
void tqCapsule17Proc(void);
void tqCapsule20Proc(void);
void tqCapsule21Proc(void);
void tqCapsule22Proc(void);
void tqCapsule23Proc(void);
void tqCapsule24Proc(void);
void tqCapsule25Proc(void);
void tqCapsule10Clean(void);
void tqCapsule11Clean(void);
void tqCapsule12Clean(void);
void tqCapsule13Clean(void);
void tqCapsule15Clean(void);
void tqCapsule16Clean(void);
void tqCapsule17Clean(void);
void tqCapsule20Clean(void);
void tqCapsule21Clean(void);
void tqCapsule22Clean(void);
void tqCapsule23Clean(void);
void tqCapsule24Clean(void);
void tqCapsule25Clean(void);
void tqCapsule20Pre(CapsuleEffectWork* work);
void tqCapsule21Pre(CapsuleEffectWork* work);
void tqCapsule22Pre(CapsuleEffectWork* work);
void tqCapsule23Pre(CapsuleEffectWork* work);
void tqCapsule24Pre(CapsuleEffectWork* work);
void tqCapsule21Body(CapsuleEffectWork* work);
}
