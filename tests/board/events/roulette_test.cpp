// The roulette on a running test board over the pack's wheel pictures: the entries of
// both wheels, the computer's aim and its frame limit, forced results, the top speed,
// the pause hook and a pointer resting on the wrap-around.
#include "src/board/board.h"
#include "src/board/events/roulette.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/sprite.h"
#include "tests/board/coins/coin_fixture.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {
bool s_randZero;
} // namespace

extern "C" {
uint32_t __real_tqRand(uint32_t n);
uint32_t __wrap_tqRand(uint32_t n) {
    return s_randZero ? 0 : __real_tqRand(n);
}
}

namespace {
enum : uint16_t { COMPUTER = 4 };

class Roulette : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        s_randZero = false;
        tc_start();
        for (int i = 0; i < 4; ++i) {
            GwPlayer[i].padPort = static_cast<uint8_t>(i);
            GwPlayer[i].flag1 = static_cast<uint16_t>((i + 2) << 3);
        }
        std::memset(&KyPadState, 0, sizeof KyPadState);
    }
    void TearDown() override {
        s_randZero = false;
        BoardCoinTest::TearDown();
    }
    static tqRouletteState& rl() {
        return *tqRouletteStateGet();
    }
    static tqRouletteWork work() {
        tqRouletteWork w = {};
        EXPECT_TRUE(tq_roulette_work(&w));
        return w;
    }
    static void work_set(const tqRouletteWork& w) {
        std::memcpy(rl().object->work, &w, sizeof w);
    }
    static uint32_t state() {
        return (work().flags & TQ_ROULETTE_STATE_MASK) >> TQ_ROULETTE_STATE_SHIFT;
    }
    static void kill() {
        tqRouletteWork w = work();
        w.flags |= TQ_ROULETTE_KILL;
        work_set(w);
        tc_frame();
        ASSERT_TRUE(tqRouletteDone());
    }
    // Frames until the wheel is gone; -1 past the limit.
    static int finish(int limit = 2000) {
        for (int n = 0; n < limit; ++n) {
            if (tqRouletteDone())
                return n;
            tc_frame();
        }
        return -1;
    }
};

TEST_F(Roulette, TheComputersAimBeforeItsErrorPointsAtTheTargetsEntry) {
    GwSystem.mode &= static_cast<uint8_t>(~TQ_MODE_PARTY);
    GwPlayer[1].flag1 |= COMPUTER;
    s_randZero = true; // target player 0, no error
    const int16_t kAim[3] = {225, 345, 105};
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        KyRandState = seed * 7919u;
        ASSERT_EQ(tqRouletteStart(1), 1);
        tc_frame();
        const int8_t* e = rl().entries;
        const int i = static_cast<int>(std::find(e, e + 3, 0) - e);
        ASSERT_LT(i, 3);
        EXPECT_EQ(rl().comAim, kAim[i]) << i;
        seen.insert(i);
        kill();
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Roulette, TheTopSpeedFallsBackToEighteen) {
    const float cases[][2] = {{-5, 18}, {0, 18}, {25, 25}, {7.5f, 7.5f}};
    for (const auto& c : cases) {
        tqRouletteSpeedSet(c[0]);
        EXPECT_EQ(rl().top, c[1]) << c[0];
    }
    ASSERT_EQ(tqRouletteStartRandom(0), 1);
    EXPECT_EQ(rl().top, 18.0f);
    kill();
}

