// What a track does to its model: object transforms and visibility, shape weights,
// clusters, cameras, lights, materials and texture layers, and the motion events.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion_eval.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/game_main.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
uint8_t byte_of(float v) {
    return uint8_t(clamp01(v) * 255.0f);
}

bool name_has(const VXMObject* o, const char* what) {
    return o && o->name && strstr(o->name, what);
}

Vec3 normalised(Vec3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l == 0.0f)
        return v;
    return {v.x / l, v.y / l, v.z / l};
}

void object_track(int16_t id, KY3DMODEL* m, VXMData* d, int16_t motion, VXMTrack* tr,
                  float time) {
    uint16_t k = uint16_t(tr->target);
    if (k >= uint16_t(d->objectNum) || !d->object)
        return;
    VXMObject* o = &d->object[k];
    float v = tr->kind == VXM_KEY_HERMITE ? Ky3DHermite(tr->keyNum, tr, time) : Ky3DTrackEval(tr, time);
    if (tr->channel == 40) {
        o->node.mesh.shapePos = v;
        return;
    }
    if (o->type == VXM_OBJ_LIGHT) {
        Ky3DTrackLightApply(id, tr, v);
        return;
    }
    if (o->type == VXM_OBJ_CAMERA) {
        if (m->attr & KY3D_ATTR_CAMERA_TRACK)
            Ky3DTrackCameraApply(id, tr, v);
        return;
    }
    VXMConstData* cd = Ky3DConstData(o);
    if (tr->channel == 26) {
        if (cd) {
            if (v == 1.0f)
                cd->flags &= ~uint32_t(KY3D_CONST_HIDE);
            else
                cd->flags |= KY3D_CONST_HIDE;
        }
        return;
    }
    if (tr->channel == 24) {
        if (Ky3DTrackEvents(id, m, motion, o, v, time, &m->motStart))
            return;
        if (cd) {
            if (v == 1.0f)
                cd->flags &= ~uint32_t(KY3D_CONST_LOCK);
            else
                cd->flags |= KY3D_CONST_LOCK;
        }
        return;
    }
    if (float* p = Ky3DChannelPtr(o, tr->channel))
        *p = v;
}
} // namespace

bool Ky3DTrackEvents(int16_t id, KY3DMODEL* m, int16_t motion, VXMObject* o, float value,
                     float time, float* start) {
    if ((Ky3DMotion[motion].attr & KY3D_MOTION_MLOOP) && *start == 0.0f && value == 1.0f &&
        Ky3DObjNameMLoopCheck(o))
        *start = time;
    if (m->nowHook && o == m->nowObj && value == 1.0f)
        return Ky3DMotionNowCall(id, motion, o) == 1;
    return false;
}

void Ky3DTrackApply(int16_t id, KY3DMODEL* m, VXMData* d, int16_t motion, VXMTrack* tr,
                    float time) {
    switch (tr->type) {
    case 2:
        object_track(id, m, d, motion, tr, time);
        break;
    case 3: {
        uint16_t k = uint16_t(tr->target);
        if (k < uint16_t(d->objectNum) && d->object && uint16_t(tr->channel) <= 32)
            d->object[k].node.mesh.shapeWeight[tr->channel] = Ky3DTrackEval(tr, time);
        break;
    }
    case 5:
    case 6: {
        if (m->attr & KY3D_ATTR_NO_MAT_TRACK)
            break;
        int32_t k = tr->target;
        if (k < 0 || k >= d->clusterNum || !d->cluster)
            break;
        if (tr->type == 5)
            d->cluster[k].pos = Ky3DTrackValueGet(tr, time);
        else if (tr->weightIndex >= 0 && tr->weightIndex < 32)
            d->cluster[k].weight[tr->weightIndex] = Ky3DTrackValueGet(tr, time);
        break;
    }
    case 9:
        if (m->attr & KY3D_ATTR_NO_MAT_TRACK)
            break;
        if (tr->index >= 0 && tr->index < d->materialNum && d->material)
            Ky3DTrackMaterialApply(id, tr, Ky3DTrackEval(tr, time));
        break;
    case 10:
        if (tr->target == -1 && (m->attr & KY3D_ATTR_NO_MAT_TRACK))
            break;
        if (tr->index >= 0 && tr->index < d->attributeNum && d->attribute)
            Ky3DTrackAttributeApply(id, tr, Ky3DTrackEval(tr, time));
        break;
    default:
        break;
    }
}

