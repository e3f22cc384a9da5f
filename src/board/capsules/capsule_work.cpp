// An effect's object area: the models, motions, sprites and blocks it owns so that they
// die with it, and the work object that keeps its space-bound models and players on
// their spaces every frame.
#include "src/board/capsules/capsule_use.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/objman.h"

#include <cstddef>

namespace {

constexpr uint32_t kMotionFree = 0xFFFFFFFFu;
enum : uint16_t { kWorkObjPri = 0x7FFF };

// The area lives inside its work record.
CapsuleEffectWork* record_of(CapsuleWorkArea* area) {
    return reinterpret_cast<CapsuleEffectWork*>(reinterpret_cast<char*>(area) -
                                                offsetof(CapsuleEffectWork, area));
}

void offset_set(float* to, const float* offset) {
    for (int32_t k = 0; k < 3; ++k)
        to[k] = offset ? offset[k] : 0.0f;
}

void placed(int32_t space, const float* offset, Vec3* out) {
    tqMasuPosGet(space, out);
    out->x += offset[0];
    out->y += offset[1];
    out->z += offset[2];
}

} // namespace

extern "C" {
void tqCapsuleWorkAreaReset(CapsuleWorkArea* area) {
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i) {
        for (uint32_t& m : area->motion[i])
            m = kMotionFree;
        area->model[i] = -1;
        area->sprite[i] = -1;
        area->block[i] = nullptr;
        area->modelSpace[i] = -1;
        offset_set(area->modelOffset[i], nullptr);
    }
    for (int32_t p = 0; p < 4; ++p) {
        area->playerSpace[p] = -1;
        offset_set(area->playerOffset[p], nullptr);
    }
}

OMOBJECT* tqCapsuleWorkObjAdd(CapsuleEffectWork* work) {
    // A full object table leaves the effect without one: nothing follows spaces then.
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kWorkObjPri, 0, 0, -1, tqCapsuleWorkFollowObj);
    if (o) {
        o->data = &work->area;
        o->work[0] = 0;
    }
    work->workObject = o;
    return o;
}

void tqCapsuleWorkFollowObj(OMOBJECT* object) {
    auto* area = static_cast<CapsuleWorkArea*>(object->data);
    if (tqBoardClosing() || object->work[0] || !area) {
        // The area is its record's, not the object's.
        object->data = nullptr;
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    Vec3 at;
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i)
        if (area->model[i] != -1 && area->modelSpace[i] != -1) {
            placed(area->modelSpace[i], area->modelOffset[i], &at);
            tqModelPosSetV(static_cast<int16_t>(area->model[i]), &at);
        }
    for (int32_t p = 0; p < 4; ++p)
        if (area->playerSpace[p] != -1) {
            placed(area->playerSpace[p], area->playerOffset[p], &at);
            tqPlayerPosSetV(p, &at);
        }
}

void tqCapsuleWorkDirWait(CapsuleEffectWork* work) {
    if (work->dirHandle >= 0) {
        tqDataDirReadWait(work->dirHandle);
        work->dirHandle = -1;
    }
    tqCameraMoveWait();
}

uint16_t tqCapsuleWorkMotionAdd(CapsuleWorkArea* area, int32_t player, uint32_t dataNum,
                                int32_t flags) {
    if (player < 0 || player > 3)
        return 0xFFFF;
    int32_t row = 0;
    while (row < TQ_CAPSULE_AREA_ROWS && area->motion[row][player] != kMotionFree)
        ++row;
    if (row == TQ_CAPSULE_AREA_ROWS)
        return 0xFFFF;
    const int16_t id = tqPlayerMotionAdd(player, dataNum, flags);
    if (id < 0)
        return 0xFFFF;
    area->motion[row][player] = static_cast<uint32_t>(id);
    KyPrcYield();
    return static_cast<uint16_t>(id);
}

