// The step counter over a player and at a point: which of its twenty coin-effect digits
// show, and where.
#include "src/board/board.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/players/player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
struct Entry {
    uint32_t picture = 0;
    uint8_t style = 0;
    int16_t camera = 0;
    bool shown = true; // as a fresh entry is
    bool freed = false;
    Vec3 pos{}, rot{}, scale{};
};
std::vector<Entry> g_entries; // by handle
int g_dispCalls;

Entry& entry(uint16_t h) {
    return g_entries.at(h);
}
} // namespace

extern "C" {
uint16_t __wrap_tqCoinEffAllocNum(uint32_t picture, uint8_t style) {
    Entry e;
    e.picture = picture;
    e.style = style;
    g_entries.push_back(e);
    return static_cast<uint16_t>(g_entries.size() - 1);
}
void __wrap_tqCoinEffFree(uint16_t h) {
    entry(h).freed = true;
}
void __wrap_tqCoinEffPosSetV(uint16_t h, const Vec3* v) {
    entry(h).pos = *v;
}
void __wrap_tqCoinEffVelSetV(uint16_t h, const Vec3* v) {
    entry(h).rot = *v;
}
void __wrap_tqCoinEffAccelSetV(uint16_t h, const Vec3* v) {
    entry(h).scale = *v;
}
void __wrap_tqCoinEffDispSet(uint16_t h, int32_t on) {
    ++g_dispCalls;
    entry(h).shown = on != 0;
}
void __wrap_tqCoinEffCameraSet(uint16_t h, int16_t mask) {
    entry(h).camera = mask;
}
}

namespace {
class BoardPlayerRing : public BoardPlayerScene {
  protected:
    void SetUp() override {
        BoardPlayerScene::SetUp();
        g_entries.clear();
        start(tb_line(2, 400));
    }
    // The counter's entries (0-9 tens, 10-19 units) that show.
    static std::vector<int> shown(size_t first) {
        std::vector<int> out;
        for (size_t k = 0; k < 20; ++k)
            if (entry(static_cast<uint16_t>(first + k)).shown)
                out.push_back(static_cast<int>(k));
        return out;
    }
};

TEST_F(BoardPlayerRing, TheStepsShowAsTwoDigitsAboveTenAndOneCentredBelow) {
    tqPlayerRingCreate(1, 0, 3);
    ASSERT_NE(tqPlayerGet(1)->ringObj, nullptr);
    ASSERT_EQ(g_entries.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(entry(static_cast<uint16_t>(k)).picture, static_cast<uint32_t>(k % 10));
        EXPECT_EQ(entry(static_cast<uint16_t>(k)).style, 3);
        EXPECT_EQ(entry(static_cast<uint16_t>(k)).camera, 4);
        EXPECT_FALSE(entry(static_cast<uint16_t>(k)).shown);
    }
    const float u = std::tan(Ky3DCamera[1].fov * 3.14159265f / 360.0f) /
                    std::tan(Ky3DCamera[0].fov * 3.14159265f / 360.0f);

    GwPlayer[1].steps = 12;
    frames(1);
    EXPECT_EQ(shown(0), (std::vector<int>{1, 12}));
    const Vec3 tens = entry(1).pos, units = entry(12).pos;
    EXPECT_NEAR(units.x - tens.x, 120.000008f * u, 1e-3f);
    EXPECT_EQ(units.y, tens.y);
    EXPECT_EQ(units.z, tens.z);
    EXPECT_EQ(entry(12).scale.x, u);
    EXPECT_EQ(entry(12).rot.y, 0.0f);

    GwPlayer[1].steps = 7;
    frames(1);
    EXPECT_EQ(shown(0), std::vector<int>{17});
    EXPECT_NEAR(entry(17).pos.x, (tens.x + units.x) / 2, 1e-3f);

    GwPlayer[1].steps = 0;
    frames(1);
    EXPECT_EQ(shown(0), std::vector<int>{10});

    // Outside 0..99 nothing shows (not a wrapped digit).
    for (int8_t n : {int8_t{-1}, int8_t{100}}) {
        GwPlayer[1].steps = n;
        frames(1);
        EXPECT_TRUE(shown(0).empty()) << int(n);
    }
}

TEST_F(BoardPlayerRing, HidingKeepsTheCounterAndKillingFreesItsDigits) {
    tqPlayerRingCreate2(0, 1);
    tqPlayerRingCreate2(0, 1); // one counter a player
    ASSERT_EQ(g_entries.size(), 20u);
    GwPlayer[0].steps = 34;
    tqPlayerRingDispSet(0, 0);
    frames(2);
    EXPECT_TRUE(shown(0).empty());
    GwPlayer[0].steps = 5;
    tqPlayerRingDispSet(0, 1);
    frames(1);
    EXPECT_EQ(shown(0), std::vector<int>{15});

    // A frozen board leaves the digits as they are.
    GwPlayer[0].steps = 6;
    tqBoardStopSet();
    const int calls = g_dispCalls;
    frames(2);
    EXPECT_EQ(g_dispCalls, calls);
    tqBoardStopClear();

    tqPlayerRingKill(0);
    EXPECT_NE(tqPlayerGet(0)->ringObj, nullptr);
    frames(1);
    EXPECT_EQ(tqPlayerGet(0)->ringObj, nullptr);
    for (int k = 0; k < 20; ++k)
        EXPECT_TRUE(entry(static_cast<uint16_t>(k)).freed) << k;
}

TEST_F(BoardPlayerRing, ACounterAtAPointShowsTheNumberItIsGiven) {
    const Vec3 at = {0, 0, 0};
    OMOBJECT* c = tqDiceCounterCreate(-1, &at);
    ASSERT_NE(c, nullptr);
    frames(1);
    EXPECT_TRUE(shown(0).empty()); // nothing set yet
    tqDiceCounterSet(c, 23);
    frames(1);
    EXPECT_EQ(shown(0), (std::vector<int>{2, 13}));
    tqDiceCounterDisp(c, 0);
    frames(1);
    EXPECT_TRUE(shown(0).empty());
    tqDiceCounterDisp(c, 1);
    tqDiceCounterKill(c);
    frames(1);
    EXPECT_TRUE(entry(0).freed);
    for (const TQPLAYERWORK& w : tqPlayerWork)
        EXPECT_EQ(w.ringObj, nullptr);
}
} // namespace
