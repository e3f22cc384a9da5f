// The map view's terrain: the outline faces (those with an open edge), the ray test
// against the mesh, the clamp of a ground point onto the projected outline, and the
// ground projection of the cursor view. The mesh comes from the disc: a corner naming a
// position outside the vertex array makes its face invisible to all of them.
//
// The cursor view asks for a focus every frame, so the faces are prepared once per
// terrain (planes and boxes for the ray test) and once per direction (the outline carried
// to the ground with its boxes for the clamp). The boxes only skip faces that cannot hold
// the point or a nearer candidate; what is kept, and how ties fall, is the walk over the
// faces in order.
#include "src/board/events/mapview.h"

#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

static_assert(sizeof(VXMFace) == TQ_MAPVIEW_FACE_SIZE && offsetof(VXMFace, normal) == 48);

namespace {
inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float len2(const Vec3& a) {
    return dot(a, a);
}

// The three position indices of a face, false when one lies outside the mesh.
bool corners(const tqMapViewMesh* m, const VXMFace& f, int32_t idx[3]) {
    for (int c = 0; c < 3; ++c) {
        idx[c] = f.corner[c].vtx;
        if (idx[c] < 0 || idx[c] >= m->vtxNum)
            return false;
    }
    return true;
}

Vec3 position(const tqMapViewMesh* m, int32_t i) {
    const float* p = m->vtx + 3 * static_cast<size_t>(i);
    return {p[0], p[1], p[2]};
}

Vec3 normal_of(const VXMFace& f) {
    return {f.normal[0], f.normal[1], f.normal[2]};
}

inline uint64_t edge_key(int32_t a, int32_t b) {
    return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}

// A box around corners, grown so that rounding at the triangle's edges stays inside it;
// none (always tested) for slivers and faces with values that are not finite.
struct Box {
    float lo[3], hi[3];
    bool any;
};
Box box_of(const Vec3* p, int n, bool sliver) {
    Box b;
    b.any = sliver;
    for (int a = 0; a < 3; ++a) {
        float lo = (&p[0].x)[a], hi = lo;
        for (int k = 1; k < n; ++k) {
            lo = std::fmin(lo, (&p[k].x)[a]);
            hi = std::fmax(hi, (&p[k].x)[a]);
        }
        // Products of such values may overflow, which the box would not foresee.
        if (!(std::fabs(lo) < 1e15f) || !(std::fabs(hi) < 1e15f))
            b.any = true;
        const float grow = (std::fabs(lo) + std::fabs(hi)) * 1e-4f + 1e-3f;
        b.lo[a] = lo - grow;
        b.hi[a] = hi + grow;
    }
    return b;
}
inline bool outside(const Box& b, const Vec3& p) {
    return !b.any && (p.x < b.lo[0] || p.x > b.hi[0] || p.y < b.lo[1] || p.y > b.hi[1] ||
                      p.z < b.lo[2] || p.z > b.hi[2]);
}

bool sliver(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const Vec3 a = sub(p1, p0), b = sub(p2, p0);
    const float area = len2(cross(a, b));
    return !(area > 1e-6f * len2(a) * len2(b));
}

struct RayFace {
    Vec3 n;
    float np0; // n.P0 as the test computes it
    Vec3 p[3];
    Box box;
};

// An outline face carried to the ground along one direction.
struct GroundFace {
    Vec3 q[3];
    float lo[2], hi[2]; // x and z of the ground corners
    bool any;           // no bound: always evaluated
    Vec3 n;
    Vec3 p0;
};
} // namespace

// Ground faces by cell: a face in every cell its box touches, faces touching too many
// cells in a list of their own. Empty (nx 0) when a ground value is not finite.
struct tqMapViewGrid {
    int32_t nx = 0, nz = 0;
    float x0 = 0, z0 = 0, cell = 1;
    std::vector<uint32_t> start; // nx * nz + 1 offsets into faces
    std::vector<uint32_t> faces;
    std::vector<uint32_t> large;
};

struct tqMapViewTerrain {
    std::vector<RayFace> ray;
    std::vector<VXMFace> outline; // usable outline faces only
    std::vector<Vec3> outlinePos; // three corners each
    bool groundMade = false;
    Vec3 groundDir{};
    float slope = 0, ux = 0, uz = 0;
    std::vector<GroundFace> ground;
    tqMapViewGrid grid;
    std::vector<uint32_t> seen; // per ground face, the walk that last looked at it
    uint32_t stamp = 0;
};

