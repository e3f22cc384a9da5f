// The further adapters: a model scaled uniformly about its centre with its textures kept
// at their texel size, meshes stretched in model x, and meshes split at their centre and
// spread apart. No scene uses them; each keeps the arrays it rewrites as first recorded
// in the snapshot's copy table of its class and rewrites them from there with f.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_lanes.h"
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
                 const VXMData* d, bool* again) {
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

// p' = (p - pivot) f + pivot over the words of `count` elements of W floats, twelve
// words at a time. The copy never overlaps the live array.
template <int32_t W>
void scale_about(float* __restrict out, const float* __restrict src, int32_t count,
                 const float* pivot, float f) {
    const int32_t words = count * W;
    int32_t w = 0;
    if (words >= 12) {
        Lanes p[3];
        lanes_pattern<W>(pivot, p);
        for (; w + 12 <= words; w += 12)
            for (int v = 0; v < 3; ++v)
                lanes_store(out + w + 4 * v, (lanes_load(src + w + 4 * v) - p[v]) * f + p[v]);
    }
    for (; w < words; ++w) {
        const float pv = pivot[w % W];
        out[w] = (src[w] - pv) * f + pv;
    }
}

void scaled_write(int32_t i, float f) {
    const jbx_ws_scaled_array& e = jbx_ws_tables.scaled[i];
    const float* src = words(JBX_WS_CLASS_SCALED, i, e.count, e.width);
    if (!src || !scaled_writable(e))
        return;
    if (e.width == 2)
        scale_about<2>(e.array, src, e.count, e.st_pivot, f);
    else
        scale_about<3>(e.array, src, e.count, e.pivot, f);
}

void scaled_record(int16_t model, VXMData* d, VXMObject* o, float* array, int32_t count,
                   int16_t width, int16_t what, const float pivot[3], const float st_pivot[2]) {
    bool again = false;
    const int32_t i = slot_for(jbx_ws_tables.scaled, &jbx_ws_scaled_array::array, JBX_WS_CLASS_SCALED, array, d, &again);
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

float least(float a, float b) {
    return a < b ? a : b;
}
float most(float a, float b) {
    return a > b ? a : b;
}

void mesh_write(int32_t i, float f) {
    const jbx_ws_stretched_mesh& e = jbx_ws_tables.meshes[i];
    const float* src = words(JBX_WS_CLASS_STRETCHED, i, e.count, 3);
    if (!src || !owns_vertices(e.data, e.object, e.vertices, e.count))
        return;
    // M^-1 (M v + (d, 0, 0)) = v + d x (M^-1's first column): the model x moves by
    // d = (x - cx)(f - 1). Four vertices at a time, as three vectors of x, y, z words.
    const float a[3] = {e.mi[0][0], e.mi[1][0], e.mi[2][0]};
    const float m0 = e.m[0][0], m1 = e.m[0][1], m2 = e.m[0][2], m3 = e.m[0][3];
    const float cx = e.centre[0], g = f - 1;
    const int32_t n = e.count;
    float* __restrict out = e.vertices;
    const float* __restrict in = src;
    Lanes axis[3];
    lanes_pattern<3>(a, axis);
    const Lanes none = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    Lanes lo0 = none, lo1 = none, lo2 = none, hi0 = -none, hi1 = -none, hi2 = -none;
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        float* o = out + 3 * k;
        const float* p = in + 3 * k;
        const Lanes v0 = lanes_load(p), v1 = lanes_load(p + 4), v2 = lanes_load(p + 8);
        const Lanes x = Lanes{v0[0], v0[3], v1[2], v2[1]} * m0 +
                        Lanes{v0[1], v1[0], v1[3], v2[2]} * m1 +
                        Lanes{v0[2], v1[1], v2[0], v2[3]} * m2 + m3;
        const Lanes d = (x - cx) * g;
        const Lanes q0 = v0 + Lanes{d[0], d[0], d[0], d[1]} * axis[0];
        const Lanes q1 = v1 + Lanes{d[1], d[1], d[2], d[2]} * axis[1];
        const Lanes q2 = v2 + Lanes{d[2], d[3], d[3], d[3]} * axis[2];
        lanes_store(o, q0);
        lanes_store(o + 4, q1);
        lanes_store(o + 8, q2);
        lo0 = lanes_min(q0, lo0), lo1 = lanes_min(q1, lo1), lo2 = lanes_min(q2, lo2);
        hi0 = lanes_max(q0, hi0), hi1 = lanes_max(q1, hi1), hi2 = lanes_max(q2, hi2);
    }
    // Lanes x y z x | y z x y | z x y z.
    float mn[3] = {least(least(lo0[0], lo0[3]), least(lo1[2], lo2[1])),
                   least(least(lo0[1], lo1[0]), least(lo1[3], lo2[2])),
                   least(least(lo0[2], lo1[1]), least(lo2[0], lo2[3]))};
    float mx[3] = {most(most(hi0[0], hi0[3]), most(hi1[2], hi2[1])),
                   most(most(hi0[1], hi1[0]), most(hi1[3], hi2[2])),
                   most(most(hi0[2], hi1[1]), most(hi2[0], hi2[3]))};
    for (; k < n; ++k) {
        const float* p = in + 3 * k;
        const float x = m0 * p[0] + m1 * p[1] + m2 * p[2] + m3;
        const float d = (x - cx) * g;
        for (int c = 0; c < 3; ++c) {
            const float q = p[c] + d * a[c];
            out[3 * k + c] = q;
            mn[c] = least(q, mn[c]);
            mx[c] = most(q, mx[c]);
        }
    }
    for (int c = 0; c < 3; ++c)
        e.obj_min[c] = mn[c], e.obj_max[c] = mx[c];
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
                                   JBX_WS_CLASS_STRETCHED, vertices(o), d, &again);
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
                                   JBX_WS_CLASS_SPREAD, vertices(o), d, &again);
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
