// The capsule effect families, the particle model they draw with, the space burst, the
// player reactions, the status panel pair moves and the fade model, as the capsule use and
// the effect processes call them. Every family object is a board object whose record the
// family owns; a null object is accepted (and answers nothing) everywhere.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/board/capsules/capsule_use.h"

#include <cstddef>
#include <cstdint>

struct OMOBJECT;
struct KYANM;
struct KY3DMODEL;

// Blend modes of a particle model.
enum : uint8_t { TQ_FX_BLEND_ALPHA = 0, TQ_FX_BLEND_ADD = 1, TQ_FX_BLEND_DARK = 2 };

// Flags of a particle model.
enum : uint8_t {
    TQ_FX_NO_ZUPDATE = 0x01,
    TQ_FX_WHOLE_TEX = 0x02,
    TQ_FX_NO_VIEW = 0x04,
    TQ_FX_ROT3 = 0x08,
    TQ_FX_WH = 0x10,
    TQ_FX_TEX_WRITTEN = 0x20,
    TQ_FX_NO_CULL = 0x40,
};
// Second flags: the frame counter holds.
enum : uint8_t { TQ_FX_HOLD = 0x02 };

struct FxParticle {
    int16_t w0; // family words
    int16_t w1;
    int32_t w2;
    float vel[3];
    float base;
    int32_t w3;
    float spin;
    float f[6];
    float age;
    float ageStep;
    float size; // 0 free; live while above 0
    float width;
    float height;
    float rot[3]; // degrees
    float pos[3];
    uint8_t color[4];
    int16_t cell;
    uint8_t pad[2];
};
static_assert(sizeof(FxParticle) == 108 && offsetof(FxParticle, color) == 100);

struct FxSystem;
typedef void (*FxDrawCallback)(KY3DMODEL* model, FxSystem* system, Mtx34 camera);

struct FxSystem {
    uint8_t blend;
    uint8_t flags2;
    uint8_t flags;
    uint8_t spare;
    int16_t count;
    int32_t frame;
    int32_t lastDrawn;
    int32_t limit;
    int32_t listSize;
    KYANM* anim;
    FxParticle* particles;
    float (*verts)[4][3];
    float (*tex)[4][2];
    void* list;
    FxDrawCallback callback;
    float (*cells)[8];
    int32_t zero;
    int32_t cellCount;
    KY3DMODEL* chain;
};
static_assert(sizeof(FxSystem) == 8 + 16 + 7 * sizeof(void*) + 8 + sizeof(void*));

// The most particles one particle model holds (its display list fits the 64 KiB scratch).
enum { TQ_FX_MODEL_MAX = 2730 };

extern "C" {
// Particle model: a hook model drawing count particles of the animation; -1 refused.
int32_t tqFxModelCreate(KYANM* anim, int32_t count);
void tqFxModelDraw(KY3DMODEL* model, Mtx34 camera);
// The system of a particle model, or null.
FxSystem* tqFxModelSystemGet(int32_t model);

// The space burst process (its record a CapsuleSpaceBurst) and its destructor.
void tqCapsuleSpaceBurstProc(void);
void tqCapsuleSpaceBurstKill(void);

// Operations of every single-system family (drift, fade, sway, burst).
void tqFxAnimSet(OMOBJECT* object, uint32_t dataNum);
void tqFxAnimSet2(OMOBJECT* object, uint32_t dataNum);
void tqFxBlendSet(OMOBJECT* object, uint8_t mode);
void tqFxBlendSet2(OMOBJECT* object, uint8_t mode);
void tqFxFlags2Set(OMOBJECT* object, uint8_t value);
int32_t tqFxCountGet(OMOBJECT* object);

// Drift family. Colours are four bytes R, G, B, A.
OMOBJECT* tqFxDriftCreate(void);
OMOBJECT* tqFxDriftCreate2(void);
void tqFxDriftObj(OMOBJECT* object);
void tqFxDriftRelease(OMOBJECT* object);
int32_t tqFxDriftCountGet(OMOBJECT* object);
int32_t tqFxDriftSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity, float size,
                       float spin, float ageStep, const uint8_t* colour);
// The first particle's index x 65536 plus the second's (-1 for each without room; -1 when
// neither found room).
int32_t tqFxDriftSpawnPair(OMOBJECT* object, const Vec3* centre, const Vec3* direction,
                           float size, float spin, float distance, float ageStep,
                           const uint8_t* colour);
int32_t tqFxDriftSpray(OMOBJECT* object, const Vec3* position, float a, float b, float angle);
void tqFxDriftRing(OMOBJECT* object, const Vec3* centre);
void tqFxDriftRing2(OMOBJECT* object, const Vec3* centre);
void tqFxDriftRing3(OMOBJECT* object, const Vec3* centre);
// n drift particles from the centre outward on a horizontal circle, turned by the
// rotation's angles (degrees); the first particle's index, -1 when none found room.
int32_t tqFxDriftBurst(OMOBJECT* object, const Vec3* centre, const Vec3* rotation, int32_t n);

