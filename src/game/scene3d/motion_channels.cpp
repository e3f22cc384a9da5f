// The model's motion channels: main, overlay, shape, four clusters and the shift blend,
// the object locks and the "NOW" event hook.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"

#include "src/null/shims_manual.h"

#include <cstring>

namespace {
KY3DMODEL* model_of(const char* op, int16_t id) {
    return Ky3DMotionModel(op, id);
}

// A channel setter's motion: a used slot, else the "Error: " line.
bool motion_ok(const char* op, int16_t motion) {
    return Ky3DMotionIdCheck(op, motion);
}

void obj_update(KY3DMODEL* m) {
    m->attr |= KY3D_ATTR_OBJ_UPDATE;
}

void cluster_bind(KY3DMODEL* m, int16_t motion) {
    if (VXMData* d = Ky3DModelVxm(m))
        Ky3DClusterBind(d, Ky3DMotion[motion].data);
}

struct LockChannel {
    uint32_t bit;
    int axis; // 0..8: pos x, y, z, rot x, y, z, scale x, y, z
};
constexpr LockChannel kLocks[9] = {
    {KY3D_LOCK_POS_X, 0},   {KY3D_LOCK_POS_Y, 1},   {KY3D_LOCK_POS_Z, 2},
    {KY3D_LOCK_ROT_X, 3},   {KY3D_LOCK_ROT_Y, 4},   {KY3D_LOCK_ROT_Z, 5},
    {KY3D_LOCK_SCALE_X, 6}, {KY3D_LOCK_SCALE_Y, 7}, {KY3D_LOCK_SCALE_Z, 8},
};

float* xform_value(VXMTransform& x, int axis) {
    Vec3* v = axis < 3 ? &x.pos : axis < 6 ? &x.rot : &x.scale;
    float* f = &v->x;
    return f + axis % 3;
}

// The object for the lock operations: a node of the model that has (or gets) const data.
VXMObject* lock_object(const char* op, int16_t model, const char* name, bool create) {
    KY3DMODEL* m = model_of(op, model);
    VXMData* d = Ky3DModelVxm(m);
    if (!d)
        return nullptr;
    VXMObject* o = Ky3DModelObjPtrGet(model, name);
    // The dummy object of a miss lies outside the model's objects.
    if (!o || !d->object || o < d->object || o >= d->object + d->objectNum || !Ky3DObjIsNode(o))
        return nullptr;
    if (!o->constData && create)
        Ky3DObjConstDataAlloc(o, m->dupSource != -1 ? m->dupTag : m->tag);
    return o->constData ? o : nullptr;
}

void attr_lock(int16_t model, const char* name, uint32_t bits, const float* value) {
    VXMObject* o = lock_object("Ky3DModelObjAttrSet", model, name, true);
    if (!o)
        return;
    Ky3DConstData(o)->flags |= bits;
    for (const LockChannel& l : kLocks) {
        if (!(bits & l.bit))
            continue;
        *xform_value(o->node.cur, l.axis) = value ? *value : *xform_value(o->node.base, l.axis);
    }
}

uint32_t motion_bits(uint32_t flags) {
    return flags & ~uint32_t(KY3D_ATTR_MOTION_SEL);
}
} // namespace

extern "C" {
// Main channel.
void Ky3DMotionSet(int16_t model, int16_t motion) {
    KY3DMODEL* m = model_of("Ky3DMotionSet", model);
    if (!m)
        return;
    if (motion == -1) {
        if (m->motId == m->ownMotId)
            return;
        m->overlayMotId = m->shiftMotId = m->shapeMotId = -1;
        for (int16_t& c : m->clusterMotId)
            c = -1;
        m->motTime = 0.0f;
        m->motSpeed = 1.0f;
        m->motId = -1;
        return;
    }
    if (!motion_ok("Ky3DMotionSet", motion))
        return;
    m->shiftMotId = -1;
    m->motId = motion;
    m->motTime = 0.0f;
    m->motStart = 0.0f;
    m->motEnd = Ky3DMotionFrames(motion);
}

int16_t Ky3DMotionIDGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionIDGet", model);
    return m ? m->motId : -1;
}

float Ky3DMotionMaxTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionMaxTimeGet", model);
    return m ? Ky3DMotionFrames(m->motId) : 0.0f;
}

void Ky3DMotionTimeSet(int16_t model, float time) {
    KY3DMODEL* m = model_of("Ky3DMotionTimeSet", model);
    if (!m)
        return;
    float len = m->motId != -1 ? Ky3DMotionFrames(m->motId) : 0.0f;
    float t = time;
    if (m->motId == -1 || !(t > 0.0f))
        t = 0.0f;
    else if (t > len)
        t = len;
    m->motTime = t;
    VXMData* d = Ky3DModelVxm(m);
    if (d && d->cenvNum != 0 && (m->motAttr & KY3D_MOT_PAUSE))
        obj_update(m);
}

