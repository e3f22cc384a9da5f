// The board host: a character model of the day or night variant that rises out of a
// sparkling ring, speaks with one-shot motions that fall back to its standing motion,
// can turn to face the camera, and sinks away again.
#include "src/board/host/host_scripts.h"

#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/data.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sprite.h"

namespace {
constexpr uint16_t kPri = 256;
constexpr uint32_t kDayModel = 0x110000, kNightModel = 0x11001B, kNightItem = 0x110035;
constexpr uint32_t kSparkle = 0x50064;
constexpr uint32_t kLoop = 0x40000001u;
constexpr float kBlend = 12.0f;
constexpr int16_t kRingFrames = 60, kHoldFrames = 30;
constexpr int32_t kSeAppear = 1120, kSeExit = 1121;

// A host pointer outlives its object: a freed or reused slot answers none.
tqHostWork* work_of(OMOBJECT* o) {
    if (!o || o->stat == OM_STAT_FREE || o->func != tqHostObjProc)
        return nullptr;
    return static_cast<tqHostWork*>(o->data);
}

int32_t seq_of(const tqHostWork* w) {
    return (w->flags & TQ_HOST_SEQ_MASK) >> TQ_HOST_SEQ_SHIFT;
}
void seq_set(tqHostWork* w, int32_t seq) {
    w->flags = static_cast<uint16_t>((w->flags & ~TQ_HOST_SEQ_MASK) | (seq << TQ_HOST_SEQ_SHIFT));
    w->step = 0;
    w->frame = 0;
}

void eff_kill(int16_t& id) {
    if (id >= 0)
        tqEffKill(id);
    id = -1;
}

void ring_set(tqHostWork* w, float height) {
    const float at[3] = {w->base.x, height, w->base.z};
    const float rot[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 2; ++k)
        if (w->model[k] >= 0)
            tqModelFxVtqtPosSet(w->model[k], at, rot);
}

void ring_kill(tqHostWork* w) {
    for (int k = 0; k < 2; ++k)
        if (w->model[k] >= 0)
            tqModelFxVtqtKill(w->model[k]);
    eff_kill(w->model[2]);
}

// Starts the appear (exit false) or exit sequence: the ring on the model, the sparkles.
void seq_begin(tqHostWork* w, bool exit) {
    int16_t m = w->model[0];
    tqModelDispSet(m, 1);
    tqModelPosGet(m, &w->base);
    const float at[3] = {w->base.x, w->base.y, w->base.z};
    for (int k = 0; k < 2; ++k)
        if (w->model[k] >= 0) {
            tqModelFxVtqtCreate(w->model[k], at);
            tqModelFxVtqtColorSet(w->model[k], 128, 128, 128, 0.5f);
        }
    eff_kill(w->model[2]);
    KYANM* sheet = tq_dice_anim_load(kSparkle);
    int16_t fx = tqEffCreate(sheet, 200);
    if (sheet && fx < 0)
        KySprAnimKill(sheet);
    if (fx >= 0) {
        tqEffHookSet(fx, exit ? tqHostExitFx : tqHostAppearFx);
        if (tqModelWork* r = tqModelWorkGet(m)) {
            Ky3DModelCameraSet(fx, r->camera);
            Ky3DModelLayerSet(fx, static_cast<uint16_t>(r->layer + 1));
        }
        tqEffPosSet(fx, w->base.x, w->base.y + (exit ? -50.0f : 200.0f), w->base.z);
        if (tqEffWork* e = tqEffWorkGet(fx))
            e->user0 = 1; // emitting
    }
    w->model[2] = fx;
    w->length = kRingFrames;
    seq_set(w, exit ? TQ_HOST_SEQ_EXIT : TQ_HOST_SEQ_APPEAR);
    tqSePlay(exit ? kSeExit : kSeAppear);
}

void sparkle_emit(tqHostWork* w, float height, bool on) {
    tqEffWork* e = w->model[2] >= 0 ? tqEffWorkGet(w->model[2]) : nullptr;
    if (!e)
        return;
    if (on)
        tqEffPosSet(w->model[2], w->base.x, height, w->base.z);
    else
        e->user0 = 0;
}

void seq_run(OMOBJECT* o, tqHostWork* w) {
    int32_t seq = seq_of(w);
    bool exit = seq == TQ_HOST_SEQ_EXIT;
    if (w->step == 0) {
        ++w->frame;
        float t = static_cast<float>(w->frame) / static_cast<float>(w->length);
        float h = w->base.y - 50.0f + (exit ? t : 1.0f - t) * 250.0f;
        ring_set(w, h);
        if (exit)
            sparkle_emit(w, h, h >= w->base.y && h < w->base.y + 160.0f);
        else
            sparkle_emit(w, h, h > w->base.y);
        if (w->frame >= w->length) {
            w->step = 1;
            w->frame = 0;
            w->length = kHoldFrames;
        }
        return;
    }
    if (++w->frame < w->length)
        return;
    ring_kill(w);
    if (exit)
        tqModelDispSet(w->model[0], 0);
    seq_set(w, TQ_HOST_SEQ_NONE);
    (void)o;
}

void face_camera(tqHostWork* w) {
    tqCameraWork* c = tqCameraGet();
    if (!c)
        return;
    Vec3 pos, scale;
    tqModelPosGet(w->model[0], &pos);
    tqModelScaleGet(w->model[0], &scale);
    Vec3 target = {pos.x, pos.y + 150.0f * scale.y, pos.z};
    Mtx34 look, inv;
    MTXLookAt(look, &c->eye, &c->up, &target);
    MTXInverse(look, inv);
    for (int r = 0; r < 3; ++r)
        inv[r][3] = 0.0f;
    tqModelMtxSet(w->model[0], inv);
}

void wait_idle(OMOBJECT* host) {
    while (tqHostWorkGet(host) && !tqHostIdleCheck(host))
        KyPrcYield();
}

void remove_now(OMOBJECT* o, tqHostWork* w) {
    ring_kill(w);
    for (int k = 0; k < 2; ++k)
        if (w->model[k] >= 0)
            tqModelKill(w->model[k]);
    w->model[0] = w->model[1] = -1;
    omDelObj(tqBoardObjManGet(), o);
}
} // namespace