// Fade family.
OMOBJECT* tqFxFadeCreate(void);
void tqFxFadeRelease(OMOBJECT* object);
int32_t tqFxFadeCountGet(OMOBJECT* object);
int32_t tqFxFadeSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity, float size,
                      float spin, int32_t frames, const uint8_t* colour);

// Sway family.
OMOBJECT* tqFxSwayCreate(void);
void tqFxSwayRelease(OMOBJECT* object);
int32_t tqFxSwayCountGet(OMOBJECT* object);
int32_t tqFxSwaySpawn(OMOBJECT* object, const Vec3* position, int32_t frames);

// Burst family (its live count is tqFxCountGet).
OMOBJECT* tqFxBurstCreate(void);
OMOBJECT* tqFxBurstCreate2(void);
void tqFxBurstRelease(OMOBJECT* object);
int32_t tqFxBurstSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity,
                       int32_t frames, float size, float spin, float gravity,
                       const uint8_t* colour);
// colour null: a random grey with a random alpha.
int32_t tqFxBurstSpawnRand(OMOBJECT* object, const Vec3* centre, int32_t frames, float size,
                           float spreadX, float spreadY, float spreadZ, int32_t type,
                           const uint8_t* colour);
int32_t tqFxBurstSpawnTint(OMOBJECT* object, const Vec3* centre, int32_t frames, float size,
                           float spreadX, float spreadY, float spreadZ, int32_t type);
// 1, or 0 for an index outside the particles.
int32_t tqFxParticleModeSet(OMOBJECT* object, int32_t index, int32_t type, int32_t parameter);
void tqFxBurstStar(OMOBJECT* object, const Vec3* position, const Vec3* rotation);

// Pulse family: three systems. scales: start scale, end scale, base size. colour: R in the
// low byte, then G, B, A.
OMOBJECT* tqFxPulseCreate(void);
OMOBJECT* tqFxPulseCreate2(void);
void tqFxPulseRelease(OMOBJECT* object);
int32_t tqFxPulseCountGet(OMOBJECT* object);
int32_t tqFxPulseSpawn(OMOBJECT* object, const Vec3* position, const Vec3* rotation,
                       const Vec3* scales, int32_t growFrames, int32_t fadeFrames,
                       int32_t system, uint32_t colour);
int32_t tqFxPulseSpawnAt(OMOBJECT* object, const Vec3* position, const Vec3* rotation,
                         const Vec3* scales);
void tqFxPulseAnimSet(OMOBJECT* object, int32_t system, uint32_t dataNum);

// Trail family: 32 trails of 6 particles.
OMOBJECT* tqFxTrailCreate(void);
void tqFxTrailRelease(OMOBJECT* object);
int32_t tqFxTrailCountGet(OMOBJECT* object);
int32_t tqFxTrailAdd(OMOBJECT* object, const Vec3* start, int32_t stepLimit, int32_t interval);
void tqFxTrailFollowSet(OMOBJECT* object, int32_t model, int32_t trail, const Vec3* offset);

// Rays (family G).
OMOBJECT* tqFxRayCreate(float base, float spread);
int32_t tqFxRayAdd(OMOBJECT* object, const Vec3* pos, const Vec3* rotFrom, const Vec3* rotTo,
                   float maxScale, int32_t duration);
void tqFxRayAlphaSet(OMOBJECT* object, float scale);
void tqFxRayPlace(OMOBJECT* object, const Vec3* pos, const Vec3* rot, Mtx34 matrix);
void tqFxRayObj(OMOBJECT* object);
void tqFxRayDraw(KY3DMODEL* model, Mtx34 camera);
void tqFxRayRelease(OMOBJECT* object);

// Orbit sparkles (family H).
OMOBJECT* tqFxOrbitCreate(void);
int32_t tqFxOrbitSpawn(OMOBJECT* object, const Vec3* centre, const Vec3* anglesFrom,
                       const Vec3* anglesTo, float radius, float size, int32_t duration);
void tqFxOrbitPlace(OMOBJECT* object, const Vec3* pos, const Vec3* rot, Mtx34 matrix);
void tqFxOrbitObj(OMOBJECT* object);
void tqFxOrbitRelease(OMOBJECT* object);

// Coin drops (family I). Types: 0 fade out, 1 16 sparks, 2 32 sparks, 3 16 upward sparks,
// 4 coin burst; other types end without anything.
OMOBJECT* tqFxCoinDropCreate(void);
int32_t tqFxCoinDropAdd(OMOBJECT* object, const Vec3* pos, const Vec3* vel, float scale,
                        float gravity, int32_t duration, int32_t type);
