// The per-frame motion work of a model: evaluating its channels onto its objects, the
// shift blend, the camera tracks, the time step and the whole step with deformation.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/game_main.h"
#include "src/null/sdk_stubs.h"

namespace {
constexpr uint32_t kLockBits[9] = {
    KY3D_LOCK_POS_X, KY3D_LOCK_POS_Y, KY3D_LOCK_POS_Z,   KY3D_LOCK_ROT_X,   KY3D_LOCK_ROT_Y,
    KY3D_LOCK_ROT_Z, KY3D_LOCK_SCALE_X, KY3D_LOCK_SCALE_Y, KY3D_LOCK_SCALE_Z,
};

void objects_reset(VXMData* d, bool locks) {
    for (int32_t i = 0; d->object && i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (!Ky3DObjIsNode(&o))
            continue;
        const VXMConstData* cd = Ky3DConstData(&o);
        uint32_t held = locks && cd ? cd->flags & KY3D_LOCK_ALL : 0;
        if (!held) {
            o.node.cur = o.node.base;
            continue;
        }
        float* cur = &o.node.cur.pos.x;
        const float* base = &o.node.base.pos.x;
        for (int a = 0; a < 9; ++a)
            if (!(held & kLockBits[a]))
                cur[a] = base[a];
    }
}

void camera_tracks(int16_t id, const KY3DMODEL* m, int16_t motion, float time) {
    VXMMotion* mot = Ky3DMotionRecord(motion);
    const VXMData* own = Ky3DMotion[motion].data;
    for (int32_t t = 0; mot && mot->track && t < mot->trackNum; ++t) {
        VXMTrack* tr = &mot->track[t];
        if (Ky3DCameraTrackSelect(m, own, tr))
            Ky3DTrackCameraApply(id, tr, Ky3DTrackEval(tr, time));
    }
}

float step_of(float speed, bool reverse) {
    float dt = KyRetraceRateF;
    return reverse ? -speed * dt : speed * dt;
}

// The ranged channels: looping wraps by the overshoot's distance to the far end.
void wrap_or_clamp(float& t, float start, float end, bool loop) {
    if (loop) {
        if (start > t)
            t = end - (start - t);
        else if (t >= end)
            t = start + (t - end);
    } else if (t < start) {
        t = start;
    } else if (t >= end) {
        t = end;
    }
}

// The other channels restart at the opposite end, dropping the overshoot.
void restart_or_clamp(float& t, float start, float end, bool loop) {
    if (loop) {
        if (t < start)
            t = end;
        else if (t >= end)
            t = start;
    } else if (t < start) {
        t = start;
    } else if (t > end) {
        t = end;
    }
}

float unwrap_blend(float now, float cur, float w) {
    if (now < 0.0f)
        now += 360.0f;
    if (cur < 0.0f)
        cur += 360.0f;
    if (now < 180.0f && cur > now + 180.0f)
        cur -= 360.0f;
    else if (now >= 180.0f && cur < now - 180.0f)
        now -= 360.0f;
    return now * w + cur * (1.0f - w);
}
} // namespace

bool Ky3DCameraTrackSelect(const KY3DMODEL* m, const VXMData* own, const VXMTrack* tr) {
    if (tr->type != 2)
        return false;
    const VXMData* d = (m->attr & KY3D_ATTR_CAMERA_MODEL) ? own : Ky3DModelVxm(m);
    uint16_t k = uint16_t(tr->target);
    return d && d->object && k < uint16_t(d->objectNum) && d->object[k].type == VXM_OBJ_CAMERA;
}

extern "C" {
void Ky3DMotionExec(int16_t model, int16_t motion, float time, int32_t keep) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionExec", model);
    if (!m || !Ky3DMotionIdCheck("Ky3DMotionExec", motion))
        return;
    if (m->attr & KY3D_ATTR_CAMERA_MODEL) {
        if (m->attr & KY3D_ATTR_CAMERA_TRACK)
            camera_tracks(model, m, motion, time);
        return;
    }
    VXMData* d = Ky3DModelVxm(m);
    if (!d)
        return;
    if (!keep)
        objects_reset(d, true);
    VXMMotion* mot = Ky3DMotionRecord(motion);
    for (int32_t t = 0; mot && mot->track && t < mot->trackNum; ++t)
        Ky3DTrackApply(model, m, d, motion, &mot->track[t], time);
}

void Ky3DMotionShiftExec(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionShiftExec", model);
    VXMData* d = Ky3DModelVxm(m);
    if (!d)
        return;
    if (m->motId == -1)
        objects_reset(d, false);
    int16_t shift = m->shiftMotId;
    VXMMotion* mot = Ky3DMotionRecord(shift);
    if (!mot || !mot->track)
        return;
    float w = m->shiftDuration == 0.0f ? 1.0f : m->shiftElapsed / m->shiftDuration;
    for (int32_t t = 0; t < mot->trackNum; ++t) {
        VXMTrack* tr = &mot->track[t];
        uint16_t k = uint16_t(tr->target);
        if (tr->type != 2 || !d->object || k >= uint16_t(d->objectNum))
            continue;
        VXMObject* o = &d->object[k];
        if (tr->channel == 24) {
            Ky3DTrackEvents(model, m, shift, o, Ky3DTrackEval(tr, m->shiftTime), m->shiftTime,
                            &m->shiftStart);
            continue;
        }
        float* p = Ky3DObjChannelPtrGet(o, tr->channel);
        if (!p)
            continue;
        float v = Ky3DTrackEval(tr, m->shiftTime);
        if (tr->channel >= 28 && tr->channel <= 30)
            *p = unwrap_blend(v, *p, w);
        else
            *p = v * w + *p * (1.0f - w);
    }
}