extern "C" {
uint32_t tqHostMotionNum(int32_t variant, int32_t slot) {
    if (slot < 1 || slot >= TQ_HOST_SLOTS)
        return 0;
    auto n = static_cast<uint32_t>(slot);
    if (variant == 0)
        return kDayModel + n;
    return n <= 8 ? kNightModel + n : kNightModel - 1 + n;
}

int32_t tqHostVariantGet(void) {
    return tq_party() && (GwSystem.phase & TQ_PHASE_NIGHT) ? 1 : 0;
}

int32_t tqHostVoiceGet(void) {
    return tqHostVariantGet() ? 7 : 6;
}

tqHostWork* tqHostWorkGet(OMOBJECT* host) {
    return work_of(host);
}

OMOBJECT* tqHostObjCreate(int32_t variant, const Vec3* pos, const Vec3* rot,
                          const uint8_t* motions, float scale, uint32_t options) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return nullptr;
    OMOBJECT* o = omAddObj(man, kPri, 4, 0, -1, tqHostObjProc);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* w = static_cast<tqHostWork*>(tqMemAllocZero(sizeof(tqHostWork)));
    o->data = w;
    w->model[0] = w->model[1] = w->model[2] = w->model[3] = -1;
    w->variant = static_cast<int8_t>(variant ? 1 : 0);
    int16_t m = tqModelCreate(variant ? kNightModel : kDayModel, nullptr, 1);
    w->model[0] = m;
    if (variant && m >= 0) {
        w->model[1] = tqModelCreate(kNightItem, nullptr, 1);
        tqModelHookSet(m, "itemhook_R", w->model[1]);
    }
    for (int k = 0; k < 4; ++k)
        o->model[k] = w->model[k];
    for (const uint8_t* p = motions; p && *p < 0x80; ++p) {
        int32_t slot = *p;
        if (slot < 1 || slot >= TQ_HOST_SLOTS)
            continue;
        tqModelMotionLoad(m, tqHostMotionNum(w->variant, slot), static_cast<int16_t>(slot), 0);
        if (slot == 11 || slot == 16) {
            int16_t id = tqModelMotionSlotIdGet(m, static_cast<int16_t>(slot));
            if (id >= 0)
                Ky3DMotionAttrSet(id, KY3D_MOTION_MLOOP);
        }
    }
    if (tqPauseActive()) {
        omObjStatSet(o, 0xA0);
        for (int k = 0; k < 2; ++k)
            tqModelAttrSet(w->model[k], KY3D_ATTR_PAUSE_MOVE);
    }
    if (options & 1) {
        w->flags |= TQ_HOST_FACING;
        tqModelCameraSet(m, 4);
    }
    tqModelLayerSet(m, 3);
    if (pos)
        tqModelPosSetV(m, pos);
    if (rot)
        tqModelRotSetV(m, rot);
    tqModelScaleSet(m, scale, scale, scale);
    w->stand = (options & 4) ? 1 : 4;
    tqModelMotionSet(m, w->stand, kLoop);
    KyDataClose(kDayModel);
    if (options & 2) {
        seq_begin(w, false);
        wait_idle(o);
    }
    return o;
}

