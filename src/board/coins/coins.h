// Coins on the board, as the rest of the board calls them: the coin effect entries that
// board code places freely, the flying-coin bursts, the floating coin numbers, the coin
// changes that count one coin at a time, and the computer's answers in board windows.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstddef>
#include <cstdint>

struct KY3DMODEL;
struct OMOBJECT;
struct tqEffWork;

// One coin effect entry.
struct tqCoinEff {
    Vec3 pos;
    Vec3 rot;   // degrees
    Vec3 scale; // a zero component hides the entry
    float opacity;
    uint8_t owner[24]; // the owner's own counters
};
static_assert(sizeof(tqCoinEff) == 64 && offsetof(tqCoinEff, rot) == 12 &&
              offsetof(tqCoinEff, scale) == 24 && offsetof(tqCoinEff, opacity) == 36 &&
              offsetof(tqCoinEff, owner) == 40);

enum {
    TQ_COIN_POOLS = 64,
    TQ_COIN_POOL_ENTRIES = 64,
    TQ_COIN_FLY_SLOTS = 64,
    TQ_COIN_NUM_SLOTS = 4,
    TQ_COIN_MODELS = 14,
};

// Flags word of an entry: 0 free.
enum : uint32_t {
    TQ_COIN_CAMERA_MASK = 0xFFFF,
    TQ_COIN_SLOT_SHIFT = 16,
    TQ_COIN_SLOT_MASK = 0xF0000,
    TQ_COIN_DISP = 0x100000,
};

// One pool: a single heap block.
struct tqCoinPool {
    int32_t used;
    uint32_t flags[TQ_COIN_POOL_ENTRIES];
    uint8_t style[TQ_COIN_POOL_ENTRIES]; // 0 plain, 1 gain, 2 loss
    tqCoinEff entry[TQ_COIN_POOL_ENTRIES];
};
static_assert(offsetof(tqCoinPool, flags) == 4 && offsetof(tqCoinPool, style) == 260 &&
              offsetof(tqCoinPool, entry) == 324 && sizeof(tqCoinPool) == 4420);

// Handles: 0x4000 | pool << 6 | entry.
enum : uint16_t { TQ_COIN_HANDLE = 0x4000, TQ_COIN_NONE = 0xFFFF };

extern "C" {
void tqCoinInit(void);
void tqCoinKill(void);
void tqCoinProc(void);
// The pool table and the number display slots (1..4; cell 0 unused), for the draw and tests.
tqCoinPool** tqCoinPoolTableGet(void);
OMOBJECT* tqCoinNumObjGet(int32_t slot);
int16_t tqCoinModelGet(int32_t slot); // board model of a model slot 0..13, -1 none
struct VXMObject* tqCoinModelObjGet(int32_t slot);

// Entries. A handle without bit 14, with bit 15, of a missing pool or a free entry is
// ignored; getters then give 0, null or a zero vector.
uint16_t tqCoinEffAllocRcoin(void);
uint16_t tqCoinEffAlloc(void);
uint16_t tqCoinEffAllocNum(uint32_t picture, uint8_t style);
uint16_t tqCoinEffAllocSign(uint32_t sign, uint8_t style);
void tqCoinEffStyleSet(uint16_t handle, uint8_t style);
void tqCoinEffFree(uint16_t handle);
void tqCoinEffBurstFree(uint16_t handle);
tqCoinEff* tqCoinEffGet(uint16_t handle);
void tqCoinEffPosSet(uint16_t handle, float x, float y, float z);
void tqCoinEffPosSetV(uint16_t handle, const Vec3* pos);
void tqCoinEffPosGet(uint16_t handle, Vec3* out);
void tqCoinEffVelSet(uint16_t handle, float x, float y, float z);
void tqCoinEffVelSetV(uint16_t handle, const Vec3* rot);
void tqCoinEffVelGet(uint16_t handle, Vec3* out);
void tqCoinEffAccelSet(uint16_t handle, float x, float y, float z);
void tqCoinEffAccelSetV(uint16_t handle, const Vec3* scale);
void tqCoinEffAccelGet(uint16_t handle, Vec3* out);
void tqCoinEffScaleSet(uint16_t handle, float opacity);
float tqCoinEffScaleGet(uint16_t handle);
void tqCoinEffDispSet(uint16_t handle, int32_t on);
int32_t tqCoinEffDispGet(uint16_t handle);
void tqCoinEffCameraSet(uint16_t handle, int16_t mask);

// Bursts of flying coins.
void tqCoinBurst(const Vec3* pos);
void tqCoinBurstModel(int16_t model);
void tqCoinFlySet(int32_t slot, const Vec3* pos);
void tqCoinFlyExec(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
int16_t tqCoinFlyEffGet(int32_t slot); // effect object of a flying-coin slot, 0 none
int16_t tqCoinFlyLiveGet(int32_t slot);
void tqCoinFlyOriginGet(int32_t slot, Vec3* out);

// Floating numbers: slots 1..4, -1 when all are busy.
int32_t tqCoinNumCreate(const Vec3* anchor, int32_t amount, int32_t sign, int32_t sound);
int32_t tqCoinNumCreateSe(const Vec3* anchor, int32_t amount, int32_t sound);
int32_t tqCoinNumCreateDefault(const Vec3* anchor, int32_t amount);
void tqCoinNumKill(uint16_t slot);
int32_t tqCoinNumDone(uint16_t slot);
void tqCoinNumObj(OMOBJECT* object);

// Coin changes; they block the calling process until their counting is over.
int32_t tqCoinChange(int32_t player, int32_t amount, int32_t show, int32_t atOnce);
int32_t tqCoinAdd(int32_t player, int32_t amount);
int32_t tqCoinChangeTeam(int32_t player, int32_t amount, int32_t sign, int32_t atOnce);
void tqCoinChangeAll(const int32_t amounts[4], int32_t atOnce, int32_t applied[4]);
void tqCoinMove(const int32_t amounts[4], const int32_t signs[4], int32_t atOnce);
void tqCoinChangeAllNum(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t show,
                        int32_t atOnce);
void tqCoinChangeAllAnim(int32_t a0, int32_t a1, int32_t a2, int32_t a3);
int32_t tqTeamCoinClamp(int32_t team, int32_t coins, int32_t limit, const int32_t amounts[4],
                        int32_t applied[4]);

// Computer answers in the most recent board window.
void tqCoinWinSet1(void);
void tqCoinWinSet2(void);
void tqCoinWinSet3(void);
void tqCoinWinSet4(void);

// The coin spaces.
void tqMasuBlueExec(int32_t player);
void tqMasuRedExec(int32_t player);
void tqMasuOwnCapsuleExec(int32_t player);
void tqMasuCoinExec(int32_t player, int32_t amount);
}
