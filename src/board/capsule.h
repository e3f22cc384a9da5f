// Capsule items, as the board core calls them.
#pragma once

#include <cstdint>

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
// The pre-roll ring for the current player: -7 closed, -3 and -4 the map view, -1 no.
int32_t tqCapsuleRingExec(void);
// The step-onto trigger, before the player moves from one space onto the next.
int32_t tqCapsuleSpaceTrigger(int32_t player, int32_t fromSpace, int32_t space);
void tqCapsule21Exec(int32_t player);
// The ride event that follows a roll with dice selector 5.
void tqEvent40Start(int32_t player);
}