namespace {
void grid_make(tqMapViewTerrain* t) {
    tqMapViewGrid& g = t->grid;
    g = {};
    t->seen.assign(t->ground.size(), 0);
    t->stamp = 0;
    if (t->ground.empty())
        return;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    double area = 0.0;
    for (const GroundFace& f : t->ground) {
        if (f.any)
            return; // the walk in face order then
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::fmin(lo[a], f.lo[a]);
            hi[a] = std::fmax(hi[a], f.hi[a]);
        }
        area += double(f.hi[0] - f.lo[0]) * double(f.hi[1] - f.lo[1]);
    }
    // Cells about the size of a face's box, at most 256 a side.
    const double w = std::max(double(hi[0] - lo[0]), 1e-3), h = std::max(double(hi[1] - lo[1]), 1e-3);
    double cell = std::sqrt(std::max(area / double(t->ground.size()), 1e-6));
    cell = std::max({cell, w / 256.0, h / 256.0});
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(cell))
        return; // extents past a float's range: the walk in face order
    g.cell = static_cast<float>(cell);
    g.x0 = lo[0];
    g.z0 = lo[1];
    g.nx = std::max(1, static_cast<int32_t>(std::ceil(w / cell)));
    g.nz = std::max(1, static_cast<int32_t>(std::ceil(h / cell)));
    auto span = [&](const GroundFace& f, int32_t r[4]) {
        r[0] = std::clamp(static_cast<int32_t>((f.lo[0] - g.x0) / g.cell), 0, g.nx - 1);
        r[1] = std::clamp(static_cast<int32_t>((f.hi[0] - g.x0) / g.cell), 0, g.nx - 1);
        r[2] = std::clamp(static_cast<int32_t>((f.lo[1] - g.z0) / g.cell), 0, g.nz - 1);
        r[3] = std::clamp(static_cast<int32_t>((f.hi[1] - g.z0) / g.cell), 0, g.nz - 1);
        return (r[1] - r[0] + 1) * (r[3] - r[2] + 1) <= 64;
    };
    std::vector<uint32_t> count(static_cast<size_t>(g.nx) * g.nz + 1, 0);
    int32_t r[4];
    for (uint32_t i = 0; i < t->ground.size(); ++i) {
        if (!span(t->ground[i], r)) {
            g.large.push_back(i);
            continue;
        }
        for (int32_t z = r[2]; z <= r[3]; ++z)
            for (int32_t x = r[0]; x <= r[1]; ++x)
                ++count[static_cast<size_t>(z) * g.nx + x];
    }
    g.start.assign(count.size(), 0);
    for (size_t c = 1; c < count.size(); ++c)
        g.start[c] = g.start[c - 1] + count[c - 1];
    g.faces.resize(g.start.back());
    std::vector<uint32_t> fill(g.start.begin(), g.start.end() - 1);
    for (uint32_t i = 0; i < t->ground.size(); ++i) {
        if (!span(t->ground[i], r))
            continue;
        for (int32_t z = r[2]; z <= r[3]; ++z)
            for (int32_t x = r[0]; x <= r[1]; ++x)
                g.faces[fill[static_cast<size_t>(z) * g.nx + x]++] = i;
    }
}

void ground_make(tqMapViewTerrain* t, const Vec3& dir, float g) {
    t->groundMade = true;
    t->groundDir = dir;
    t->slope = dir.y / g;
    t->ux = dir.x / g;
    t->uz = dir.z / g;
    t->ground.clear();
    for (size_t i = 0; i < t->outline.size(); ++i) {
        const Vec3 n = normal_of(t->outline[i]);
        // Faces seen edge-on cannot take the winner back onto their plane.
        if (!(dot(n, dir) > 0.0f))
            continue;
        GroundFace gf;
        for (int c = 0; c < 3; ++c) {
            const Vec3& p = t->outlinePos[3 * i + c];
            const float h = -p.y / t->slope;
            gf.q[c] = {p.x + t->ux * h, 0.0f, p.z + t->uz * h};
        }
        gf.any = false;
        for (int a = 0; a < 2; ++a) {
            float lo = a ? gf.q[0].z : gf.q[0].x, hi = lo;
            for (int c = 1; c < 3; ++c) {
                const float v = a ? gf.q[c].z : gf.q[c].x;
                lo = std::fmin(lo, v);
                hi = std::fmax(hi, v);
            }
            if (!std::isfinite(lo) || !std::isfinite(hi))
                gf.any = true;
            const float grow = (std::fabs(lo) + std::fabs(hi)) * 1e-4f + 1e-3f;
            gf.lo[a] = lo - grow;
            gf.hi[a] = hi + grow;
        }
        gf.n = n;
        gf.p0 = t->outlinePos[3 * i];
        t->ground.push_back(gf);
    }
    grid_make(t);
}

