// The tile strips: a sky strip continued by whole tiles of its own texture edges, and a
// title grid continued by the mirror image of its ends.
#include "features/widescreen/ws_internal.h"

#include <algorithm>
#include <cmath>

namespace jbx::ws {
namespace {
struct Measure {
    float min_x, max_x, min_y, max_y;
    float top_t, bottom_t;
};

// Checks the strip's span and faces and reads its edge t values; the refusal reason or null.
const char* measure(const VXMObject* o, float h, Measure* out) {
    const float* v = vertices(o);
    const int32_t n = vertex_count(o);
    Measure m{v[0], v[0], v[1], v[1], -1, -1};
    for (int32_t i = 1; i < n; ++i) {
        m.min_x = std::fmin(m.min_x, v[3 * i]);
        m.max_x = std::fmax(m.max_x, v[3 * i]);
        m.min_y = std::fmin(m.min_y, v[3 * i + 1]);
        m.max_y = std::fmax(m.max_y, v[3 * i + 1]);
    }
    if (m.min_x != -h || m.max_x != h)
        return "x span != +-halfW";
    const int32_t nf = o->node.mesh.face->num;
    if (nf < 1)
        return "could not read edge t values";
    const VXMFace* f = faces(o);
    for (int32_t i = 0; i < nf; ++i)
        if ((f[i].type & 7) != VXM_FACE_QUAD)
            return "non-QUAD native face";
    const float* st = sts(o);
    for (int32_t i = 0; i < nf; ++i)
        for (const VXMCorner& c : f[i].corner) {
            if (!corner_ok(o, c, true) || c.st < 0)
                continue;
            const float y = v[3 * c.vtx + 1];
            if (y == m.max_y)
                m.top_t = st[2 * c.st + 1];
            if (y == m.min_y)
                m.bottom_t = st[2 * c.st + 1];
        }
    if (!(m.top_t >= 0) || !(m.bottom_t >= 0) || m.top_t == m.bottom_t)
        return "could not read edge t values";
    *out = m;
    return nullptr;
}

void store(Extension* e, float h, const Measure& m, const VXMObject* o) {
    e->half_width = h;
    e->edge_y[0] = m.max_y;
    e->edge_y[1] = m.min_y;
    e->z = vertices(o)[2];
    e->edge_t[0] = m.top_t;
    e->edge_t[1] = m.bottom_t;
}

// Face i on added vertices and STs 4i..4i+3, from face 0.
bool strip_faces(Extension* e, VXMFace* added, const VXMFace* old) {
    const int32_t n = e->kind == kMirrorStrip ? 2 : e->tiles[0] + e->tiles[1];
    for (int32_t i = 0; i < n; ++i) {
        quad_from(&added[i], old[0]);
        for (int k = 0; k < 4; ++k) {
            VXMCorner& c = added[i].corner[k];
            c.vtx = static_cast<int16_t>(e->first_vertex + 4 * i + k);
            c.st = static_cast<int16_t>(e->first_st + 4 * i + k);
            c.nrm = old[0].corner[0].nrm;
        }
    }
    return true;
}

// The four vertices of a quad between x = outer and x = inner, on the left in
// outer-first order, on the right inner-first, so both wind alike.
void quad(Extension* e, int32_t first, float sign, float outer, float inner) {
    const float a = sign < 0 ? outer : inner, b = sign < 0 ? inner : outer;
    const float xs[4] = {a, a, b, b};
    for (int k = 0; k < 4; ++k) {
        float* p = added_vertex(e, first + k);
        p[0] = xs[k];
        p[1] = e->edge_y[k & 1];
        p[2] = e->z;
    }
}

int32_t tiles(float d, float h, float w) {
    int32_t n = static_cast<int32_t>(std::ceil((d - 1) * h / w - 0.000001f));
    return n < 1 ? 1 : n > 12 ? 12 : n;
}
} // namespace

void layout_tile_strip(Extension* e, float f) {
    const float h = e->half_width;
    const float x = (f - 1) * h;
    int32_t needed[2];
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const float w = e->tile_width[side];
        needed[side] = x > 0 && w > 0 ? static_cast<int32_t>(std::ceil(x / w - 0.000001f)) : 0;
        const int32_t first = side == 0 ? 0 : 4 * e->tiles[0];
        for (int32_t k = 1; k <= e->tiles[side]; ++k) {
            const int32_t at = first + 4 * (k - 1);
            if (k > needed[side]) {
                for (int c = 0; c < 4; ++c) {
                    float* p = added_vertex(e, at + c);
                    p[0] = sign * h;
                    p[1] = e->edge_y[1];
                    p[2] = e->z;
                }
                continue;
            }
            quad(e, at, sign, sign * (h + k * w), sign * (h + (k - 1) * w));
        }
    }
    restore_box(e);
    if (x > 0) {
        const int32_t l = std::min<int32_t>(e->tiles[0], needed[0]);
        const int32_t r = std::min<int32_t>(e->tiles[1], needed[1]);
        e->object->node.mesh.bboxMin[0] = -(l * e->tile_width[0] + h);
        e->object->node.mesh.bboxMax[0] = r * e->tile_width[1] + h;
    }
}

