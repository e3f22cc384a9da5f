#include "characters/col_internal.h"
#include "tests/characters/col_fixture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class ColSolver : public testing::Test {
  protected:
    void SetUp() override {
        col_heaps();
        ColManInit();
    }
    void TearDown() override { ColManKill(); }

    // Builds the map of the model and one object per description.
    void Map(int16_t id, int32_t objects = 1) { ColMapInit(&id, 1, objects); }
    static void Object(int32_t i, float radius, float height, uint32_t flags = kInUse) {
        ColObjDesc d{};
        d.radius = radius;
        d.height = height;
        d.bounce = 0.2f;
        d.mask = -1;
        d.flags = flags;
        ColObjSet(&d, i);
    }
    // Places object i at p with no sweep (first frame), then leaves it for sweeps.
    static void Place(int32_t i, Vec3 p) {
        ColObjGet(i)->flags |= kPlaced;
        col_frame({{i, p}});
    }
    static Vec3 Pos(int32_t i) {
        Vec3 p;
        ColObjPosGet(&p, i);
        return p;
    }
};

TEST_F(ColSolver, FallOntoFloor) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {0, 20, 0});
    EXPECT_EQ(Pos(0).y, 20.0f);
    col_frame({{0, {0, -10, 0}}});
    ColObj* o = ColObjGet(0);
    EXPECT_NEAR(o->sweepStart, 1.0f / 3, 1e-4f);
    EXPECT_NEAR(Pos(0).y, 10.002f, 1e-5f);
    EXPECT_TRUE(o->flags & 0x4000000u);
    EXPECT_EQ(o->contactBits, 0x1u);
    EXPECT_EQ(o->contactNum, 1);
    EXPECT_NEAR(o->contact[0].normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(o->contact[0].mapModel, 0);
    EXPECT_EQ(o->contact[0].group, 0);
    // Resting: the next frame asks for no motion and it stays, settled.
    Vec3 here = Pos(0);
    col_frame({{0, here}});
    EXPECT_NEAR(Pos(0).y, 10.002f, 1e-5f);
    EXPECT_TRUE(o->flags & 0x80000000u);
}

TEST_F(ColSolver, ReflectingWall) {
    ColTestModel m({col_wall_z(20, 50)});
    Map(m.id);
    ColContactParam p{0, 1.0f, 1.0f, 1.0f, 5};
    ColContactSave(&p, 0x1);
    Object(0, 10, 20);
    Place(0, {0, 0, 8});
    col_frame({{0, {0, 0, 13}}});
    ColObj* o = ColObjGet(0);
    EXPECT_NEAR(o->contact[0].normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(o->motion.x, 0.0f, 1e-6f);
    EXPECT_NEAR(o->motion.y, 0.0f, 1e-6f);
    EXPECT_NEAR(o->motion.z, -5.0f, 1e-6f);
    EXPECT_EQ(o->surface, 5u);
    // Back along its path from the contact at 0.4: 8 + 2 - 3, 0.002 off the wall.
    EXPECT_NEAR(Pos(0).z, 7.0f - 0.002f, 1e-4f);
}

TEST_F(ColSolver, FaceWithoutKindLetsThrough) {
    ColTestModel m({col_floor(0, 50, 0)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {0, 20, 0});
    std::string out = col_stdout([] { col_frame({{0, {0, -10, 0}}}); });
    EXPECT_EQ(out, "( colman.c : _ColCorrection ) | マップとあたってるはずなのにアトリビュートがありません\n");
    EXPECT_EQ(Pos(0).y, -10.0f);
    EXPECT_EQ(ColObjGet(0)->contactBits, 0u);
}

TEST_F(ColSolver, ZeroMotionAndSecondSolve) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {3, 40, 4});
    col_frame({{0, {3, 40, 4}}});
    ColObj* o = ColObjGet(0);
    EXPECT_EQ(Pos(0).x, 3.0f);
    EXPECT_EQ(Pos(0).y, 40.0f);
    EXPECT_TRUE(o->flags & 0x80000000u);
    EXPECT_EQ(o->contactNum, 0);
    // Another solve without a frame reset changes nothing.
    ColObj before;
    memcpy(&before, o, sizeof before);
    uint16_t state = ColWork.state;
    Vec3 p{0, -100, 0};
    ColObjPosSet(&p, 0);
    memcpy(&before, o, sizeof before);
    ColMapSolve();
    EXPECT_EQ(memcmp(&before, o, sizeof before), 0);
    EXPECT_EQ(ColWork.state, state);
}

TEST_F(ColSolver, PlacedOverlapIsPushedOut) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {0, 6, 0});
    ColObj* o = ColObjGet(0);
    EXPECT_NEAR(Pos(0).y, 10.0021f, 1e-5f);
    EXPECT_TRUE(o->flags & 0x20000000u);
    EXPECT_EQ(o->contactBits, 0x1u);
}

TEST_F(ColSolver, SlopeLimit) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    ColContactParam p{1, 1.0f, 1.0f, 0.7f, 0};
    ColContactSave(&p, 0x1);
    Object(0, 10, 30);
    Place(0, {0, 20, 0});
    // Landing on a floor above the limit drops the vertical motion, keeps the horizontal.
    col_frame({{0, {6, -10, 0}}});
    EXPECT_NEAR(Pos(0).y, 10.002f, 1e-5f);
    EXPECT_NEAR(Pos(0).x, 6.0f, 1e-4f);
}

