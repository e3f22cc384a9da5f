// The further adapters: a model scaled uniformly about its centre with its textures kept
// at their texel size, meshes stretched in model x, and meshes split at their centre and
// spread apart. No scene uses them; each keeps the arrays it rewrites as first recorded
// in the snapshot's copy table of its class and rewrites them from there with f.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_snapshot.h"

#include "graphics/gx_front/gx.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jbx::ws {
namespace {
// The entry of `klass` to record `array` in: *again when it already holds the array
// under the same model data; -1 with the table full of live entries.
template <typename Entry>
int32_t slot_for(Entry* table, float* Entry::*field, uint32_t klass, const float* array,
                 int16_t model, const VXMData* d, bool* again) {
    int32_t& n = jbx_ws_copies.count[klass];
    *again = false;
    for (int32_t i = 0; i < n; ++i)
        if (table[i].*field == array && live(table[i].model, table[i].data)) {
            *again = table[i].data == d;
            return i;
        }
    for (int32_t i = 0; i < n; ++i)
        if (!live(table[i].model, table[i].data))
            return i;
    return n < jbx_ws_class_bound(klass) ? n++ : -1;
}

template <typename Entry, typename Write>
void apply_class(const Entry* table, uint32_t klass, float f, Write write) {
    for (int32_t i = 0; i < jbx_ws_copies.count[klass]; ++i)
        if (live(table[i].model, table[i].data))
            write(i, f);
}

// Replaces the copy of entry i of `klass` by `count` elements of `width` floats.
bool copy_in(uint32_t klass, int32_t i, const float* src, int32_t count, int32_t width) {
    jbx_ws_copy& c = jbx_ws_class_entries(klass)[i];
    free(c.words);
    c = {};
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(width) * 4;
    auto* words = static_cast<uint32_t*>(malloc(bytes));
    if (!words)
        return false;
    memcpy(words, src, bytes);
    c = {words, count, width};
    return true;
}

bool inside(const VXMData* d, const VXMObject* o) {
    return d->object && o >= d->object && o < d->object + d->objectNum && o->type == VXM_OBJ_MESH;
}

// The mesh still owns the recorded vertex array with that count.
bool owns_vertices(const VXMData* d, const VXMObject* o, const float* array, int32_t count) {
    if (!inside(d, o))
        return false;
    const VXMBuffer* v = o->node.mesh.vertex;
    return v && v->data == array && v->num == count && array_holds(array, count, 12);
}

const float* words(uint32_t klass, int32_t i, int32_t count, int32_t width) {
    const jbx_ws_copy& c = jbx_ws_class_entries(klass)[i];
    return c.words && c.elements == count && c.width == width ? reinterpret_cast<const float*>(c.words)
                                                              : nullptr;
}

// ---- scaled arrays

bool scaled_writable(const jbx_ws_scaled_array& e) {
    const VXMData* d = e.data;
    const VXMObject* o = e.object;
    if (!inside(d, o))
        return false;
    const VXMMesh& m = o->node.mesh;
    switch (e.what) {
    case 0:
        return owns_vertices(d, o, e.array, e.count);
    case 1:
        return e.array == m.bboxMin && e.count == 1;
    case 2:
        return e.array == m.bboxMax && e.count == 1;
    default:
        return m.st && m.st->data == e.array && m.st->num == e.count && array_holds(e.array, e.count, 8);
    }
}

void scaled_write(int32_t i, float f) {
    const jbx_ws_scaled_array& e = jbx_ws_tables.scaled[i];
    const float* src = words(JBX_WS_CLASS_SCALED, i, e.count, e.width);
    if (!src || !scaled_writable(e))
        return;
    const float* pivot = e.width == 2 ? e.st_pivot : e.pivot;
    for (int32_t k = 0; k < e.count; ++k)
        for (int32_t c = 0; c < e.width; ++c) {
            const int32_t w = k * e.width + c;
            e.array[w] = (src[w] - pivot[c]) * f + pivot[c];
        }
}

void scaled_record(int16_t model, VXMData* d, VXMObject* o, float* array, int32_t count,
                   int16_t width, int16_t what, const float pivot[3], const float st_pivot[2]) {
    bool again = false;
    const int32_t i = slot_for(jbx_ws_tables.scaled, &jbx_ws_scaled_array::array, JBX_WS_CLASS_SCALED, array, model, d, &again);
    if (i < 0)
        return;
    if (!again) {
        if (!copy_in(JBX_WS_CLASS_SCALED, i, array, count, width)) {
            jbx_ws_tables.scaled[i] = {};
            return;
        }
        jbx_ws_tables.scaled[i] = {array, count, width, what, o, {pivot[0], pivot[1], pivot[2]},
                                   {st_pivot[0], st_pivot[1]}, model, d};
    }
    scaled_write(i, jbx_ws_factor());
}

// ---- stretched meshes

void mesh_write(int32_t i, float f) {
    const jbx_ws_stretched_mesh& e = jbx_ws_tables.meshes[i];
    const float* src = words(JBX_WS_CLASS_STRETCHED, i, e.count, 3);
    if (!src || !owns_vertices(e.data, e.object, e.vertices, e.count))
        return;
    // M^-1 (M v + (d, 0, 0)) = v + d x (M^-1's first column): the model x moves by
    // d = (x - cx)(f - 1).
    const float axis[3] = {e.mi[0][0], e.mi[1][0], e.mi[2][0]};
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t k = 0; k < e.count; ++k) {
        const float* p = src + 3 * k;
        const float x = e.m[0][0] * p[0] + e.m[0][1] * p[1] + e.m[0][2] * p[2] + e.m[0][3];
        const float d = (x - e.centre[0]) * (f - 1);
        float* out = e.vertices + 3 * k;
        for (int c = 0; c < 3; ++c) {
            out[c] = p[c] + d * axis[c];
            lo[c] = out[c] < lo[c] ? out[c] : lo[c];
            hi[c] = out[c] > hi[c] ? out[c] : hi[c];
        }
    }
    for (int c = 0; c < 3; ++c)
        e.obj_min[c] = lo[c], e.obj_max[c] = hi[c];
}

