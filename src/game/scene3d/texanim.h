// What the draw path reads of texture animation and texture scroll: a layer's animation
// record, the texture of an animated layer and the matrix of a scroll.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KY3DMODEL;
struct VXMAttribute;
struct VXMBitmap;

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