float Ky3DMotionTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionTimeGet", model);
    return m ? m->motTime : 0.0f;
}

void Ky3DMotionSpeedSet(int16_t model, float speed) {
    if (KY3DMODEL* m = model_of("Ky3DMotionSpeedSet", model))
        m->motSpeed = speed;
}

void Ky3DMotionStartEndSet(int16_t model, float start, float end) {
    if (KY3DMODEL* m = model_of("Ky3DMotionStartEndSet", model)) {
        m->motStart = start;
        m->motEnd = end;
    }
}

int32_t Ky3DMotionEndCheck(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionEndCheck", model);
    if (!m)
        return 0;
    if (m->motAttr & KY3D_MOT_REVERSE)
        return m->motTime <= m->motStart + 0.0001f ? 1 : 0;
    return m->motEnd <= m->motTime + 0.0001f ? 1 : 0;
}

// Overlay channel.
void Ky3DMotionOverlaySet(int16_t model, int16_t motion) {
    KY3DMODEL* m = model_of("Ky3DMotionOverlaySet", model);
    if (!m || !motion_ok("Ky3DMotionOverlaySet", motion))
        return;
    m->overlayMotId = motion;
    m->overlayTime = 0.0f;
    m->overlaySpeed = 1.0f;
}

void Ky3DMotionOverlayReset(int16_t model) {
    if (KY3DMODEL* m = model_of("Ky3DMotionOverlayReset", model))
        m->overlayMotId = -1;
}

void Ky3DMotionOverlayTimeSet(int16_t model, float time) {
    if (KY3DMODEL* m = model_of("Ky3DMotionOverlayTimeSet", model)) {
        obj_update(m);
        m->overlayTime = time;
    }
}

float Ky3DMotionOverlayTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionOverlayTimeGet", model);
    return m ? m->overlayTime : 0.0f;
}

void Ky3DMotionOverlaySpeedSet(int16_t model, float speed) {
    if (KY3DMODEL* m = model_of("Ky3DMotionOverlaySpeedSet", model))
        m->overlaySpeed = speed;
}

float Ky3DMotionOverlayMaxTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionOverlayMaxTimeGet", model);
    return m ? Ky3DMotionFrames(m->overlayMotId) : 0.0f;
}

int32_t Ky3DMotionOverlayEndCheck(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionOverlayEndCheck", model);
    if (!m)
        return 0;
    if (m->motAttr & KY3D_MOT_OVERLAY_REVERSE)
        return m->overlayTime <= 0.0001f ? 1 : 0;
    return double(m->overlayTime) + 0.0001 >= double(Ky3DMotionFrames(m->overlayMotId)) ? 1 : 0;
}

void Ky3DMotionOverlayStartEndSet(int16_t model, float, float) {
    model_of("Ky3DMotionOverlayStartEndSet", model);
}

// Shape channel.
void Ky3DMotionShapeSet(int16_t model, int16_t motion) {
    KY3DMODEL* m = model_of("Ky3DMotionShapeSet", model);
    if (!m || !motion_ok("Ky3DMotionShapeSet", motion))
        return;
    m->shapeMotId = motion;
    m->shapeTime = 0.0f;
    m->shapeSpeed = 1.0f;
    m->shapeStart = 0.0f;
    m->shapeEnd = Ky3DMotionFrames(motion);
}

void Ky3DMotionShapeReset(int16_t model) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShapeReset", model))
        m->shapeMotId = -1;
}

int16_t Ky3DMotionShapeIDGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShapeIDGet", model);
    return m ? m->shapeMotId : -1;
}

float Ky3DMotionShapeMaxTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShapeMaxTimeGet", model);
    return m ? Ky3DMotionFrames(m->shapeMotId) : 0.0f;
}

void Ky3DMotionShapeSpeedSet(int16_t model, float speed) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShapeSpeedSet", model))
        m->shapeSpeed = speed;
}

float Ky3DMotionShapeTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShapeTimeGet", model);
    return m ? m->shapeTime : 0.0f;
}

void Ky3DMotionShapeTimeSet(int16_t model, float time) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShapeTimeSet", model)) {
        m->shapeTime = time;
        obj_update(m);
    }
}

void Ky3DMotionShapeStartEndSet(int16_t model, float start, float end) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShapeStartEndSet", model)) {
        m->shapeStart = start;
        m->shapeEnd = end;
    }
}