int32_t tqFxCoinDropFloorSet(OMOBJECT* object, int32_t index, float height);
void tqFxCoinDropTargetSet(OMOBJECT* object, OMOBJECT* target);
int32_t tqFxCoinDropCountGet(OMOBJECT* object);
int32_t tqFxCoinDropFountain(OMOBJECT* object, const Vec3* point, int32_t count);
// Coins fall onto a player; the callback runs once they have landed, then the player is
// credited (waits: run it in a process).
void tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                        CapsuleShowerCallback callback);
void tqFxCoinDropRain(OMOBJECT* object, int32_t player, int32_t count, int32_t high);
void tqFxCoinDropObj(OMOBJECT* object);
void tqFxCoinDropRelease(OMOBJECT* object);

// Coin flights (family J): credited on arrival. To and Screen answer the amount, 0 when full.
OMOBJECT* tqFxCoinFlyCreate(void);
int32_t tqFxCoinFlyAdd(OMOBJECT* object, const Vec3* from, const Vec3* to, float scale, float arc,
                       int32_t duration, int32_t player, int32_t amount, int32_t screen);
int32_t tqFxCoinFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount);
int32_t tqFxCoinFlyScreen(OMOBJECT* object, int32_t leftward, int32_t player, int32_t amount);
int32_t tqFxCoinFlyCountGet(OMOBJECT* object);
void tqFxCoinFlyObj(OMOBJECT* object);
void tqFxCoinFlyRelease(OMOBJECT* object);

// Star flights (family K).
OMOBJECT* tqFxStarFlyCreate(void);
int32_t tqFxStarFlyAdd(OMOBJECT* object, const Vec3* from, const Vec3* to, float scale, float arc,
                       int32_t duration, int32_t player, int32_t amount, int32_t screen);
int32_t tqFxStarFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount);
int32_t tqFxStarFlyScreen(OMOBJECT* object, int32_t leftward, int32_t player, int32_t amount);
int32_t tqFxStarFlyCountGet(OMOBJECT* object);
void tqFxStarFlyObj(OMOBJECT* object);
void tqFxStarFlyRelease(OMOBJECT* object);

// Capsule tosses (family L).
OMOBJECT* tqFxTossCreate(void);
int32_t tqFxTossAdd(OMOBJECT* object, const Vec3* pos, const Vec3* vel, float scale,
                    int32_t duration, int32_t kind);
void tqFxTossScatter(OMOBJECT* object, int32_t player, int32_t count, float radius);
int32_t tqFxTossCountGet(OMOBJECT* object);
void tqFxTossObj(OMOBJECT* object);
void tqFxTossRelease(OMOBJECT* object);

// Palette entry abs(n) mod 7 as R, G, B, A.
void tqFxPaletteColor(uint8_t* out, int32_t n);
// out[i] = int((to[i] - from[i]) t + from[i]); returns the last byte.
int32_t tqColorLerp(float t, const uint8_t* from, const uint8_t* to, uint8_t* out);
// current toward target by t of their difference, the shorter way; in [0, 360).
float tqCapsuleAngleLerp(float t, float current, float target);
// The quadratic Bezier point of p0, p1, p2 at t; returns its z.
float tqBezier2V(float t, const float* p0, const float* p1, const float* p2, float* out);

// Player reactions: one object a player.
void tqPlayerReactClear(void);
void tqPlayerReactClear2(void);
void tqPlayerReactJump(int32_t player, int32_t airMotionOn, int32_t landMotionOn);
void tqPlayerReactHop(int32_t player, int32_t landMotionOn);
void tqPlayerReactKnock(int32_t player, int32_t waitFrames);
void tqPlayerReactGroundSet(int32_t player, float y);
void tqPlayerReactVelSet(int32_t player, float gravity, const Vec3* velocity);
// 1 when the player has no reaction or it is not in the air.
int32_t tqPlayerReactDone(int32_t player);
void tqPlayerReactSlotClear(int32_t player);

// Two players' status panels into or out of the face-to-face layout (wait: until both stop).
void tqStatusPairIn(int32_t a, int32_t b, int32_t wait);
void tqStatusPairOut(int32_t a, int32_t b, int32_t wait);
void tqStatusPairInDef(int32_t a, int32_t b, int32_t wait);
void tqStatusPairOutDef(int32_t a, int32_t b, int32_t wait);

// The fade model: one board model blended against a copy of the screen by an alpha 0..255.
void tqFadeModelCreate(int32_t model);
void tqFadeModelAlphaSet(float alpha);
void tqFadeModelKill(int32_t model);
void tqFadeModelObjFunc(OMOBJECT* object);
}
