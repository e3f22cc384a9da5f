// Capsule items, as the board and the capsule code call them: the capsule table, the
// board's capsule list with the computer's choices, capsule models and display objects,
// the throw onto a space, the use presentation and the use request.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

enum {
    TQ_CAPSULE_KINDS = 60,    // rows of the capsule table
    TQ_CAPSULE_EMPTY = 0xFF,  // an empty slot
    TQ_CAPSULE_STAT_COLS = 4, // columns of the statistics (0: capsules obtained)
    TQ_CAPSULE_ROW = 16,      // bytes of a list row
    TQ_CAPSULE_LIST_MAX = 33, // rows of the board's list
    TQ_CAPSULE_OBJ_MAX = 128, // display objects
};

// The first model and the display model of every capsule.
enum : uint32_t { TQ_CAPSULE_MODEL = 0xC0000, TQ_CAPSULE_DISP_MODEL = 0xC0001 };

// Called at every change of a player's use presentation with the new state.
typedef void (*tqCapsuleShowHook)(int32_t player, int32_t kind, int32_t state);

extern "C" {
void tqCapsuleInit(void);
void tqCapsuleStateClear(void);
void tqCapsuleModelInit(void);
void tqCapsuleDispenserInit(void);
// The dispensers on (1) or off (0).
void tqCapsuleDispenserEnable(int32_t on);
void tqCapsuleRingNop(void);
void tqCapsuleDispenserExec(int32_t player, int32_t space);
// Runs a capsule word for a player: from the inventory, or the space's word when
// passing (1) or landing (0).
int32_t tqCapsuleUse(int32_t player, int32_t word, int32_t fromInventory, int32_t passing);
void tqEventMiracleStart(int32_t player, int32_t space);
void tqEventDuelStart(int32_t player, int32_t space, int32_t arg);
void tqEventGuestStart(int32_t player);
void tqEventAntagonistStart(int32_t player);
// The capsule events a board restarts into.
void tqEventDuelStartV(int32_t player);
void tqEventGuestStartV(int32_t player);
void tqEventAntagonistStartV(int32_t player);
// The ride event that follows a roll with dice selector 5.
void tqEvent40Start(int32_t player);

// The table. Any kind outside 0-59 (0xFF the empty slot among them) and every row
// without a model answers class 0, group 0, price 0, messages -1 and no model.
int32_t tqCapsuleKindGet(int32_t word);
int32_t tqCapsuleOwnerGet(int32_t word);
// 1 for a kind of at most 52 with a model.
int32_t tqCapsuleKindValid(int32_t kind);
int32_t tqCapsuleClassGet(int32_t kind);
// The capsule's group, the bank of its status-panel icon.
int32_t tqCapsuleGroupGet(int32_t kind);
int32_t tqCapsulePriceGet(int32_t kind, int32_t player);
int32_t tqCapsuleDescMesGet(int32_t kind);
int32_t tqCapsuleNameMesGet(int32_t kind);
// The first and the display model's data numbers, -1 none.
int32_t tqCapsuleModelNumGet(int32_t kind);
int32_t tqCapsuleDispModelNumGet(int32_t kind);
// A board window (layout 6) of the kind's name, raised 8 units; -1 without a name.
int32_t tqCapsuleNameWinOpen(int32_t kind);
int32_t tqCapsuleBonusCoinsGet(int32_t player, int32_t kind);
// Statistics of the game: 60 x 4 saturating counters.
void tqCapsuleStatCount(int32_t kind, int32_t column);
int32_t tqCapsuleStatGet(int32_t kind, int32_t column);
void tqCapsuleStatClear(void);

// The capsule on a space. Owner -1, kind -1 and class 0 without one; class 1 for a
// class-1 capsule, 2 for any other.
int32_t tqSpaceCapsuleOwnerGet(int32_t space);
int32_t tqSpaceCapsuleClassGet(int32_t space);
int32_t tqMasuCapsuleKindGet(int32_t space);
// 1 when a capsule may be put on the space: type 1 or 2 and not hidden.
int32_t tqCapsulePlaceCheck(int32_t space);

// The board's list: rows of 16 bytes, byte 0 the kind, byte 1 + 4 stage + standing its
// weight.
void tqCapsuleListLoad(void);
int32_t tqCapsuleListCountGet(void);
const uint8_t* tqCapsuleListRowGet(int32_t row);
// The weight column of a player now: progress stage 0-2 and standing 0-3.
int32_t tqCapsuleListStageGet(void);
int32_t tqCapsuleListPick(int32_t player);
int32_t tqCapsulePick3(int32_t player, uint8_t* rows);
int32_t tqCapsuleListShuffle(uint8_t* out, int32_t n);
int32_t tqCapsuleComUseChoice(int32_t player, const int32_t* kinds, int32_t count);
int32_t tqCapsuleComDiscardChoice(int32_t player, const int32_t* kinds, int32_t count);
void tqCapsuleSearchTest(void);

// Models, display objects and the machine.
int16_t tqCapsuleModelCreate(int32_t kind, int32_t flags);
void tqCapsuleModelKill(int32_t model);
int32_t tqCapsuleObjCreate(int32_t kind, int32_t option);
void tqCapsuleObjKill(int32_t id);
void tqCapsuleObjPosSet(int32_t id, const float* point);
void tqCapsuleObjPosSetXYZ(int32_t id, float x, float y, float z);
void tqCapsuleObjScaleSet(int32_t id, float x, float y, float z);
void tqCapsuleObjDispSet(int32_t id, int32_t layer);
void tqCapsuleObjAlphaSet(int32_t id, int32_t alpha);
// The object's board model and kind; 0 for an id outside 0-127 or of a free slot.
int32_t tqCapsuleObjModelGet(int32_t id);
int32_t tqCapsuleObjKindGet(int32_t id);
void tqCapsuleMachineSet(int32_t dataNum);
int16_t tqCapsuleMachineGet(void);
// Drops the kind's model from 600 above the space onto it (30 frames, in the calling
// process) and leaves the player's capsule there.
void tqCapsuleThrowExec(int32_t player, int32_t kind, int32_t space);

// The use presentation over a player and the use request. A new board's model init
// forgets the last board's presentations.
void tqCapsuleUseShowInit(void);
void tqCapsuleUseShow(int32_t player, int32_t kind);
int32_t tqCapsuleUseShowState(int32_t player);
void tqCapsuleUseShowHookSet(tqCapsuleShowHook hook);
int32_t tqCapsuleSelectUse(int32_t player, int32_t kind);
}
