// Particle models: a hook-function model that draws N camera-facing textured quads, one
// per particle, from the particle array its work holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KYANM;
struct KY3DMODEL;

enum : uint16_t {
    KY3D_PARTICLE_HEIGHT = 0x4, // the quad is size wide and height high
};

enum : uint8_t {
    KY3D_PARTICLE_BLEND_ALPHA = 0,
    KY3D_PARTICLE_BLEND_ADD = 1,
    KY3D_PARTICLE_BLEND_SUB = 2,
};

enum : uint8_t {
    KY3D_PARTICLE_TIME_STOP = 0x02,
    KY3D_PARTICLE_FLIPBOOK = 0x08,
};

enum { KY3D_PARTICLE_MAX = 16383 }; // indices 4i + j stay 16-bit

// One particle. Consecutive color fields are the vertex colour array (stride 72).
struct Ky3DParticle {
    int16_t time;
    int16_t emitterNo;
    uint16_t attr;
    uint16_t camBit;
    Vec3 vel;
    Vec3 accel;
    float damping;
    float colorSet; // a whole number
    float baseSize;
    float size; // 0: free, not drawn
    float height;
    float rot; // radians, about the view axis
    Vec3 pos;
    uint8_t color[4];
};
static_assert(sizeof(Ky3DParticle) == 72 && offsetof(Ky3DParticle, vel) == 8 &&
              offsetof(Ky3DParticle, size) == 44 && offsetof(Ky3DParticle, pos) == 56 &&
              offsetof(Ky3DParticle, color) == 68);

struct Ky3DParticleWork;
typedef void (*Ky3DParticleHook)(KY3DMODEL* model, Ky3DParticleWork* work, Mtx34 mtx);

// A particle model's hookData.
struct Ky3DParticleWork {
    int16_t emitterNo;
    int16_t userNo;
    uint32_t user[7];
    void* userData;
    int16_t animBank;
    int16_t animFrame;
    float animSpeed;
    float animTime;
    uint8_t blendMode;
    uint8_t flags;
    int16_t particleNum;
    int32_t time;
    int32_t lastFrame; // -1 before the first camera draw
    int32_t timeMax;   // 0: no limit
    int32_t dlSize;
    KYANM* anim;
    Ky3DParticle* particle;
    Vec3* corner; // 4 per particle
    void* dl;
    Ky3DParticleHook hook;
};
static_assert(sizeof(Ky3DParticleWork) == 112 && offsetof(Ky3DParticleWork, userData) == 32 &&
              offsetof(Ky3DParticleWork, animBank) == 40 &&
              offsetof(Ky3DParticleWork, blendMode) == 52 &&
              offsetof(Ky3DParticleWork, time) == 56 && offsetof(Ky3DParticleWork, anim) == 72 &&
              offsetof(Ky3DParticleWork, hook) == 104);

extern "C" {
// -1 with nothing made for a count outside 1..16383, a full model table or heap.
int16_t Ky3DParticleCreate(KYANM* anim, int16_t count);
void Ky3DParticleDraw(KY3DMODEL* model, Mtx34 mtx);
void Ky3DParticleValueSet(int16_t id, float size);
void Ky3DParticleRotSet(int16_t id, float rad);
void Ky3DParticleColorSet(int16_t id, uint8_t r, uint8_t g, uint8_t b);
void Ky3DParticleAlphaSet(int16_t id, float a);
void Ky3DParticleAttrSet(int16_t id, uint8_t mode);
void Ky3DParticleHookSet(int16_t id, Ky3DParticleHook hook);
void Ky3DParticleFlagSet(int16_t id, uint8_t bits);
void Ky3DParticleFlagReset(int16_t id, uint8_t bits);
void Ky3DParticleTimeSet(int16_t id, int16_t value);
void Ky3DParticleAnimSet(int16_t id, int16_t bank);
// The game's other name of Ky3DParticleAnimSet.
void Ky3DParticleAnimBankSet(int16_t id, int16_t bank);

// The sprite animation a particle model's work holds (released with the model).
KYANM* Ky3DParticleAnimGet(void* work);
}

// The work of a live particle model, or null with "Error: <op>: model <id> out of range".
Ky3DParticleWork* Ky3DParticleWorkGet(const char* op, int32_t id);