OMOBJECT* tqHostCreate(const Vec3* pos, const uint8_t* motions, int32_t facing, int32_t appear,
                       int32_t motion1) {
    uint32_t options = (facing ? 1u : 0u) | (appear ? 2u : 0u) | (motion1 ? 4u : 0u);
    return tqHostObjCreate(tqHostVariantGet(), pos, nullptr, motions, 1.0f, options);
}

OMOBJECT* tqHostCreateDefault(void) {
    return tqHostObjCreate(tqHostVariantGet(), nullptr, nullptr, nullptr, 1.0f, 0);
}

void tqHostHide(OMOBJECT* host) {
    if (tqHostWork* w = work_of(host)) {
        w->flags |= TQ_HOST_REMOVE;
        tqModelDispSet(w->model[0], 0);
    }
}

void tqHostExitKeep(OMOBJECT* host) {
    tqHostWork* w = work_of(host);
    if (!w || (w->flags & TQ_HOST_REMOVE))
        return;
    seq_begin(w, true);
    wait_idle(host);
}

void tqHostExit(OMOBJECT* host) {
    tqHostExitKeep(host);
    tqHostHide(host);
}

void tqHostAppear(OMOBJECT* host) {
    tqHostWork* w = work_of(host);
    if (!w || (w->flags & TQ_HOST_REMOVE))
        return;
    seq_begin(w, false);
    wait_idle(host);
}

int32_t tqHostIdleCheck(OMOBJECT* host) {
    tqHostWork* w = work_of(host);
    return !w || seq_of(w) == TQ_HOST_SEQ_NONE;
}

int16_t tqHostModelGet(OMOBJECT* host) {
    tqHostWork* w = work_of(host);
    return !w || (w->flags & TQ_HOST_REMOVE) ? 0 : w->model[0];
}

void tqHostStateSet(OMOBJECT* host, int32_t slot) {
    if (tqHostWork* w = work_of(host))
        w->stand = static_cast<int16_t>(slot);
}

void tqHostMotionLoopSet(OMOBJECT* host, int32_t slot, int32_t blend) {
    tqHostWork* w = work_of(host);
    if (!w)
        return;
    w->stand = static_cast<int16_t>(slot);
    if (blend)
        tqModelMotionShift(w->model[0], static_cast<int16_t>(slot), 0.0f, kBlend, kLoop);
    else
        tqModelMotionSet(w->model[0], static_cast<int16_t>(slot), kLoop);
    w->flags &= static_cast<uint16_t>(~TQ_HOST_ONESHOT);
}

void tqHostMotionSet(OMOBJECT* host, int32_t slot, int32_t blend) {
    tqHostWork* w = work_of(host);
    if (!w)
        return;
    if (blend)
        tqModelMotionShift(w->model[0], static_cast<int16_t>(slot), 0.0f, kBlend, 0);
    else
        tqModelMotionSet(w->model[0], static_cast<int16_t>(slot), 0);
    w->flags |= TQ_HOST_ONESHOT;
}

int32_t tqHostMotionDone(OMOBJECT* host) {
    tqHostWork* w = work_of(host);
    return !w || !(w->flags & TQ_HOST_ONESHOT);
}

void tqHostMotionRelease(OMOBJECT* host) {
    if (tqHostWork* w = work_of(host))
        w->flags &= static_cast<uint16_t>(~TQ_HOST_ONESHOT);
}

void tqHostFaceCamera(OMOBJECT* host, int32_t on) {
    tqHostWork* w = work_of(host);
    if (!w)
        return;
    if (on) {
        w->flags |= TQ_HOST_FACING;
        tqModelCameraSet(w->model[0], 4);
    } else {
        w->flags &= static_cast<uint16_t>(~(TQ_HOST_REMOVE | TQ_HOST_FACING));
        tqModelCameraSet(w->model[0], 1);
        Mtx34 id;
        MTXIdentity(id);
        tqModelMtxSet(w->model[0], id);
    }
    tqModelLayerSet(w->model[0], 3);
}

void tqHostObjProc(OMOBJECT* o) {
    tqHostWork* w = work_of(o);
    if (!w) {
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if (tqBoardClosing() || (w->flags & TQ_HOST_REMOVE)) {
        remove_now(o, w);
        return;
    }
    if (seq_of(w) != TQ_HOST_SEQ_NONE) {
        seq_run(o, w);
    } else if ((w->flags & TQ_HOST_ONESHOT) && tqModelMotionShiftIdGet(w->model[0]) < 0 &&
               tqModelMotionEndCheck(w->model[0])) {
        tqModelMotionShift(w->model[0], w->stand, 0.0f, kBlend, kLoop);
        w->flags &= static_cast<uint16_t>(~TQ_HOST_ONESHOT);
    }
    if (w->flags & TQ_HOST_FACING)
        face_camera(w);
}
}
