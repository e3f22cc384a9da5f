#include "characters/col_internal.h"
#include "src/game/random.h"
#include "tests/characters/col_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
class ColGrid : public testing::Test {
  protected:
    void SetUp() override {
        col_heaps();
        ColManInit();
    }
    void TearDown() override { ColManKill(); }
};

constexpr int32_t kObjects = 20;

// A crowd over bumpy ground beside a turning, rising part with walls: every frame's
// results and a fan of segment tests, as bytes.
std::vector<uint8_t> Crowd(int16_t ground, ColTestModel& part, bool cylinder, bool gridOff) {
    ColManInit();
    part.model().rot.y = 0.0f;
    part.model().pos.y = 0.0f;
    int16_t ids[2] = {ground, part.id};
    ColMapInit(ids, 2, kObjects);
    ColWork.gridOff = gridOff;
    if (cylinder)
        ColSolverModeSet();
    ColContactParam bounce{0, 0.9f, 1.0f, 1.0f, 3};
    ColContactSave(&bounce, 0x2);
    KyRandState = 12345;
    std::vector<Vec3> pos(kObjects), vel(kObjects);
    for (int32_t i = 0; i < kObjects; ++i) {
        ColObjDesc d{};
        d.radius = 6.0f + static_cast<float>(i % 5) * 4.0f;
        d.height = 20.0f + static_cast<float>(i % 3) * 15.0f;
        d.bounce = 0.2f;
        d.mask = -1;
        d.flags = 1 | 0x1000000 | (i % 4 == 0 ? 0x200u : 0u) | (i % 6 == 0 ? 0x8000u : 0u);
        ColObjSet(&d, i);
        float a = static_cast<float>(i) * 2.4f;
        pos[i] = {cosf(a) * (20.0f + 9.0f * i), 40.0f + static_cast<float>(i % 4) * 10.0f,
                  sinf(a) * (20.0f + 9.0f * i)};
        // Some slow, some crossing several cells in one frame.
        float speed = i % 5 == 0 ? 45.0f : 4.0f + static_cast<float>(i % 3);
        vel[i] = {-sinf(a) * speed, -6.0f, cosf(a) * speed};
    }
    std::vector<uint8_t> trace;
    for (int f = 0; f < 40; ++f) {
        part.model().rot.y = static_cast<float>(f) * 3.0f;
        part.model().pos.y = static_cast<float>(f % 10) * 0.5f;
        ColFrameReset();
        for (int32_t i = 0; i < kObjects; ++i) {
            Vec3 want{pos[i].x + vel[i].x, pos[i].y + vel[i].y, pos[i].z + vel[i].z};
            ColObjPosSet(&want, i);
        }
        ColMapSolve();
        for (int32_t i = 0; i < kObjects; ++i) {
            ColObjPosGet(&pos[i], i);
            ColObjGet(i)->flags &= ~0x1000000u;
            if (f % 13 == 12)
                vel[i] = {-vel[i].z, vel[i].y, vel[i].x};
        }
        col_trace_objects(kObjects, &trace);
        for (int k = 0; k < 8; ++k) {
            Vec3 a{static_cast<float>(k * 37 - 150), 120.0f, static_cast<float>(f * 7 - 140)};
            Vec3 b{a.x + static_cast<float>(k * 11), -40.0f, a.z - 30.0f};
            Vec3 hit{};
            uint32_t kind = 0;
            int32_t model = -2, group = -2;
            VXMObject* obj = nullptr;
            int32_t got = ColRayCheck(&a, &b, -1, &hit, &kind, &model, &obj, &group);
            auto put = [&trace](const void* v, size_t n) {
                const auto* b = static_cast<const uint8_t*>(v);
                trace.insert(trace.end(), b, b + n);
            };
            put(&got, 4), put(&hit, sizeof hit), put(&kind, 4), put(&model, 4), put(&group, 4);
            put(&obj, sizeof obj);
        }
    }
    ColManKill();
    return trace;
}