int32_t tqCapsuleWorkModelAdd(CapsuleWorkArea* area, uint32_t dataNum, const uint32_t* motions,
                              int32_t linkFlag, int32_t sleepFrames, int32_t closeDir) {
    int32_t row = 0;
    while (row < TQ_CAPSULE_AREA_ROWS && area->model[row] != -1)
        ++row;
    if (row == TQ_CAPSULE_AREA_ROWS)
        return -1;
    const int16_t model = tqModelCreate(dataNum, nullptr, linkFlag);
    if (closeDir)
        KyDataClose(dataNum & 0xFFFF0000u);
    tqModelDispSet(model, 0);
    if (sleepFrames > 0)
        KyPrcSleepTicks(sleepFrames);
    for (const uint32_t* m = motions; m && *m != 0xFFFFFFFFu; ++m) {
        tqModelMotionAdd(model, *m, 0, 0);
        if (sleepFrames > 0)
            KyPrcYield();
    }
    tqModelDispSet(model, 1);
    tqModelLayerSet(model, 3);
    area->model[row] = model;
    return model;
}

void tqCapsuleWorkModelSpaceSet(CapsuleWorkArea* area, int32_t model, int32_t space,
                                const float* offset) {
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i)
        if (area->model[i] == model) {
            area->modelSpace[i] = space;
            offset_set(area->modelOffset[i], offset);
        }
}

void tqCapsuleWorkPlayerSpaceSet(CapsuleWorkArea* area, int32_t player, int32_t space,
                                 const float* offset) {
    if (player < 0 || player > 3)
        return;
    area->playerSpace[player] = space;
    offset_set(area->playerOffset[player], offset);
}

void tqCapsuleWorkModelKill(CapsuleWorkArea* area, int32_t model) {
    if (model == -1)
        return;
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i)
        if (area->model[i] == model) {
            tqModelKill(static_cast<int16_t>(model));
            area->model[i] = -1;
            area->modelSpace[i] = -1;
        }
}

int16_t tqCapsuleWorkSprAdd(CapsuleWorkArea* area, uint32_t a, int16_t b, int16_t c) {
    int32_t row = 0;
    while (row < TQ_CAPSULE_AREA_ROWS && area->sprite[row] != -1)
        ++row;
    if (row == TQ_CAPSULE_AREA_ROWS)
        return -1;
    const int16_t sprite = KyESprCreate(a, b, c);
    KyESprLayerSet(sprite, 32);
    area->sprite[row] = sprite;
    return sprite;
}

void tqCapsuleWorkSprKill(CapsuleWorkArea* area, int32_t sprite) {
    if (sprite == -1)
        return;
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i)
        if (area->sprite[i] == sprite) {
            KyESprKill(static_cast<int16_t>(sprite));
            area->sprite[i] = -1;
        }
}

void* tqCapsuleWorkAlloc(CapsuleWorkArea* area, uint32_t size) {
    int32_t row = 0;
    while (row < TQ_CAPSULE_AREA_ROWS && area->block[row])
        ++row;
    if (row == TQ_CAPSULE_AREA_ROWS)
        return nullptr;
    void* block = KyMemDirectMallocNum(HEAP_HEAP, size, TQ_MEM_TAG);
    area->block[row] = block;
    return block;
}

void tqCapsuleWorkBlockFree(CapsuleWorkArea* area, void* block) {
    if (!block)
        return;
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i)
        if (area->block[i] == block) {
            KyMemDirectFree(block);
            area->block[i] = nullptr;
        }
}

void tqCapsuleWorkFree(CapsuleWorkArea* area) {
    CapsuleEffectWork* work = record_of(area);
    if (OMOBJECT* o = work->workObject) {
        // Only while it is still this area's object: a deleted one's slot may be reused.
        if (o->func == tqCapsuleWorkFollowObj && o->data == area) {
            o->work[0] = 1;
            o->data = nullptr;
        }
        work->workObject = nullptr;
    }
    const bool closing = tqBoardClosing() != 0;
    for (int32_t i = 0; i < TQ_CAPSULE_AREA_ROWS; ++i) {
        for (int32_t p = 0; p < 4; ++p) {
            if (area->motion[i][p] != kMotionFree && !closing)
                tqPlayerMotionKill(p, static_cast<int32_t>(area->motion[i][p]));
            area->motion[i][p] = kMotionFree;
        }
        if (area->model[i] != -1)
            tqModelKill(static_cast<int16_t>(area->model[i]));
        if (area->sprite[i] != -1)
            KyESprKill(static_cast<int16_t>(area->sprite[i]));
        if (area->block[i])
            KyMemDirectFree(area->block[i]);
        area->model[i] = -1;
        area->sprite[i] = -1;
        area->block[i] = nullptr;
        area->modelSpace[i] = -1;
    }
    for (int32_t p = 0; p < 4; ++p)
        area->playerSpace[p] = -1;
}
}
