// The board's spaces, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

enum {
    TQ_MASU_MAX = 255,    // spaces a layer holds (ids 1..255; record 0 is the sentinel)
    TQ_MASU_LINK_MAX = 5, // links a space holds
    TQ_MASU_FROM_MAX = TQ_MASU_MAX + 1, // links into one space a file may have
    TQ_MASU_ENTRY_SIZE = 46,            // file entry before its links
    TQ_MASU_HEADER_SIZE = 4,
    TQ_MASU_TYPE_MAX = 11, // the last space type the dispatchers and tiles know
    TQ_MASU_GLOW_MAX = 4,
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

// One passing glow; space 0 = slot free.
struct tqMasuGlow {
    int32_t player; // the current player when it started
    int32_t state;  // 0 appearing, 1 fading
    int16_t space;
    float angle; // about the vertical axis, degrees
    float scale;
    uint8_t alpha;
    int16_t delay; // frames before it starts
    int16_t frame;
    int16_t frames; // of each phase
};

typedef int32_t (*tqMasuHook)(int32_t player, int32_t space);
typedef int32_t (*tqMasuLinkHook)(int32_t space, uint32_t attr, int16_t* out, int32_t option);
// A search's test of a space against its two values: non-zero for a match.
typedef int32_t (*tqMasuPred)(int32_t space, uint32_t a, uint32_t b);

// What the last search left: best distance (9999 none), best space (-1 none) and the path
// to it, start first. entered counts the spaces the walk entered, reached the spaces the
// bound on the walk looked at.
struct tqMasuSearchWork {
    uint16_t depth;
    int16_t bestDist;
    int16_t bestSpace;
    uint16_t pathLen;
    int16_t path[TQ_MASU_MAX + 1];
    uint32_t entered;
    uint32_t reached;
};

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
// Shows (1) or hides (0) the spaces' hook model.
void tqMasuDispSet(int32_t show);

void tqMasuStepHookSet(tqMasuHook hook);
void tqMasuPassHookSet(tqMasuHook hook);
void tqMasuLandHookSet(tqMasuHook hook);
void tqMasuLinkHookSet(tqMasuLinkHook hook);

// Links of a space and lists over the current layer (ascending ids into an optional out).
int32_t tqMasuLinkNumGet(int32_t space);
int32_t tqMasuLinkGet(int32_t space, int32_t n);
// The links whose targets pass the junction masks, in order (at most five).
int32_t tqMasuLinkList(int32_t space, int16_t* out);
// The link-list hook's answer when it is set, option is non-zero and it lists any; else
// tqMasuLinkList.
int32_t tqMasuLinkListEx(int32_t space, int16_t* out, int32_t option);
// The spaces that link to a space, ascending, once per link; at most max go into out (and are
// counted) when out is given.
int32_t tqMasuLinkFrom(int32_t space, int16_t* out, int32_t max);
int32_t tqMasuLinkByFlag(int32_t space, uint32_t bits);
int32_t tqMasuLinkByFlagEq(int32_t space, uint32_t value, uint32_t mask);
int32_t tqMasuLinkByAttr(int32_t space, uint32_t bits);
int32_t tqMasuLinkByAttrEq(int32_t space, uint32_t value, uint32_t mask);
int32_t tqMasuLinkByType(int32_t space, int32_t type);
int32_t tqMasuListByAttr(uint32_t bits, int16_t* out);
int32_t tqMasuListByType(int32_t type, int16_t* out);
int32_t tqMasuListByFlag(uint32_t bits, int16_t* out);
int32_t tqMasuListByFlagEq(uint32_t value, uint32_t mask, int16_t* out);
int32_t tqMasuListByAttrEq(uint32_t value, uint32_t mask, int16_t* out);
uint32_t tqMasuBitsPack(uint32_t value, uint32_t mask);
uint32_t tqMasuBitsUnpack(uint32_t value, uint32_t mask);

// Searches from start over simple paths: the nearest match, first met among equals. The
// link option goes to tqMasuLinkListEx; with the step option a space that does not count
// as a step adds nothing, except a matched one, which adds one.
int32_t tqMasuSearch(int32_t start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
                     int32_t stepOpt);
const tqMasuSearchWork* tqMasuSearchWorkGet(void);
// Distances (9999 none).
int32_t tqMasuDistType(int32_t start, int32_t type);
int32_t tqMasuDistTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt);
int32_t tqMasuDistFlag(int32_t start, uint32_t bits);
int32_t tqMasuDistFlagEq(int32_t start, uint32_t mask, uint32_t value);
int32_t tqMasuDistFlagEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt);
int32_t tqMasuDistAttr(int32_t start, uint32_t bits);
int32_t tqMasuDistAttrEq(int32_t start, uint32_t mask, uint32_t value);
int32_t tqMasuDistAttrEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt);
int32_t tqMasuDistTo(int32_t start, int32_t target);
int32_t tqMasuDistToEx(int32_t start, int32_t target, int32_t linkOpt, int32_t stepOpt);
// The nearest matching space (-1 none); a start with bit 15 set: the lowest matching id.
int32_t tqMasuSearchType(int32_t start, int32_t type);
int32_t tqMasuSearchTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt);
int32_t tqMasuSearchFlag(int32_t start, uint32_t bits);
int32_t tqMasuSearchFlagEq(int32_t start, uint32_t value, uint32_t mask);
int32_t tqMasuSearchFlagEqEx(int32_t start, uint32_t value, uint32_t mask, int32_t linkOpt,
                             int32_t stepOpt);
