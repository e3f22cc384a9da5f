// The map view's terrain routines over small meshes: the ray test's nearest inside hit,
// the outline faces of open and closed meshes, the clamp onto the projected outline, and
// faces the disc could hold wrongly (corners outside the mesh, edge-on faces).
#include "src/board/events/mapview.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Mesh {
    std::vector<float> vtx;
    std::vector<VXMFace> faces;

    void point(float x, float y, float z) {
        vtx.insert(vtx.end(), {x, y, z});
    }
    void tri(int a, int b, int c, Vec3 n = {0, 1, 0}, uint16_t type = VXM_FACE_TRI) {
        VXMFace f;
        std::memset(&f, 0, sizeof f);
        f.type = type;
        const int idx[3] = {a, b, c};
        for (int k = 0; k < 3; ++k)
            f.corner[k].vtx = static_cast<int16_t>(idx[k]);
        f.normal[0] = n.x;
        f.normal[1] = n.y;
        f.normal[2] = n.z;
        faces.push_back(f);
    }
    tqMapViewMesh view() const {
        return {static_cast<int32_t>(vtx.size() / 3), vtx.data(),
                static_cast<int32_t>(faces.size()), faces.data()};
    }
    int outline(std::vector<VXMFace>* out = nullptr) const {
        std::vector<VXMFace> o(faces.size() + 1);
        const tqMapViewMesh m = view();
        const int n = tq_mapview_outline_make(&m, o.data());
        if (out)
            *out = std::vector<VXMFace>(o.begin(), o.begin() + n);
        return n;
    }
};

// The triangle (0,0,0), (0,0,100), (100,0,0) facing up.
Mesh triangle() {
    Mesh m;
    m.point(0, 0, 0);
    m.point(0, 0, 100);
    m.point(100, 0, 0);
    m.tri(0, 1, 2);
    return m;
}

// A square of two triangles at height y, wound as the pack's terrain.
Mesh quad(float e, float y = 0) {
    Mesh m;
    m.point(-e, y, -e);
    m.point(-e, y, e);
    m.point(e, y, e);
    m.point(e, y, -e);
    m.tri(0, 1, 2);
    m.tri(0, 2, 3);
    return m;
}

TEST(MapViewTerrain, ARayHitsInsideTheTriangleAndMissesOutsideLeavingOutAlone) {
    const Mesh m = triangle();
    const tqMapViewMesh v = m.view();
    struct Case {
        Vec3 origin;
        bool hit;
    };
    const Case cases[] = {{{10, 100, 10}, true}, {{90, 100, 90}, false}, {{-5, 100, 5}, false}};
    const Vec3 down = {0, -1, 0};
    for (const Case& c : cases) {
        Vec3 out = {7, 7, 7};
        EXPECT_EQ(tq_mapview_ray(&v, &c.origin, &down, &out), c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_FLOAT_EQ(out.x, c.origin.x);
            EXPECT_FLOAT_EQ(out.y, 0.0f);
            EXPECT_FLOAT_EQ(out.z, c.origin.z);
        } else {
            EXPECT_EQ(out.x, 7.0f);
            EXPECT_EQ(out.y, 7.0f);
            EXPECT_EQ(out.z, 7.0f);
        }
    }
}

TEST(MapViewTerrain, TheNearestFaceWinsAndFacesBehindTheOriginAreSkipped) {
    Mesh m = quad(100, 0);
    // A second floor above at 50, and the ray starts between the two.
    const Mesh upper = quad(100, 50);
    for (int i = 0; i < 4; ++i)
        m.point(upper.vtx[3 * i], upper.vtx[3 * i + 1], upper.vtx[3 * i + 2]);
    m.tri(4, 5, 6);
    m.tri(4, 6, 7);
    const tqMapViewMesh v = m.view();
    const Vec3 origin = {10, 30, 10}, down = {0, -1, 0}, up = {0, 1, 0};
    Vec3 out;
    ASSERT_EQ(tq_mapview_ray(&v, &origin, &down, &out), 1);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    ASSERT_EQ(tq_mapview_ray(&v, &origin, &up, &out), 1);
    EXPECT_FLOAT_EQ(out.y, 50.0f);
    const Vec3 high = {10, 80, 10};
    ASSERT_EQ(tq_mapview_ray(&v, &high, &down, &out), 1);
    EXPECT_FLOAT_EQ(out.y, 50.0f);
}

