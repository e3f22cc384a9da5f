// Standing slots around a space from the directions of its neighbours.
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/spaces/masu_fixture.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {
// The octant of a slot from its direction.
int octant(int32_t space, int32_t slot) {
    Vec3 d;
    tqMasuSlotDirGet(space, slot, &d);
    for (int o = 0; o < 8; ++o)
        if (std::fabs(d.x - 100.0f * tqCosD(45.0f * o)) < 0.01f &&
            std::fabs(d.z + 100.0f * tqSinD(45.0f * o)) < 0.01f)
            return o;
    return -1;
}

void load_ok(const std::vector<SpaceFileSpace>& spaces) {
    int32_t ok;
    MasuData::load(space_file_encode(spaces), &ok);
    ASSERT_EQ(ok, 1);
}

std::vector<SpaceFileSpace> pair_at(float x, float z, bool back) {
    std::vector<SpaceFileSpace> s(2);
    s[0].links = {2};
    if (back)
        s[1].links = {1};
    s[1].pos[0] = x;
    s[1].pos[2] = z;
    return s;
}

TEST_F(MasuData, OnlyNeighbourDuePlusX) {
    load_ok(pair_at(500, 0, false));
    Vec3 d;
    tqMasuSlotDirGet(1, 0, &d);
    EXPECT_NEAR(d.x, -70.71f, 0.01f);
    EXPECT_NEAR(d.z, -70.71f, 0.01f);
    EXPECT_FLOAT_EQ(d.y, 0.0f);
    tqMasuSlotDirGet(1, 7, &d);
    EXPECT_NEAR(d.x, 100.0f, 0.01f);
    EXPECT_NEAR(d.z, 0.0f, 0.01f);
    const int order[8] = {3, 1, 7, 5, 4, 2, 6, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(octant(1, n), order[n]) << n;
}

TEST_F(MasuData, NoNeighboursKeepTheFixedOrder) {
    load_ok(std::vector<SpaceFileSpace>(1));
    const int order[8] = {3, 1, 7, 5, 4, 2, 0, 6};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(octant(1, n), order[n]) << n;
}

TEST_F(MasuData, AnglesJustPast337AndAHalfAreOctantZero) {
    // atan2(-dz, dx) a little above and below 337.5 degrees.
    for (const auto& [deg, want] : {std::pair{337.6, 0}, std::pair{337.4, 7}, std::pair{22.4, 0},
                                    std::pair{22.6, 1}}) {
        const double a = deg * 3.14159265358979323846 / 180.0;
        load_ok(pair_at(static_cast<float>(1000 * std::cos(a)),
                     static_cast<float>(-1000 * std::sin(a)), false));
        EXPECT_EQ(octant(1, 7), want) << deg;
    }
}

TEST_F(MasuData, TwoWayLinksCountTwice) {
    // Space 2 sees space 1 due -x (octant 4) twice; a third space due +z (octant 6) once.
    std::vector<SpaceFileSpace> s = pair_at(500, 0, true);
    s.resize(3);
    s[2].pos[0] = 500;
    s[2].pos[2] = 500;
    s[2].links = {2};
    load_ok(s);
    EXPECT_EQ(octant(2, 7), 4);
    EXPECT_EQ(octant(2, 6), 6);
}

TEST_F(MasuData, PositionIsTheOffsetTiltedAndMoved) {
    load_ok(pair_at(500, 0, false));
    tqMasuPosSet(1, 10, 20, 30);
    Vec3 p;
    tqMasuSlotPosGet(1, 7, &p); // offset (100, 0, 0)
    EXPECT_NEAR(p.x, 110.0f, 0.01f);
    EXPECT_NEAR(p.y, 20.0f, 0.01f);
    EXPECT_NEAR(p.z, 30.0f, 0.01f);
    tqMasuRotSet(1, 0, 0, 90);
    tqMasuSlotPosGet(1, 7, &p);
    EXPECT_NEAR(p.x, 10.0f, 0.1f);
    EXPECT_NEAR(p.y, 120.0f, 0.1f);
}

// The loader refuses such positions; the game's own setters can still make them.
TEST_F(MasuData, NeighbourAtANonFinitePositionCountsDuePlusX) {
    load_ok(pair_at(500, 0, false));
    tqMasuPosSet(2, std::nanf(""), 0, 0);
    EXPECT_EQ(octant(1, 7), 0);
    tqMasuPosSet(2, 500, 0, std::nanf(""));
    EXPECT_EQ(octant(1, 7), 0);
    // Both at infinity: the difference is NaN.
    tqMasuPosSet(2, INFINITY, 0, 0);
    tqMasuPosSet(1, INFINITY, 0, 0);
    EXPECT_EQ(octant(1, 7), 0);
}

TEST_F(MasuData, SpacesOutsideTheLayerAreSafe) {
    load_ok(pair_at(500, 0, false));
    Vec3 p;
    for (int id : {-1, 0, 3, 9999}) {
        tqMasuSlotPosGet(id, 0, &p);
        EXPECT_TRUE(std::isfinite(p.x)) << id;
    }
}
} // namespace