// The squared distance from p to the face's ground box, a little under the true value.
inline float bound(const GroundFace& f, const Vec3& p, float dy2) {
    const float dx = std::fmax(std::fmax(f.lo[0] - p.x, p.x - f.hi[0]), 0.0f);
    const float dz = std::fmax(std::fmax(f.lo[1] - p.z, p.z - f.hi[1]), 0.0f);
    return (dx * dx + dy2 + dz * dz) * 0.999f;
}
} // namespace

tqMapViewTerrain* tq_mapview_terrain_make(const tqMapViewMesh* m, const VXMFace* outline,
                                          int32_t outlineNum) {
    auto* t = new tqMapViewTerrain;
    if (!m || !m->vtx || m->vtxNum <= 0)
        return t;
    int32_t idx[3];
    for (int32_t i = 0; m->face && i < m->faceNum; ++i) {
        const VXMFace& f = m->face[i];
        if ((f.type & 7) != VXM_FACE_TRI || !corners(m, f, idx))
            continue;
        RayFace r;
        r.n = normal_of(f);
        for (int c = 0; c < 3; ++c)
            r.p[c] = position(m, idx[c]);
        r.np0 = dot(r.n, r.p[0]);
        r.box = box_of(r.p, 3, sliver(r.p[0], r.p[1], r.p[2]));
        t->ray.push_back(r);
    }
    for (int32_t i = 0; outline && i < outlineNum; ++i) {
        if (!corners(m, outline[i], idx))
            continue;
        t->outline.push_back(outline[i]);
        for (int c = 0; c < 3; ++c)
            t->outlinePos.push_back(position(m, idx[c]));
    }
    return t;
}

void tq_mapview_terrain_free(tqMapViewTerrain* t) {
    delete t;
}

int32_t tq_mapview_terrain_ray(const tqMapViewTerrain* t, const Vec3* origin, const Vec3* dir,
                               Vec3* out) {
    if (!t)
        return 0;
    bool kept = false;
    float best = 0.0f;
    for (const RayFace& f : t->ray) {
        const float nd = dot(f.n, *dir);
        if (nd == 0.0f)
            continue; // parallel to the face: no crossing
        const float tt = (f.np0 - dot(f.n, *origin)) / nd;
        if (!(tt >= 0.0f) || (kept && !(tt < best)))
            continue;
        const Vec3 p = {origin->x + tt * dir->x, origin->y + tt * dir->y, origin->z + tt * dir->z};
        // A crossing at no finite point is no hit.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || outside(f.box, p))
            continue;
        const Vec3 &p0 = f.p[0], &p1 = f.p[1], &p2 = f.p[2];
        if (dot(cross(sub(p1, p0), sub(p, p1)), f.n) < 0.0f ||
            dot(cross(sub(p2, p1), sub(p, p2)), f.n) < 0.0f ||
            dot(cross(sub(p0, p2), sub(p, p0)), f.n) < 0.0f)
            continue;
        kept = true;
        best = tt;
    }
    if (!kept)
        return 0;
    *out = {origin->x + best * dir->x, origin->y + best * dir->y, origin->z + best * dir->z};
    return 1;
}

namespace {
// The nearest candidate so far: the first of the nearest in face and candidate order,
// whatever order the faces are looked at in.
struct Nearest {
    const Vec3* point;
    bool kept = false;
    float dist = 0.0f;
    uint32_t order = 0;
    Vec3 win{};
    const GroundFace* face = nullptr;

