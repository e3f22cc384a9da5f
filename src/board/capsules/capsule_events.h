// The capsule events' effect processes with their clean-up functions, the thief event's
// board-specific offer, the result parts of the guest and the antagonist, and the event
// result block they share.
#pragma once

#include <cstdint>

struct CapsuleEffectWork;
struct OMOBJECT;

typedef void (*tqEvent46ActionHook)(int32_t player, int32_t thiefModel);
typedef void (*tqEvent46FadeHook)(int32_t on);

enum { TQ_EVENT_RESULT_WORDS = 5 };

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

// The guest writes the event player and the multiplier (words 0 and 2); the antagonist
// the penalty kind (word 4).
extern int16_t tqEventResult[TQ_EVENT_RESULT_WORDS];
void tqEventGuestResult(CapsuleEffectWork* work);
void tqEventGuestEntryObj(OMOBJECT* object);
void tqEventAntagonistResult(CapsuleEffectWork* work);
uint16_t tqAntagonistDiceButton(int32_t player);
void tqAntagonistDiceHit(int32_t player);

void tqEventMiracleScene(CapsuleEffectWork* work);
void tqMiracleWheelIn(int32_t cover, int32_t wheel, int32_t count, const int32_t* frames);
int32_t tqMiracleWheelStop(int32_t player, int32_t wheel, int32_t count, const int32_t* frames);
void tqMiracleWheelHook(int32_t number);
void tqMiracleWheelOut(int32_t wheel, int32_t cover);
void tqMiracleCoinMove(CapsuleEffectWork* work, int32_t a, int32_t b, int32_t na, int32_t nb);
void tqMiracleStarMove(CapsuleEffectWork* work, int32_t a, int32_t b, int32_t na, int32_t nb);
void tqMiracleBannerObj(OMOBJECT* object);
}
