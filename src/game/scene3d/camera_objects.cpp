// Cameras driven by a model's camera object and by camera tracks.
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "runtime/config/window_policy.h"

#include <cmath>

extern "C" {
int32_t Ky3DModelCameraObjSet(int16_t id, uint16_t mask) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelCameraObjSet", id);
    if (!m || (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return 0;
    const VXMData* d = m->vxm;
    const VXMObject* cam = nullptr;
    for (int32_t i = 0; d->object && i < d->objectNum && !cam; ++i)
        if (d->object[i].type == VXM_OBJ_CAMERA)
            cam = &d->object[i];
    if (!cam)
        return 0;
    const VXMCamera& c = cam->camera;
    Vec3 dv = {c.pos.x - c.target.x, c.pos.y - c.target.y, c.pos.z - c.target.z};
    float r = c.roll * static_cast<float>(M_PI) / 180.0f, cr = cosf(r), sr = sinf(r);
    Vec3 u = {dv.x * dv.y * (1.0f - cr) - sr * dv.z, cr * (1.0f - dv.y * dv.y) + dv.y * dv.y,
              sr * dv.x + dv.y * dv.z * (1.0f - cr)};
    float len = sqrtf(u.x * u.x + u.y * u.y + u.z * u.z);
    if (len > 0.0f)
        u = {u.x / len, u.y / len, u.z / len};
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i) {
        if (!(mask & (1u << i)))
            continue;
        KY3DCAMERA& k = Ky3DCamera[i];
        k.pos = c.pos, k.target = c.target, k.roll = c.roll;
        k.fov = c.fov, k.near = c.nearZ, k.far = c.farZ;
        k.aspect = widescreen_x_scale() * 1.2f;
        k.up = u;
    }
    m->cameraTrackMask = static_cast<uint8_t>(mask);
    m->attr |= KY3D_ATTR_CAMERA_TRACK;
    return 1;
}

void Ky3DModelCameraLinkSet(int16_t id, uint16_t mask) {
    if (KY3DMODEL* m = Ky3DModelLive("Ky3DModelCameraLinkSet", id)) {
        m->cameraTrackMask = static_cast<uint8_t>(mask);
        m->attr |= KY3D_ATTR_CAMERA_TRACK;
    }
}

void Ky3DModelCameraPlay(int16_t id, uint16_t mask) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelCameraPlay", id);
    if (!m)
        return;
    m->cameraTrackMask = static_cast<uint8_t>(mask);
    m->attr |= KY3D_ATTR_CAMERA_TRACK;
    m->motAttr &= ~(0x2u | KY3D_ATTR_MOTION_SEL);
    Ky3DMotionStartEndSet(id, 0.0f, m->motId != -1 ? Ky3DMotionLengthGet(m->motId) : 0.0f);
    Ky3DMotionTimeSet(id, 0.0f);
}

void Ky3DModelCameraLinkReset(int16_t id) {
    if (KY3DMODEL* m = Ky3DModelLive("Ky3DModelCameraLinkReset", id))
        m->attr &= ~KY3D_ATTR_CAMERA_TRACK;
}
}
