// Widened objects: the vertices on a mesh's box faces in x and z move out about the box
// centre by f; inner vertices stay. The vertices as first recorded are kept in the
// snapshot's copy table (class 2, same index), so every application starts from them.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_snapshot.h"
#include "features/widescreen/ws_tables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jbx::ws {
namespace {
jbx_ws_copy& copy_of(int32_t i) {
    return jbx_ws_copies.widened[i];
}

// The entry's object still holds the recorded array and count inside a heap block that
// large, and the copy matches: a reused address must never be written.
bool writable(const jbx_ws_widened_object& w, const jbx_ws_copy& c) {
    const VXMData* d = w.data;
    const VXMObject* o = w.object;
    if (!c.words || c.elements != w.count || !d->object || o < d->object ||
        o >= d->object + d->objectNum || o->type != VXM_OBJ_MESH)
        return false;
    const VXMBuffer* v = o->node.mesh.vertex;
    return v && v->data == w.vertices && v->num == w.count && array_holds(w.vertices, w.count, 12);
}

float moved(float p, float lo, float hi, float centre, float f) {
    return std::fabs(p - lo) < 0.01f || std::fabs(p - hi) < 0.01f ? (p - centre) * f + centre : p;
}

void apply(int32_t i, float f) {
    const jbx_ws_widened_object& w = jbx_ws_tables.widened[i];
    const jbx_ws_copy& c = copy_of(i);
    if (!writable(w, c))
        return;
    const auto* src = reinterpret_cast<const float*>(c.words);
    for (int32_t k = 0; k < w.count; ++k) {
        const float* p = src + 3 * k;
        float* q = w.vertices + 3 * k;
        q[0] = moved(p[0], w.box_min[0], w.box_max[0], w.centre[0], f);
        q[1] = p[1];
        q[2] = moved(p[2], w.box_min[2], w.box_max[2], w.centre[2], f);
    }
    for (int k = 0; k < 3; k += 2) {
        w.obj_min[k] = (w.box_min[k] - w.centre[k]) * f + w.centre[k];
        w.obj_max[k] = (w.box_max[k] - w.centre[k]) * f + w.centre[k];
    }
}

void clear(int32_t i) {
    jbx_ws_copy& c = copy_of(i);
    free(c.words);
    c = {};
    jbx_ws_tables.widened[i] = {};
}
} // namespace

void widened_apply(float f) {
    const int32_t n = jbx_ws_copies.count[JBX_WS_CLASS_WIDENED];
    for (int32_t i = 0; i < n && i < JBX_WS_WIDENED_MAX; ++i)
        if (live(jbx_ws_tables.widened[i].model, jbx_ws_tables.widened[i].data))
            apply(i, f);
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_widen_object(int16_t model, const char* name) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    VXMObject* o = find_mesh(d, name);
    if (!o || !has_vertices(o))
        return;
    float* array = vertices(o);
    const int32_t count = vertex_count(o);
    if (!array_holds(array, count, 12))
        return;
    int32_t& n = jbx_ws_copies.count[JBX_WS_CLASS_WIDENED];
    jbx_ws_widened_object* t = jbx_ws_tables.widened;
    int32_t slot = -1;
    for (int32_t i = 0; i < n && slot < 0; ++i)
        if (t[i].vertices == array && live(t[i].model, t[i].data)) {
            if (t[i].data == d) {
                apply(i, jbx_ws_factor());
                return;
            }
            slot = i;
        }
    for (int32_t i = 0; i < n && slot < 0; ++i)
        if (!live(t[i].model, t[i].data))
            slot = i;
    if (slot < 0 && n < JBX_WS_WIDENED_MAX)
        slot = n++;
    if (slot < 0)
        return;
    auto* words = static_cast<uint32_t*>(malloc(static_cast<size_t>(count) * 12));
    if (!words) {
        // Nothing of another object may stay behind in the entry.
        clear(slot);
        return;
    }
    clear(slot);
    memcpy(words, array, static_cast<size_t>(count) * 12);
    copy_of(slot) = {words, count, 3};
    jbx_ws_widened_object& w = t[slot];
    w.model = model;
    w.data = d;
    w.object = o;
    w.vertices = array;
    w.count = count;
    w.obj_min = o->node.mesh.bboxMin;
    w.obj_max = o->node.mesh.bboxMax;
    for (int k = 0; k < 3; ++k) {
        w.box_min[k] = o->node.mesh.bboxMin[k];
        w.box_max[k] = o->node.mesh.bboxMax[k];
        w.centre[k] = (w.box_min[k] + w.box_max[k]) / 2;
    }
    apply(slot, jbx_ws_factor());
}