TEST_F(ColSolver, MovingFloorCarries) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {0, 20, 0});
    col_frame({{0, {0, -10, 0}}});
    ASSERT_NEAR(Pos(0).y, 10.002f, 1e-5f);
    // The floor rises 2: the resting object touches it and is carried by its movement.
    m.model().pos.y = 2;
    Vec3 want = Pos(0);
    want.y -= 1;
    col_frame({{0, want}});
    ColObj* o = ColObjGet(0);
    ASSERT_GE(o->contactNum, 1);
    EXPECT_NEAR(o->contact[0].disp.y, 2.0f, 1e-5f);
    EXPECT_NEAR(Pos(0).y, 12.002f, 1e-3f);
}

int g_sinks;
// Puts the object back just above the floor, still falling, after every correction:
// without a cap the solve would answer the same contact for ever.
void Sink(ColObj* obj, void*, Vec3*) {
    ++g_sinks;
    obj->motion = {0, -15, 0};
    obj->start.y = 10.01f + 16.0f * obj->sweepStart; // the floor rises 1 in the sweep
}

TEST_F(ColSolver, IterationCapEndsASolve) {
    ColTestModel m({col_floor(0, 50)});
    Map(m.id);
    ColContactParam keep{2, 1.0f, 1.0f, 1.0f, 0};
    ColContactSave(&keep, 0x1);
    Object(0, 10, 30);
    Place(0, {0, 20, 0});
    ColObjGet(0)->mapCb = Sink;
    g_sinks = 0;
    m.model().pos.y = 1; // a moving floor: the bounces of a full contact list carry on too
    std::string out = col_stdout([] { col_frame({{0, {0, 5, 0}}}); });
    EXPECT_EQ(col_count(out, "( colman.c : ColMapSolve ) | 64 iterations: the solve stops here\n"), 1)
        << out;
    EXPECT_GE(g_sinks, 64);
    EXPECT_TRUE(ColObjGet(0)->flags & 0x2000000u); // the contact list filled up
}

TEST_F(ColSolver, FacingWallsEnd) {
    // Two facing walls a little closer than the object is wide: with a full contact list
    // the corrections become random bounces that can go on; the cap ends the solve.
    ColTestMesh a = col_wall_z(10, 50), b = col_wall_z(-10, 50);
    for (size_t i = 0; i < b.vertices.size(); i += 3)
        b.vertices[i] = -b.vertices[i]; // facing +z
    ColTestModel m({a, b});
    Map(m.id);
    ColContactParam p{0, 1.0f, 1.0f, 1.0f, 0};
    ColContactSave(&p, 0x1);
    Object(0, 9.9f, 20);
    Place(0, {0, 0, 0});
    std::string out = col_stdout([] {
        for (int f = 0; f < 4; ++f) {
            Vec3 p{0, 0, (f % 2) ? 30.0f : -30.0f};
            col_frame({{0, p}});
        }
    });
    // Every solve ends; the object stays between the walls.
    EXPECT_LT(fabsf(Pos(0).z), 10.0f);
    EXPECT_LE(col_count(out, "ColMapSolve"), 4);
}

TEST_F(ColSolver, EdgeContactOffTheFloorsRim) {
    // A 20 x 20 floor; the sphere falls past its rim at x 10 with its centre 5 beyond it:
    // the rim edge meets the sphere where the vertical gap is sqrt(10^2 - 5^2).
    ColTestModel m({col_floor(0, 10)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {15, 20, 0});
    ColObj* o = ColObjGet(0);
    o->flags |= 0x100; // no carried movement in the answer
    col_frame({{0, {15, -20, 0}}});
    float gap = sqrtf(75.0f);
    EXPECT_NEAR(o->sweepStart, (20.0f - gap) / 40.0f, 1e-4f);
    EXPECT_TRUE(o->flags & 0x10000000u);
    ASSERT_GE(o->contactNum, 1);
    // Away from the edge, in the edge's frame: (5, gap, 0) / 10.
    EXPECT_NEAR(o->contact[0].normal.x, 0.5f, 1e-4f);
    EXPECT_NEAR(o->contact[0].normal.y, gap / 10.0f, 1e-4f);
    EXPECT_NEAR(o->contact[0].normal.z, 0.0f, 1e-5f);
    // The slide sends it off the rim, away from the floor.
    EXPECT_GT(Pos(0).x, 15.0f);
}

TEST_F(ColSolver, VertexContactAtTheCorner) {
    // Falling past the corner (10, 0, 10) diagonally outside it: no edge is in reach along
    // its length, the corner is. The centre passes outside the floor's bounding sphere
    // (17.7 across); the object's own reach still brings the set in.
    ColTestModel m({col_floor(0, 10)});
    Map(m.id);
    Object(0, 10, 30);
    Place(0, {13, 20, 14});
    ColObj* o = ColObjGet(0);
    col_frame({{0, {13, -20, 14}}});
    // Corner distance horizontally 5: contact where the vertical gap is sqrt(100 - 25).
    EXPECT_NEAR(o->sweepStart, (20.0f - sqrtf(75.0f)) / 40.0f, 1e-3f);
    EXPECT_TRUE(o->flags & 0x10000000u);
    EXPECT_NEAR(o->contact[0].normal.x, 0.3f, 1e-3f);
    EXPECT_NEAR(o->contact[0].normal.z, 0.4f, 1e-3f);
}

} // namespace
