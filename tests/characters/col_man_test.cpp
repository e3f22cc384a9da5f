#include "characters/col_internal.h"
#include "runtime/memory/game_heaps.h"
#include "tests/characters/col_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace jbx::contentpack;

namespace {
class ColMan : public testing::Test {
  protected:
    void SetUp() override {
        col_heaps();
        ColManInit();
    }
    void TearDown() override { ColManKill(); }
};

ColTestMesh Mesh(std::vector<float> v, std::vector<VxmFace> f) {
    ColTestMesh m;
    m.vertices = std::move(v);
    m.faces = std::move(f);
    return m;
}

// The triangles the manager built for the single set, as vertex index triples read
// back through the vertex positions (vertex i sits at x = i).
std::vector<std::array<int, 3>> Triangles() {
    std::vector<std::array<int, 3>> out;
    ColSetTriangles(&ColWork.sets[0], [&](int32_t, const ColTri*, const int16_t* idx) {
        out.push_back({idx[0], idx[1], idx[2]});
        return true;
    });
    return out;
}

TEST_F(ColMan, FaceGroupTriangles) {
    VxmFace strip;
    strip.type = 4;
    strip.corners = {{{0, 0, -1, -1}, {1, 0, -1, -1}, {2, 0, -1, -1}, {}}};
    strip.strip = {{3, 0, -1, -1}, {4, 0, -1, -1}};
    VxmFace strip0 = strip;
    strip0.strip.clear();
    // Vertices off a line so that no triangle is degenerate.
    std::vector<float> v = {0, 0, 0, 1, 0, 1, 2, 0, 0, 3, 0, 1, 4, 0, 0};
    struct Case {
        VxmFace face;
        std::vector<std::array<int, 3>> want;
    } cases[] = {
        {col_quad(0, 1, 2, 3), {{0, 3, 2}, {0, 1, 3}}},
        {strip, {{0, 2, 1}, {1, 2, 3}, {2, 4, 3}}},
        {strip0, {{0, 2, 1}}},
        {col_tri(0, 1, 2), {{0, 1, 2}}},
    };
    for (auto& c : cases) {
        ColTestModel m({Mesh(v, {c.face})});
        ColMapInit(&m.id, 1, 1);
        ASSERT_EQ(ColWork.setNum, 1u);
        EXPECT_EQ(Triangles(), c.want) << c.face.type;
        ColManKill();
    }
}

TEST_F(ColMan, TriangleBuild) {
    Vec3 p0{0, 0, 0}, p1{0, 0, 1}, p2{1, 0, 0};
    ColTri t{};
    ColTriangleBuild(&p0, &p1, &p2, &t);
    EXPECT_EQ(t.normal.x, 0.0f);
    EXPECT_NEAR(t.normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(t.normal.z, 0.0f);
    EXPECT_EQ(t.d, 0.0f);
    EXPECT_FLOAT_EQ(t.centroid.x, 1.0f / 3);
    EXPECT_EQ(t.centroid.y, 0.0f);
    EXPECT_FLOAT_EQ(t.centroid.z, 1.0f / 3);
    EXPECT_NEAR(t.r2, 5.0f / 9, 1e-5f);
    // Edge normals point into the triangle: the centroid is inside.
    int16_t idx[3] = {0, 1, 2};
    Vec3 vtx[3] = {p0, p1, p2};
    EXPECT_TRUE(ColInsideTest(&t.centroid, vtx, idx, &t));
    Vec3 out{2, 0, 2};
    EXPECT_FALSE(ColInsideTest(&out, vtx, idx, &t));
    // A degenerate triangle keeps a zero normal (no NaNs).
    ColTri z{};
    ColTriangleBuild(&p0, &p1, &p1, &z);
    EXPECT_EQ(z.normal.x, 0.0f);
    EXPECT_EQ(z.normal.y, 0.0f);
    EXPECT_EQ(z.normal.z, 0.0f);
}

TEST_F(ColMan, KindsAndContactParams) {
    struct {
        uint32_t code, bit;
    } kinds[] = {{1, 0x1}, {7, 0x40}, {8, 0x80}, {16, 0x100}, {56, 0x2000}, {9, 0}, {0, 0}, {63, 0}};
    for (auto& k : kinds) {
        VXMMaterial mat{};
        mat.flags = k.code << 16 | 0xFFFF;
        VXMObject o{};
        o.node.mesh.materials = &mat;
        VXMFace f{};
        EXPECT_EQ(ColFaceKindBit(&o, &f), k.bit) << k.code;
    }
    ColTestModel m({col_floor(0, 10)});
    ColMapInit(&m.id, 1, 1);
    ColContactParam p{0, 2.0f, 3.0f, 0.5f, 77};
    ColContactSave(&p, 0x4000);
    ColContactSave(&p, 0x8000);
    ColContactSave(nullptr, 0x1);
    for (auto& q : ColWork.param)
        EXPECT_EQ(q.mode, 1);
    ColContactSave(&p, 0x0081);
    EXPECT_EQ(ColWork.param[0].mode, 0);
    EXPECT_EQ(ColWork.param[7].mode, 1);
    ColContactSave(&p, 0x8100);
    EXPECT_EQ(ColWork.param[8].surface, 77u);
    ColContactParam back{};
    ColContactLoad(&back, 0x4001);
    EXPECT_EQ(back.push, 2.0f);
    ColContactParam untouched{9, 9, 9, 9, 9};
    ColContactLoad(&untouched, 0x4000);
    EXPECT_EQ(untouched.mode, 9);
}

TEST_F(ColMan, ObjectsAndRanges) {
    ColTestModel m({col_floor(0, 10)});
    ColMapInit(&m.id, 1, 3);
    EXPECT_EQ(ColReadyCheck(), 1);
    EXPECT_EQ(ColObjGet(3), nullptr);
    EXPECT_EQ(ColObjGet(-1), nullptr);
    EXPECT_EQ(ColObjPtr(3), nullptr);
    ASSERT_NE(ColObjGet(2), nullptr);
    EXPECT_EQ(ColObjGet(2)->mask, -1);
    EXPECT_FLOAT_EQ(ColObjGet(2)->bounce, 0.2f);
    ColObjDesc d{};
    d.height = 5;
    d.radius = 2;
    d.flags = 1;
    d.user1 = 42;
    ColObjGet(1)->contactBits = 0x1234;
    ColObjSet(&d, 1);
    ColObjSet(&d, 3); // ignored
    EXPECT_EQ(ColObjGet(1)->user1, 42);
    EXPECT_EQ(ColObjGet(1)->contactBits, 0x1234u);
    Vec3 p{1, 2, 3}, q{9, 9, 9};
    ColObjPosSet(&p, 3);  // outside: nothing
    ColObjPosSet(&p, -1); // outside: nothing
    ColObjPosGet(&q, 5);
    EXPECT_EQ(q.x, 9.0f);
    // Without bit 24 only the write buffer gets it; with it both do.
    ColObjPosSet(&p, 1);
    EXPECT_EQ(ColObjGet(1)->buf[0].y, 2.0f);
    EXPECT_EQ(ColObjGet(1)->buf[1].y, 0.0f);
    ColObjGet(1)->flags |= 0x1000000;
    ColObjPosSet(&p, 1);
    EXPECT_EQ(ColObjGet(1)->buf[1].y, 2.0f);
    // A second init before the kill does nothing.
    ColMapInit(&m.id, 1, 1);
    EXPECT_EQ(ColWork.objNum, 3);
}

TEST_F(ColMan, SetsAndAttributes) {
    ColTestModel bare({}, 2);                       // no meshes
    ColTestModel empty({Mesh({0, 0, 0}, {})});      // a mesh without faces
    ColTestModel two({col_floor(0, 10), col_wall_z(5, 10)});
    int16_t ids[] = {bare.id, empty.id, two.id};
    EXPECT_EQ(ColAttrValueGet(0), 0); // not built
    ColAttrValueSet(0, 5);
    ColMapInit(ids, 3, 1);
    ASSERT_EQ(ColWork.setNum, 3u);
    // Models are walked from the last listed.
    EXPECT_EQ(ColWork.sets[0].mapModel, 2);
    EXPECT_EQ(ColWork.sets[2].mapModel, 1);
    EXPECT_EQ(ColAttrValueGet(1), -1);
    EXPECT_EQ(ColAttrValueGet(0), 0); // no set of model 0
    ColAttrValueSet(2, 6);
    EXPECT_EQ(ColAttrValueGet(2), 6);
    EXPECT_EQ(ColWork.sets[1].mask, 6);
    EXPECT_EQ(ColWork.sets[2].mask, -1);
    // Bounding sphere: the 20 x 20 floor's box centre, corner distance x 1.25.
    EXPECT_EQ(ColWork.sets[0].center.x, 0.0f);
    EXPECT_NEAR(ColWork.sets[0].radius, sqrtf(200.0f) * 1.25f, 1e-4f);
}

TEST_F(ColMan, SetOverflowReport) {
    std::vector<ColTestMesh> meshes(257, col_floor(0, 1));
    ColTestModel m(meshes);
    std::string out = col_stdout([&] { ColMapInit(&m.id, 1, 1); });
    EXPECT_EQ(out, "( colman.c : ColMapInit ) | テンポラリのバッファをオーバーライトしています\n");
    EXPECT_EQ(ColWork.setNum, 257u);
    EXPECT_EQ(ColReadyCheck(), 1);
}

TEST_F(ColMan, ObjectCountCut) {
    ColTestModel m({col_floor(0, 10)});
    std::string out = col_stdout([&] { ColMapInit(&m.id, 1, 300); });
    EXPECT_EQ(col_count(out, "\n"), 1) << out;
    EXPECT_EQ(ColWork.objNum, 256);
    EXPECT_GE(ColWork.pairMax, 256 * 257 / 2);
    EXPECT_NE(ColObjGet(255), nullptr);
    EXPECT_EQ(ColObjGet(256), nullptr);
}

TEST_F(ColMan, RayCheck) {
    ColTestModel m({col_floor(0, 10, 0x20000)}); // code 2: kind 1
    ColMapInit(&m.id, 1, 1);
    Vec3 a{1, 5, 1}, b{1, -5, 1}, hit{};
    uint32_t kind = 0;
    int32_t model = -2, group = -2;
    VXMObject* obj = nullptr;
    ASSERT_EQ(ColRayCheck(&a, &b, 1, &hit, &kind, &model, &obj, &group), 1);
    EXPECT_NEAR(hit.y, 0.0f, 1e-5f);
    EXPECT_EQ(kind, 0x2u);
    EXPECT_EQ(model, 0);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(obj, ColWork.sets[0].obj);
    EXPECT_EQ(ColRayCheck(&a, &a, 1, &hit, nullptr, nullptr, nullptr, nullptr), 0);
    Vec3 up{1, 9, 1};
    EXPECT_EQ(ColRayCheck(&a, &up, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ColAttrValueSet(0, 2);
    EXPECT_EQ(ColRayCheck(&a, &b, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // A moved model moves its collision.
    m.model().pos = {0, 3, 0};
    ColMapObjUpdate();
    PSMTXInverse(ColWork.sets[0].mtx, ColWork.sets[0].inv);
    ASSERT_EQ(ColRayCheck(&a, &b, 2, &hit, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(hit.y, 3.0f, 1e-5f);
}

TEST_F(ColMan, SolverModes) {
    ColTestModel m({col_floor(0, 10)});
    EXPECT_EQ(ColSolverModeSet(), 1);
    EXPECT_EQ(ColSolverModeSet(), 0);
    EXPECT_EQ(ColSolverModeClear(), 1);
    EXPECT_EQ(ColSolverModeClear(), 0);
    ColSolverModeSet();
    ColMapInit(&m.id, 1, 1);
    EXPECT_EQ(ColWork.state & COL_STATE_CYLINDER, 0);
    EXPECT_EQ(ColWork.state & ~COL_STATE_MTX, COL_STATE_INIT);
}

TEST_F(ColMan, RotationOrder) {
    Vec3 r{90, 90, 0};
    Mtx34 m;
    ColRotMtxMake(m, &r);
    // Rz x Ry x Rx: x first. (0, 1, 0) -> x by 90 -> (0, 0, 1) -> y by 90 -> (1, 0, 0).
    Vec3 v{0, 1, 0}, o;
    PSMTXMultVec(m, &v, &o);
    EXPECT_NEAR(o.x, 1.0f, 1e-5f);
    EXPECT_NEAR(o.y, 0.0f, 1e-5f);
    EXPECT_NEAR(o.z, 0.0f, 1e-5f);
}

TEST_F(ColMan, KillFreesEverything) {
    int32_t before = jbx_heap_used(HEAP_MODEL);
    {
        ColTestModel m({col_floor(0, 10)});
        int32_t withModel = jbx_heap_used(HEAP_MODEL);
        ColMapInit(&m.id, 1, 4);
        EXPECT_GT(jbx_heap_used(HEAP_MODEL), withModel);
        ColManKill();
        EXPECT_EQ(jbx_heap_used(HEAP_MODEL), withModel);
        EXPECT_EQ(ColReadyCheck(), 0);
    }
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), before);
}

} // namespace
