// Stand-in for the capsule effect families, the particle model, the space burst, the player
// reactions, the panel pair moves and the fade model until they are built: no family object
// is made (creators answer null, counts 0, spawners -1), the burst ends at once, reactions
// are done at once, and a coin rain credits its coins at once after its callback.
#include "src/board/capsule_fx.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/coins.h"

extern "C" {
int32_t tqFxModelCreate(KYANM*, int32_t) {
    return -1;
}
void tqFxModelDraw(KY3DMODEL*, Mtx34) {}
FxSystem* tqFxModelSystemGet(int32_t) {
    return nullptr;
}

void tqCapsuleSpaceBurstProc(void) {
    KyPrcEnd();
}

void tqCapsuleSpaceBurstKill(void) {
    KYPROCESS* self = KyPrcSelf();
    KyMemDirectFree(self->user);
    self->user = nullptr;
}

void tqFxAnimSet(OMOBJECT*, uint32_t) {}
void tqFxAnimSet2(OMOBJECT*, uint32_t) {}
void tqFxBlendSet(OMOBJECT*, uint8_t) {}
void tqFxBlendSet2(OMOBJECT*, uint8_t) {}
void tqFxFlags2Set(OMOBJECT*, uint8_t) {}
int32_t tqFxCountGet(OMOBJECT*) {
    return 0;
}

OMOBJECT* tqFxDriftCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxDriftCreate2(void) {
    return nullptr;
}
void tqFxDriftObj(OMOBJECT*) {}
void tqFxDriftRelease(OMOBJECT*) {}
int32_t tqFxDriftCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxDriftSpawn(OMOBJECT*, const Vec3*, const Vec3*, float, float, float,
                       const uint8_t*) {
    return -1;
}
int32_t tqFxDriftSpawnPair(OMOBJECT*, const Vec3*, const Vec3*, float, float, float, float,
                           const uint8_t*) {
    return -1;
}
int32_t tqFxDriftSpray(OMOBJECT*, const Vec3*, float, float, float) {
    return -1;
}
void tqFxDriftRing(OMOBJECT*, const Vec3*) {}
void tqFxDriftRing2(OMOBJECT*, const Vec3*) {}
void tqFxDriftRing3(OMOBJECT*, const Vec3*) {}
int32_t tqFxDriftBurst(OMOBJECT*, const Vec3*, const Vec3*, int32_t) {
    return -1;
}

OMOBJECT* tqFxFadeCreate(void) {
    return nullptr;
}
void tqFxFadeRelease(OMOBJECT*) {}
int32_t tqFxFadeCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxFadeSpawn(OMOBJECT*, const Vec3*, const Vec3*, float, float, int32_t,
                      const uint8_t*) {
    return -1;
}

OMOBJECT* tqFxSwayCreate(void) {
    return nullptr;
}
void tqFxSwayRelease(OMOBJECT*) {}
int32_t tqFxSwayCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxSwaySpawn(OMOBJECT*, const Vec3*, int32_t) {
    return -1;
}

OMOBJECT* tqFxBurstCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxBurstCreate2(void) {
    return nullptr;
}
void tqFxBurstRelease(OMOBJECT*) {}
int32_t tqFxBurstSpawn(OMOBJECT*, const Vec3*, const Vec3*, int32_t, float, float, float,
                       const uint8_t*) {
    return -1;
}
int32_t tqFxBurstSpawnRand(OMOBJECT*, const Vec3*, int32_t, float, float, float, float, int32_t,
                           const uint8_t*) {
    return -1;
}
int32_t tqFxBurstSpawnTint(OMOBJECT*, const Vec3*, int32_t, float, float, float, float,
                           int32_t) {
    return -1;
}
int32_t tqFxParticleModeSet(OMOBJECT*, int32_t, int32_t, int32_t) {
    return 0;
}
void tqFxBurstStar(OMOBJECT*, const Vec3*, const Vec3*) {}

OMOBJECT* tqFxPulseCreate(void) {
    return nullptr;
}
OMOBJECT* tqFxPulseCreate2(void) {
    return nullptr;
}
void tqFxPulseRelease(OMOBJECT*) {}
int32_t tqFxPulseCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxPulseSpawn(OMOBJECT*, const Vec3*, const Vec3*, const Vec3*, int32_t, int32_t,
                       int32_t, uint32_t) {
    return -1;
}
int32_t tqFxPulseSpawnAt(OMOBJECT*, const Vec3*, const Vec3*, const Vec3*) {
    return -1;
}
void tqFxPulseAnimSet(OMOBJECT*, int32_t, uint32_t) {}

OMOBJECT* tqFxTrailCreate(void) {
    return nullptr;
}
void tqFxTrailRelease(OMOBJECT*) {}
int32_t tqFxTrailCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxTrailAdd(OMOBJECT*, const Vec3*, int32_t, int32_t) {
    return -1;
}
void tqFxTrailFollowSet(OMOBJECT*, int32_t, int32_t, const Vec3*) {}

OMOBJECT* tqFxRayCreate(float, float) {
    return nullptr;
}
int32_t tqFxRayAdd(OMOBJECT*, const Vec3*, const Vec3*, const Vec3*, float, int32_t) {
    return -1;
}
void tqFxRayAlphaSet(OMOBJECT*, float) {}
void tqFxRayPlace(OMOBJECT*, const Vec3*, const Vec3*, Mtx34) {}
void tqFxRayObj(OMOBJECT*) {}
void tqFxRayDraw(KY3DMODEL*, Mtx34) {}
void tqFxRayRelease(OMOBJECT*) {}

OMOBJECT* tqFxOrbitCreate(void) {
    return nullptr;
}
int32_t tqFxOrbitSpawn(OMOBJECT*, const Vec3*, const Vec3*, const Vec3*, float, float, int32_t) {
    return -1;
}
void tqFxOrbitPlace(OMOBJECT*, const Vec3*, const Vec3*, Mtx34) {}
void tqFxOrbitObj(OMOBJECT*) {}
void tqFxOrbitRelease(OMOBJECT*) {}

OMOBJECT* tqFxCoinDropCreate(void) {
    return nullptr;
}
int32_t tqFxCoinDropAdd(OMOBJECT*, const Vec3*, const Vec3*, float, float, int32_t, int32_t) {
    return -1;
}
int32_t tqFxCoinDropFloorSet(OMOBJECT*, int32_t, float) {
    return 1;
}
void tqFxCoinDropTargetSet(OMOBJECT*, OMOBJECT*) {}
int32_t tqFxCoinDropCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxCoinDropFountain(OMOBJECT*, const Vec3*, int32_t) {
    return -1;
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
void tqFxCoinDropObj(OMOBJECT*) {}
void tqFxCoinDropRelease(OMOBJECT*) {}

OMOBJECT* tqFxCoinFlyCreate(void) {
    return nullptr;
}
int32_t tqFxCoinFlyAdd(OMOBJECT*, const Vec3*, const Vec3*, float, float, int32_t, int32_t,
                       int32_t, int32_t) {
    return -1;
}
int32_t tqFxCoinFlyTo(OMOBJECT*, const Vec3*, const Vec3*, int32_t, int32_t) {
    return 0;
}
int32_t tqFxCoinFlyScreen(OMOBJECT*, int32_t, int32_t, int32_t) {
    return 0;
}
int32_t tqFxCoinFlyCountGet(OMOBJECT*) {
    return 0;
}
void tqFxCoinFlyObj(OMOBJECT*) {}
void tqFxCoinFlyRelease(OMOBJECT*) {}

OMOBJECT* tqFxStarFlyCreate(void) {
    return nullptr;
}
int32_t tqFxStarFlyAdd(OMOBJECT*, const Vec3*, const Vec3*, float, float, int32_t, int32_t,
                       int32_t, int32_t) {
    return -1;
}
int32_t tqFxStarFlyTo(OMOBJECT*, const Vec3*, const Vec3*, int32_t, int32_t) {
    return 0;
}
int32_t tqFxStarFlyScreen(OMOBJECT*, int32_t, int32_t, int32_t) {
    return 0;
}
int32_t tqFxStarFlyCountGet(OMOBJECT*) {
    return 0;
}
void tqFxStarFlyObj(OMOBJECT*) {}
void tqFxStarFlyRelease(OMOBJECT*) {}

OMOBJECT* tqFxTossCreate(void) {
    return nullptr;
}
int32_t tqFxTossAdd(OMOBJECT*, const Vec3*, const Vec3*, float, int32_t, int32_t) {
    return -1;
}
void tqFxTossScatter(OMOBJECT*, int32_t, int32_t, float) {}
int32_t tqFxTossCountGet(OMOBJECT*) {
    return 0;
}
void tqFxTossObj(OMOBJECT*) {}
void tqFxTossRelease(OMOBJECT*) {}

void tqPlayerReactClear(void) {}
void tqPlayerReactClear2(void) {}
void tqPlayerReactJump(int32_t, int32_t, int32_t) {}
void tqPlayerReactHop(int32_t, int32_t) {}
void tqPlayerReactKnock(int32_t, int32_t) {}
void tqPlayerReactGroundSet(int32_t, float) {}
void tqPlayerReactVelSet(int32_t, float, const Vec3*) {}
int32_t tqPlayerReactDone(int32_t) {
    return 1;
}
void tqPlayerReactSlotClear(int32_t) {}

void tqStatusPairIn(int32_t, int32_t, int32_t) {}
void tqStatusPairOut(int32_t, int32_t, int32_t) {}
void tqStatusPairInDef(int32_t, int32_t, int32_t) {}
void tqStatusPairOutDef(int32_t, int32_t, int32_t) {}

void tqFadeModelCreate(int32_t) {}
void tqFadeModelAlphaSet(float) {}
void tqFadeModelKill(int32_t) {}
void tqFadeModelObjFunc(OMOBJECT*) {}
}
