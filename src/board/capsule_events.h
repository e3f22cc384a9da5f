// The capsule events' effect processes with their clean-up functions, and the thief
// event's board-specific offer.
#pragma once

#include <cstdint>

typedef void (*tqEvent46ActionHook)(int32_t player, int32_t thiefModel);
typedef void (*tqEvent46FadeHook)(int32_t on);

extern "C" {
void tqEventDuelProc(void);
void tqEventMiracleProc(void);
void tqEventAntagonistProc(void);
void tqEventGuestProc(void);
void tqEvent46Proc(void);
void tqEventDuelClean(void);
void tqEventMiracleClean(void);
void tqEventAntagonistClean(void);
void tqEventGuestClean(void);
void tqEvent46Clean(void);
// Message -1: no offer.
void tqEvent46OptionSet(int32_t mes, int32_t price, tqEvent46ActionHook action,
                        tqEvent46FadeHook fade);
}
