// The dice: 21 dice kinds, rolls run as processes in five slots (0-3 the players, 4 any
// roll that belongs to no player, asked for with a negative slot), the blocks that are
// struck, the doubles bonus of multi-dice rolls, and the number displays that fly out of
// the blocks and stay until the caller removes them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;

enum {
    TQ_DICE_SLOTS = 5,
    TQ_DICE_KINDS = 21,
    TQ_DICE_FACE_MAX = 12,
    TQ_DICE_MAX = 3,
};

// Buttons the per-frame hook answers.
enum : uint16_t {
    TQ_DICE_PAD_A = 0x100,
    TQ_DICE_PAD_B = 0x200,
    TQ_DICE_PAD_X = 0x400,
    TQ_DICE_PAD_Y = 0x800,
};

// Results of a cancelled roll.
enum : int32_t {
    TQ_DICE_MAP = -3,     // X: map view mode 0
    TQ_DICE_MAP_ALL = -4, // Y in party mode: map view mode 1
    TQ_DICE_RING = -6,    // B: back to the capsule ring
};

typedef void (*tqDiceHitHook)(int32_t number);
typedef uint16_t (*tqDicePadHook)(int32_t slot);
typedef void (*tqDiceActionHook)(int32_t slot);

struct KYANM;

// A sprite animation of a board data number on the model heap, or null; the host and the
// looks load their sparkle sheets with it too.
KYANM* tq_dice_anim_load(uint32_t num);

extern "C" {
void tqDiceInit(void);
void tqDiceKillAll(void);

// Face lists are bytes ending with a negative byte; null means the kind's default list.
// forced: one value per die, -1 none; null means none. pos null: the player's position
// (slots 0-3) or the origin (slot 4). With wait 0 the call returns -1 at once.
int32_t tqDiceRollMulti(int32_t slot, int32_t kind, const int8_t* faces, const int32_t* forced,
                        int32_t help, int32_t wait, const Vec3* pos, int32_t style);
int32_t tqDiceRoll(int32_t slot, int32_t kind, const int8_t* faces, int32_t forced, int32_t help,
                   int32_t wait, const Vec3* pos, int32_t style);
int32_t tqDiceRollSimple(int32_t slot, int32_t kind);
int32_t tqDiceRollSevenFace(int32_t slot);
int32_t tqDiceRollChar(int32_t slot, int32_t p0, int32_t p1, int32_t p2, int32_t p3);

void tqDiceHookSet(int32_t slot, tqDiceHitHook hook);
void tqDiceHook2Set(int32_t slot, tqDicePadHook hook);
void tqDiceHook3Set(int32_t slot, tqDiceActionHook hook);
// The per-frame hook a player's roll starts with.
uint16_t tqDiceComPadHook(int32_t slot);

// tqDiceCancel takes the slot 0-4 as it is.
void tqDiceCancel(int32_t slot);
void tqDiceHit(int32_t slot);
int32_t tqDiceDone(int32_t slot);
int32_t tqDiceAllDone(void);
int32_t tqDiceResultGet(int32_t slot);
// 0 for a kind outside 0..20.
int32_t tqDiceFacesGet(int32_t kind);
int32_t tqDiceCountGet(int32_t kind);
int32_t tqDiceKindGet(int32_t slot);
void tqDiceForceSet(int32_t slot, int32_t value);
int32_t tqDiceForceGet(int32_t slot);
int32_t tqDiceFaceGet(int32_t slot);
// Fades the slot's kept block out.
void tqDiceStop(int32_t slot);

// Number displays.
OMOBJECT* tqDiceNumCreate(int32_t slot, const Vec3* start, const Vec3* target, int32_t number,
                          int32_t style);
void tqDiceEffKill(int32_t slot);
// Takes the slot 0-4 as it is.
int32_t tqDiceNumIdle(int32_t slot);
void tqDiceNumSpinOut(int32_t slot);
OMOBJECT* tqDiceSumCreate(int32_t slot, const Vec3* anchor);
void tqDiceSumKill(OMOBJECT* sum);
void tqDiceSumDispSet(OMOBJECT* sum, int32_t on);
void tqDiceSumNumSet(OMOBJECT* sum, int32_t number);
void tqDiceSumPosSet(OMOBJECT* sum, const Vec3* pos);
void tqDiceSumOffsetSet(OMOBJECT* sum, const Vec3* offset);
void tqDiceSumOffsetGet(OMOBJECT* sum, Vec3* out);
}