TEST(MapViewTerrain, OnlyTrianglesWithUsableCornersAndACrossingTakePart) {
    struct Case {
        const char* what;
        int corner;       // corner given a bad index, -1 none
        int16_t index;    // that index
        uint16_t type;
        Vec3 normal;
    };
    const Case cases[] = {
        {"past the vertex count", 2, 3, VXM_FACE_TRI, {0, 1, 0}},
        {"negative", 0, -1, VXM_FACE_TRI, {0, 1, 0}},
        {"a quad record", -1, 0, VXM_FACE_QUAD, {0, 1, 0}},
        {"edge-on to the ray", -1, 0, VXM_FACE_TRI, {1, 0, 0}},
    };
    const Vec3 origin = {10, 100, 10}, down = {0, -1, 0};
    for (const Case& c : cases) {
        Mesh m = triangle();
        m.faces[0].type = c.type;
        m.faces[0].normal[0] = c.normal.x;
        m.faces[0].normal[1] = c.normal.y;
        m.faces[0].normal[2] = c.normal.z;
        if (c.corner >= 0)
            m.faces[0].corner[c.corner].vtx = c.index;
        const tqMapViewMesh v = m.view();
        Vec3 out = {1, 2, 3};
        EXPECT_EQ(tq_mapview_ray(&v, &origin, &down, &out), 0) << c.what;
        EXPECT_EQ(out.x, 1.0f) << c.what;
        if (c.corner >= 0) {
            EXPECT_EQ(m.outline(), 0) << c.what;
        }
    }
}

TEST(MapViewTerrain, AClosedMeshHasNoOutlineAndAnOpenQuadTwoFaces) {
    Mesh tet;
    tet.point(0, 0, 0);
    tet.point(100, 0, 0);
    tet.point(0, 100, 0);
    tet.point(0, 0, 100);
    tet.tri(0, 2, 1);
    tet.tri(0, 1, 3);
    tet.tri(0, 3, 2);
    tet.tri(1, 2, 3);
    EXPECT_EQ(tet.outline(), 0);
    std::vector<VXMFace> out;
    EXPECT_EQ(quad(100).outline(&out), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].corner[2].vtx, 3);
    // A face left out of the tetrahedron opens its three neighbours' edges.
    tet.faces.pop_back();
    EXPECT_EQ(tet.outline(), 3);
}

TEST(MapViewTerrain, TheClampPutsAGroundPointOnTheNearestOutlineEdgeBackOnThePlane) {
    const Mesh m = quad(100, 0);
    std::vector<VXMFace> outline;
    ASSERT_EQ(m.outline(&outline), 2);
    const tqMapViewMesh v = m.view();
    const float k = 0.70710677f * 100.0f;
    const Vec3 dir = {0, k, k};
    const Vec3 point = {300, 0, 20};
    Vec3 moved = {}, out = {};
    ASSERT_EQ(tq_mapview_clamp(&v, outline.data(), 2, &dir, &point, &moved, &out), 1);
    EXPECT_FLOAT_EQ(moved.x, 100.0f);
    EXPECT_FLOAT_EQ(moved.z, 20.0f);
    EXPECT_FLOAT_EQ(out.x, 100.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, 20.0f);
    // Beyond a corner the corner itself is nearest; without a moved point only out is set.
    const Vec3 far = {400, 0, 400};
    ASSERT_EQ(tq_mapview_clamp(&v, outline.data(), 2, &dir, &far, nullptr, &out), 1);
    EXPECT_FLOAT_EQ(out.x, 100.0f);
    EXPECT_FLOAT_EQ(out.z, 100.0f);
}

TEST(MapViewTerrain, AStraightDownOrLevelDirectionLeavesTheClampAlone) {
    const Mesh m = quad(100, 0);
    std::vector<VXMFace> outline;
    m.outline(&outline);
    const tqMapViewMesh v = m.view();
    const Vec3 dirs[] = {{0, -100, 0}, {0, 100, 0}, {100, 0, 0}};
    const Vec3 point = {300, 0, 20};
    for (const Vec3& d : dirs) {
        Vec3 moved = {5, 5, 5}, out = {6, 6, 6};
        EXPECT_EQ(tq_mapview_clamp(&v, outline.data(), 2, &d, &point, &moved, &out), 0);
        EXPECT_EQ(moved.x, 5.0f);
        EXPECT_EQ(out.x, 6.0f);
    }
}

TEST(MapViewTerrain, TheGroundProjectionMovesAlongAFortyFiveDegreeView) {
    const Vec3 g = tq_mapview_ground({10, 100, 50});
    EXPECT_EQ(g.x, 10.0f);
    EXPECT_EQ(g.y, 0.0f);
    EXPECT_FLOAT_EQ(g.z, -50.0f);
}
} // namespace