TEST_F(Roulette, EachWheelAnswersOnlyItsEntriesAndAForcedComputerHitsItsValue) {
    struct Case {
        bool valueWheel;
        int16_t forced; // -1 none
        std::set<int> entries;
    };
    const Case cases[] = {
        {false, -1, {0, 1, 3}}, {false, 0, {0, 1, 3}}, {false, 1, {0, 1, 3}},
        {false, 3, {0, 1, 3}},  {true, -1, {0, 1, 2}}, {true, -1, {0, 1, 2}},
    };
    GwPlayer[2].flag1 |= COMPUTER;
    uint32_t seed = 5;
    for (const Case& c : cases) {
        KyRandState = seed++ * 104729u;
        g_coin.se.clear();
        ASSERT_EQ(c.valueWheel ? tqRouletteStartRandom(2) : tqRouletteStart(2), 1);
        if (c.forced >= 0)
            tqRouletteForce(c.forced);
        tc_frame();
        EXPECT_EQ(std::set<int>(rl().entries, rl().entries + 3), c.entries);
        ASSERT_GT(finish(), 0);
        const int r = tqRouletteResultGet();
        EXPECT_EQ(c.entries.count(r), 1u) << r;
        if (c.forced >= 0) {
            EXPECT_EQ(r, c.forced);
        }
        EXPECT_EQ(rl().forced, 0);
        EXPECT_EQ(rl().group, -1);
        EXPECT_EQ(tc_se_count(1013), 1);
        EXPECT_EQ(tc_se_count(1015), 1);
    }
}

TEST_F(Roulette, ThePauseHookMovesTheWheelOutOfSightAndBack) {
    ASSERT_EQ(tqRouletteStart(0), 1);
    tc_frame();
    const int16_t g = rl().group;
    ASSERT_GE(g, 0);
    tqRoulettePauseHook(0);
    EXPECT_EQ(KySprGrpWork[g].x, 1024.0f);
    EXPECT_EQ(KySprGrpWork[g].y, 1024.0f);
    tqRoulettePauseHook(1);
    EXPECT_EQ(KySprGrpWork[g].x, 288.0f);
    EXPECT_EQ(KySprGrpWork[g].y, 240.0f);
    kill();
    EXPECT_EQ(rl().group, -1);
}

TEST_F(Roulette, AComputerThatNeverMeetsItsWindowIsStoppedByItsFrameLimit) {
    GwPlayer[1].flag1 |= COMPUTER;
    // A top speed below full speed used to keep the wheel climbing without a stop test.
    for (float top : {18.0f, 10.0f}) {
        ASSERT_EQ(tqRouletteStart(1), 1);
        tqRouletteSpeedSet(top);
        tc_frame();
        EXPECT_EQ(work().limit, 180);
        rl().comAim = 360; // the window [360, 480) holds no angle
        int stopFrame = -1;
        for (int n = 0; n < 400 && stopFrame < 0; ++n) {
            tc_frame();
            if (work().flags & TQ_ROULETTE_STOP)
                stopFrame = rl().frame;
        }
        EXPECT_EQ(stopFrame, 180) << top;
        EXPECT_GT(finish(), 0) << top;
    }
}

TEST_F(Roulette, APointerRestingAtThreeSixtyIsOnTheFirstEntry) {
    ASSERT_EQ(tqRouletteStart(0), 1);
    EXPECT_EQ(work().limit, 3600); // a human spinner
    for (int n = 0; n < 100 && state() != 2; ++n)
        tc_frame();
    ASSERT_EQ(state(), 2u);
    tqRouletteWork w = work();
    w.angle = 360 * 16;
    w.speed = 0;
    w.flags |= TQ_ROULETTE_STOP;
    work_set(w);
    tc_frame();
    tc_frame();
    EXPECT_EQ(state(), 3u);
    EXPECT_EQ(rl().result, 0);
    EXPECT_EQ(tqRouletteResultGet(), rl().entries[0]);
    kill();
}

TEST_F(Roulette, AHumanStopsTheWheelWithA) {
    ASSERT_EQ(tqRouletteStart(3), 1);
    for (int n = 0; n < 100 && !(state() == 2 && work().speed >= 18 * 16); ++n)
        tc_frame();
    ASSERT_EQ(work().speed, 18 * 16);
    tc_frame();
    EXPECT_FALSE(work().flags & TQ_ROULETTE_STOP);
    KyPadState.pressed[3] = 0x100;
    tc_frame();
    KyPadState.pressed[3] = 0;
    EXPECT_TRUE(work().flags & TQ_ROULETTE_STOP);
    EXPECT_LT(rl().frame, 200);
    EXPECT_GT(finish(), 0);
}
} // namespace
