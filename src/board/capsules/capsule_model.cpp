// Capsule models: a capsule of a kind as a board model, the 128 display objects (a board
// model of the display model each, which the shop and the effects place), the board's
// capsule machine and the throw of a capsule onto a space.
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"

namespace {

struct CapsuleObj {
    bool used;
    int32_t kind;
    int16_t model;
};

CapsuleObj s_obj[TQ_CAPSULE_OBJ_MAX];
int16_t s_machine = -1;

// The object of an id in use, null for any other id.
CapsuleObj* obj(int32_t id) {
    if (id < 0 || id >= TQ_CAPSULE_OBJ_MAX || !s_obj[id].used)
        return nullptr;
    return &s_obj[id];
}

constexpr float kThrowHeight = 600.0f;
constexpr int32_t kThrowFrames = 30;

} // namespace

extern "C" {
void tqCapsuleModelInit(void) {
    // The board's model table is new: the last board's handles are gone with it.
    for (CapsuleObj& o : s_obj)
        o = {false, 0, -1};
    s_machine = -1;
    tqCapsuleUseShowInit();
}

int16_t tqCapsuleModelCreate(int32_t kind, int32_t flags) {
    const int32_t num = tqCapsuleModelNumGet(kind);
    return num < 0 ? -1 : tqModelCreate(static_cast<uint32_t>(num), nullptr, flags);
}

void tqCapsuleModelKill(int32_t model) {
    tqModelKill(static_cast<int16_t>(model));
}

int32_t tqCapsuleObjCreate(int32_t kind, int32_t option) {
    const int32_t num = tqCapsuleDispModelNumGet(kind);
    if (num < 0)
        return -1;
    for (int32_t id = 0; id < TQ_CAPSULE_OBJ_MAX; ++id) {
        if (s_obj[id].used)
            continue;
        const int16_t model = tqModelCreate(static_cast<uint32_t>(num), nullptr, option);
        if (model < 0)
            return -1;
        s_obj[id] = {true, kind, model};
        return id;
    }
    return -1;
}

void tqCapsuleObjKill(int32_t id) {
    if (CapsuleObj* o = obj(id)) {
        tqModelKill(o->model);
        *o = {false, 0, -1};
    }
}

void tqCapsuleObjPosSet(int32_t id, const float* point) {
    if (CapsuleObj* o = obj(id); o && point)
        tqModelPosSet(o->model, point[0], point[1], point[2]);
}

void tqCapsuleObjPosSetXYZ(int32_t id, float x, float y, float z) {
    if (CapsuleObj* o = obj(id))
        tqModelPosSet(o->model, x, y, z);
}

void tqCapsuleObjScaleSet(int32_t id, float x, float y, float z) {
    if (CapsuleObj* o = obj(id))
        tqModelScaleSet(o->model, x, y, z);
}

void tqCapsuleObjDispSet(int32_t id, int32_t layer) {
    if (CapsuleObj* o = obj(id))
        tqModelLayerSet(o->model, static_cast<uint8_t>(layer));
}

void tqCapsuleObjAlphaSet(int32_t id, int32_t alpha) {
    if (CapsuleObj* o = obj(id))
        tqModelAlphaSet(o->model, static_cast<uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
}

int32_t tqCapsuleObjModelGet(int32_t id) {
    const CapsuleObj* o = obj(id);
    return o ? o->model : 0;
}

int32_t tqCapsuleObjKindGet(int32_t id) {
    const CapsuleObj* o = obj(id);
    return o ? o->kind : 0;
}

void tqCapsuleMachineSet(int32_t dataNum) {
    tqModelKill(s_machine);
    s_machine = -1;
    if (dataNum >= 0)
        s_machine = tqModelCreate(static_cast<uint32_t>(dataNum), nullptr, 0);
}

int16_t tqCapsuleMachineGet(void) {
    return s_machine;
}

void tqCapsuleThrowExec(int32_t player, int32_t kind, int32_t space) {
    // A word from a bad kind or player, or onto no space, would only mislead the triggers.
    if (player < 0 || player > 3 || tqCapsuleModelNumGet(kind) < 0 || space <= 0 ||
        !tqMasuGet(space))
        return;
    Vec3 at;
    tqMasuPosGet(space, &at);
    // Without room for the model the capsule still takes its time to arrive.
    const int16_t model = tqCapsuleModelCreate(kind, 0);
    tqModelCameraSet(model, 2);
    tqModelPosSet(model, at.x, at.y + kThrowHeight, at.z);
    // It falls as under gravity: slow first, landing on the last frame.
    for (int32_t f = 1; f <= kThrowFrames; ++f) {
        KyPrcYield();
        const float t = static_cast<float>(f) / kThrowFrames;
        tqModelPosSet(model, at.x, at.y + kThrowHeight * (1.0f - t * t), at.z);
    }
    tqModelKill(model);
    tqMasuCapsuleSet(space, player << 8 | kind);
}
}
