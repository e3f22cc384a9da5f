// Board effect objects: clouds of textured particles drawn by an engine hook model and
// moved by the owner's per-frame hook.
#pragma once

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYANM;
struct KY3DMODEL;

struct tqEffParticle {
    int16_t age;
    int16_t live;
    int16_t reserved;
    int16_t camera; // cameras that draw it
    Vec3 a;         // owner's: velocity
    Vec3 b;         // owner's
    float v1, v2, v3;
    float size;     // 0: not drawn
    float rot[3];   // degrees
    Vec3 pos;
    uint8_t color[4];
    int16_t bank;
    int16_t frame;
    float speed;
    float frameTime;
    uint8_t visible;
    uint8_t ended;
};
static_assert(sizeof(tqEffParticle) == 92 && __builtin_offsetof(tqEffParticle, color) == 72);

struct tqEffWork;
typedef void (*tqEffHook)(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);

struct tqEffWork {
    int16_t user0;
    int16_t user1;
    uint8_t user[36];
    uint8_t blend;
    uint8_t attr;
    int16_t sort;
    int16_t model;
    int16_t count;
    int32_t frame;
    int32_t stamp; // engine frame of the last hook call, -1 before the first
    int32_t limit;
    int32_t colorIn[4];
    int32_t alphaIn[4];
    GXColor reg1, reg2;
    uint32_t listSize;
    KYANM* anim;
    float (*uv)[4][2]; // per pattern
    tqEffParticle* particles;
    Vec3* pos;          // 4 corners a particle
    float (*st)[2];     // 4 a particle
    uint8_t (*sorted)[4];
    void* list;
    tqEffHook hook;
};

extern "C" {
void tqEffInit(void);
void tqEffExit(void);
// -1 when nothing can be made (no animation, a count outside 1..16383, no model).
int16_t tqEffCreate(KYANM* anim, int16_t count);
void tqEffKill(int16_t id);
// The record of an effect object, or null.
tqEffWork* tqEffWorkGet(int16_t id);
void tqEffHookSet(int16_t id, tqEffHook hook);

// The screen dim: one black layer over the screen fading to an alpha and back.
void tqScreenDimStart(int16_t frames, int32_t alpha);
void tqScreenDimEnd(int16_t frames);
int32_t tqScreenDimHeld(void);
int32_t tqScreenDimNone(void);
}
