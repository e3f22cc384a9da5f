// The draw path's state between batches: the texture-map cache, the per-map palette
// state, the special maps of the batch, the last material and the keys the set-up
// compares, and the small helpers every set-up stage uses.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"

#include "src/game/scene3d/draw.h"

struct KY3DMODEL;
struct VXMAttribute;
struct VXMBitmap;
struct VXMMaterial;

enum {
    KY3D_TEXMAP_MAX = 8,
    KY3D_TEV_STAGE_MAX = 16,
    KY3D_TEXCOORD_MAX = 8,
};

// What a texture map holds beyond its texture: kind 0 plain, 1 a tinted intensity
// texture (tint in r, g, b), 2 a two-palette texture whose second half is in map `second`.
struct Ky3DMapState {
    uint8_t second; // kind 2; the tint red for kind 1
    uint8_t g, b;
    uint8_t kind;
};

struct Ky3DDrawCache {
    const VXMAttribute* slot[KY3D_TEXMAP_MAX]; // null: none
    Ky3DMapState map[KY3D_TEXMAP_MAX];
    uint32_t reflectMap, shadowMap, toonMap, hiliteMap, projMap;
    const VXMMaterial* lastMaterial; // null: none
    int32_t lightKey;                // -1: none
    uint16_t lightMask;
    uint8_t indirectUsed;
    uint8_t swapDirty;
    uint8_t perEntry; // a set-up read the entry's own matrix (reflection, highlight)
    uint8_t again;    // a draw again whose first material batch is still to come
    int32_t batch; // the running batch index of the mesh being drawn
    Mtx34 hiliteMtx;
    GXTlutObj tlut[KY3D_TEXMAP_MAX];
};

extern Ky3DDrawCache Ky3DDrawCacheState;

// Forgets the texture maps and the last material.
void Ky3DTexCacheReset(void);
// The 8 slots, the material, the vertex-format key, the lighting key and the indirect flag.
void Ky3DDrawCachesReset(void);
// The swap modes and the indirect stages back to plain once a batch changed them.
void Ky3DSwapIndirectReset(void);
// Loads bitmap B of a layer into the map of the slot's low 15 bits (bit 15: the second
// palette of a two-palette bitmap).
void Ky3DTexLoad(KY3DMODEL* model, VXMBitmap* bitmap, const VXMAttribute* attr, uint32_t slot);

// Stage notation: Col and Alp inputs with the stage's operation; stages past 16 and
// coordinates past 8 are not programmed.
struct Ky3DTevOp {
    uint32_t op = 0;    // GX_TEV_ADD
    uint32_t scale = 0; // GX_CS_SCALE_1
    uint8_t clamp = 1;
    uint32_t out = 0; // GX_TEVPREV
};
void Ky3DTevCol(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                Ky3DTevOp op = Ky3DTevOp());
void Ky3DTevAlp(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                Ky3DTevOp op = Ky3DTevOp());
void Ky3DTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t channel);
void Ky3DTexGen(uint32_t coord, uint32_t type, uint32_t src, uint32_t mtx);
// Stage = the rasterised colour and alpha.
void Ky3DTevPassClr(uint32_t stage);
void Ky3DTexMtxLoad(const Mtx34 m, uint32_t id, uint32_t type);
// Empties the konstant allocator (every material change).
void KonstReset(void);
// The set-up's end: the lighting channels of `vtxMode` with one or two channels.
void Ky3DLightChanApply(Ky3DDrawEntry* entry, uint32_t vtxMode, int32_t channels, uint8_t enable0,
                        bool vertexAlpha, int32_t key, float shininess);

// f32 to a byte the way the set-up truncates: the low 8 bits of the integer part.
uint8_t Ky3DByteOf(float value);
