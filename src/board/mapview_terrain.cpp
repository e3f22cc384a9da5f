// The map view's terrain: the outline faces (those with an open edge), the ray test
// against the mesh, the clamp of a ground point onto the projected outline, and the
// ground projection of the cursor view. The mesh comes from the disc: a corner naming a
// position outside the vertex array makes its face invisible to all of them.
#include "src/board/mapview.h"

#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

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
} // namespace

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
    if (!m || !m->face || !m->vtx)
        return 0;
    bool kept = false;
    float best = 0.0f;
    int32_t idx[3];
    for (int32_t i = 0; i < m->faceNum; ++i) {
        const VXMFace& f = m->face[i];
        if ((f.type & 7) != VXM_FACE_TRI || !corners(m, f, idx))
            continue;
        const Vec3 n = normal_of(f);
        const float nd = dot(n, *dir);
        if (nd == 0.0f)
            continue; // parallel to the face: no crossing
        const Vec3 p0 = position(m, idx[0]), p1 = position(m, idx[1]), p2 = position(m, idx[2]);
        const float t = (dot(n, p0) - dot(n, *origin)) / nd;
        if (!(t >= 0.0f) || (kept && !(t < best)))
            continue;
        const Vec3 p = {origin->x + t * dir->x, origin->y + t * dir->y, origin->z + t * dir->z};
        if (dot(cross(sub(p1, p0), sub(p, p1)), n) < 0.0f ||
            dot(cross(sub(p2, p1), sub(p, p2)), n) < 0.0f ||
            dot(cross(sub(p0, p2), sub(p, p0)), n) < 0.0f)
            continue;
        kept = true;
        best = t;
    }
    if (!kept)
        return 0;
    *out = {origin->x + best * dir->x, origin->y + best * dir->y, origin->z + best * dir->z};
    return 1;
}

int32_t tq_mapview_clamp(const tqMapViewMesh* m, const VXMFace* outline, int32_t outlineNum,
                         const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out) {
    if (!m || !m->vtx || !outline || outlineNum <= 0)
        return 0;
    const float g = std::sqrt(dir->x * dir->x + dir->z * dir->z);
    // Straight down or level, the direction meets the ground nowhere (or everywhere).
    if (g == 0.0f || dir->y == 0.0f)
        return 0;
    const float slope = dir->y / g, ux = dir->x / g, uz = dir->z / g;
    bool kept = false;
    float bestDist = 0.0f;
    Vec3 win = {};
    const VXMFace* winFace = nullptr;
    int32_t idx[3];
    for (int32_t i = 0; i < outlineNum; ++i) {
        const VXMFace& f = outline[i];
        if (!corners(m, f, idx))
            continue;
        // Faces seen edge-on cannot take the winner back onto their plane.
        if (!(dot(normal_of(f), *dir) > 0.0f))
            continue;
        Vec3 q[3];
        for (int c = 0; c < 3; ++c) {
            const Vec3 p = position(m, idx[c]);
            const float h = -p.y / slope;
            q[c] = {p.x + ux * h, 0.0f, p.z + uz * h};
        }
        auto offer = [&](const Vec3& c) {
            const Vec3 d = sub(c, *point);
            const float dist = dot(d, d);
            if (!kept || dist < bestDist) {
                kept = true;
                bestDist = dist;
                win = c;
                winFace = &f;
            }
        };
        for (int e = 0; e < 3; ++e) {
            const Vec3& a = q[e];
            const Vec3 ev = sub(q[(e + 1) % 3], a);
            const float ee = dot(ev, ev);
            if (ee == 0.0f)
                continue;
            const float s = dot(sub(*point, a), ev) / ee;
            if (s >= 0.0f && s < 1.0f)
                offer({a.x + s * ev.x, a.y + s * ev.y, a.z + s * ev.z});
        }
        for (int c = 0; c < 3; ++c)
            offer(q[c]);
    }
    if (!kept)
        return 0;
    if (moved)
        *moved = win;
    const Vec3 n = normal_of(*winFace);
    int32_t w[3];
    corners(m, *winFace, w);
    const float f = (dot(n, position(m, w[0])) - dot(n, win)) / dot(n, *dir);
    *out = {win.x + f * dir->x, win.y + f * dir->y, win.z + f * dir->z};
    return 1;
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
    tqMapViewMesh m;
    if (!origin || !dir || !out || !tq_mapview_mesh(&m))
        return 0;
    return tq_mapview_ray(&m, origin, dir, out);
}

int32_t tqMapViewOutlineClamp(const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out) {
    tqMapViewMesh m;
    const tqMapViewWork* w = tqMapViewWorkGet();
    if (!dir || !point || !out || !tq_mapview_mesh(&m))
        return 0;
    return tq_mapview_clamp(&m, w->outline, w->outlineNum, dir, point, moved, out);
}
}
