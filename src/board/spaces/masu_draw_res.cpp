// What the space drawing draws with: the space and owner-colour atlases, the glow
// texture, the flat tile and upright marker quad lists, and the two hook models that draw
// the spaces and the passing glows.
#include "src/board/board.h"
#include "src/board/scene/drawing.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/model.h"

#include "graphics/gx_front/gx.h"
#include "runtime/memory/game_heaps.h"

#include <cstring>

namespace {
enum : uint32_t {
    DATA_ATLAS_PARTY = 0x40000,
    DATA_ATLAS_SOLO = 0x40001,
    DATA_OWNER_COLOURS = 0x40003,
    DATA_GLOW = 0x40005,
};
constexpr uint32_t kListBuffer = 4096;

tqMasuDrawRes s_res = {nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, -1, -1};

KYANM* anim_load(uint32_t num) {
    void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, HEAP_MODEL);
    return data ? KySprAnimRead(data) : nullptr;
}

struct Corner {
    float x, y, z, s, t;
};

// Records one quad into a scratch buffer and keeps a copy of just the recorded bytes.
void* quad_record(const Corner (&c)[4], uint32_t* size) {
    void* scratch = tqMemAllocZero(kListBuffer);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBeginDisplayList(scratch, kListBuffer);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const Corner& v : c) {
        GXPosition3f32(v.x, v.y, v.z);
        GXTexCoord2f32(v.s, v.t);
    }
    GXEnd();
    *size = GXEndDisplayList();
    void* list = nullptr;
    if (*size) {
        list = tqMemAllocZero(*size);
        std::memcpy(list, scratch, *size);
    }
    KyMemDirectFree(scratch);
    return list;
}

int16_t hook_create(Ky3DModelHookFunc hook) {
    const int16_t id = Ky3DHookFuncCreate(hook);
    if (id >= 0) {
        Ky3DModelCameraSet(id, 1);
        Ky3DModelLayerSet(id, 2);
    }
    return id;
}

void anim_kill(KYANM*& anim) {
    if (anim)
        KySprAnimKill(anim);
    anim = nullptr;
}

void block_free(void*& block, uint32_t& size) {
    if (block)
        KyMemDirectFree(block);
    block = nullptr;
    size = 0;
}

void model_kill(int16_t& id) {
    if (id >= 0)
        Ky3DModelKill(id);
    id = -1;
}
} // namespace

void tq_masu_draw_init(void) {
    s_res.spaceAnm = anim_load((GwSystem.mode & 1) ? DATA_ATLAS_PARTY : DATA_ATLAS_SOLO);
    s_res.ownerAnm = anim_load(DATA_OWNER_COLOURS);
    const Corner tile[4] = {{-100, 0, -100, 0, 0}, {100, 0, -100, 1, 0},
                            {100, 0, 100, 1, 1},   {-100, 0, 100, 0, 1}};
    const Corner marker[4] = {{-100, 200, 0, 0, 0}, {100, 200, 0, 1, 0},
                              {100, 0, 0, 1, 1},    {-100, 0, 0, 0, 1}};
    s_res.tileList = quad_record(tile, &s_res.tileSize);
    s_res.markerList = quad_record(marker, &s_res.markerSize);
    s_res.spaceModel = hook_create(tqMasuDrawHook);
}

void tq_masu_glow_draw_init(void) {
    s_res.glowModel = hook_create(tqMasuGlowDrawHook);
    s_res.glowAnm = anim_load(DATA_GLOW);
}

void tq_masu_draw_release(void) {
    // The atlases are read; the archive is not needed again.
    KyDataClose(DATA_ATLAS_PARTY);
}

void tq_masu_draw_kill(void) {
    anim_kill(s_res.spaceAnm);
    anim_kill(s_res.ownerAnm);
    anim_kill(s_res.glowAnm);
    block_free(s_res.tileList, s_res.tileSize);
    block_free(s_res.markerList, s_res.markerSize);
    model_kill(s_res.spaceModel);
    model_kill(s_res.glowModel);
}

const tqMasuDrawRes* tq_masu_draw_res(void) {
    return &s_res;
}

extern "C" void tqMasuDispSet(int32_t show) {
    if (s_res.spaceModel < 0)
        return;
    if (show)
        Ky3DModelAttrReset(s_res.spaceModel, KY3D_ATTR_DISPOFF);
    else
        Ky3DModelAttrSet(s_res.spaceModel, KY3D_ATTR_DISPOFF);
}