void Ky3DMotionCameraExec(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionCameraExec", model);
    if (!m || !(m->attr & KY3D_ATTR_CAMERA_TRACK) || !Ky3DMotionRecord(m->motId))
        return;
    camera_tracks(model, m, m->motId, m->motTime);
}

void Ky3DMotionAdvance(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionAdvance", model);
    if (!m)
        return;
    uint32_t& a = m->motAttr;
    if (m->motId != -1 && !(a & KY3D_MOT_PAUSE)) {
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
        m->motTime += step_of(m->motSpeed, a & KY3D_MOT_REVERSE);
        wrap_or_clamp(m->motTime, m->motStart, m->motEnd, a & KY3D_MOT_LOOP);
    }
    if (m->overlayMotId != -1 && !(a & KY3D_MOT_OVERLAY_PAUSE)) {
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
        m->overlayTime += step_of(m->overlaySpeed, a & KY3D_MOT_OVERLAY_REVERSE);
        restart_or_clamp(m->overlayTime, 0.0f, Ky3DMotionFrames(m->overlayMotId),
                         a & KY3D_MOT_OVERLAY_LOOP);
    }
    if (m->shiftMotId != -1) {
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
        bool done = false;
        if (!(a & KY3D_MOT_SHIFT_HOLD)) {
            m->shiftElapsed += KyRetraceRateF;
            if (m->shiftElapsed >= m->shiftDuration) {
                done = true;
                m->motId = m->shiftMotId;
                m->motTime = m->shiftTime;
                m->motSpeed = m->shiftSpeed;
                m->motStart = m->shiftStart;
                m->motEnd = m->shiftEnd;
                m->shiftMotId = -1;
                uint32_t bits = (a >> 3) & (KY3D_MOT_LOOP | KY3D_MOT_PAUSE | KY3D_MOT_REVERSE);
                a &= ~uint32_t(KY3D_MOT_LOOP | KY3D_MOT_PAUSE | KY3D_MOT_REVERSE |
                               KY3D_MOT_SHIFT_LOOP | KY3D_MOT_SHIFT_PAUSE |
                               KY3D_MOT_SHIFT_REVERSE | KY3D_MOT_SHIFT_HOLD);
                a |= bits;
            }
        }
        if (!done && !(a & KY3D_MOT_SHIFT_PAUSE)) {
            m->shiftTime += step_of(m->shiftSpeed, a & KY3D_MOT_SHIFT_REVERSE);
            restart_or_clamp(m->shiftTime, m->shiftStart, m->shiftEnd, a & KY3D_MOT_SHIFT_LOOP);
        }
    }
    if (m->shapeMotId != -1 && !(a & KY3D_MOT_SHAPE_PAUSE)) {
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
        m->shapeTime += step_of(m->shapeSpeed, a & KY3D_MOT_SHAPE_REVERSE);
        restart_or_clamp(m->shapeTime, m->shapeStart, m->shapeEnd, a & KY3D_MOT_SHAPE_LOOP);
    }
    if (!(m->attr & KY3D_ATTR_CLUSTER))
        return;
    for (int k = 0; k < KY3D_CLUSTER_CHANNELS; ++k) {
        if (m->clusterMotId[k] == -1)
            continue;
        uint16_t ca = m->clusterAttr[k];
        if (ca & KY3D_CLUSTER_ALL)
            ca = KY3D_CLUSTER_LOOP | KY3D_CLUSTER_PAUSE | KY3D_CLUSTER_REVERSE;
        if (ca & KY3D_CLUSTER_PAUSE)
            continue;
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
        m->clusterTime[k] += step_of(m->clusterSpeed[k], ca & KY3D_CLUSTER_REVERSE);
        restart_or_clamp(m->clusterTime[k], 0.0f, Ky3DMotionFrames(m->clusterMotId[k]),
                         ca & KY3D_CLUSTER_LOOP);
    }
}

void Ky3DModelMotionExec(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DModelMotionExec", model);
    if (!m || (m->attr & (KY3D_ATTR_DISPOFF | KY3D_ATTR_HOOKED)))
        return;
    if (m->motId != -1)
        Ky3DMotionExec(model, m->motId, m->motTime, 0);
    if (m->shiftMotId != -1)
        Ky3DMotionShiftExec(model);
    if (m->overlayMotId != -1)
        Ky3DMotionExec(model, m->overlayMotId, m->overlayTime, 1);
    if (m->attr & KY3D_ATTR_CLUSTER)
        Ky3DModelClusterExec(model);
    if (m->shapeMotId != -1)
        Ky3DMotionExec(model, m->shapeMotId, m->shapeTime, m->motId != -1 ? 1 : 0);
    VXMData* d = Ky3DModelVxm(m);
    if (d && !(m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_NO_OBJ_UPDATE))) {
        Ky3DDeformCountReset(d);
        if (m->shapeMotId != -1)
            Ky3DShapeExec(d);
        if (m->attr & KY3D_ATTR_CLUSTER)
            Ky3DModelClusterApply(model);
        if (d->cenvNum != 0)
            Ky3DEnvelopeExec(d);
        PPCSync();
    }
    m->attr |= KY3D_ATTR_MOT_STEPPED;
}
}
