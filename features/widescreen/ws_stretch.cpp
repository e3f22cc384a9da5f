// Stretched objects: selected meshes moved away from a pivot in x by the extra width, and
// the pivot the mode-select sky's stretchers use.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"

#include <cstring>

namespace jbx::ws {
namespace {
// The object still lies inside the model's object array (a reused address of another
// model's data must not be written).
bool inside(const jbx_ws_stretch_entry& e) {
    const VXMData* d = e.data;
    return d->object && e.object >= d->object && e.object < d->object + d->objectNum;
}

void apply(const jbx_ws_stretch_entry& e, float f) {
    if (!inside(e))
        return;
    float x = e.x0 + (e.x0 - e.pivot) * e.strength * (f - 1);
    if (f > 1 && e.minimum > x)
        x = e.minimum;
    e.object->node.base.pos.x = x;
}

jbx_ws_stretch_entry* entry_for(VXMObject* o, int16_t model, VXMData* d, bool* kept) {
    jbx_ws_table_state& s = jbx_ws_tables;
    *kept = false;
    for (int32_t i = 0; i < s.stretched; ++i)
        if (s.stretch[i].object == o) {
            *kept = s.stretch[i].model == model && s.stretch[i].data == d;
            return &s.stretch[i];
        }
    for (int32_t i = 0; i < s.stretched; ++i)
        if (!live(s.stretch[i].model, s.stretch[i].data))
            return &s.stretch[i];
    return s.stretched < JBX_WS_STRETCH_MAX ? &s.stretch[s.stretched++] : nullptr;
}
} // namespace

void stretched_apply(float f) {
    const jbx_ws_table_state& s = jbx_ws_tables;
    for (int32_t i = 0; i < s.stretched; ++i)
        if (live(s.stretch[i].model, s.stretch[i].data))
            apply(s.stretch[i], f);
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_stretch_objects(int16_t model, jbx_ws_name_filter filter, float strength,
                                       float pivot, float minimum) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    if (!d || !d->object || !filter)
        return;
    const float f = jbx_ws_factor();
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMObject* o = &d->object[i];
        if (o->type != VXM_OBJ_MESH || !o->name || !filter(o->name))
            continue;
        bool kept = false;
        jbx_ws_stretch_entry* e = entry_for(o, model, d, &kept);
        if (!e)
            continue;
        if (!kept) {
            e->object = o;
            e->model = model;
            e->data = d;
            e->x0 = o->node.base.pos.x;
            e->pivot = pivot;
        }
        e->strength = strength;
        e->minimum = minimum;
        apply(*e, f);
    }
}

extern "C" void jbx_ws_stretch_object_mdsel_a(int16_t model, jbx_ws_name_filter filter,
                                              float strength, float pivot) {
    jbx_ws_stretch_objects(model, filter, strength, pivot, -1.0e30f);
}

extern "C" void jbx_ws_stretch_object_mdsel_b(int16_t model, jbx_ws_name_filter filter,
                                              float strength, float pivot, float minimum) {
    jbx_ws_stretch_objects(model, filter, strength, pivot, minimum);
}

extern "C" float jbx_ws_extend_group_mdsel(int16_t model, const char* name) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    float mn[3], mx[3];
    if (!name || !model_box(d, mn, mx))
        return 0;
    Mtx34 id;
    MTXIdentity(id);
    const float cx = (mn[0] + mx[0]) / 2;
    bool named = false, others = false;
    float nmin = 0, nmax = 0, omin = 0, omax = 0;
    walk(d->root, id, 0, [&](const VXMObject* o, const Mtx34 m) {
        if (o->type != VXM_OBJ_MESH)
            return;
        float p[2][3];
        transform(m, o->node.mesh.bboxMin, p[0]);
        transform(m, o->node.mesh.bboxMax, p[1]);
        const bool mine = o->name && strcmp(o->name, name) == 0;
        if (!mine && !has_vertices(o))
            return;
        bool& seen = mine ? named : others;
        float& lo = mine ? nmin : omin;
        float& hi = mine ? nmax : omax;
        for (const float* q : p) {
            if (!seen || q[0] < lo)
                lo = q[0];
            if (!seen || q[0] > hi)
                hi = q[0];
            seen = true;
        }
    });
    if (!named || !others)
        return cx;
    const float f = jbx_ws_factor();
    const float a = cx + f * (nmin - cx), b = cx + f * (nmax - cx);
    const float right = b > omax ? b : omax;
    const float left = a < omin ? a : omin;
    return (left + right) / 2;
}