// The grid only narrows the walks: with it and without it every solve and segment test
// gives the same bytes, in both variants.
TEST_F(ColGrid, SameResultsAsTheWholeWalk) {
    ColTestModel ground({col_terrain(16, 25.0f, 7u), col_terrain(6, 30.0f, 9u, 0x20000)});
    ColTestMesh walls = col_terrain(8, 20.0f, 3u, 0x80000);
    for (size_t i = 1; i < walls.vertices.size(); i += 3)
        std::swap(walls.vertices[i], walls.vertices[i + 1]); // stood up: a wall of bumps
    ColTestModel part({walls, col_floor(-5, 60, 0x10000)});
    for (bool cylinder : {false, true}) {
        std::vector<uint8_t> with = Crowd(ground.id, part, cylinder, false);
        std::vector<uint8_t> without = Crowd(ground.id, part, cylinder, true);
        ASSERT_EQ(with.size(), without.size());
        EXPECT_TRUE(with == without) << (cylinder ? "cylinder" : "sphere");
    }
}

TEST_F(ColGrid, QueriesNarrowAndFallBack) {
    ColTestModel big({col_terrain(32, 25.0f, 7u)});
    ColTestModel small({col_floor(0, 50)});
    int16_t ids[2] = {big.id, small.id};
    ColMapInit(ids, 2, 4);
    ASSERT_EQ(ColWork.setNum, 2u);
    // Sets are built from the last listed model: set 0 is the floor, set 1 the terrain.
    const ColMapSet* floor = &ColWork.sets[0];
    const ColMapSet* ground = &ColWork.sets[1];
    int32_t base = -1;
    EXPECT_EQ(ColGridQuery(floor, {0, 0, 0}, 10.0f, &base), -1); // too few to grid
    int32_t n = ColGridQuery(ground, {0, 0, 0}, 100.0f, &base);
    ASSERT_GT(n, 0);
    EXPECT_LT(n, 40); // of 2048
    for (int32_t i = 1; i < n; ++i)
        EXPECT_LT(ColWork.cand[base + i - 1], ColWork.cand[base + i]);
    // A nested query while the first one is walked takes the room after it.
    int32_t inner = -1;
    EXPECT_GT(ColGridQuery(ground, {100, 0, 100}, 100.0f, &inner), 0);
    EXPECT_EQ(inner, base + n);
    ColGridRelease(inner);
    ColGridRelease(base);
    EXPECT_EQ(ColWork.candTop, 0);
    // Every triangle within reach is a candidate, wherever the query stands.
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int asked = 0;
    for (int q = 0; q < 300; ++q) {
        const Vec3 p{next() * 900.0f - 450.0f, next() * 80.0f - 20.0f, next() * 900.0f - 450.0f};
        const float reach2 = next() * next() * 15000.0f;
        n = ColGridQuery(ground, p, reach2, &base);
        if (n < 0)
            continue;
        ++asked;
        std::vector<int32_t> got(ColWork.cand + base, ColWork.cand + base + n);
        ColGridRelease(base);
        for (int32_t k = 0; k < ColWork.grids[1].triNum; ++k) {
            const ColTri& t = ground->tri[k];
            Vec3 c = Sub(t.centroid, p);
            if (VECSquareMag(&c) <= reach2 + t.r2) {
                ASSERT_TRUE(std::binary_search(got.begin(), got.end(), k)) << q << " " << k;
            }
        }
    }
    EXPECT_GT(asked, 250);
    // Positions that are not numbers and reaches too large to bound walk the whole set.
    EXPECT_EQ(ColGridQuery(ground, {NAN, 0, 0}, 100.0f, &base), -1);
    EXPECT_EQ(ColGridQuery(ground, {0, 0, 0}, INFINITY, &base), -1);
    EXPECT_EQ(ColGridQuery(ground, {0, 0, 0}, 1e37f, &base), -1);
    EXPECT_EQ(ColGridQuery(ground, {0, 0, 0}, 1e8f, &base), -1); // covers every cell
    EXPECT_EQ(ColWork.candTop, 0);
}

} // namespace
