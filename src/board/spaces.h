// The board's spaces, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

enum {
    TQ_MASU_MAX = 255,     // spaces a layer holds (ids 1..255; record 0 is the sentinel)
    TQ_MASU_LINK_MAX = 5,  // links a space holds
    TQ_MASU_ENTRY_SIZE = 46, // file entry before its links
    TQ_MASU_HEADER_SIZE = 4,
};

// One space of a layer.
struct tqMasuData {
    uint16_t flags; // bit 0: the stored matrix gives position and rotation
    int16_t id;
    Vec3 pos;
    uint16_t flag;
    uint32_t attr;
    Vec3 scale;
    Vec3 rot; // degrees
    uint16_t type;
    int16_t capsule; // -1 none
    Mtx34 mtx;
    uint16_t linkNum;
    int16_t link[TQ_MASU_LINK_MAX];
};

typedef int32_t (*tqMasuHook)(int32_t player, int32_t space);
typedef int32_t (*tqMasuLinkHook)(int32_t space, uint32_t attr, int16_t* out, int32_t option);

extern "C" {
void tqMasuInit(uint32_t dataNum);
void tqMasuKill(void);
void tqMasuLayerSet(int32_t layer);
int32_t tqMasuLayerGet(void);
// Loads the space file of dataNum into the current layer: 1, or 0 when the file is
// refused (the layer is left as it was).
int32_t tqMasuDataRead(uint32_t dataNum);
// The checks and copy of tqMasuDataRead over file bytes already in memory.
int32_t tqMasuDataLoad(const void* file, uint32_t size, uint32_t dataNum);

// Steps from the space to the nearest space of the type, 9999 when none is reachable.
int32_t tqMasuDistType(int32_t space, int32_t type);
int32_t tqMasuNumGet(void);
int32_t tqMasuCountGet(void);
// Null for an id outside 0..count.
tqMasuData* tqMasuGet(int32_t space);
void tqMasuPosGet(int32_t space, Vec3* out);
void tqMasuPosSet(int32_t space, float x, float y, float z);
void tqMasuPosSetV(int32_t space, const Vec3* pos);
void tqMasuRotGet(int32_t space, Vec3* out);
void tqMasuRotSet(int32_t space, float x, float y, float z);
void tqMasuRotSetV(int32_t space, const Vec3* rot);
void tqMasuMtxGet(int32_t space, Mtx34 out);
void tqMasuMtxSet(int32_t space, const Mtx34 mtx);
int32_t tqMasuTypeGet(int32_t space);
void tqMasuTypeSet(int32_t space, int32_t type);
int32_t tqMasuTypeFlagsGet(int32_t space);
void tqMasuTypeReplace(int32_t from, int32_t to);
int32_t tqMasuFlagGet(int32_t space);
void tqMasuFlagSet(int32_t space, uint32_t value);
uint32_t tqMasuAttrGet(int32_t space);
void tqMasuAttrSet(int32_t space, uint32_t value);
int32_t tqMasuCapsuleGet(int32_t space);
void tqMasuCapsuleSet(int32_t space, int32_t kind);
// Every game-wide per-space capsule entry to -1.
void tqMasuCapsuleClear(void);
void tqMasuLandCountClear(int32_t player);

void tqMasuHideFlagOn(uint32_t bits);
void tqMasuHideFlagOff(uint32_t bits);
uint32_t tqMasuHideFlagGet(void);
void tqMasuHideAttrOn(uint32_t bits);
void tqMasuHideAttrOff(uint32_t bits);
uint32_t tqMasuHideAttrGet(void);
void tqMasuDrawSet(int32_t on);
int32_t tqMasuDrawGet(void);
void tqMasuMarkerDispSet(int32_t on);
void tqMasuMarkerFadeOff(int32_t off);
void tqMasuGlowDispSet(int32_t on);

void tqMasuStepHookSet(tqMasuHook hook);
void tqMasuPassHookSet(tqMasuHook hook);
void tqMasuLandHookSet(tqMasuHook hook);
void tqMasuLinkHookSet(tqMasuLinkHook hook);

// Links of a space and lists over the current layer (ascending ids into an optional out).
int32_t tqMasuLinkNumGet(int32_t space);
int32_t tqMasuLinkGet(int32_t space, int32_t n);
int32_t tqMasuLinkFrom(int32_t space, int16_t* out);
int32_t tqMasuLinkByFlag(int32_t space, uint32_t bits);
int32_t tqMasuLinkByFlagEq(int32_t space, uint32_t value, uint32_t mask);
int32_t tqMasuLinkByAttr(int32_t space, uint32_t bits);
int32_t tqMasuLinkByAttrEq(int32_t space, uint32_t value, uint32_t mask);
int32_t tqMasuLinkByType(int32_t space, int32_t type);
int32_t tqMasuListByAttr(uint32_t bits, int16_t* out);
int32_t tqMasuListByCapsule(int32_t type, int16_t* out);
int32_t tqMasuListByFlag(uint32_t bits, int16_t* out);
int32_t tqMasuListByFlagEq(uint32_t value, uint32_t mask, int16_t* out);
int32_t tqMasuListByAttrEq(uint32_t value, uint32_t mask, int16_t* out);
uint32_t tqMasuBitsPack(uint32_t value, uint32_t mask);
uint32_t tqMasuBitsUnpack(uint32_t value, uint32_t mask);

// Standing point of slot 0..7 on a space, and its horizontal offset alone.
void tqMasuSlotPosGet(int32_t space, int32_t slot, Vec3* out);
void tqMasuSlotDirGet(int32_t space, int32_t slot, Vec3* out);
}