void layout_mirror_strip(Extension* e, float f) {
    const float h = e->half_width;
    const float x = std::fmax(0.0f, h * (f - 1));
    float s = std::fmax(0.0f, (f - 1) / 2);
    if ((f - 1) / 2 > 1)
        s = 1;
    quad(e, 0, -1, -h - x, -h);
    quad(e, 4, 1, h + x, h);
    // Left quad: outer s, inner 0; right quad: inner 1, outer 1 - s.
    const float ss[8] = {s, s, 0, 0, 1, 1, 1 - s, 1 - s};
    for (int32_t i = 0; i < 8; ++i) {
        float* t = added_st(e, i);
        t[0] = ss[i];
        t[1] = e->edge_t[i & 1];
    }
    restore_box(e);
    if (x > 0) {
        e->object->node.mesh.bboxMin[0] = -(h + x);
        e->object->node.mesh.bboxMax[0] = h + x;
    }
}

} // namespace jbx::ws

using namespace jbx::ws;

namespace {
// What both strips share: the grow check, a parameter refusal, the measure and a record.
// The new record, or null with *result the call's answer.
Extension* strip_begin(int16_t model, const char* name, float h, const char* bad_parameters,
                       int32_t kind, int* result) {
    bool again = false;
    VXMObject* o = extension_candidate(model, name, &again);
    *result = again ? 1 : 0;
    if (!o)
        return nullptr;
    if (bad_parameters) {
        jbx_ws_refuse(name, bad_parameters);
        return nullptr;
    }
    Measure m;
    if (const char* why = measure(o, h, &m)) {
        jbx_ws_refuse(name, why);
        return nullptr;
    }
    Extension* e = extension_take(model, o, kind);
    if (e)
        store(e, h, m, o);
    return e;
}
} // namespace

extern "C" int jbx_ws_tile_strip(int16_t model, const char* name, float half_width,
                                 int32_t texture_width, int32_t left_tile, int32_t right_tile,
                                 float max_factor) {
    const bool bad = !(max_factor > 1) || !(half_width > 0) || texture_width <= 0 ||
                     left_tile <= 0 || right_tile <= 0;
    int result = 0;
    Extension* e = strip_begin(model, name, half_width, bad ? "bad tile parameters" : nullptr,
                               kTileStrip, &result);
    if (!e)
        return result;
    const float h = half_width, t = static_cast<float>(texture_width);
    e->tile_width[0] = 2 * h * static_cast<float>(left_tile) / t;
    e->tile_width[1] = 2 * h * static_cast<float>(right_tile) / t;
    e->tile_frac[0] = static_cast<float>(left_tile) / t;
    e->tile_frac[1] = static_cast<float>(right_tile) / t;
    e->tiles[0] = static_cast<int16_t>(tiles(max_factor, h, e->tile_width[0]));
    e->tiles[1] = static_cast<int16_t>(tiles(max_factor, h, e->tile_width[1]));
    const int32_t n = e->tiles[0] + e->tiles[1];
    if (!append_geometry(model, e->object, 4 * n, 4 * n, n, strip_faces, e)) {
        extension_free(e);
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const bool left = i < e->tiles[0];
        const float s0 = left ? 0 : 1 - e->tile_frac[1];
        const float s1 = left ? e->tile_frac[0] : 1;
        const float ss[4] = {s0, s0, s1, s1};
        for (int k = 0; k < 4; ++k) {
            float* st = added_st(e, 4 * i + k);
            st[0] = ss[k];
            st[1] = e->edge_t[k & 1];
        }
    }
    extension_relayout_now(e);
    return 1;
}

extern "C" int jbx_ws_mirror_tile_strip(int16_t model, const char* name, float half_width) {
    int result = 0;
    Extension* e = strip_begin(model, name, half_width,
                               half_width > 0 ? nullptr : "bad mirror halfW", kMirrorStrip, &result);
    if (!e)
        return result;
    if (!append_geometry(model, e->object, 8, 8, 2, strip_faces, e)) {
        extension_free(e);
        return 0;
    }
    extension_relayout_now(e);
    return 1;
}
