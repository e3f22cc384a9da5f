// The results border: the party result stage's four border objects get quads along
// their measured inner edge, pinned to the edge's texture coordinates, that stretch out
// by the extra width.
#include "features/widescreen/ws_internal.h"

#include "graphics/gx_front/gx.h"

#include <cmath>
#include <cstdio>

namespace jbx::ws {
namespace {
constexpr int32_t kQuadsMax = 8;

struct Row {
    const char* name;
    int32_t vertices, edge_vertices, quads;
    float edge_x, base_x, rot_y;
};
const Row kRows[] = {
    {"obj28", 67, 5, 4, 237.645f, -562.355f, 180},
    {"obj29", 67, 5, 4, 237.645f, 562.355f, 0},
    {"stage_base", 68, 3, 2, 262.67099f, 537.32898f, 0},
    {"stage_base2", 68, 3, 2, 262.67099f, -537.32898f, 180},
};

struct Edge {
    int32_t face;
    VXMCorner a, b;
};

struct Found {
    Edge edge[kQuadsMax];
    int32_t n;
};
Found s_found;

bool on_edge(const float* v, int16_t i, float edge_x) {
    return std::fabs(v[3 * i] - edge_x) < 0.02f;
}

bool measured(const VXMObject* o, const Row& r, Found* out) {
    const VXMMesh& m = o->node.mesh;
    const VXMTransform& b = o->node.base;
    if (vertex_count(o) != r.vertices || m.face->num > 0x7fff ||
        (m.color && m.color->num > 0 && m.color->data) || std::fabs(b.pos.x - r.base_x) >= 0.02f ||
        std::fabs(b.rot.y - r.rot_y) >= 0.001f || b.rot.x != 0 || b.rot.z != 0 ||
        b.scale.x != 1 || b.scale.y != 1 || b.scale.z != 1)
        return false;
    const float* v = vertices(o);
    int32_t on = 0;
    for (int32_t i = 0; i < r.vertices; ++i) {
        if (v[3 * i] > r.edge_x + 0.02f)
            return false;
        on += on_edge(v, static_cast<int16_t>(i), r.edge_x);
    }
    if (on != r.edge_vertices)
        return false;
    out->n = 0;
    const VXMFace* f = faces(o);
    for (int32_t i = 0; i < m.face->num; ++i) {
        const uint16_t kind = f[i].type & 7;
        if (kind == VXM_FACE_STRIP) {
            if (f[i].stripNum < 0 || (f[i].stripNum > 0 && !f[i].strip))
                return false;
            for (int32_t k = 0; k < 3 + f[i].stripNum; ++k) {
                const int16_t vtx = k < 3 ? f[i].stripHead[k].vtx : f[i].strip[k - 3].vtx;
                if (vtx < 0 || vtx >= r.vertices || on_edge(v, vtx, r.edge_x))
                    return false;
            }
            continue;
        }
        if (kind != VXM_FACE_TRI && kind != VXM_FACE_QUAD)
            return false;
        // Against the drawing order: TRI 0, 2, 1; QUAD 0, 2, 3, 1.
        static const int tri[3] = {0, 2, 1}, quad[4] = {0, 2, 3, 1};
        const int n = kind == VXM_FACE_TRI ? 3 : 4;
        const int* order = kind == VXM_FACE_TRI ? tri : quad;
        for (int k = 0; k < n; ++k)
            if (!corner_ok(o, f[i].corner[k], false))
                return false;
        for (int k = 0; k < n; ++k) {
            const VXMCorner& a = f[i].corner[order[k]];
            const VXMCorner& c = f[i].corner[order[(k + 1) % n]];
            if (!on_edge(v, a.vtx, r.edge_x) || !on_edge(v, c.vtx, r.edge_x))
                continue;
            for (int32_t j = 0; j < out->n; ++j) {
                const Edge& e = out->edge[j];
                if ((e.a.vtx == a.vtx && e.b.vtx == c.vtx) || (e.a.vtx == c.vtx && e.b.vtx == a.vtx))
                    return false;
            }
            if (out->n == kQuadsMax || out->n == r.quads)
                return false;
            out->edge[out->n++] = {i, a, c};
        }
    }
    return out->n == r.quads;
}

// Quad U on added vertices 2U (A') and 2U + 1 (B'): record order B, B', A, A'.
bool border_faces(Extension* e, VXMFace* added, const VXMFace* old) {
    for (int32_t u = 0; u < s_found.n; ++u) {
        const Edge& g = s_found.edge[u];
        VXMFace& q = added[u];
        q = old[g.face];
        q.type = VXM_FACE_QUAD;
        q.strip = nullptr;
        const int16_t a2 = static_cast<int16_t>(e->first_vertex + 2 * u);
        q.corner[0] = {g.b.vtx, g.b.nrm, -1, g.b.st};
        q.corner[1] = {static_cast<int16_t>(a2 + 1), g.b.nrm, -1, g.b.st};
        q.corner[2] = {g.a.vtx, g.a.nrm, -1, g.a.st};
        q.corner[3] = {a2, g.a.nrm, -1, g.a.st};
    }
    return true;
}

void row(int16_t model, const Row& r) {
    VXMObject* o = jbx_ws_grow_object_buffers(model, r.name);
    if (!o)
        return;
    if (Extension* e = extension_of(model, o)) {
        extension_layout(e, jbx_ws_factor());
        return;
    }
    if (!measured(o, r, &s_found)) {
        jbx_ws_refuse(r.name, "not the measured results border layout");
        return;
    }
    Extension* e = extension_take(model, o, kResultsBorder);
    if (!e)
        return;
    const float* v = vertices(o);
    e->points = static_cast<int16_t>(2 * s_found.n);
    for (int32_t u = 0; u < s_found.n; ++u)
        for (int k = 0; k < 2; ++k) {
            const int16_t vtx = k == 0 ? s_found.edge[u].a.vtx : s_found.edge[u].b.vtx;
            const int32_t j = 2 * u + k;
            e->point_vertex[j] = vtx;
            e->point_x[j] = v[3 * vtx];
            e->point_y[j] = v[3 * vtx + 1];
            e->point_z[j] = v[3 * vtx + 2];
        }
    if (!append_geometry(model, o, e->points, 0, s_found.n, border_faces, e)) {
        extension_free(e);
        return;
    }
    if (diag_on()) {
        printf("[JBX-WS-EXTEND] results %s: appended %d pinned-UV quads\n", r.name,
               static_cast<int>(s_found.n));
        fflush(stdout);
    }
    extension_layout(e, jbx_ws_factor());
}
} // namespace

void layout_results_border(Extension* e, float f) {
    restore_box(e);
    float* mx = e->object->node.mesh.bboxMax;
    for (int32_t i = 0; i < e->points; ++i) {
        float* p = added_vertex(e, i);
        p[0] = f > 1 ? e->point_x[i] + (f - 1) * 800 : e->point_x[i];
        p[1] = e->point_y[i];
        p[2] = e->point_z[i];
        if (p[0] > mx[0])
            mx[0] = p[0];
    }
}

} // namespace jbx::ws

extern "C" void jbx_ws_results_border(int16_t model) {
    for (const jbx::ws::Row& r : jbx::ws::kRows)
        jbx::ws::row(model, r);
    GXInvalidateVtxCache();
}