    void offer(const GroundFace& f, uint32_t order0, int k, const Vec3& c) {
        const Vec3 d = sub(c, *point);
        const float dd = dot(d, d);
        const uint32_t o = order0 + static_cast<uint32_t>(k);
        if (!kept || dd < dist || (dd == dist && o < order)) {
            kept = true;
            dist = dd;
            order = o;
            win = c;
            face = &f;
        }
    }
    // The face's candidates: its edges' nearest points, then its corners.
    void face_offer(const GroundFace& f, uint32_t index) {
        const uint32_t order0 = index * 6;
        for (int e = 0; e < 3; ++e) {
            const Vec3& a = f.q[e];
            const Vec3 ev = sub(f.q[(e + 1) % 3], a);
            const float ee = dot(ev, ev);
            if (ee == 0.0f)
                continue;
            const float s = dot(sub(*point, a), ev) / ee;
            if (s >= 0.0f && s < 1.0f)
                offer(f, order0, e, {a.x + s * ev.x, a.y + s * ev.y, a.z + s * ev.z});
        }
        for (int c = 0; c < 3; ++c)
            offer(f, order0, 3 + c, f.q[c]);
    }
};

// Ground faces are looked at cell by cell outward from the point, and the walk stops
// once no cell left can hold anything as near as the nearest so far.
void grid_walk(tqMapViewTerrain* t, Nearest& n, float dy2) {
    const tqMapViewGrid& g = t->grid;
    const Vec3& p = *n.point;
    ++t->stamp;
    auto look = [&](uint32_t i) {
        if (t->seen[i] == t->stamp)
            return;
        t->seen[i] = t->stamp;
        const GroundFace& f = t->ground[i];
        if (n.kept && bound(f, p, dy2) > n.dist)
            return;
        n.face_offer(f, i);
    };
    for (uint32_t i : g.large)
        look(i);
    auto cell_of = [&](float v, float v0, int32_t num) {
        const float c = std::floor((v - v0) / g.cell);
        return static_cast<int32_t>(std::fmin(std::fmax(c, 0.0f), static_cast<float>(num - 1)));
    };
    const int32_t cx = cell_of(p.x, g.x0, g.nx), cz = cell_of(p.z, g.z0, g.nz);
    // How far the point lies outside the grid, a floor for every distance.
    const float ox = std::fmax(std::fmax(g.x0 - p.x, p.x - (g.x0 + g.nx * g.cell)), 0.0f);
    const float oz = std::fmax(std::fmax(g.z0 - p.z, p.z - (g.z0 + g.nz * g.cell)), 0.0f);
    const float out = std::sqrt(ox * ox + oz * oz);
    const int32_t rings = std::max(g.nx, g.nz);
    for (int32_t r = 0; r <= rings; ++r) {
        if (r >= 1 && n.kept) {
            const float lb = std::fmax(out, static_cast<float>(r - 1) * g.cell);
            if ((lb * lb + dy2) * 0.999f > n.dist)
                break;
        }
        const int32_t x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
        for (int32_t z = std::max(z0, 0); z <= std::min(z1, g.nz - 1); ++z) {
            const bool edgeRow = z == z0 || z == z1;
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, g.nx - 1);
                 x += (edgeRow || x == x1) ? 1 : std::max(1, x1 - x)) {
                const uint32_t c = static_cast<uint32_t>(z * g.nx + x);
                for (uint32_t k = g.start[c]; k < g.start[c + 1]; ++k)
                    look(g.faces[k]);
            }
        }
    }
}
} // namespace

int32_t tq_mapview_terrain_clamp(tqMapViewTerrain* t, const Vec3* dir, const Vec3* point,
                                 Vec3* moved, Vec3* out) {
    if (!t || t->outline.empty())
        return 0;
    const float g = std::sqrt(dir->x * dir->x + dir->z * dir->z);
    // Straight down or level, the direction meets the ground nowhere (or everywhere).
    if (g == 0.0f || dir->y == 0.0f)
        return 0;
    if (!t->groundMade || std::memcmp(&t->groundDir, dir, sizeof *dir) != 0)
        ground_make(t, *dir, g);
    // The ground corners have y 0, so every distance carries the point's height alike.
    const float dy = 0.0f - point->y, dy2 = dy * dy;
    Nearest n;
    n.point = point;
    if (t->grid.nx > 0 && std::isfinite(point->x) && std::isfinite(point->z) &&
        std::isfinite(dy2)) {
        grid_walk(t, n, dy2);
    } else {
        for (size_t i = 0; i < t->ground.size(); ++i)
            n.face_offer(t->ground[i], static_cast<uint32_t>(i));
    }
    if (!n.kept)
        return 0;
    if (moved)
        *moved = n.win;
    const Vec3& nv = n.face->n;
    const float f = (dot(nv, n.face->p0) - dot(nv, n.win)) / dot(nv, *dir);
    *out = {n.win.x + f * dir->x, n.win.y + f * dir->y, n.win.z + f * dir->z};
    return 1;
}

