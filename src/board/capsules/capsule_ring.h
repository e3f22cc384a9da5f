// The capsule selection ring (before the roll, and for choosing a capsule to give up), its
// fold-away, and the capsule dispensers with the give animation.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYPROCESS;
struct OMOBJECT;

enum { TQ_RING_ENTRY_MAX = 6, TQ_DISPENSER_MAX = 16 };

// The result byte of a player's ring.
enum : uint8_t {
    TQ_RING_UNDECIDED = 0xF7,
    TQ_RING_A = 0xF8,
    TQ_RING_CANCEL = 0xF9,
    TQ_RING_MAP_ALL = 0xFC, // Y: the map view in mode 1
    TQ_RING_MAP = 0xFD,     // X: the map view in mode 0
    TQ_RING_NO = 0xFF,
};

// One ring, allocated by its caller.
struct CapsuleRingWork {
    int32_t count;
    int32_t cursor;
    int32_t comTarget; // -1 cancel, -2 a human (or not chosen yet)
    int32_t player;
    int32_t winToggle; // the name-window slot free for the next name
    int16_t classWin;
    int16_t nameWin[2];
    int16_t model[TQ_RING_ENTRY_MAX];
    int16_t arrowL, arrowR;
    int16_t pulse;
    int16_t comDelay;
    float base[TQ_RING_ENTRY_MAX];
    int32_t pendingKind;
    int32_t confirm;
};

// The fold-away process's record.
struct CapsuleRingFold {
    int32_t player;
    int32_t picked;
    int32_t count;
    int16_t model[TQ_RING_ENTRY_MAX];
    Vec3 target[TQ_RING_ENTRY_MAX];
    Vec3 start[TQ_RING_ENTRY_MAX];
};

// A dispenser object's record.
struct CapsuleDispenser {
    int32_t slot;
    int32_t space;
    int32_t model;
    int32_t phase; // degrees
    int32_t player; // who took the last capsule, -1 none
    int32_t hidden;
    float scale;
    Vec3 pos;
};

extern "C" {
// 1 when the player has no fold-away process running.
int32_t tqCapsuleRingIdle(int32_t player);
// The picked model and index of a player's last ring (-1 none); either output may be null.
void tqCapsuleRingPickSet(int32_t player, int32_t model, int32_t index);
void tqCapsuleRingPickGet(int32_t player, int32_t* model, int32_t* index);
void tqCapsuleRingPickReset(int32_t player);
// The pre-roll ring for the current player: -7 once the turn may go on to the roll.
int32_t tqCapsuleRingExec(void);
// The ring for giving a capsule up, with the offered kind listed last (-1 none): the kind
// given up, -7 cancelled, or -1 answered no when repeat is 0.
int32_t tqCapsuleRingConfirm(int32_t kind, int32_t repeat);
void tqCapsuleRingRun(CapsuleRingWork* work);
// The entry the computer steers to in the player's ring (-1 cancel).
int32_t tqCapsuleRingEntries(int32_t player, int32_t confirm);
float tqCapsuleRingModelLerp(const Vec3* from, const Vec3* to, int32_t model, float t,
                             float factor);
void tqCapsuleRingFoldProc(void);
void tqCapsuleRingFoldKill(void);
// Routines of the board's kill sequence; they do nothing.
void tqCapsuleRingNop(void);
void tqCapsuleRingNop2(void);
void tqCapsuleRingNop3(void);
void tqCapsuleRingNop4(void);
void tqCapsuleRingNop5(void);
void tqCapsuleRingNop6(void);

// What the ring module keeps: the player's result byte (signed), pending kind and fold
// process, the highlighted model and the fixed-choices flag.
int32_t tqCapsuleRingResultGet(int32_t player);
int32_t tqCapsuleRingPendingGet(int32_t player);
KYPROCESS* tqCapsuleRingFoldGet(int32_t player);
int32_t tqCapsuleRingHighlightGet(void);
int32_t tqCapsuleRingFixedGet(void);
// What the entry points set before a ring: the offered kind and the fixed choices.
void tqCapsuleRingPendingSet(int32_t player, int32_t kind);
void tqCapsuleRingFixedSet(int32_t on);
// The kinds a player's ring lists now, into out (6 entries), and their count.
int32_t tqCapsuleRingKinds(int32_t player, int32_t* out);
// Forgets every player's ring state (a new board).
void tqCapsuleRingReset(void);

// Dispensers.
void tqCapsuleDispenserInit(void);
void tqCapsuleDispenserScan(void);
void tqCapsuleDispenserClear(void);
void tqCapsuleDispenserEnable(int32_t flag);
void tqCapsuleDispenserCreate(int32_t space);
void tqCapsuleDispenserObjFunc(OMOBJECT* object);
void tqCapsuleDispenserExec(int32_t player, int32_t space);
void tqCapsuleGiveAnim(int32_t player, int32_t kind);
// The record in a slot (null when free), and the enabled flag.
CapsuleDispenser* tqCapsuleDispenserGet(int32_t slot);
int32_t tqCapsuleDispenserEnabled(void);
}

// The fold-away's end: the player's fold process is cleared when it is this one.
void tq_ring_fold_clear(int32_t player, KYPROCESS* proc);
