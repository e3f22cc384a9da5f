#include "characters/col_internal.h"
#include "tests/characters/col_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

struct Seen {
    int calls = 0;
    ColPairInfo self{}, other{};
};
Seen g_seen[4];

int32_t Answer(ColPairInfo* self, ColPairInfo* other) {
    Seen& s = g_seen[self->owner];
    ++s.calls;
    s.self = *self;
    s.other = *other;
    return 1;
}

class ColPairs : public testing::Test {
  protected:
    void SetUp() override {
        col_heaps();
        ColManInit();
        for (auto& s : g_seen)
            s = Seen{};
    }
    void TearDown() override { ColManKill(); }

    // A map far below everything, and n objects.
    void Map(int32_t n) {
        floor_ = std::make_unique<ColTestModel>(std::vector<ColTestMesh>{col_floor(-1000, 10)});
        ColMapInit(&floor_->id, 1, n);
    }
    static void Object(int32_t i, float radius, float height, bool answers, uint32_t flags = 0) {
        ColObjDesc d{};
        d.radius = radius;
        d.height = height;
        d.mask = -1;
        d.owner = static_cast<uint8_t>(i & 3);
        d.cb1 = answers ? Answer : nullptr;
        d.flags = kInUse | flags;
        ColObjSet(&d, i);
    }
    static void PlaceAll(const std::vector<Vec3>& at) {
        std::vector<std::pair<int, Vec3>> pos;
        for (size_t i = 0; i < at.size(); ++i) {
            ColObjGet(static_cast<int32_t>(i))->flags |= kPlaced;
            pos.push_back({static_cast<int>(i), at[i]});
        }
        col_frame(pos);
    }
    static Vec3 Pos(int32_t i) {
        Vec3 p;
        ColObjPosGet(&p, i);
        return p;
    }
    std::unique_ptr<ColTestModel> floor_;
};

TEST_F(ColPairs, SideContactAtItsTime) {
    Map(2);
    Object(0, 10, 20, true);
    Object(1, 10, 20, true);
    PlaceAll({{-15, 100, 0}, {15, 100, 0}});
    EXPECT_EQ(g_seen[0].calls, 0);
    col_frame({{0, {-5, 100, 0}}, {1, {5, 100, 0}}});
    ASSERT_EQ(g_seen[0].calls, 1);
    EXPECT_EQ(g_seen[0].self.kind, 0);
    EXPECT_FLOAT_EQ(g_seen[0].self.pos.x, -10.0f);
    // The sphere variant hands the middle of the shape: raised by height/2 - radius.
    EXPECT_FLOAT_EQ(g_seen[0].self.pos.y, 100.0f);
    EXPECT_FLOAT_EQ(g_seen[1].self.pos.x, 10.0f);
    EXPECT_FLOAT_EQ(g_seen[0].self.motion.x, 10.0f);
    // Both answer: each loses its approach and stops where the circles touch.
    EXPECT_NEAR(Pos(0).x, -10.0f, 1e-4f);
    EXPECT_NEAR(Pos(1).x, 10.0f, 1e-4f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ColObjGet(i)->flags & 0x8000000u);
        EXPECT_TRUE(ColObjGet(i)->flags & 0x40000000u);
    }
    EXPECT_TRUE(ColObjGet(0)->pairBits[0] & 0x2u);
    EXPECT_TRUE(ColObjGet(1)->pairBits[0] & 0x1u);
}

TEST_F(ColPairs, StackedOverlapPushesTheUpperOneUp) {
    Map(2);
    Object(0, 10, 40, false); // lower: no callback
    Object(1, 10, 40, true);  // upper: answers
    // Spans 90..130 and 115..155: vertical depth 15; horizontal depth 18.
    PlaceAll({{0, 100, 0}, {2, 125, 0}});
    ASSERT_EQ(g_seen[1].calls, 1);
    EXPECT_EQ(g_seen[1].self.kind, 3);
    EXPECT_EQ(g_seen[1].self.pos.y, 125.0f + 10.0f); // at time 0, the middle
    EXPECT_EQ(Pos(0).y, 100.0f);
    // Moved up until the shapes' middles are the two half-heights apart: touching (the
    // 0.002 of the target gap is taken back by the step back along the new motion).
    EXPECT_NEAR(Pos(1).y - Pos(0).y, 40.0f, 1e-3f);
    EXPECT_EQ(Pos(1).x, 2.0f);
}

TEST_F(ColPairs, SideOverlapAndMarks) {
    Map(2);
    Object(0, 10, 40, true);
    Object(1, 10, 40, false, 0x20); // marks whom it pushes
    // Same height: vertical depth 40, horizontal 15: kind 2, pushed sideways.
    PlaceAll({{0, 100, 0}, {5, 100, 0}});
    ASSERT_EQ(g_seen[0].calls, 1);
    EXPECT_EQ(g_seen[0].self.kind, 2);
    EXPECT_NEAR(Pos(1).x - Pos(0).x, 20.0f, 1e-3f);
    EXPECT_EQ(ColObjGet(0)->contactBits, static_cast<uint32_t>(COL_PUSH_SIDE));
    EXPECT_EQ(ColObjGet(1)->contactBits, 0u);
}

TEST_F(ColPairs, NoCallbacksNobodyMoves) {
    Map(2);
    Object(0, 10, 20, false);
    Object(1, 10, 20, false);
    PlaceAll({{0, 100, 0}, {5, 100, 0}});
    ASSERT_EQ(ColWork.pairNum, 1);
    EXPECT_EQ(Pos(0).x, 0.0f);
    EXPECT_EQ(Pos(1).x, 5.0f);
    EXPECT_TRUE(ColObjGet(0)->flags & 0x8000000u);
    EXPECT_FALSE(ColObjGet(0)->flags & 0x40000000u);
}

TEST_F(ColPairs, SortAscending) {
    Map(4);
    ColSortEntry e[4] = {{0.5f, nullptr}, {0.2f, nullptr}, {0.9f, nullptr}, {0.1f, nullptr}};
    ColPairSort(e, 4);
    EXPECT_EQ(e[0].key, 0.1f);
    EXPECT_EQ(e[1].key, 0.2f);
    EXPECT_EQ(e[2].key, 0.5f);
    EXPECT_EQ(e[3].key, 0.9f);
    std::mt19937 rng(7);
    for (int n : {2, 3, 17, 500, 1024}) {
        std::vector<ColSortEntry> v(static_cast<size_t>(n));
        for (auto& x : v)
            x.key = static_cast<float>(rng() % 50) / 49.0f; // with ties
        std::vector<float> want;
        for (auto& x : v)
            want.push_back(x.key);
        std::sort(want.begin(), want.end());
        ColPairSort(v.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(v[static_cast<size_t>(i)].key, want[static_cast<size_t>(i)]) << n << " at " << i;
    }
}

TEST_F(ColPairs, AllObjectsOverlappingFitTheTables) {
    // 64 objects on one spot make 2016 pairs, more than the 1024 of a fixed table: the
    // pair list, sort buffer and range queue are sized from the count.
    Map(64);
    EXPECT_GE(ColWork.pairMax, 64 * 65 / 2);
    std::vector<Vec3> at;
    for (int i = 0; i < 64; ++i) {
        Object(i, 10, 20, i % 2 == 0);
        at.push_back({static_cast<float>(i % 16), 100, static_cast<float>(i / 16)});
    }
    col_stdout([&] { PlaceAll(at); }); // ends (with or without the cap)
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(ColObjGet(i)->flags & 0x8000000u) << i;
}

} // namespace