int32_t tqMasuSearchAttr(int32_t start, uint32_t bits);
int32_t tqMasuSearchAttrEq(int32_t start, uint32_t value, uint32_t mask);
int32_t tqMasuSearchAttrEqEx(int32_t start, uint32_t value, uint32_t mask, int32_t linkOpt,
                             int32_t stepOpt);
int32_t tqMasuSearchAttrAll(int32_t start, uint32_t bits);
// The path to the nearest match into out (up to 256 ids), and its length.
int32_t tqMasuPathType(int32_t start, int32_t type, int16_t* out);
int32_t tqMasuPathTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt,
                         int16_t* out);
int32_t tqMasuPathAttrEq(int32_t start, uint32_t mask, uint32_t value, int16_t* out);
int32_t tqMasuPathAttrEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt, int16_t* out);
int32_t tqMasuPathTo(int32_t start, int32_t target, int16_t* out);
int32_t tqMasuPathToEx(int32_t start, int32_t target, int32_t linkOpt, int32_t stepOpt,
                       int16_t* out);
int32_t tqMasuPathLenFlagAll(int32_t start, uint32_t bits);
int32_t tqMasuPathLenFlagEq(int32_t start, uint32_t mask, uint32_t value);
int32_t tqMasuPathLenFlagEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                              int32_t stepOpt);
// The computer's wanted roll toward a space it chose (stored as its target), 9 for none.
int32_t tqMasuComTarget(int32_t player, int32_t space);
int32_t tqMasuNop(void);

// Landing and passing (player 0..3).
int32_t tqMasuPassExec(int32_t player, int32_t space);
int32_t tqMasuStepHookExec(int32_t space);
int32_t tqMasuPassHookExec(int32_t player);
void tqMasuStatAdd(int32_t player);
int32_t tqMasuLandCount(int32_t player, int32_t space);
int32_t tqMasuLandExec(int32_t player, int32_t space);
int32_t tqMasuLandHookExec(int32_t player, int32_t space);
int32_t tqMasuOwnCapsuleCheck(int32_t player, int32_t space);
int32_t tqMasuOwnCapsuleCheck2(int32_t player, int32_t space);

// The passing glow under a moving player.
void tqMasuGlowStart(int32_t space);
// A glow slot 0..3 (null before init), and the space the last glow was started on.
tqMasuGlow* tqMasuGlowGet(int32_t slot);
int32_t tqMasuGlowLastGet(void);

// Standing point of slot 0..7 on a space, and its horizontal offset alone.
void tqMasuSlotPosGet(int32_t space, int32_t slot, Vec3* out);
void tqMasuSlotDirGet(int32_t space, int32_t slot, Vec3* out);
}
