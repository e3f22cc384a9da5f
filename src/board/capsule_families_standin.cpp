// Stand-in for the capsule effect families and the space burst until they are built: no
// family object is made (creators answer null, counts 0), the burst ends at once, and a
// coin rain credits its coins at once after its callback.
#include "src/board/capsule_fx.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/coins.h"
#include "src/board/board.h"

extern "C" {
void tqCapsuleSpaceBurstProc(void) {
    KyPrcEnd();
}

void tqCapsuleSpaceBurstKill(void) {
    KYPROCESS* self = KyPrcSelf();
    KyMemDirectFree(self->user);
    self->user = nullptr;
}

OMOBJECT* tqFxDriftCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxFadeCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxSwayCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxBurstCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxPulseCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxTrailCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxRayCreate(float, float) {
    return nullptr;
}
OMOBJECT* tqFxOrbitCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxCoinDropCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxCoinFlyCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxStarFlyCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxTossCreate(void) {
    return nullptr;
}
void tqFxDriftRelease(OMOBJECT*) {}
void tqFxRayRelease(OMOBJECT*) {}
void tqFxOrbitRelease(OMOBJECT*) {}
void tqFxCoinDropRelease(OMOBJECT*) {}
void tqFxCoinFlyRelease(OMOBJECT*) {}
void tqFxStarFlyRelease(OMOBJECT*) {}
void tqFxTossRelease(OMOBJECT*) {}
int32_t tqFxDriftCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxDriftBurst(OMOBJECT*, const Vec3*, const Vec3*, int32_t) {
    return -1;
}
int32_t tqFxCoinDropCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxCoinFlyCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxStarFlyCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxTossCountGet(OMOBJECT*) {
    return 0;
}

void tqFxCoinDropRainEx(OMOBJECT*, int32_t player, int32_t count, int32_t,
                        CapsuleShowerCallback callback) {
    if (count < 1)
        return;
    if (callback)
        callback();
    tqCoinChange(player, count, 0, 1);
}

void tqFxCoinDropRain(OMOBJECT* object, int32_t player, int32_t count, int32_t high) {
    tqFxCoinDropRainEx(object, player, count, high, nullptr);
}
int32_t tqFxBurstSpawn(OMOBJECT*, const Vec3*, const Vec3*, int32_t, float, float, float,
                       const uint8_t*) {
    return -1;
}
int32_t tqFxParticleModeSet(OMOBJECT*, int32_t, int32_t, int32_t) {
    return 0;
}
void tqFxDriftRing(OMOBJECT*, const Vec3*) {}
void tqFxDriftRing3(OMOBJECT*, const Vec3*) {}
int32_t tqFxCoinDropAdd(OMOBJECT*, const Vec3*, const Vec3*, float, float, int32_t, int32_t) {
    return -1;
}
int32_t tqFxCoinDropFloorSet(OMOBJECT*, int32_t, float) {
    return 1;
}
void tqFxCoinDropTargetSet(OMOBJECT*, OMOBJECT*) {}
int32_t tqFxCoinFlyTo(OMOBJECT*, const Vec3*, const Vec3*, int32_t, int32_t) {
    return 0;
}
int32_t tqFxStarFlyTo(OMOBJECT*, const Vec3*, const Vec3*, int32_t, int32_t) {
    return 0;
}
void tqFadeModelCreate(int16_t) {}
void tqFadeModelAlphaSet(float) {}
void tqFadeModelKill(int16_t) {}
}