int32_t tq_mapview_outline_make(const tqMapViewMesh* m, VXMFace* out) {
    if (!m || !m->face || !m->vtx || m->faceNum <= 0)
        return 0;
    // Directed edges of every usable face: an edge a-b has a neighbour when another face
    // runs b-a.
    std::unordered_map<uint64_t, int32_t> edges;
    edges.reserve(static_cast<size_t>(m->faceNum) * 3);
    int32_t idx[3];
    for (int32_t i = 0; i < m->faceNum; ++i)
        if (corners(m, m->face[i], idx))
            for (int e = 0; e < 3; ++e)
                ++edges[edge_key(idx[e], idx[(e + 1) % 3])];
    int32_t n = 0;
    for (int32_t i = 0; i < m->faceNum; ++i) {
        if (!corners(m, m->face[i], idx))
            continue;
        bool open = false;
        for (int e = 0; e < 3 && !open; ++e) {
            const int32_t a = idx[e], b = idx[(e + 1) % 3];
            auto it = edges.find(edge_key(b, a));
            int32_t others = it == edges.end() ? 0 : it->second;
            // The face's own edges running b-a are no neighbour.
            for (int k = 0; k < 3; ++k)
                others -= idx[k] == b && idx[(k + 1) % 3] == a;
            open = others <= 0;
        }
        if (open)
            std::memcpy(&out[n++], &m->face[i], sizeof(VXMFace));
    }
    return n;
}

int32_t tq_mapview_ray(const tqMapViewMesh* m, const Vec3* origin, const Vec3* dir, Vec3* out) {
    tqMapViewTerrain* t = tq_mapview_terrain_make(m, nullptr, 0);
    const int32_t hit = tq_mapview_terrain_ray(t, origin, dir, out);
    tq_mapview_terrain_free(t);
    return hit;
}

int32_t tq_mapview_clamp(const tqMapViewMesh* m, const VXMFace* outline, int32_t outlineNum,
                         const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out) {
    tqMapViewTerrain* t = tq_mapview_terrain_make(m, outline, outlineNum);
    const int32_t found = tq_mapview_terrain_clamp(t, dir, point, moved, out);
    tq_mapview_terrain_free(t);
    return found;
}

bool tq_mapview_mesh(tqMapViewMesh* out) {
    const tqMapViewWork* w = tqMapViewWorkGet();
    if (w->model < 0 || !Ky3DModel)
        return false;
    const KY3DMODEL& km = Ky3DModel[w->model];
    if ((km.attr & KY3D_ATTR_HOOKFUNC) || !km.vxm || !km.vxm->root)
        return false;
    const VXMObject* root = km.vxm->root;
    if (root->type != VXM_OBJ_MESH)
        return false;
    const VXMMesh& mesh = root->node.mesh;
    if (!mesh.vertex || !mesh.face || mesh.vertex->num <= 0 || mesh.face->num <= 0 ||
        !mesh.vertex->data || !mesh.face->data)
        return false;
    *out = {mesh.vertex->num, static_cast<const float*>(mesh.vertex->data), mesh.face->num,
            static_cast<const VXMFace*>(mesh.face->data)};
    return true;
}

Vec3 tq_mapview_ground(const Vec3& p) {
    const double t = std::tan(-45.0 * M_PI / 180.0);
    return {p.x, 0.0f, static_cast<float>(p.z + p.y / t)};
}

int32_t tq_mapview_focus(const Vec3* point, const Vec3* dir, Vec3* moved, Vec3* out) {
    return tqMapViewRayHit(point, dir, out) || tqMapViewOutlineClamp(dir, point, moved, out);
}

extern "C" {
int32_t tqMapViewRayHit(const Vec3* origin, const Vec3* dir, Vec3* out) {
    const tqMapViewWork* w = tqMapViewWorkGet();
    if (!origin || !dir || !out || w->model < 0)
        return 0;
    return tq_mapview_terrain_ray(tqMapViewTerrainGet(), origin, dir, out);
}

int32_t tqMapViewOutlineClamp(const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out) {
    const tqMapViewWork* w = tqMapViewWorkGet();
    if (!dir || !point || !out || w->model < 0)
        return 0;
    return tq_mapview_terrain_clamp(tqMapViewTerrainGet(), dir, point, moved, out);
}
}
