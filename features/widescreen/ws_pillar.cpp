// The pillar extender: a stage frame whose side profiles stand at x = +-800 (a column
// chain on z = -750, an arch chain on z = -700, a rim vertex on z = -800) gets its side
// faces drawn out to the widened edge.
#include "features/widescreen/ws_internal.h"

#include <algorithm>
#include <cmath>

namespace jbx::ws {
namespace {
constexpr int32_t kEdge = 7;
constexpr float kColumnZ = -750, kArchZ = -700, kRimZ = -800;

struct Loop {
    int16_t st, nrm;
    int32_t face;
};

struct Side {
    int16_t edge[kEdge];
    int32_t edges;
    int16_t column[3], arch[3], rim;
    Loop loop[6];     // column 0..2, arch 0..2
    Loop rim_loop[2]; // arch 0 and the rim vertex on the rim face
    int32_t rim_face;
};

struct Pillar {
    const VXMObject* o;
    const float* v;
    const VXMFace* f;
    int32_t nf;
    float h;
    Side side[2];
};

bool near(float a, float b, float eps) {
    return std::fabs(a - b) < eps;
}

// Outline order of a TRI or QUAD's corners (QUADs are stored in strip order).
int outline(const VXMFace& f, int k) {
    static const int quad[4] = {0, 1, 3, 2};
    return (f.type & 7) == VXM_FACE_QUAD ? quad[k] : k;
}
int corners(const VXMFace& f) {
    return (f.type & 7) == VXM_FACE_QUAD ? 4 : 3;
}
bool polygon(const VXMFace& f) {
    return (f.type & 7) == VXM_FACE_TRI || (f.type & 7) == VXM_FACE_QUAD;
}

bool on_sheet(const Pillar& p, const VXMFace& f, float z) {
    for (int k = 0; k < corners(f); ++k)
        if (!near(p.v[3 * f.corner[k].vtx + 2], z, 0.01f))
            return false;
    return true;
}

// The corner of the face on that vertex, or -1.
int corner_of(const VXMFace& f, int16_t vtx) {
    for (int k = 0; k < corners(f); ++k)
        if (f.corner[k].vtx == vtx)
            return k;
    return -1;
}

// +1 when the face's outline runs a -> b, -1 when b -> a, 0 when it has no such edge.
int traverses(const VXMFace& f, int16_t a, int16_t b) {
    const int n = corners(f);
    for (int k = 0; k < n; ++k) {
        const int16_t x = f.corner[outline(f, k)].vtx, y = f.corner[outline(f, (k + 1) % n)].vtx;
        if (x == a && y == b)
            return 1;
        if (x == b && y == a)
            return -1;
    }
    return 0;
}

bool sheet_loop(const Pillar& p, int16_t vtx, float z, Loop* out) {
    const float* st = sts(p.o);
    bool found = false;
    for (int32_t i = 0; i < p.nf; ++i) {
        const VXMFace& f = p.f[i];
        if (!polygon(f) || !on_sheet(p, f, z))
            continue;
        const int k = corner_of(f, vtx);
        if (k < 0)
            continue;
        const VXMCorner& c = f.corner[k];
        if (c.st < 0)
            return false;
        if (!found) {
            *out = {c.st, c.nrm, i};
            found = true;
        } else if (!near(st[2 * c.st], st[2 * out->st], 0.0001f) ||
                   !near(st[2 * c.st + 1], st[2 * out->st + 1], 0.0001f)) {
            return false;
        }
    }
    return found;
}

const char* measure_side(Pillar& p, Side& s) {
    int32_t nc = 0, na = 0, nr = 0;
    for (int32_t i = 0; i < kEdge; ++i) {
        const int16_t e = s.edge[i];
        const float z = p.v[3 * e + 2];
        if (near(z, kColumnZ, 0.01f)) {
            if (nc == 3)
                return "column chain > 3";
            s.column[nc++] = e;
        } else if (near(z, kArchZ, 0.01f)) {
            if (na == 3)
                return "arch chain > 3";
            s.arch[na++] = e;
        } else if (near(z, kRimZ, 0.01f)) {
            s.rim = e;
            ++nr;
        } else {
            return "edge vert on unexpected z sheet";
        }
    }
    if (nc != 3 || na != 3 || nr != 1)
        return "edge z census != 3/3/1";
    auto by_y = [&p](int16_t a, int16_t b) { return p.v[3 * a + 1] < p.v[3 * b + 1]; };
    std::sort(s.column, s.column + 3, by_y);
    std::sort(s.arch, s.arch + 3, by_y);
    if (!near(p.v[3 * s.arch[0] + 1], p.v[3 * s.rim + 1], 0.01f))
        return "rim pair y mismatch";
    for (int i = 0; i < 3; ++i) {
        if (!sheet_loop(p, s.column[i], kColumnZ, &s.loop[i]))
            return "column vert has no agreeing sheet loop";
        if (!sheet_loop(p, s.arch[i], kArchZ, &s.loop[3 + i]))
            return "arch vert has no agreeing sheet loop";
    }
    s.rim_face = -1;
    for (int32_t i = 0; i < p.nf; ++i) {
        const VXMFace& f = p.f[i];
        if (!polygon(f) || corner_of(f, s.arch[0]) < 0 || corner_of(f, s.rim) < 0)
            continue;
        if (s.rim_face >= 0)
            return "ambiguous rim face";
        s.rim_face = i;
    }
    if (s.rim_face < 0)
        return "no rim face joins the rim pair";
    const VXMFace& rf = p.f[s.rim_face];
    const VXMCorner& ca = rf.corner[corner_of(rf, s.arch[0])];
    const VXMCorner& cr = rf.corner[corner_of(rf, s.rim)];
    if (ca.st < 0 || cr.st < 0)
        return "no rim face joins the rim pair";
    s.rim_loop[0] = {ca.st, ca.nrm, s.rim_face};
    s.rim_loop[1] = {cr.st, cr.nrm, s.rim_face};
    return nullptr;
}

const char* measure(Pillar& p) {
    const VXMMesh& m = p.o->node.mesh;
    if (m.color && m.color->num > 0 && m.color->data)
        return "unexpected colour buffer";
    const int32_t n = vertex_count(p.o);
    float h = -1;
    for (int32_t i = 0; i < n; ++i)
        h = std::max(h, std::fabs(p.v[3 * i]));
    if (n <= 0 || !(std::fabs(h - 800) < 0.01f))
        return "half width != 800 -- not the measured pillar layout";
    p.h = h;
    p.side[0].edges = p.side[1].edges = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int s = 0; s < 2; ++s)
            if (near(p.v[3 * i], s == 0 ? -h : h, 0.5f)) {
                Side& side = p.side[s];
                if (side.edges == kEdge)
                    return "more than 7 edge verts on one side";
                side.edge[side.edges++] = static_cast<int16_t>(i);
            }
    if (p.side[0].edges != kEdge || p.side[1].edges != kEdge)
        return "edge vert count != 7 per side";
    for (int32_t i = 0; i < p.nf; ++i) {
        const VXMFace& f = p.f[i];
        if (polygon(f)) {
            for (int k = 0; k < corners(f); ++k)
                if (!corner_ok(p.o, f.corner[k], true))
                    return "face of unmodelled kind";
            continue;
        }
        if ((f.type & 7) != VXM_FACE_STRIP || f.stripNum < 0 || (f.stripNum > 0 && !f.strip))
            return "face of unmodelled kind";
        for (int32_t k = 0; k < 3 + f.stripNum; ++k) {
            const int16_t vtx = k < 3 ? f.stripHead[k].vtx : f.strip[k - 3].vtx;
            if (vtx < 0 || vtx >= n)
                return "face of unmodelled kind";
            for (const Side& s : p.side)
                for (int16_t e : s.edge)
                    if (e == vtx)
                        return "TRISTRIP touches an edge vert";
        }
    }
    for (Side& s : p.side)
        if (const char* why = measure_side(p, s))
            return why;
    for (int16_t l : p.side[0].edge) {
        bool match = false;
        for (int16_t r : p.side[1].edge)
            match = match || (near(p.v[3 * l + 1], p.v[3 * r + 1], 0.01f) &&
                              near(p.v[3 * l + 2], p.v[3 * r + 2], 0.01f));
        if (!match)
            return "edge verts not mirror-symmetric";
    }
    return nullptr;
}

// The side's eight points: column 0..2, arch 0..2, arch 0 again, rim.
int16_t point_vertex(const Side& s, int i) {
    return i < 3 ? s.column[i] : i < 6 ? s.arch[i - 3] : i == 6 ? s.arch[0] : s.rim;
}
Loop point_loop(const Side& s, int i) {
    return i < 6 ? s.loop[i] : s.rim_loop[i - 6];
}

struct Planned {
    VXMFace face[10];
};

// The ten quads, or the refusal reason. Quad corners in record order B, A, B', A' wind
// B -> A -> A' -> B', against the face that runs A -> B.
const char* plan(const Pillar& p, int32_t first_vertex, int32_t first_st, Planned* out) {
    static const int seg[5][2] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}};
    int q = 0;
    for (int sd = 0; sd < 2; ++sd) {
        const Side& s = p.side[sd];
        for (int g = 0; g < 5; ++g) {
            const int pa = seg[g][0], pb = seg[g][1];
            int16_t a = point_vertex(s, pa), b = point_vertex(s, pb);
            Loop la = point_loop(s, pa), lb = point_loop(s, pb);
            int32_t face = g == 4 ? s.rim_face : la.face;
            int dir = traverses(p.f[face], a, b);
            if (g == 4 && !dir)
                return "rim face does not traverse the rim pair";
            if (!dir) {
                const float z = g < 2 ? kColumnZ : kArchZ;
                for (int32_t i = 0; i < p.nf && !dir; ++i)
                    if (polygon(p.f[i]) && on_sheet(p, p.f[i], z) && (dir = traverses(p.f[i], a, b)))
                        face = i;
                if (!dir)
                    return "no sheet face traverses a chain segment";
            }
            int ia = pa, ib = pb;
            if (dir < 0) {
                std::swap(a, b);
                std::swap(la, lb);
                std::swap(ia, ib);
            }
            VXMFace& out_face = out->face[q++];
            quad_from(&out_face, p.f[face]);
            const int16_t va = static_cast<int16_t>(first_vertex + 8 * sd + ia);
            const int16_t vb = static_cast<int16_t>(first_vertex + 8 * sd + ib);
            const int16_t sa = static_cast<int16_t>(first_st + 8 * sd + ia);
            const int16_t sb = static_cast<int16_t>(first_st + 8 * sd + ib);
            out_face.corner[0] = {b, lb.nrm, -1, lb.st};
            out_face.corner[1] = {a, la.nrm, -1, la.st};
            out_face.corner[2] = {vb, lb.nrm, -1, sb};
            out_face.corner[3] = {va, la.nrm, -1, sa};
        }
    }
    return nullptr;
}

