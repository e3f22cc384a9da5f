// Texture animation and texture scroll: the tables, the game's operations on them, the
// layer's animation record, and what the draw path reads (the texture of an animated
// layer, the matrix of a scroll).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KYANM;
struct KY3DMODEL;
struct VXMAttribute;
struct VXMBitmap;

enum {
    KY3D_TEXANIM_MAX = 256,
    KY3D_TEXSCROLL_MAX = 16,
    KY3D_TEXANIM_DETACHED = 512, // the model of a record no layer uses any more
};

enum : uint16_t {
    KY3D_TEXANIM_STOP = 0x1,
    KY3D_TEXANIM_HOLD = 0x2,
    KY3D_TEXANIM_NODRAW = 0x4, // the layer keeps its own bitmap
    KY3D_TEXANIM_NOPAUSE = 0x20,
};

enum : uint16_t {
    KY3D_TEXSCROLL_MOVE = 0x1,
    KY3D_TEXSCROLL_ROTATE = 0x2,
    KY3D_TEXSCROLL_NOPAUSE = 0x8,
};

struct KY3DTEXANIM {
    uint16_t attr;
    int16_t bank;
    int16_t frame;
    int16_t model; // -1 free
    float time;
    float speed; // time units per retrace
    KYANM* anim; // one reference held
};
static_assert(sizeof(KY3DTEXANIM) == 24 && offsetof(KY3DTEXANIM, time) == 8 &&
              offsetof(KY3DTEXANIM, anim) == 16);

struct KY3DTEXSCROLL {
    uint16_t attr;
    int16_t model; // -1 free
    Vec3 pos;
    Vec3 speed;
    float rot; // degrees
    float rotSpeed;
    Mtx34 mtx;
};
static_assert(sizeof(KY3DTEXSCROLL) == 84 && offsetof(KY3DTEXSCROLL, speed) == 16 &&
              offsetof(KY3DTEXSCROLL, rot) == 28 && offsetof(KY3DTEXSCROLL, mtx) == 36);

enum : uint16_t {
    KY3D_ATTRANIM_TEXANIM = 0x1,
    KY3D_ATTRANIM_SCROLL = 0x2,
    KY3D_ATTRANIM_TRACK = 0x4,
    KY3D_ATTRANIM_BITMAP = 0x8,
};

// The per-layer animation record (Ky3DAttrAnim), kept in the layer's texAnim field.
struct VXMTexAnim {
    uint16_t flags;
    int16_t texAnimId;
    int16_t scrollId;
    Vec3 trans;
    Vec3 rot; // degrees
    Vec3 scale;
    float scaleU, scaleV, transU, transV;
    VXMBitmap* bitmap; // the track bitmap
};
typedef VXMTexAnim Ky3DAttrAnim;
static_assert(offsetof(VXMTexAnim, trans) == 8 && offsetof(VXMTexAnim, scaleU) == 44 &&
              offsetof(VXMTexAnim, bitmap) == 64 && sizeof(VXMTexAnim) == 72);

extern "C" {
extern KY3DTEXANIM Ky3DTexAnim[KY3D_TEXANIM_MAX];
extern KY3DTEXSCROLL Ky3DTexScroll[KY3D_TEXSCROLL_MAX];

// Texture animations over the layers whose bitmap has the name; -1 when none is made.
int16_t Ky3DTexAnimSet(void* data, int16_t model, const char* name);
int16_t Ky3DTexAnimShareSet(int16_t source, int16_t model, const char* name);
// Swaps the picture; answers the old one (its count one lower, not freed).
KYANM* Ky3DTexAnimDataSet(int16_t id, KYANM* anim);
void Ky3DTexAnimKill(int16_t id);
void Ky3DAnimAttrBitSet(int16_t id, uint16_t bits);
void Ky3DAnimAttrBitReset(int16_t id, uint16_t bits);
void Ky3DAnimSpeedSet(int16_t id, float speed);
void Ky3DAnimBankSet(int16_t id, int16_t bank);
// The board's name of Ky3DAnimBankSet.
void Ky3DAnimAttrSet(int16_t id, int16_t bank);
void Ky3DAnimFrameSet(int16_t id, int16_t frame);

int16_t Ky3DTexScrollCreate(int16_t model, const char* name);
void Ky3DTexScrollKill(int16_t id);
void Ky3DTexScrollAllKill(void);
void Ky3DTexScrollOffsetSet(int16_t id, float x, float y, float z);
void Ky3DTexScrollSpeedSet(int16_t id, float x, float y, float z);
void Ky3DTexScrollRotSet(int16_t id, float angle);
float Ky3DTexScrollRotSpeedSet(int16_t id, float speed);
void Ky3DTexScrollPauseSet(int16_t id, int32_t flag);
void Ky3DTexScrollInit(void);
void Ky3DTexScrollExec(void);

// Replaces the layer's bitmap by every image of the animation, one after the other.
void MipMapSet(void* data, int16_t model, const char* name);

// The tables: every record free; one step a frame; kills by model and of all.
void Ky3DTexAnimInit(void);
void Ky3DTexAnimExec(void);
void Ky3DTexAnimModelKill(int16_t model);
void Ky3DTexAnimAllKill(void);
// A duplicate's own copy of a layer's texture animation record.
VXMTexAnim* Ky3DTexAnimRecordDup(VXMTexAnim* record, uint32_t tag);
// 1 when the layer's current frame was loaded into the map, 0 when it shows none.
int32_t Ky3DTexAnimLoad(KY3DMODEL* model, VXMAttribute* attr, uint32_t slot);
// A texture animation's attr bits (0x4: the layer keeps its own bitmap).
uint16_t Ky3DTexAnimAttrGet(int16_t id);
// The texture matrix of a scroll.
void Ky3DTexScrollMtxGet(int16_t id, Mtx34 out);
}
