// Capsule items, as the board core calls them.
#pragma once

#include <cstdint>

enum {
    TQ_CAPSULE_EMPTY = 0xFF, // an empty slot
    TQ_CAPSULE_ROW = 16,     // bytes of a list row
    TQ_CAPSULE_LIST_MAX = 33, // rows of the board's list
};

extern "C" {
void tqCapsuleInit(void);
void tqCapsuleStateClear(void);
void tqCapsuleModelInit(void);
void tqCapsuleDispenserInit(void);
void tqCapsuleRingNop(void);
// The capsule's group, the bank of its status-panel icon.
int32_t tqCapsuleGroupGet(int32_t kind);
void tqCapsuleDispenserExec(int32_t player, int32_t space);
// Runs the capsule on a space: mode 0 landing, 1 passing.
int32_t tqCapsuleUse(int32_t player, int32_t kind, int32_t arg, int32_t mode);
// Owner of the capsule on a space (negative none); its class: 0 none, 1, 2 other.
int32_t tqSpaceCapsuleOwnerGet(int32_t space);
int32_t tqSpaceCapsuleClassGet(int32_t space);
void tqEventMiracleStart(int32_t player, int32_t space);
void tqEventDuelStart(int32_t player, int32_t space, int32_t arg);
void tqEventGuestStart(int32_t player);
void tqEventAntagonistStart(int32_t player);
// The capsule events a board restarts into.
void tqEventDuelStartV(int32_t player);
void tqEventGuestStartV(int32_t player);
void tqEventAntagonistStartV(int32_t player);
// The capsule's class; 1 when a capsule may be placed on the space.
int32_t tqCapsuleClassGet(int32_t kind);
int32_t tqCapsulePlaceCheck(int32_t space);
// The board's list shuffled into n rows (kind first, empty rows padded); the rows copied.
int32_t tqCapsuleListShuffle(uint8_t* out, int32_t n);
void tqCapsuleThrowExec(int32_t player, int32_t kind, int32_t space);
}
