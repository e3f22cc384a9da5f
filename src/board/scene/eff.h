// Board effect objects: clouds of textured particles drawn by an engine hook model in one
// indexed draw and moved by the owner's per-frame hook, or by a built-in emitter; the
// screen dim and the scatter of falling pieces beside them.
#pragma once

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYANM;
struct KY3DMODEL;

enum {
    TQ_EFF_SORT_MAX = 2048,   // what the shared sort scratch holds
    TQ_EFF_PARTICLE_MAX = 16383, // vertex indices 4i + j stay 16-bit
};

// Attribute bits.
enum : uint8_t {
    TQ_EFF_LOOP = 0x01,
    TQ_EFF_FROZEN = 0x02,
    TQ_EFF_ANIM = 0x08,
    TQ_EFF_ROT3 = 0x10,
};

enum : uint8_t {
    TQ_EFF_BLEND_ALPHA = 0,
    TQ_EFF_BLEND_ADD = 1,
    TQ_EFF_BLEND_DARK = 2,
};

// Emitter flags.
enum : uint16_t {
    TQ_EMIT_STOP = 0x1,
    TQ_EMIT_SPEED10 = 0x2,
    TQ_EMIT_SPEED30 = 0x4,
    TQ_EMIT_SPEED_UNIFORM = 0x8,
    TQ_EMIT_SIZE10 = 0x10,
    TQ_EMIT_SIZE30 = 0x20,
    TQ_EMIT_FLICKER = 0x40,
    TQ_EMIT_FROZEN = 0x80,
    TQ_EMIT_RING = 0x100,
    TQ_EMIT_ATTRACT = 0x200,
    TQ_EMIT_RATE10 = 0x400,
    TQ_EMIT_RATE30 = 0x800,
    TQ_EMIT_FIXED_BANK = 0x1000,
};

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

struct tqEffParam {
    int16_t maxAge;
    float rate;
    float radius;
    float spread;
    Vec3 gravity;
    float speed;
    float drag;
    float size;
    float growth;
    int16_t bankNum;
    uint8_t start[4][4];
    uint8_t end[4][4];
};

// The record of an emitter object.
struct tqEffCopyWork {
    tqEffWork eff;
    int16_t model;
    uint16_t flags;
    int16_t frames;
    int16_t fixedBank;
    Vec3 dir;
    Vec3 attractor;
    float attraction;
    float accum;
    int32_t counter;
    const tqEffParam* param;
};

extern "C" {
void tqEffInit(void);
void tqEffExit(void);
// -1 when nothing can be made (no animation, a count outside 1..16383, no model).
// Sorting holds at most TQ_EFF_SORT_MAX particles; tqEffSortOn leaves larger ones unsorted.
int16_t tqEffCreate(KYANM* anim, int16_t count);
int16_t tqEffCopy(KYANM* anim, int16_t count, const tqEffParam* param);
void tqEffKill(int16_t id);
void tqEffKillNow(int16_t id);
// The record of an effect object, or null.
tqEffWork* tqEffWorkGet(int16_t id);
void tqEffHookSet(int16_t id, tqEffHook hook);
void tqEffAttrSet(int16_t id, uint8_t bits);
void tqEffAttrReset(int16_t id, uint8_t bits);
void tqEffBlendSet(int16_t id, uint8_t blend);
void tqEffPosSet(int16_t id, float x, float y, float z);
void tqEffSortOn(int16_t id);
tqEffParticle* tqEffParticleGet(tqEffWork* work);
int32_t tqEffAnimBankLen(KYANM* anim, int32_t bank);
void tqEffDirSet(int16_t id, float x, float y, float z);
void tqEffRotSet(int16_t id, float x, float y, float z);
void tqEffFlagSet(int16_t id, uint16_t bits);
void tqEffFlagReset(int16_t id, uint16_t bits);
// The effect draw, the engine hook of every effect object.
void tqEffDraw(KY3DMODEL* model, Mtx34 mtx);
// The built-in emitter, the hook of tqEffCopy objects.
void tqEffEmitHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);

// The screen dim: one black layer over the screen fading to an alpha and back.
void tqScreenDimStart(int16_t frames, int32_t alpha);
void tqScreenDimEnd(int16_t frames);
int32_t tqScreenDimHeld(void);
int32_t tqScreenDimNone(void);
void tqScreenDimCameraSet(uint16_t mask);

// The scatter of falling pieces around a centre.
void tqGridBurstCreate(float x, float y, float z, int16_t count, float radius);
void tqGridBurstEnd(void);
void tqGridBurstKill(void);
}

// The screen dim's fields (its object's data; its hook model's user pointer).
enum : uint8_t { TQ_DIM_KILL = 0x01, TQ_DIM_HELD = 0x02 };
struct tqScreenDim {
    uint8_t flags;
    uint8_t target;
    int16_t left;   // frames
    GXColor color;  // black, its alpha animated
    float step;     // alpha per frame
    int16_t model;  // hook model
};

// One falling piece of the scatter.
struct tqGridPiece {
    int16_t life; // -1 free
    uint8_t alpha;
    uint8_t tint;
    Vec3 pos;
    Vec3 rot;
    Vec3 vel;
    Vec3 spin;
};

// The piece scatter's fields (its object's data; its hook model's user pointer).
enum : uint8_t { TQ_GRID_KILL = 0x01, TQ_GRID_ENDING = 0x02 };
struct tqGridBurst {
    uint8_t flags;
    uint8_t level;
    uint8_t timer;
    uint8_t period;
    int16_t count;
    int16_t hook;  // hook model
    int16_t piece; // board model of the piece
    Vec3 centre;
    float radius;
    tqGridPiece* pieces;
};

// The dim and the scatter in force, or null (their draws and tests).
tqScreenDim* tqScreenDimGet(void);
tqGridBurst* tqGridBurstGet(void);
// The engine factor of a piece's tint 0..5.
const Vec3* tqGridTintGet(int32_t tint);
// The draw order of a sorted effect object under a view: (key << 32 | index) ascending,
// the farthest first; the shared scratch holds it until the next call.
const int64_t* tq_eff_depth_order(const tqEffWork* work, const Mtx34 mtx);
// Forgets the dim and the scatter of a board that is gone.
void tq_eff_layers_forget(void);
