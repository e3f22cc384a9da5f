// Display lists of meshes: the per-mesh draw block, its batch records and the build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/vxm_data.h"

struct KYANM;

enum : uint32_t {
    KY3D_CONST_XLU = 0x1,
    KY3D_CONST_BUMP = 0x2,
    KY3D_CONST_REFLECT = 0x4,
    KY3D_CONST_SHADOW_RECV = 0x8,
    KY3D_CONST_SHADOW = 0x400,
    KY3D_CONST_BLEND = 0x800,
    KY3D_CONST_LOCK = 0x1000,
    KY3D_CONST_HIDE = 0x2000,
    KY3D_CONST_VTX_ALPHA = 0x4000,
    KY3D_CONST_HILITE = 0x8000,
    KY3D_CONST_XLU_FRONT = 0x10000,
    KY3D_CONST_20000 = 0x20000,
    KY3D_CONST_IMMEDIATE = 0x40000,
    KY3D_CONST_SHADOW_LEVEL = 0x80000,
};

// Replaces a node's transform composition: writes level n from level n - 1.
typedef void (*Ky3DNodeCallback)(VXMObject* node, VXMTransform* xform, Mtx34 parent, Mtx34 out);

struct Ky3DDLBatch {
    int32_t dlOfs;    // from the mesh's list buffer start
    uint32_t dlSize;  // bytes
    uint16_t faceNum; // vertices / 3 or / 4, strip corners + 1, else 0
    uint32_t flags;   // 0x2: normal-binormal-tangent data
};
static_assert(sizeof(Ky3DDLBatch) == 16);

struct VXMConstData {
    uint32_t flags;
    int16_t hookModel; // -1 none
    uint8_t shadowLevel;
    Ky3DDLBatch* batch;
    uint8_t* dl;
    Mtx34 worldMtx;
    KYANM* hiliteAnim;
    Ky3DNodeCallback nodeCallback;
    uint32_t triNum;
};
static_assert(sizeof(VXMConstData) == 96);
static_assert(offsetof(VXMConstData, hookModel) == 4 && offsetof(VXMConstData, shadowLevel) == 6);
static_assert(offsetof(VXMConstData, batch) == 8 && offsetof(VXMConstData, dl) == 16);
static_assert(offsetof(VXMConstData, worldMtx) == 24 && offsetof(VXMConstData, hiliteAnim) == 72);
static_assert(offsetof(VXMConstData, nodeCallback) == 80 && offsetof(VXMConstData, triNum) == 88);

enum { KY3D_DL_BATCH_CAP = 0x20000 };

extern "C" {
void Ky3DModelDLBuild(int16_t id, uint32_t tag);
void ObjDLBuild(VXMObject* object);
VXMConstData* Ky3DObjConstDataAlloc(VXMObject* object, uint32_t tag);
}

// Selects the vertex format and arrays of a batch (the key is kept between batches;
// -1 forgets it). Shadow batches take positions and, when present, colours only.
void Ky3DVtxFmtSet(const VXMData* data, const VXMObject* mesh, const VXMMaterial* material,
                   const Ky3DDLBatch* batch, const void* positions, bool shadow);
extern int32_t Ky3DVtxFmtKey;
// The vertex descriptor and formats alone (a list is recorded under them).
void Ky3DVtxDescSet(const VXMData* data, const VXMMaterial* material, uint32_t batch_flags,
                    bool colours, bool shadow);

inline VXMConstData* Ky3DConstData(const VXMObject* object) {
    return static_cast<VXMConstData*>(object->constData);
}