// ---- spread objects

void spread_write(int32_t i, float f) {
    const jbx_ws_spread_object& e = jbx_ws_tables.spread[i];
    const float* src = words(JBX_WS_CLASS_SPREAD, i, e.count, 3);
    if (!src || !owns_vertices(e.data, e.object, e.vertices, e.count))
        return;
    const float g = f - 1, dz = g * e.depth;
    const float s = dz != 0 ? 1 + (-0.99201f * dz) / 2545.5f : 1;
    const float push = dz != 0 ? s * e.half_width * g : e.half_width * g;
    const float cx = e.centre_x, cy = (e.box_min[1] + e.box_max[1]) / 2;
    for (int32_t k = 0; k < e.count; ++k) {
        const float* p = src + 3 * k;
        float* q = e.vertices + 3 * k;
        q[0] = (p[0] - cx) * s + cx + (p[0] >= cx ? push : -push);
        q[1] = (p[1] - cy) * s + cy;
        q[2] = p[2] + dz;
    }
    e.obj_min[0] = (e.box_min[0] - cx) * s + cx - push;
    e.obj_max[0] = (e.box_max[0] - cx) * s + cx + push;
    e.obj_min[1] = (e.box_min[1] - cy) * s + cy;
    e.obj_max[1] = (e.box_max[1] - cy) * s + cy;
    e.obj_min[2] = e.box_min[2] + dz;
    e.obj_max[2] = e.box_max[2] + dz;
}

// Walks the tree with accumulated scale and translation, calling fn(object, scale, trans)
// for each mesh without rotation in its chain.
template <typename F>
void walk_unrotated(VXMObject* o, const float scale[3], const float trans[3], bool rotated,
                    int32_t depth, F&& fn) {
    if (!o || depth >= kWalkDepthMax || o->type == VXM_OBJ_CAMERA || o->type == VXM_OBJ_LIGHT)
        return;
    const VXMTransform& b = o->node.base;
    const float s[3] = {scale[0] * b.scale.x, scale[1] * b.scale.y, scale[2] * b.scale.z};
    const float t[3] = {scale[0] * b.pos.x + trans[0], scale[1] * b.pos.y + trans[1],
                        scale[2] * b.pos.z + trans[2]};
    const bool r = rotated || b.rot.x != 0 || b.rot.y != 0 || b.rot.z != 0;
    if (o->type == VXM_OBJ_MESH && !r && s[0] != 0 && s[1] != 0 && s[2] != 0)
        fn(o, s, t);
    if (o->type == VXM_OBJ_REPLICA || !o->node.child)
        return;
    for (int32_t i = 0; i < o->node.childNum; ++i)
        walk_unrotated(o->node.child[i], s, t, r, depth + 1, fn);
}

// The centre of the range of every mesh's texture coordinates; false without any.
bool st_centre(const VXMData* d, float out[2]) {
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    bool any = false;
    for (int32_t i = 0; i < d->objectNum && d->object; ++i) {
        const VXMObject& o = d->object[i];
        const VXMBuffer* st = o.type == VXM_OBJ_MESH ? o.node.mesh.st : nullptr;
        if (!st || st->num <= 0 || !st->data || !array_holds(st->data, st->num, 8))
            continue;
        const auto* p = static_cast<const float*>(st->data);
        for (int32_t k = 0; k < 2 * st->num; ++k)
            lo[k & 1] = std::fmin(lo[k & 1], p[k]), hi[k & 1] = std::fmax(hi[k & 1], p[k]);
        any = true;
    }
    out[0] = (lo[0] + hi[0]) / 2;
    out[1] = (lo[1] + hi[1]) / 2;
    return any;
}
} // namespace

