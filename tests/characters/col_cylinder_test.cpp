#include "characters/col_internal.h"
#include "tests/characters/col_fixture.h"

#include <gtest/gtest.h>

namespace {
class ColCylinder : public testing::Test {
  protected:
    void SetUp() override {
        col_heaps();
        ColManInit();
    }
    void TearDown() override { ColManKill(); }
    static void Object(float radius, float height) {
        ColObjDesc d{};
        d.radius = radius;
        d.height = height;
        d.mask = -1;
        d.flags = 1;
        ColObjSet(&d, 0);
    }
    static Vec3 Pos() {
        Vec3 p;
        ColObjPosGet(&p, 0);
        return p;
    }
    static void Place(Vec3 p) {
        ColObjGet(0)->flags |= 0x1000000;
        col_frame({{0, p}});
    }
};

TEST_F(ColCylinder, RestsHalfItsHeightAboveTheFloor) {
    ColTestModel m({col_floor(0, 50)});
    ColMapInit(&m.id, 1, 1);
    EXPECT_EQ(ColSolverModeSet(), 1);
    Object(10, 40);
    Place({0, 50, 0});
    col_frame({{0, {0, 0, 0}}});
    EXPECT_NEAR(Pos().y, 20.002f, 1e-4f);
    EXPECT_EQ(ColObjGet(0)->contactBits, 0x1u);
    // Still resting the next frame.
    Vec3 here = Pos();
    here.y -= 1;
    col_frame({{0, here}});
    EXPECT_NEAR(Pos().y, 20.002f, 1e-3f);
}

TEST_F(ColCylinder, SphereVariantRestsOnItsRadius) {
    ColTestModel m({col_floor(0, 50)});
    ColSolverModeSet();
    ColMapInit(&m.id, 1, 1); // back to the sphere pass
    Object(10, 40);
    Place({0, 50, 0});
    col_frame({{0, {0, 0, 0}}});
    EXPECT_NEAR(Pos().y, 10.002f, 1e-4f);
}

TEST_F(ColCylinder, PlacedIntoTheFloorIsPushedOut) {
    ColTestModel m({col_floor(0, 50)});
    ColMapInit(&m.id, 1, 1);
    ColSolverModeSet();
    Object(10, 40);
    Place({0, 12, 0});
    EXPECT_NEAR(Pos().y, 20.0021f, 1e-4f);
}

TEST_F(ColCylinder, WallStopsTheSide) {
    ColTestModel m({col_wall_z(20, 50)});
    ColMapInit(&m.id, 1, 1);
    ColSolverModeSet();
    Object(5, 40);
    Place({0, 0, 0});
    col_frame({{0, {0, 0, 30}}});
    // The slide keeps nothing of a head-on motion: it stops 0.002 before radius.
    EXPECT_NEAR(Pos().z, 15.0f - 0.002f, 1e-3f);
}

TEST_F(ColCylinder, UprightEdgeSweep) {
    ColObj o{};
    o.radius = 5;
    o.height = 10;
    Vec3 a{10, -20, 0}, b{10, 20, 0}; // an upright edge at x 10
    Vec3 p0{0, 0, 0}, d{10, 0, 0};
    float t = -1;
    int32_t start = -1;
    ASSERT_EQ(ColEdgeSweep(&p0, &d, &o, &a, &b, &t, &start), 1);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    EXPECT_EQ(start, 0);
    Vec3 near{7, 0, 0};
    ASSERT_EQ(ColEdgeSweep(&near, &d, &o, &a, &b, &t, &start), 1);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(start, 1);
    Vec3 above{0, 40, 0};
    EXPECT_EQ(ColEdgeSweep(&above, &d, &o, &a, &b, &t, &start), 0);
    Vec3 z{10, 5, 0};
    EXPECT_EQ(ColEdgeSweep(&p0, &d, &o, &z, &z, &t, &start), 0); // zero length
}

} // namespace
