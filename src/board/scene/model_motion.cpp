// Board model motions: the 32 slots of a record, starting and blending them, loading and
// adding motions, their ranges and the overlay motion. A character model's motions go
// through the character manager, a plain model's through the engine.
#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/scene/model_internal.h"
#include "src/game/data.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

namespace {
constexpr uint32_t kMotPlayFromEnd = 0x40000004u;
constexpr uint32_t kMotShiftFromEnd = 0x40000020u;
constexpr uint32_t kMotLoopPause = 0x40000003u;
constexpr uint32_t kMotLoop = 0x40000001u;
constexpr uint32_t kMotOverlayReverse = 0x40000100u;

bool is_char(const tqModelWork* r) {
    return r->character != -1;
}

bool has(uint32_t attr, uint32_t bits) {
    return (attr & bits) == bits;
}

// A live record with an engine model.
tqModelWork* live_model(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r && r->model >= 0 ? r : nullptr;
}

bool slot_ok(int16_t slot) {
    return slot >= 0 && slot < TQ_MODEL_MOTION_MAX;
}

float length_of(const tqModelWork* r) {
    return is_char(r) ? CharMotionLengthGet(r->character) : Ky3DMotionMaxTimeGet(r->model);
}

// One motion into a slot; the motion id (negative when it could not be read or bound).
int16_t load_into(tqModelWork* r, int16_t slot, uint32_t dataNum) {
    int16_t id;
    if (is_char(r)) {
        id = CharMotionCreate(r->character, dataNum);
        r->motionData[slot] = nullptr;
    } else {
        void* data = KyDataSelHeapReadNum(tqModelDataNumPhase(dataNum), TQ_MEM_TAG, HEAP_MODEL);
        id = data && r->model >= 0 ? Ky3DModelMotionCreate(r->model, data) : -1;
        r->motionData[slot] = data;
    }
    r->motion[slot] = id;
    return id;
}

void range_apply(tqModelWork* r, float start, int32_t end, bool overlay) {
    if (start >= 0.0f)
        r->motStart = start;
    if (!(end & 0x8000))
        r->motEnd = static_cast<float>(static_cast<int16_t>(end));
    if (overlay)
        Ky3DMotionOverlayStartEndSet(r->model, r->motStart, r->motEnd);
    else if (is_char(r))
        CharMotionStartEndSet(r->character, r->motStart, r->motEnd);
    else
        Ky3DMotionStartEndSet(r->model, r->motStart, r->motEnd);
}
} // namespace

void tq_model_motions_create(tqModelWork* r, const uint32_t* motions) {
    for (int16_t& m : r->motion)
        m = -1;
    r->motionNum = 0;
    // A linked instance's engine copy plays its master's own motion without owning it:
    // that motion is the instance's slot 0 too.
    r->motion[0] = -1;
    if (r->model >= 0) {
        const KY3DMODEL& e = Ky3DModel[r->model];
        r->motion[0] = e.ownMotId != -1 || !r->master ? e.ownMotId : e.motId;
    }
    int32_t n = 0;
    if (motions) {
        for (; n < TQ_MODEL_MOTION_MAX - 1 && static_cast<int32_t>(motions[n]) >= 0; ++n) {
            int16_t slot = static_cast<int16_t>(n + 1);
            if (load_into(r, slot, motions[n]) < 0) {
                r->motion[slot] = -1;
                return; // the slots loaded so far stay, the count stays 0
            }
            r->motionDataNum[slot] = motions[n];
        }
    }
    r->motionNum = static_cast<int16_t>(n + 1);
}

