// The per-object view cull of a loaded board model: each mesh keeps the box of its vertex
// positions, and its node callback places it and marks it culled when its box lies
// outside the current camera's view.
#include "runtime/gx_bridge/mtx_forwarders.h"
#include "src/board/board_math.h"
#include "src/board/scene/model.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>

namespace {
// The object flag the engine's draw skips an object by.
constexpr uint32_t kObjCulled = 0x400;
constexpr float kBoxStart = 1000000.0f;

// A mesh the cull can watch: drawn through its own transform and holding positions.
bool watchable(const VXMObject& o) {
    if (o.type != VXM_OBJ_MESH)
        return false;
    const VXMMesh& m = o.node.mesh;
    // Enveloped meshes are placed by their matrix palette, never by a node callback.
    return m.envNum == 0 && m.vertex && m.vertex->num > 0 && m.vertex->data;
}

void box_of(VXMMesh& m) {
    float lo[3] = {kBoxStart, kBoxStart, kBoxStart};
    float hi[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
    const float* v = static_cast<const float*>(m.vertex->data);
    for (int32_t i = 0; i < m.vertex->num; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], v[i * 3 + a]);
            hi[a] = std::fmax(hi[a], v[i * 3 + a]);
        }
    for (int a = 0; a < 3; ++a) {
        m.bboxMin[a] = lo[a];
        m.bboxMax[a] = hi[a];
    }
}

// Rz x Ry x Rx x S with the position as translation.
void object_matrix(const VXMTransform* t, Mtx34 m) {
    if (t->rot.x == 0.0f && t->rot.y == 0.0f && t->rot.z == 0.0f)
        mtx_fwd_identity(m);
    else
        tqMtxRotXYZ(m, t->rot.x, t->rot.y, t->rot.z);
    const float s[3] = {t->scale.x, t->scale.y, t->scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] *= s[c];
    m[0][3] = t->pos.x;
    m[1][3] = t->pos.y;
    m[2][3] = t->pos.z;
}

Vec3 apply(const Mtx34 m, float x, float y, float z) {
    return {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
            m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
            m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
}

bool outside(const VXMMesh& box, const Mtx34 out, const Vec3& mid, float aspect, float t,
             float near) {
    bool anyFront = false, allRight = true, allLeft = true, allUp = true, allDown = true;
    for (int i = 0; i < 8; ++i) {
        Vec3 c = apply(out, (i & 1) ? box.bboxMax[0] : box.bboxMin[0],
                       (i & 2) ? box.bboxMax[1] : box.bboxMin[1],
                       (i & 4) ? box.bboxMax[2] : box.bboxMin[2]);
        float X = c.x / aspect, Y = c.y, Z = -c.z * t;
        anyFront |= Z > near;
        allRight &= X >= Z;
        allLeft &= X <= -Z;
        allUp &= Y >= Z;
        allDown &= Y <= -Z;
    }
    if (!anyFront)
        return true;
    if (mid.x >= 0.0f ? allRight : allLeft)
        return true;
    return mid.y >= 0.0f ? allUp : allDown;
}
} // namespace

extern "C" {
void tqModelCullSetup(int16_t engineModel) {
    if (engineModel < 0 || engineModel >= KY3D_MODEL_MAX || !Ky3DModel)
        return;
    KY3DMODEL& model = Ky3DModel[engineModel];
    if (model.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL))
        return;
    VXMData* d = model.vxm;
    bool any = false;
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (!watchable(o))
            continue;
        VXMConstData* cd = Ky3DConstData(&o);
        if (!cd)
            cd = Ky3DObjConstDataAlloc(&o, model.tag);
        if (!cd)
            continue;
        box_of(o.node.mesh);
        cd->nodeCallback = tqModelObjCullFunc;
        any = true;
    }
    if (!any)
        Ky3DModelAttrSet(engineModel, KY3D_ATTR_CULL);
}

void tqModelObjCullFunc(VXMObject* object, VXMTransform* xform, Mtx34 parent, Mtx34 out) {
    Mtx34 local;
    object_matrix(xform, local);
    mtx_fwd_concat(parent, local, out);
    object->flags &= ~kObjCulled;
    float fov, near, aspect;
    if (Ky3DShadowPassF && Ky3DShadowCur) {
        fov = Ky3DShadowCur->fov;
        near = Ky3DShadowCur->near;
        aspect = 1.0f;
    } else {
        const KY3DCAMERA& c = Ky3DCamera[Ky3DCameraNo & (KY3D_CAMERA_MAX - 1)];
        fov = c.fov;
        near = c.near;
        aspect = c.aspect;
    }
    const float t = tqSinD(fov / 2.0f) / tqCosD(fov / 2.0f);
    const VXMMesh& box = object->node.mesh;
    const Vec3 mid = apply(out, (box.bboxMin[0] + box.bboxMax[0]) * 0.5f,
                           (box.bboxMin[1] + box.bboxMax[1]) * 0.5f,
                           (box.bboxMin[2] + box.bboxMax[2]) * 0.5f);
    const float w = std::fabs(mid.z) * t;
    if (std::fabs(mid.x) <= aspect * w && std::fabs(mid.y) <= w && mid.z < -near)
        return;
    if (outside(box, out, mid, aspect, t, near))
        object->flags |= kObjCulled;
}
}