Planned s_planned;

bool pillar_faces(Extension*, VXMFace* added, const VXMFace*) {
    for (int i = 0; i < 10; ++i)
        added[i] = s_planned.face[i];
    return true;
}
} // namespace

void layout_pillar(Extension* e, float f) {
    for (int32_t i = 0; i < e->points; ++i) {
        float* p = added_vertex(e, i);
        p[0] = e->point_x[i] * e->half_width * f;
        p[1] = e->point_y[i];
        p[2] = e->point_z[i];
    }
    restore_box(e);
    e->object->node.mesh.bboxMin[0] *= f;
    e->object->node.mesh.bboxMax[0] *= f;
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_pillar_extend(int16_t model, const char* name) {
    bool again = false;
    VXMObject* o = extension_candidate(model, name, &again);
    if (!o)
        return;
    Pillar p{o, vertices(o), faces(o), o->node.mesh.face->num, 0, {}};
    if (const char* why = measure(p)) {
        jbx_ws_refuse(name, why);
        return;
    }
    if (const char* why = plan(p, vertex_count(o), o->node.mesh.st->num, &s_planned)) {
        jbx_ws_refuse(name, why);
        return;
    }
    Extension* e = extension_take(model, o, kPillar);
    if (!e)
        return;
    e->half_width = p.h;
    e->points = 16;
    Loop loops[16];
    for (int sd = 0; sd < 2; ++sd)
        for (int i = 0; i < 8; ++i) {
            const int16_t vtx = point_vertex(p.side[sd], i);
            const int j = 8 * sd + i;
            e->point_vertex[j] = vtx;
            e->point_x[j] = sd == 0 ? -1.0f : 1.0f;
            e->point_y[j] = p.v[3 * vtx + 1];
            e->point_z[j] = p.v[3 * vtx + 2];
            loops[j] = point_loop(p.side[sd], i);
        }
    float st_values[16][2];
    const float* st = sts(o);
    for (int j = 0; j < 16; ++j)
        st_values[j][0] = st[2 * loops[j].st], st_values[j][1] = st[2 * loops[j].st + 1];
    if (!append_geometry(model, o, 16, 16, 10, pillar_faces, e)) {
        extension_free(e);
        return;
    }
    for (int j = 0; j < 16; ++j) {
        float* t = added_st(e, j);
        t[0] = st_values[j][0];
        t[1] = st_values[j][1];
    }
    extension_relayout_now(e);
}