// Cluster channels.
int16_t Ky3DMotionClusterSet(int16_t model, int16_t motion) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterSet", model);
    if (!m || !motion_ok("Ky3DMotionClusterSet", motion))
        return -1;
    for (int16_t k = 0; k < KY3D_CLUSTER_CHANNELS; ++k) {
        if (m->clusterMotId[k] != -1)
            continue;
        m->clusterMotId[k] = motion;
        m->clusterTime[k] = 0.0f;
        m->clusterSpeed[k] = 1.0f;
        m->clusterAttr[k] = 0;
        m->attr |= KY3D_ATTR_CLUSTER;
        cluster_bind(m, motion);
        return k;
    }
    sdk_report_printf("Error: Cluster Entry Over\n");
    return -1;
}

int16_t Ky3DMotionClusterNoSet(int16_t model, int16_t motion, int16_t channel) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterNoSet", model);
    if (!m)
        return -1;
    if (channel == -1) {
        // Every channel cleared leaves none to hold the motion.
        Ky3DMotionClusterReset(model, -1);
        return -1;
    }
    if (!Ky3DClusterChannelCheck("Ky3DMotionClusterNoSet", channel) ||
        !motion_ok("Ky3DMotionClusterNoSet", motion))
        return -1;
    m->clusterMotId[channel] = motion;
    m->clusterTime[channel] = 0.0f;
    m->clusterSpeed[channel] = 1.0f;
    m->attr |= KY3D_ATTR_CLUSTER;
    cluster_bind(m, motion);
    return channel;
}

void Ky3DMotionClusterReset(int16_t model, int16_t channel) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterReset", model);
    if (!m)
        return;
    if (channel == -1) {
        for (int16_t& c : m->clusterMotId)
            c = -1;
    } else {
        if (!Ky3DClusterChannelCheck("Ky3DMotionClusterReset", channel))
            return;
        m->clusterMotId[channel] = -1;
    }
    for (int16_t c : m->clusterMotId)
        if (c != -1)
            return;
    m->attr &= ~uint32_t(KY3D_ATTR_CLUSTER);
}

void Ky3DMotionClusterTimeSet(int16_t model, int16_t channel, float time) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterTimeSet", model);
    if (m && Ky3DClusterChannelCheck("Ky3DMotionClusterTimeSet", channel))
        m->clusterTime[channel] = time;
}

void Ky3DMotionClusterSpeedSet(int16_t model, int16_t channel, float speed) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterSpeedSet", model);
    if (m && Ky3DClusterChannelCheck("Ky3DMotionClusterSpeedSet", channel))
        m->clusterSpeed[channel] = speed;
}

float Ky3DMotionClusterMaxTimeGet(int16_t model, int16_t channel) {
    KY3DMODEL* m = model_of("Ky3DMotionClusterMaxTimeGet", model);
    if (!m || !Ky3DClusterChannelCheck("Ky3DMotionClusterMaxTimeGet", channel))
        return 0.0f;
    return Ky3DMotionFrames(m->clusterMotId[channel]);
}

void Ky3DSubMotionTimeSet(int16_t model, int16_t channel, float time) {
    Ky3DMotionClusterTimeSet(model, channel, time);
}

void Ky3DSubMotionSpeedSet(int16_t model, int16_t channel, float speed) {
    Ky3DMotionClusterSpeedSet(model, channel, speed);
}

// Shift channel.
void Ky3DMotionShiftSet(int16_t model, int16_t motion, float start, float duration,
                        uint32_t flags) {
    KY3DMODEL* m = model_of("Ky3DMotionShiftSet", model);
    if (!m || (motion != -1 && !motion_ok("Ky3DMotionShiftSet", motion)))
        return;
    uint32_t a = m->motAttr;
    if (m->shiftMotId != -1) {
        m->motId = m->shiftMotId;
        m->motTime = m->shiftTime;
        m->motSpeed = m->shiftSpeed;
        m->motStart = m->shiftStart;
        m->motEnd = m->shiftEnd;
        a &= ~uint32_t(KY3D_MOT_LOOP | KY3D_MOT_PAUSE | KY3D_MOT_REVERSE);
        a |= (flags & (KY3D_MOT_SHIFT_LOOP | KY3D_MOT_SHIFT_PAUSE | KY3D_MOT_SHIFT_REVERSE)) >> 3;
    }
    a &= ~uint32_t(KY3D_MOT_SHIFT_LOOP | KY3D_MOT_SHIFT_PAUSE | KY3D_MOT_SHIFT_REVERSE);
    m->shiftMotId = motion;
    m->shiftTime = start;
    m->shiftElapsed = 0.0f;
    m->shiftDuration = duration;
    m->shiftSpeed = 1.0f;
    m->shiftStart = 0.0f;
    m->shiftEnd = Ky3DMotionFrames(motion);
    a |= (flags & (KY3D_MOT_LOOP | KY3D_MOT_PAUSE | KY3D_MOT_REVERSE)) << 3;
    a |= flags & (KY3D_MOT_SHIFT_LOOP | KY3D_MOT_SHIFT_PAUSE | KY3D_MOT_SHIFT_REVERSE);
    a |= motion_bits(flags) & ~uint32_t(0x3F);
    m->motAttr = a;
}