extern "C" {
float* Ky3DObjChannelPtrGet(VXMObject* o, int32_t channel) {
    if (!o || !Ky3DObjIsNode(o))
        return nullptr;
    return Ky3DChannelPtr(o, channel);
}

int32_t Ky3DObjNameMLoopCheck(const VXMObject* o) {
    return name_has(o, "MLOOP") ? 1 : 0;
}

int32_t Ky3DMotionNowCall(int16_t model, int16_t motion, const VXMObject* o) {
    KY3DMODEL& m = Ky3DModel[model];
    if (!name_has(o, "NOW") || !m.nowHook)
        return 0;
    int32_t frame = int32_t(KyPassCount);
    m.nowHook(model, motion, frame == m.nowFrame + 1 ? 0 : 1);
    m.nowFrame = frame;
    return 1;
}

void Ky3DTrackCameraApply(int16_t model, const VXMTrack* tr, float value) {
    const KY3DMODEL& m = Ky3DModel[model];
    if (m.cameraTrackMask == 0)
        return;
    for (int32_t i = 0; i < 8; ++i) {
        if (!(m.cameraTrackMask & (1u << i)))
            continue;
        KY3DCAMERA& c = Ky3DCamera[i];
        switch (tr->channel) {
        case 8:
            c.pos.x = (value + m.pos.x) * m.scale.x;
            break;
        case 9:
            c.pos.y = (value + m.pos.y) * m.scale.y;
            break;
        case 10:
            c.pos.z = (value + m.pos.z) * m.scale.z;
            break;
        case 11:
            c.target.x = (value + m.pos.x) * m.scale.x;
            break;
        case 12:
            c.target.y = (value + m.pos.y) * m.scale.y;
            break;
        case 13:
            c.target.z = (value + m.pos.z) * m.scale.z;
            break;
        case 14: {
            Vec3 d = normalised({c.pos.x - c.target.x, c.pos.y - c.target.y, c.pos.z - c.target.z});
            double th = double(value) * 3.14159265358979323846 / 180.0;
            double cs = std::cos(th), sn = std::sin(th);
            Vec3 up = {float(d.x * d.y * (1.0 - cs) - d.z * sn),
                       float(cs * (1.0 - double(d.y) * d.y) + double(d.y) * d.y),
                       float(d.y * d.z * (1.0 - cs) + d.x * sn)};
            c.up = normalised(up);
            c.roll = value;
            break;
        }
        case 15:
            c.fov = value;
            break;
        case 17:
            c.near = value;
            break;
        case 18:
            c.far = value;
            break;
        default:
            break;
        }
    }
}

void Ky3DTrackMaterialApply(int16_t model, const VXMTrack* tr, float value) {
    KY3DMODEL& m = Ky3DModel[model];
    VXMData* d = Ky3DModelVxm(&m);
    if (!d || tr->index < 0 || tr->index >= d->materialNum || !d->material)
        return;
    VXMMaterial& mat = d->material[tr->index];
    // The ten colour bytes: vtxMode, ambient, material and three more.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&mat) + offsetof(VXMMaterial, vtxMode);
    int32_t ch = tr->channel;
    if (ch >= 0 && ch <= 2)
        bytes[1 + ch] = byte_of(value);
    else if (ch >= 49 && ch <= 54)
        bytes[4 + ch - 49] = byte_of(value);
    else if (ch == 57 && !(m.attr & KY3D_ATTR_ALPHA))
        mat.transparency = clamp01(value);
    else if (ch == 60)
        mat.reflection = clamp01(value);
}
}