namespace {
// The ray test and the clamp as a plain walk over every face, to hold the prepared
// terrain's answers against.
int plain_ray(const Mesh& m, const Vec3& o, const Vec3& d, Vec3* out) {
    auto at = [&](int i) { return Vec3{m.vtx[3 * i], m.vtx[3 * i + 1], m.vtx[3 * i + 2]}; };
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto sub = [](Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    bool kept = false;
    float best = 0;
    for (const VXMFace& f : m.faces) {
        const Vec3 n = {f.normal[0], f.normal[1], f.normal[2]};
        const Vec3 p0 = at(f.corner[0].vtx), p1 = at(f.corner[1].vtx), p2 = at(f.corner[2].vtx);
        const float nd = dot(n, d);
        if (nd == 0)
            continue;
        const float t = (dot(n, p0) - dot(n, o)) / nd;
        if (!(t >= 0) || (kept && !(t < best)))
            continue;
        const Vec3 p = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
        if (dot(cross(sub(p1, p0), sub(p, p1)), n) < 0 || dot(cross(sub(p2, p1), sub(p, p2)), n) < 0 ||
            dot(cross(sub(p0, p2), sub(p, p0)), n) < 0)
            continue;
        kept = true;
        best = t;
    }
    if (kept)
        *out = {o.x + best * d.x, o.y + best * d.y, o.z + best * d.z};
    return kept;
}

int plain_clamp(const Mesh& m, const std::vector<VXMFace>& outline, const Vec3& d,
                const Vec3& point, Vec3* moved, Vec3* out) {
    auto at = [&](int i) { return Vec3{m.vtx[3 * i], m.vtx[3 * i + 1], m.vtx[3 * i + 2]}; };
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto sub = [](Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    const float g = std::sqrt(d.x * d.x + d.z * d.z);
    bool kept = false;
    float bestDist = 0;
    Vec3 win = {}, wn = {}, wp0 = {};
    for (const VXMFace& f : outline) {
        const Vec3 n = {f.normal[0], f.normal[1], f.normal[2]};
        if (!(dot(n, d) > 0))
            continue;
        Vec3 q[3];
        for (int c = 0; c < 3; ++c) {
            const Vec3 p = at(f.corner[c].vtx);
            const float h = -p.y / (d.y / g);
            q[c] = {p.x + (d.x / g) * h, 0, p.z + (d.z / g) * h};
        }
        auto offer = [&](Vec3 c) {
            const Vec3 dd = sub(c, point);
            const float dist = dot(dd, dd);
            if (!kept || dist < bestDist) {
                kept = true;
                bestDist = dist;
                win = c;
                wn = n;
                wp0 = at(f.corner[0].vtx);
            }
        };
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = q[e], ev = sub(q[(e + 1) % 3], a);
            const float ee = dot(ev, ev);
            if (ee == 0)
                continue;
            const float s = dot(sub(point, a), ev) / ee;
            if (s >= 0 && s < 1)
                offer({a.x + s * ev.x, a.y + s * ev.y, a.z + s * ev.z});
        }
        for (const Vec3& c : q)
            offer(c);
    }
    if (!kept)
        return 0;
    *moved = win;
    const float f = (dot(wn, wp0) - dot(wn, win)) / dot(wn, d);
    *out = {win.x + f * d.x, win.y + f * d.y, win.z + f * d.z};
    return 1;
}

TEST(MapViewTerrain, ThePreparedTerrainAnswersAsAWalkOverEveryFace) {
    // A bumpy open sheet of 40 x 40 quads with holes, and points over it and around it.
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    Mesh m;
    constexpr int N = 40;
    for (int z = 0; z <= N; ++z)
        for (int x = 0; x <= N; ++x)
            m.point(x * 25.0f, std::floor(rnd() * 4) * 10.0f, z * 25.0f);
    for (int z = 0; z < N; ++z)
        for (int x = 0; x < N; ++x) {
            if (rnd() < 0.1f)
                continue;
            const int a = z * (N + 1) + x, b = a + N + 1;
            m.tri(a, b, b + 1);
            m.tri(a, b + 1, a + 1);
        }
    std::vector<VXMFace> outline;
    m.outline(&outline);
    ASSERT_GT(outline.size(), 100u);
    const tqMapViewMesh v = m.view();
    tqMapViewTerrain* t = tq_mapview_terrain_make(&v, outline.data(),
                                                  static_cast<int32_t>(outline.size()));
    const float k = 0.70710677f * 100.0f;
    const Vec3 dirs[] = {{0, k, k}, {0, -1, 0}, {35, 60, -20}, {-3, 80, 2}};
    int hits = 0, clamps = 0;
    for (int i = 0; i < 150; ++i) {
        const Vec3 p = {rnd() * 1400 - 200, i % 4 == 0 ? rnd() * 40 : 0.0f, rnd() * 1400 - 200};
        for (const Vec3& d : dirs) {
            Vec3 a = {}, b = {};
            const int ra = tq_mapview_terrain_ray(t, &p, &d, &a), rb = plain_ray(m, p, d, &b);
            ASSERT_EQ(ra, rb) << i;
            if (ra) {
                ++hits;
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
            }
            Vec3 ma = {}, mb = {}, oa = {}, ob = {};
            const int ca = tq_mapview_terrain_clamp(t, &d, &p, &ma, &oa);
            const int cb = d.x == 0 && d.z == 0 ? 0 : plain_clamp(m, outline, d, p, &mb, &ob);
            ASSERT_EQ(ca, cb) << i;
            if (ca) {
                ++clamps;
                ASSERT_EQ(std::memcmp(&ma, &mb, sizeof ma), 0) << i << " " << ma.x << " " << mb.x;
                ASSERT_EQ(std::memcmp(&oa, &ob, sizeof oa), 0) << i;
            }
        }
    }
    EXPECT_GT(hits, 50);
    EXPECT_GT(clamps, 50);
    tq_mapview_terrain_free(t);
}
} // namespace
