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
// The capsule events a board restarts into.
void tqEventDuelStartV(int32_t player);
void tqEventGuestStartV(int32_t player);
void tqEventAntagonistStartV(int32_t player);
}
