// Particle emitters: game processes that spawn particles into a particle model, whose
// per-frame callback then moves, shrinks, recolours and retires them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KYANM;
struct KY3DMODEL;
struct Ky3DParticleWork;

enum { KY3D_EMITTER_MAX = 64 };

enum : uint16_t {
    KY3D_EMITTER_STOP = 0x1,
    KY3D_EMITTER_SPEED_10 = 0x2,
    KY3D_EMITTER_SPEED_30 = 0x4,
    KY3D_EMITTER_SPEED_RAND = 0x8,
    KY3D_EMITTER_SIZE_10 = 0x10,
    KY3D_EMITTER_SIZE_30 = 0x20,
    KY3D_EMITTER_FLICKER = 0x40,
    KY3D_EMITTER_FREEZE = 0x80,
    KY3D_EMITTER_EVEN = 0x100,
    KY3D_EMITTER_ATTRACT = 0x200,
    KY3D_EMITTER_RATE_10 = 0x400,
    KY3D_EMITTER_RATE_30 = 0x800,
    KY3D_EMITTER_COLOR_FIXED = 0x1000,
};

// The caller's parameters, kept by pointer.
struct Ky3DEmitterParam {
    int16_t life; // frames
    float rate;   // particles a frame
    float radius;
    float spread; // cone half-angle, degrees
    Vec3 gravity;
    float speed;
    float damping;
    float size;
    float sizeRate;
    int16_t colorNum; // 1..4
    uint8_t startColor[4][4];
    uint8_t endColor[4][4];
};
static_assert(sizeof(Ky3DEmitterParam) == 80 && offsetof(Ky3DEmitterParam, rate) == 4 &&
              offsetof(Ky3DEmitterParam, gravity) == 16 &&
              offsetof(Ky3DEmitterParam, colorNum) == 44 &&
              offsetof(Ky3DEmitterParam, startColor) == 46 &&
              offsetof(Ky3DEmitterParam, endColor) == 62);

struct Ky3DEmitter {
    int16_t modelId;
    uint16_t attr;
    int16_t timer; // frames until it stops itself; 0 none
    int16_t emitterNo;
    int16_t colorSet;
    Vec3 pos;
    Vec3 dir;
    Vec3 attractPos;
    float attractPower;
    float spawnAcc;
    int32_t updateCount;
    const Ky3DEmitterParam* param;
};
static_assert(sizeof(Ky3DEmitter) == 72 && offsetof(Ky3DEmitter, pos) == 12 &&
              offsetof(Ky3DEmitter, attractPower) == 48 &&
              offsetof(Ky3DEmitter, updateCount) == 56 && offsetof(Ky3DEmitter, param) == 64);

extern "C" {
// Forgets every emitter without killing it (start-up).
void Ky3DEmitterInit(void);
// -1 with nothing made when all 64 are in use or no model or process can be made.
int16_t Ky3DEmitterCreate(KYANM* anim, int16_t count, const Ky3DEmitterParam* param);
int16_t Ky3DEmitterLink(int16_t emitter, const Ky3DEmitterParam* param);
void Ky3DEmitterKill(int16_t emitter);
void Ky3DEmitterAllKill(void);
Ky3DEmitter* Ky3DEmitterGet(int16_t emitter);
void Ky3DEmitterPosSet(int16_t emitter, float x, float y, float z);
void Ky3DEmitterDirSet(int16_t emitter, float x, float y, float z);
void Ky3DEmitterRotSet(int16_t emitter, float x, float y, float z);
void Ky3DEmitterAttrSet(int16_t emitter, uint16_t bits);
void Ky3DEmitterAttrReset(int16_t emitter, uint16_t bits);
int16_t Ky3DEmitterModelGet(int16_t emitter);
void Ky3DEmitterTimeSet(int16_t emitter, int16_t frames);
void Ky3DEmitterAttractSet(int16_t emitter, float x, float y, float z, float power);
void Ky3DEmitterColorSet(int16_t emitter, int16_t set);
void Ky3DEmitterLayerSet(int16_t emitter, uint16_t layer);
void Ky3DEmitterUpdate(KY3DMODEL* model, Ky3DParticleWork* work, Mtx34 mtx);
void Ky3DEmitterProc(void);

// The board's names of the same operations.
int16_t Ky3DEffCreate(KYANM* anim, int16_t count, const Ky3DEmitterParam* param);
void Ky3DEffPosSet(int16_t emitter, float x, float y, float z);
void Ky3DEffVecSet(int16_t emitter, float x, float y, float z);
void Ky3DEffRotSet(int16_t emitter, float x, float y, float z);
void Ky3DEffAttrSet(int16_t emitter, uint16_t bits);
void Ky3DEffAttrReset(int16_t emitter, uint16_t bits);
int16_t Ky3DEffModelGet(int16_t emitter);
}
