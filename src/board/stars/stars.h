// Stars on the board, as the rest of the board calls them: the star and night-star
// objects with their pools, the star spaces and their handler, the star purchase, the
// star counting with its rising effect, and the sequences that bring a star down into a
// player or take one away.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/board/events/events.h"

#include <cstdint>

struct OMOBJECT;
struct KY3DMODEL;
struct tqEffWork;

enum { TQ_STAR_POOL = 999 };

// StarObjWork flag bits.
enum : uint32_t {
    TQ_STAR_END = 0x01,
    TQ_STAR_SPIN = 0x02,
    TQ_STAR_SHOWN = 0x04,
    TQ_STAR_SPACE = 0x08,
    TQ_STAR_SPARKLE = 0x10,
    TQ_STAR_ACTIVE = 0x20,
    TQ_STAR_DISP = TQ_STAR_SHOWN | TQ_STAR_SPARKLE,
};

// StarObjWork states.
enum : uint8_t {
    TQ_STAR_GROW = 0,
    TQ_STAR_HOVER = 1,
    TQ_STAR_HOLD_REQ = 2,
    TQ_STAR_DESCEND = 3,
    TQ_STAR_HELD = 4,
};

// The work record of a star or a night star.
struct StarObjWork {
    uint32_t flags;
    int32_t index;   // its own pool slot
    int32_t slot;    // the star slot the give sequence stores
    int32_t space;   // -1 none
    int32_t player;  // -1 none
    uint8_t state;
    int8_t spin;     // degrees a frame, 0..16
    int16_t shrink;  // degrees, 0..90
    int16_t sparkle; // the board effect, -1 after removal
    float baseY;     // where the descent ends (80 above it)
    int16_t frame;
    int32_t stand;   // board model of the stand
    OMOBJECT* obj;
    Vec3 pos;
    Vec3 offset; // its y is the hover bob
    Vec3 rot;    // degrees
    Vec3 scale;
};

// The work record of a star-change effect.
struct StarFxWork {
    int32_t sign, units, tens, star; // board models
    int32_t player;
    int32_t amount;
    int32_t state; // 0 appear, 1 spread, 2 settle, 3 rise, 4 end
    uint16_t angle;
    uint16_t delay;
    Vec3 centre;
    Vec3 last[4]; // sign, units, tens, star
};

extern "C" {
// Pools and objects.
void tqNightStarClear(void);
void tqNightStarKillAll(void);
int32_t tqStarObjAlloc(void);
int32_t tqNightStarAlloc(void);
int32_t tqStarObjCreate(void);
void tqStarObjFunc(OMOBJECT* object);
void tqNightStarFunc(OMOBJECT* object);
void tqStarSparkleHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
// The work of a live star or night star; null for an index outside 0..998 or an empty slot.
StarObjWork* tqStarObjWorkGet(int32_t index);
StarObjWork* tqNightStarWorkGet(int32_t index);

// Accessors; an index outside 0..998 or of an empty slot is ignored.
void tqStarObjPosSetXYZ(int32_t index, float x, float y, float z);
void tqStarObjPosSet(int32_t index, const Vec3* pos);
void tqStarObjVec1Set(int32_t index, float x, float y, float z);
void tqStarObjVec1SetV(int32_t index, const Vec3* rot);
void tqStarObjVec2Set(int32_t index, float x, float y, float z);
void tqStarObjVec2SetV(int32_t index, const Vec3* scale);
void tqStarObjPosGet(int32_t index, Vec3* out);
void tqStarObjVec1Get(int32_t index, Vec3* out);
void tqStarObjVec2Get(int32_t index, Vec3* out);
void tqStarObjKillReq(int32_t index);
void tqStarObjDispSet(int32_t index, int32_t on);
void tqStarObjSparkleSet(int32_t index, int32_t on);
void tqNightStarSparkleSet(int32_t index, int32_t on);
void tqStarObjDispBySpace(int32_t space, int32_t on);
void tqStarObjDispAll(int32_t on);
void tqStarObjHideAll(int32_t on);

// Star spaces.
int32_t tqNightStarSpaceSet(int32_t space);
void tqStarSpaceExecFree(int32_t player);
void tqStarSpaceHookSet(tqStarHook hook);
void tqStarSpaceProc(void);
void tqStarSpaceProcEnd(void);
void tqStarSpaceFreeProc(void);
void tqStarSpaceFreeProcEnd(void);
void tqStarMoveExec(void);
// The space tqStarSpaceSet last made a star space.
int32_t tqStarSpaceCurGet(void);

// Game state and small operations.
void tqStarBitSet(int32_t n);
void tqStarBitReset(int32_t n);
uint8_t tqStarBitsGet(void);
void tqStarGiveNumSet(int32_t n);
void tqStarParamSet(int32_t value);
int32_t tqStarParamGet(void);
int32_t tqStarSpaceNone(void);
void tqStarSpaceNop(int32_t player);
void tqStarStub1(void);
void tqStarStub2(void);
void tqStarStub3(void);
void tqStarStub4(void);

// The purchase.
void tqStarBuyExec(int32_t free);
void tqStarBuyPauseHook(int32_t state);

// Counting.
int32_t tqStarChange(int32_t player, int32_t n, int32_t showAlways, int32_t instant);
int32_t tqStarChangeEx(int32_t player, int32_t n, int32_t effect, int32_t instant);
int32_t tqStarChangeQuiet(int32_t player, int32_t n);
void tqStarChangeAll(const int32_t amounts[4], int32_t instant, int32_t applied[4]);
void tqStarChangeAllFx(const int32_t amounts[4], const int32_t showAlways[4], int32_t instant);
void tqStarChange4(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t effect,
                   int32_t instant);
void tqStarChange4Quiet(int32_t a0, int32_t a1, int32_t a2, int32_t a3);
int32_t tqStarFxCreate(int32_t player, const Vec3* point, int32_t amount);
int32_t tqStarChangeAtPlayer(int32_t player, int32_t amount);
int32_t tqStarFxIdle(int32_t player);
void tqStarFxObj(OMOBJECT* object);
void tqStarFxPlace(StarFxWork* work, int32_t i, float x, float y, float z, float scale);
// The effect object of a player's slot, null when it is empty.
OMOBJECT* tqStarFxObjGet(int32_t player);

// The give and take sequences.
void tqStarGiveExec(int32_t player, const Vec3* from, int32_t stars, int32_t camera);
void tqStarObjGiveTo(int32_t index, int32_t player);
void tqStarObjFromPlayer(int32_t player);
void tqStarGiveFrom(int32_t player, const Vec3* from);
void tqStarTakeExec(int32_t player, const Vec3* from, int32_t amount);
void tqNightStarFromPlayer(int32_t player);
}
