// The capsule effect families and the space burst, as the capsule use and the effect
// processes call them.
#pragma once

#include "src/board/capsule_use.h"

#include <cstdint>

struct OMOBJECT;

extern "C" {
// The space burst process (its record a CapsuleSpaceBurst) and its destructor.
void tqCapsuleSpaceBurstProc(void);
void tqCapsuleSpaceBurstKill(void);

// Family creators, removal requests and live counts.
OMOBJECT* tqFxDriftCreate(void);
OMOBJECT* tqFxFadeCreate(void);
OMOBJECT* tqFxSwayCreate(void);
OMOBJECT* tqFxBurstCreate(void);
OMOBJECT* tqFxPulseCreate(void);
OMOBJECT* tqFxTrailCreate(void);
OMOBJECT* tqFxRayCreate(float base, float spread);
OMOBJECT* tqFxOrbitCreate(void);
OMOBJECT* tqFxCoinDropCreate(void);
OMOBJECT* tqFxCoinFlyCreate(void);
OMOBJECT* tqFxStarFlyCreate(void);
OMOBJECT* tqFxTossCreate(void);
void tqFxDriftRelease(OMOBJECT* object);
void tqFxRayRelease(OMOBJECT* object);
void tqFxOrbitRelease(OMOBJECT* object);
void tqFxCoinDropRelease(OMOBJECT* object);
void tqFxCoinFlyRelease(OMOBJECT* object);
void tqFxStarFlyRelease(OMOBJECT* object);
void tqFxTossRelease(OMOBJECT* object);
int32_t tqFxDriftCountGet(OMOBJECT* object);
int32_t tqFxCoinDropCountGet(OMOBJECT* object);
int32_t tqFxCoinFlyCountGet(OMOBJECT* object);
int32_t tqFxStarFlyCountGet(OMOBJECT* object);
int32_t tqFxTossCountGet(OMOBJECT* object);
// Coins fall onto a player; the callback runs once they have landed, then the player is
// credited.
void tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                        CapsuleShowerCallback callback);
void tqFxCoinDropRain(OMOBJECT* object, int32_t player, int32_t count, int32_t high);
}
