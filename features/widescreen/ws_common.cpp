// The width and factor, model-slot liveness, object lookups, the hierarchy walk and box.
#include "features/widescreen/ws_internal.h"

#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jbx::ws {

VXMData* model_data(int32_t model) {
    if (model < 0 || model >= kModelMax || !Ky3DModel)
        return nullptr;
    const KY3DMODEL& m = Ky3DModel[model];
    if (m.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL))
        return nullptr;
    return m.vxm;
}

bool live(int16_t model, const VXMData* data) {
    return data && model_data(model) == data;
}

bool has_vertices(const VXMObject* o) {
    const VXMBuffer* v = o->node.mesh.vertex;
    return v && v->num > 0 && v->data;
}

VXMObject* find_mesh(VXMData* data, const char* name) {
    if (!data || !name || !data->object)
        return nullptr;
    for (int32_t i = 0; i < data->objectNum; ++i) {
        VXMObject& o = data->object[i];
        if (o.type == VXM_OBJ_MESH && o.name && strcmp(o.name, name) == 0)
            return &o;
    }
    return nullptr;
}

bool array_holds(const void* array, int32_t count, uint32_t element_bytes) {
    return array && count > 0 &&
           jbx_heap_block_size(array) / element_bytes >= static_cast<uint32_t>(count);
}

void local_matrix(const VXMObject* o, Mtx34 out) {
    const VXMTransform& b = o->node.base;
    KyMtxRotXYZ(out, b.rot.x, b.rot.y, b.rot.z);
    KyMtxScaleApply(out, b.scale.x, b.scale.y, b.scale.z);
    KyMtxTransAdd(out, b.pos.x, b.pos.y, b.pos.z);
}

void transform(const Mtx34 m, const float in[3], float out[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3];
}

bool model_box(const VXMData* d, float min[3], float max[3]) {
    Mtx34 id;
    MTXIdentity(id);
    return d && d->root && jbx_ws_hierarchy_box(d->root, id, min, max);
}

bool diag_on() {
    return getenv("JBX_WS_VXM_DIAG") != nullptr;
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" bool jbx_ws_active(void) {
    return widescreen_active();
}

extern "C" int32_t jbx_ws_width(void) {
    return widescreen_active() ? widescreen_render_width() : 640;
}

extern "C" float jbx_ws_factor(void) {
    return widescreen_active() ? static_cast<float>(jbx_ws_width()) / 640.0f : 1.0f;
}

extern "C" bool jbx_ws_hierarchy_box(const VXMObject* root, const float parent[3][4],
                                     float min[3], float max[3]) {
    bool found = false;
    walk(root, parent, 0, [&](const VXMObject* o, const Mtx34 m) {
        if (o->type != VXM_OBJ_MESH || !has_vertices(o))
            return;
        float p[2][3];
        transform(m, o->node.mesh.bboxMin, p[0]);
        transform(m, o->node.mesh.bboxMax, p[1]);
        for (const float* q : p) {
            for (int k = 0; k < 3; ++k) {
                if (!found || q[k] < min[k])
                    min[k] = q[k];
                if (!found || q[k] > max[k])
                    max[k] = q[k];
            }
            found = true;
        }
    });
    return found;
}

extern "C" float jbx_ws_model_centre_x(int16_t model) {
    float mn[3], mx[3];
    if (!jbx_ws_active() || !model_box(model_data(model), mn, mx))
        return 0;
    return (mn[0] + mx[0]) / 2;
}

extern "C" void jbx_ws_refuse(const char* name, const char* reason) {
    if (!diag_on())
        return;
    printf("[JBX-WS-EXTEND] %s: REFUSED -- %s\n", name ? name : "(null)", reason);
    fflush(stdout);
}