void scaled_apply(float f) {
    apply_class(jbx_ws_tables.scaled, JBX_WS_CLASS_SCALED, f, scaled_write);
}
void meshes_apply(float f) {
    apply_class(jbx_ws_tables.meshes, JBX_WS_CLASS_STRETCHED, f, mesh_write);
}
void spread_apply(float f) {
    apply_class(jbx_ws_tables.spread, JBX_WS_CLASS_SPREAD, f, spread_write);
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_scale_model(int16_t model) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    float mn[3], mx[3];
    if (!model_box(d, mn, mx))
        return;
    const float pivot[3] = {(mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2};
    float st_pivot[2];
    const bool textured = st_centre(d, st_pivot);
    const float one[3] = {1, 1, 1}, zero[3] = {0, 0, 0};
    walk_unrotated(d->root, one, zero, false, 0, [&](VXMObject* o, const float* s, const float* t) {
        if (!has_vertices(o) || !array_holds(vertices(o), vertex_count(o), 12))
            return;
        const float local[3] = {(pivot[0] - t[0]) / s[0], (pivot[1] - t[1]) / s[1],
                                (pivot[2] - t[2]) / s[2]};
        VXMMesh& m = o->node.mesh;
        scaled_record(model, d, o, vertices(o), vertex_count(o), 3, 0, local, st_pivot);
        scaled_record(model, d, o, m.bboxMin, 1, 3, 1, local, st_pivot);
        scaled_record(model, d, o, m.bboxMax, 1, 3, 2, local, st_pivot);
        if (textured && m.st && m.st->num > 0 && m.st->data &&
            array_holds(m.st->data, m.st->num, 8))
            scaled_record(model, d, o, static_cast<float*>(m.st->data), m.st->num, 2, 3, local,
                          st_pivot);
    });
    GXInvalidateVtxCache();
}

extern "C" void jbx_ws_stretch_meshes(int16_t model, jbx_ws_name_filter filter) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    float mn[3], mx[3];
    if (!filter || !model_box(d, mn, mx))
        return;
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMObject* o = &d->object[i];
        if (o->type != VXM_OBJ_MESH || !o->name || !filter(o->name) || !has_vertices(o) ||
            !array_holds(vertices(o), vertex_count(o), 12))
            continue;
        bool again = false;
        const int32_t k = slot_for(jbx_ws_tables.meshes, &jbx_ws_stretched_mesh::vertices,
                                   JBX_WS_CLASS_STRETCHED, vertices(o), model, d, &again);
        if (k < 0)
            continue;
        jbx_ws_stretched_mesh& e = jbx_ws_tables.meshes[k];
        if (!again) {
            e = {};
            if (!copy_in(JBX_WS_CLASS_STRETCHED, k, vertices(o), vertex_count(o), 3))
                continue;
            e.vertices = vertices(o);
            e.count = vertex_count(o);
            for (int c = 0; c < 3; ++c)
                e.centre[c] = (mn[c] + mx[c]) / 2;
            local_matrix(o, e.m);
            if (!MTXInverse(e.m, e.mi))
                MTXIdentity(e.mi);
            e.obj_min = o->node.mesh.bboxMin;
            e.obj_max = o->node.mesh.bboxMax;
            e.object = o;
            e.model = model;
            e.data = d;
        }
        mesh_write(k, jbx_ws_factor());
    }
    GXInvalidateVtxCache();
}

extern "C" void jbx_ws_spread_model(int16_t model, float depth) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    if (!d || !d->object)
        return;
    int32_t taken = 0;
    for (int32_t i = 0; i < d->objectNum && taken < JBX_WS_SPREAD_MAX; ++i) {
        VXMObject* o = &d->object[i];
        if (o->type != VXM_OBJ_MESH || !has_vertices(o) ||
            !array_holds(vertices(o), vertex_count(o), 12))
            continue;
        ++taken;
        bool again = false;
        const int32_t k = slot_for(jbx_ws_tables.spread, &jbx_ws_spread_object::vertices,
                                   JBX_WS_CLASS_SPREAD, vertices(o), model, d, &again);
        if (k < 0)
            continue;
        jbx_ws_spread_object& e = jbx_ws_tables.spread[k];
        if (!again) {
            e = {};
            if (!copy_in(JBX_WS_CLASS_SPREAD, k, vertices(o), vertex_count(o), 3))
                continue;
            const VXMMesh& m = o->node.mesh;
            e.vertices = vertices(o);
            e.count = vertex_count(o);
            e.centre_x = (m.bboxMin[0] + m.bboxMax[0]) / 2;
            e.half_width = (m.bboxMax[0] - m.bboxMin[0]) / 2;
            for (int c = 0; c < 3; ++c)
                e.box_min[c] = m.bboxMin[c], e.box_max[c] = m.bboxMax[c];
            e.obj_min = o->node.mesh.bboxMin;
            e.obj_max = o->node.mesh.bboxMax;
            e.object = o;
            e.model = model;
            e.data = d;
        }
        e.depth = depth;
        spread_write(k, jbx_ws_factor());
    }
    GXInvalidateVtxCache();
}

extern "C" void jbx_ws_spread_model_flat(int16_t model) {
    jbx_ws_spread_model(model, 0);
}

extern "C" void jbx_ws_spread_model_depth(int16_t model, int32_t u, int32_t v) {
    jbx_ws_spread_model(model, v == 1 ? 0.0f : static_cast<float>(u) / static_cast<float>(v - 1));
}