int16_t Ky3DMotionShiftIDGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShiftIDGet", model);
    return m ? m->shiftMotId : -1;
}

float Ky3DMotionShiftMaxTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShiftMaxTimeGet", model);
    return m ? Ky3DMotionFrames(m->shiftMotId) : 0.0f;
}

float Ky3DMotionShiftMaxGet(int16_t model) {
    return Ky3DMotionShiftMaxTimeGet(model);
}

float Ky3DMotionShiftTimeGet(int16_t model) {
    KY3DMODEL* m = model_of("Ky3DMotionShiftTimeGet", model);
    return m ? m->shiftTime : 0.0f;
}

void Ky3DMotionShiftTimeSet(int16_t model, float time) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShiftTimeSet", model))
        m->shiftTime = time;
}

void Ky3DMotionShiftSpeedSet(int16_t model, float speed) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShiftSpeedSet", model))
        m->shiftSpeed = speed;
}

void Ky3DMotionShiftStartEndSet(int16_t model, float start, float end) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShiftStartEndSet", model)) {
        m->shiftStart = start;
        m->shiftEnd = end;
    }
}

void Ky3DMotionShiftBlendSet(int16_t model, int16_t motion, float ratio) {
    KY3DMODEL* m = model_of("Ky3DMotionShiftBlendSet", model);
    if (!m || (motion != -1 && !motion_ok("Ky3DMotionShiftBlendSet", motion)))
        return;
    m->shiftMotId = motion;
    Ky3DModelAttrSet(model, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_SHIFT_HOLD);
    obj_update(m);
    m->shiftElapsed = ratio * 100.0f;
    m->shiftDuration = 100.0f;
    m->shiftSpeed = 1.0f;
    m->shiftStart = 0.0f;
    m->shiftEnd = Ky3DMotionFrames(motion);
}

void Ky3DMotionShiftRatioSet(int16_t model, float ratio) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShiftRatioSet", model)) {
        m->shiftElapsed = ratio * 100.0f;
        m->shiftDuration = 100.0f;
    }
}

void Ky3DMotionShiftBlendReset(int16_t model) {
    if (KY3DMODEL* m = model_of("Ky3DMotionShiftBlendReset", model)) {
        m->shiftMotId = -1;
        m->motAttr &= ~uint32_t(KY3D_MOT_SHIFT_HOLD);
    }
}

// Objects and events.
void Ky3DModelObjAttrSet(int16_t model, const char* name, uint32_t bits) {
    attr_lock(model, name, bits, nullptr);
}

void Ky3DModelObjAttrValueSet(int16_t model, const char* name, uint32_t bits, float value) {
    attr_lock(model, name, bits, &value);
}

void Ky3DModelObjAttrReset(int16_t model, const char* name, uint32_t bits) {
    if (VXMObject* o = lock_object("Ky3DModelObjAttrReset", model, name, false))
        Ky3DConstData(o)->flags &= ~bits;
}

void Ky3DModelObjParamSet(int16_t model, const char* name, uint32_t bits, float value) {
    Ky3DModelObjAttrValueSet(model, name, bits, value);
}

void Ky3DModelObjParamClear(int16_t model, const char* name) {
    Ky3DModelObjAttrReset(model, name, KY3D_LOCK_ALL);
}

void Ky3DMotionNowHookSet(int16_t model, Ky3DMotionNowHook hook) {
    KY3DMODEL* m = model_of("Ky3DMotionNowHookSet", model);
    if (!m)
        return;
    m->nowHook = hook;
    VXMData* d = Ky3DModelVxm(m);
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
        if (d->object[i].name && strstr(d->object[i].name, "NOW")) {
            m->nowObj = &d->object[i];
            break;
        }
}

void Ky3DMotionNowHookReset(int16_t model) {
    if (KY3DMODEL* m = model_of("Ky3DMotionNowHookReset", model))
        m->nowHook = nullptr;
}

void Ky3DModelMarkerHookSet(int16_t model, Ky3DMotionNowHook hook) {
    Ky3DMotionNowHookSet(model, hook);
}
}