extern "C" {
void tqModelMotionSet(int16_t handle, int16_t slot, uint32_t attr) {
    tqModelWork* r = live_model(handle);
    if (!r || !slot_ok(slot))
        return;
    int16_t mot = r->motion[slot];
    if (is_char(r))
        CharMotionSetEyes(r->character, mot);
    else
        Ky3DMotionSet(r->model, mot);
    Ky3DMotionSpeedSet(r->model, 1.0f);
    r->motStart = 0.0f;
    r->motEnd = length_of(r);
    if (has(attr, kMotPlayFromEnd) || has(attr, kMotShiftFromEnd)) {
        if (is_char(r))
            CharMotionTimeSet(r->character, r->motEnd);
        else
            Ky3DMotionTimeSet(r->model, r->motEnd);
    }
    Ky3DModelAttrReset(r->model, kMotLoopPause);
    Ky3DModelAttrSet(r->model, attr);
    r->motionNo = slot;
}

void tqModelMotionShift(int16_t handle, int16_t slot, float start, float blend, uint32_t attr) {
    tqModelWork* r = live_model(handle);
    if (!r || !slot_ok(slot))
        return;
    r->motStart = 0.0f;
    r->motEnd = length_of(r);
    if (is_char(r))
        CharMotionSet(r->character, r->motion[slot], start, blend, attr);
    else
        Ky3DMotionShiftSet(r->model, r->motion[slot], start, blend, attr);
    r->motionNo = slot;
}

void tqModelMotionLoad(int16_t handle, uint32_t dataNum, int16_t slot, int32_t option) {
    (void)option; // every caller passes 0; the record's own character is used
    tqModelWork* r = tq_model_live(handle);
    if (!r || !slot_ok(slot))
        return;
    load_into(r, slot, dataNum);
    if (is_char(r))
        CharDataReleaseMotion(r->character);
    r->motionDataNum[slot] = dataNum;
    ++r->motionNum;
}

int16_t tqModelMotionAdd(int16_t handle, uint32_t dataNum, int32_t unused, int32_t option) {
    (void)unused;
    (void)option;
    tqModelWork* r = tq_model_live(handle);
    if (!r)
        return -1;
    for (int16_t slot = 1; slot < TQ_MODEL_MOTION_MAX; ++slot)
        if (r->motion[slot] == -1) {
            load_into(r, slot, dataNum);
            if (is_char(r))
                CharDataReleaseMotion(r->character);
            ++r->motionNum;
            return slot;
        }
    return -1;
}

void tqModelMotionKill(int16_t handle, int16_t slot) {
    tqModelWork* r = tq_model_live(handle);
    if (!r || !slot_ok(slot) || r->motion[slot] == -1)
        return;
    if (slot == r->motionNo && slot != 0)
        tqModelMotionSet(handle, 0, 0);
    if (is_char(r))
        CharMotionFree(r->character, r->motion[slot]);
    else
        Ky3DMotionKill(r->motion[slot]);
    r->motion[slot] = -1;
    r->motionData[slot] = nullptr;
    --r->motionNum;
}

int16_t tqModelMotionNoGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? r->motionNo : -1;
}
int16_t tqModelMotionIdGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r && slot_ok(r->motionNo) ? r->motion[r->motionNo] : -1;
}
int16_t tqModelMotionSlotIdGet(int16_t handle, int16_t slot) {
    tqModelWork* r = tq_model_live(handle);
    return r && slot_ok(slot) ? r->motion[slot] : -1;
}
int16_t tqModelMotionShiftIdGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    if (!r)
        return -1;
    return is_char(r) ? CharMotionShiftIDGet(r->character) : Ky3DMotionShiftIDGet(r->model);
}
float tqModelMotionTimeGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    if (!r)
        return 0.0f;
    return is_char(r) ? CharMotionTimeGet(r->character) : Ky3DMotionTimeGet(r->model);
}
void tqModelMotionTimeSet(int16_t handle, float time) {
    if (tqModelWork* r = live_model(handle)) {
        if (is_char(r))
            CharMotionTimeSet(r->character, time);
        else
            Ky3DMotionTimeSet(r->model, time);
    }
}
float tqModelMotionMaxGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    return r ? length_of(r) : 0.0f;
}
void tqModelMotionSpeedSet(int16_t handle, float speed) {
    tqModelWork* r = live_model(handle);
    if (!r)
        return;
    if (is_char(r))
        CharMotionSpeedSet(r->character, speed);
    else
        Ky3DMotionSpeedSet(r->model, speed);
    Ky3DModel[r->model].shiftSpeed = speed;
}
float tqModelMotionSpeedGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    return r ? Ky3DModel[r->model].motSpeed : 0.0f;
}
int32_t tqModelMotionEndCheck(int16_t handle) {
    tqModelWork* r = live_model(handle);
    if (!r)
        return 0;
    return is_char(r) ? CharMotionEndCheck(r->character) : Ky3DMotionEndCheck(r->model);
}
void tqModelMotionRangeSet(int16_t handle, float start, int32_t end) {
    if (tqModelWork* r = live_model(handle))
        range_apply(r, start, end, false);
}
void tqModelMotionAttr1Set(int16_t handle, int32_t on) {
    if (tqModelWork* r = live_model(handle)) {
        if (on)
            Ky3DModelAttrSet(r->model, kMotLoop);
        else
            Ky3DModelAttrReset(r->model, kMotLoop);
    }
}
void tqModelCharMotionFlagSet(int16_t handle, int16_t slot, int32_t on) {
    tqModelWork* r = tq_model_live(handle);
    if (r && is_char(r) && slot_ok(slot))
        CharMotionFlagSet(r->character, static_cast<int16_t>(r->motionDataNum[slot] & 0xFFFF),
                          on);
}

void tqModelSubMotionSet(int16_t handle, int16_t slot, uint32_t attr) {
    tqModelWork* r = live_model(handle);
    if (!r || !slot_ok(slot))
        return;
    Ky3DModel[r->model].overlaySpeed = 1.0f;
    Ky3DMotionOverlaySet(r->model, r->motion[slot]);
    if (has(attr, kMotOverlayReverse))
        Ky3DModel[r->model].overlayTime = Ky3DMotionMaxTimeGet(r->model);
    Ky3DModelAttrSet(r->model, attr);
}
void tqModelSubMotionTimeSet(int16_t handle, float time) {
    if (tqModelWork* r = live_model(handle))
        Ky3DModel[r->model].overlayTime = time;
}
float tqModelSubMotionTimeGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    return r ? Ky3DModel[r->model].overlayTime : 0.0f;
}
float tqModelSubMotionMaxGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    return r ? Ky3DMotionOverlayMaxTimeGet(r->model) : 0.0f;
}
void tqModelSubMotionSpeedSet(int16_t handle, float speed) {
    if (tqModelWork* r = live_model(handle))
        Ky3DModel[r->model].overlaySpeed = speed;
}
float tqModelSubMotionSpeedGet(int16_t handle) {
    tqModelWork* r = live_model(handle);
    return r ? Ky3DModel[r->model].overlaySpeed : 0.0f;
}
int32_t tqModelSubMotionEndCheck(int16_t handle) {
    tqModelWork* r = live_model(handle);
    if (!r)
        return 0;
    const KY3DMODEL& m = Ky3DModel[r->model];
    if (m.motAttr & (kMotOverlayReverse & ~KY3D_ATTR_MOTION_SEL))
        return m.overlayTime <= 0.0f ? 1 : 0;
    return m.overlayTime >= Ky3DMotionOverlayMaxTimeGet(r->model) ? 1 : 0;
}
void tqModelSubMotionRangeSet(int16_t handle, float start, int32_t end) {
    if (tqModelWork* r = live_model(handle))
        range_apply(r, start, end, true);
}
}
