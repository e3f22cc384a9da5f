// Model drawing: the deferred draw list, the model walk, the mesh draw and the material,
// texture and TEV set-up of each display-list batch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/light.h"

struct KY3DMODEL;
struct VXMObject;
struct VXMMaterial;
struct VXMFace;

// One mesh to draw: the deferred list's record and the record of immediate draws.
struct Ky3DDrawEntry {
    KY3DMODEL* model;
    VXMObject* object; // not set for hook-function models
    float depth;       // sort key
    Mtx34 matrix;      // world-view matrix of the mesh (hook models: the model's)
    Vec3 scale;        // accumulated scale of the mesh's level
};
static_assert(sizeof(Ky3DDrawEntry) == 80);
static_assert(offsetof(Ky3DDrawEntry, depth) == 16 && offsetof(Ky3DDrawEntry, matrix) == 20 &&
              offsetof(Ky3DDrawEntry, scale) == 68);

enum { KY3D_DRAW_ENTRY_MAX = 512 };

// The material callback a model's userWork holds (material flag 0x2000).
typedef void (*Ky3DMaterialHook)(Ky3DDrawEntry* entry, VXMMaterial* material);

extern "C" {
extern Ky3DDrawEntry* Ky3DDrawList;
extern int16_t Ky3DDrawListNum;

void Ky3DDrawListInit(void);
void Ky3DDrawListReset(void);
void Ky3DDraw(KY3DMODEL* model, Mtx34 mtx, Vec3* scale);
void ObjDrawDeferred(void);
void ObjDraw(Ky3DDrawEntry* entry);
int32_t ObjCullCheck(KY3DMODEL* model, VXMObject* mesh, Mtx34 mtx);
void ObjDrawInit(void);
void Ky3DModelObjDraw(int16_t model, const char* name, Mtx34 mtx);
void ObjDrawMtx(int16_t model, VXMObject* object, Mtx34 mtx);
// The game's other names of the same operations.
void Ky3DDrawCacheReset(void);
void Ky3DObjDrawByName(int16_t model, const char* name, Mtx34 mtx);
void Ky3DObjDrawMtx(int16_t model, VXMObject* object, Mtx34 mtx);
// Ky3DObjDrawMtx of the object the last direct draw drew, nothing having changed since
// (GX state, the model's colour, motion or textures): only the matrices and the lists are
// sent when that draw's set-up can serve again; otherwise the whole draw.
void Ky3DObjDrawMtxAgain(int16_t model, VXMObject* object, Mtx34 mtx);

void FaceDraw(Ky3DDrawEntry* entry, VXMFace* face);
void ShadowFaceDraw(Ky3DDrawEntry* entry, VXMFace* face);
void Ky3DMaterialSet(Ky3DDrawEntry* entry, VXMMaterial* material, int32_t firstMap);
void Ky3DMaterialLightSet(Ky3DDrawEntry* entry, VXMMaterial* material);

// Shared TEV pieces.
void KonstValueSet(uint32_t stage, uint8_t value);
uint32_t KonstColorSet(uint32_t stage, const uint8_t* rgba);
void KonstFlush(void);
void ReflectStageSet(Ky3DDrawEntry* entry, uint32_t stage, uint32_t coord, uint8_t value);
uint32_t ShadowStageSet(Ky3DDrawEntry* entry, uint32_t stage, uint32_t coord);
void ProjStageSet(uint32_t stage, int32_t slot, uint32_t coord, uint32_t map, uint32_t mtx);
void ReflectMtxSet(Ky3DDrawEntry* entry);
void HiliteMtxSet(Ky3DDrawEntry* entry);
void Ky3DLightChanSet(KY3DMODEL* model, uint32_t flags, float specular);
void Ky3DLight0Set(const Vec3* pos, const Vec3* dir, const uint8_t* color, const uint8_t* ambient,
                   const uint8_t* material);
void Ky3DSceneLightSet(const Vec3* pos, const Vec3* dir, const uint8_t* color,
                       const uint8_t* ambient, const uint8_t* material);
}

// The matrices of an entry's mesh: position and normal matrix 0, the shadow and
// projection texture matrices and the highlight matrix; the vertex cache invalidated
// when asked.
void Ky3DDrawEntryMtxLoad(Ky3DDrawEntry* entry, bool invalidate);

// "JBX_DRAW_CENSUS_OBJ" read once: true while the frame tick is its value or the next.
bool Ky3DObjCensusActive(void);
// Tests: the lever is read again at the next draw.
void Ky3DObjCensusReset(void);
