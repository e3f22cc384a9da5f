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
// n drift particles from the centre outward on a horizontal circle, turned by the
// rotation's angles (degrees); the first particle's index, -1 when none found room.
int32_t tqFxDriftBurst(OMOBJECT* object, const Vec3* centre, const Vec3* rotation, int32_t n);
int32_t tqFxCoinDropCountGet(OMOBJECT* object);
int32_t tqFxCoinFlyCountGet(OMOBJECT* object);
int32_t tqFxStarFlyCountGet(OMOBJECT* object);
int32_t tqFxTossCountGet(OMOBJECT* object);
// Coins fall onto a player; the callback runs once they have landed, then the player is
// credited.
void tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                        CapsuleShowerCallback callback);
void tqFxCoinDropRain(OMOBJECT* object, int32_t player, int32_t count, int32_t high);
// Particles of the burst family: the index, or -1 when none is free.
int32_t tqFxBurstSpawn(OMOBJECT* object, const Vec3* pos, const Vec3* vel, int32_t frames,
                       float size, float spin, float gravity, const uint8_t* colour);
int32_t tqFxParticleModeSet(OMOBJECT* object, int32_t index, int32_t type, int32_t param);
void tqFxDriftRing(OMOBJECT* object, const Vec3* centre);
void tqFxDriftRing3(OMOBJECT* object, const Vec3* centre);
// A falling coin: its element index, or -1 when the family is full.
int32_t tqFxCoinDropAdd(OMOBJECT* object, const Vec3* pos, const Vec3* vel, float scale,
                        float gravity, int32_t duration, int32_t type);
int32_t tqFxCoinDropFloorSet(OMOBJECT* object, int32_t index, float height);
void tqFxCoinDropTargetSet(OMOBJECT* object, OMOBJECT* target);
// Flights of coins or stars for a player: the amount sent, 0 when the family is full.
int32_t tqFxCoinFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount);
int32_t tqFxStarFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount);

// The fade model record: one board model blended against the screen behind it.
void tqFadeModelCreate(int16_t model);
void tqFadeModelAlphaSet(float alpha);
void tqFadeModelKill(int16_t model);
}
