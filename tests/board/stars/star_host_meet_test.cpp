// The star host's meetings and the detour of a passing player on a running test board,
// every window answered by the computer players' keys.
#include "src/board/board.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/stars/star_host_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
using StarHostMeet = BoardStarHostTest;

constexpr int kHostSpace = 15;

bool has(int32_t mes) {
    return std::find(g_star.mes.begin(), g_star.mes.end(), mes) != g_star.mes.end();
}

void meet(int coins, int stars, bool night, bool answerB = false) {
    BoardStarHostTest::place(kHostSpace);
    GwSystem.phase = night ? TQ_PHASE_NIGHT : 0;
    GwPlayer[0].space = kHostSpace;
    tqPlayerSlotSet(0, kHostSpace, 0);
    tqPlayerCoinSet(0, coins);
    tqPlayerStarSet(0, stars);
    g_coin = {};
    g_star = {};
    g_star.answerB = answerB;
    ASSERT_GT(tc_run([] { tqStarHostEvent(0, kHostSpace); }, 8000, true), 0);
}

// The host flew: its old space has its type back and it stands elsewhere.
void expect_flown() {
    const int now = tqStarHostSpaceGet();
    EXPECT_NE(now, kHostSpace);
    EXPECT_GT(now, 0);
    EXPECT_EQ(tqMasuTypeGet(kHostSpace), 1);
    EXPECT_EQ(tqMasuTypeGet(now), (GwSystem.phase & TQ_PHASE_NIGHT) ? 10 : 7);
    EXPECT_FALSE(tqModelDispGet(tqStarHostWorkGet()->marker));
}

TEST_F(StarHostMeet, ADayMeetingWithTwentyCoinsIsOfferedAndAComputerSaysYes) {
    load(ts_line(40, 400));
    meet(20, 0, false);
    ASSERT_FALSE(g_star.mes.empty());
    EXPECT_EQ(g_star.mes[0], 0x2D0000);
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    ASSERT_FALSE(g_star.streams.empty());
    EXPECT_EQ(g_star.streams[0][0], 39);
    EXPECT_GE(tc_se_count(1095), 1); // the star comes down
    EXPECT_TRUE(has(0x2D0009));
    EXPECT_TRUE(has(0x2D000A));
    expect_flown();
}

TEST_F(StarHostMeet, ANightMeetingTakesTheLastCoinsOfAPlayerWithoutStars) {
    load(ts_line(40, 400));
    meet(15, 0, true);
    ASSERT_GE(g_star.mes.size(), 2u);
    EXPECT_EQ(g_star.mes[0], 0x2D0006);
    EXPECT_EQ(g_star.mes[1], 0x2D0007);
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 0);
    EXPECT_TRUE(has(0x2D000B));
    EXPECT_TRUE(has(0x2D000C));
    expect_flown();
    GwSystem.phase = 0;
}

TEST_F(StarHostMeet, ADeclinedOfferStillFliesTheHostAway) {
    load(ts_line(40, 400));
    meet(30, 2, false, true);
    EXPECT_TRUE(has(0x2D0004));
    EXPECT_EQ(tqPlayerCoinGet(0), 30);
    EXPECT_EQ(tqPlayerStarGet(0), 2);
    expect_flown();
}

TEST_F(StarHostMeet, ARefusalForLackOfCoinsKeepsTheHostWhichWalksBackIn30Frames) {
    load(ts_line(40, 400));
    meet(19, 0, false);
    EXPECT_EQ(std::vector<int32_t>(g_star.mes.begin(), g_star.mes.end()),
              (std::vector<int32_t>{0x2D0001, 0x2D0002}));
    EXPECT_EQ(tqPlayerCoinGet(0), 19);
    EXPECT_EQ(tqStarHostSpaceGet(), kHostSpace);
    EXPECT_EQ(tqMasuTypeGet(kHostSpace), 7);
    // Its standing point: 130 toward the next space.
    const StarHostWork* h = tqStarHostWorkGet();
    const Vec3 stand = {400.0f * (kHostSpace - 1) + 130.0f, 0.0f, 0.0f};
    int frames = 0;
    for (; frames < 40; ++frames) {
        if (std::fabs(h->pos.x - stand.x) < 0.01f && std::fabs(h->pos.z - stand.z) < 0.01f)
            break;
        tc_frame(true);
    }
    EXPECT_EQ(frames, 30);
}

TEST_F(StarHostMeet, APlayerPassingBetweenJumpSpacesJumpsAroundTheHostIn24Frames) {
    std::vector<SpaceFileSpace> s = ts_line(3, 400);
    s[0].flag |= 0x2;
    s[1].flag |= 0x1;
    load(s);
    place(2);
    GwPlayer[0].space = 1;
    tqPlayerSlotSet(0, 1, 0);
    tqPlayerGet(0)->nextSpace = 2;
    Vec3 start;
    tqPlayerPosGet(0, &start);
    tc_spawn([] { tqStarHostPassExec(0); });
    float top = start.y;
    int frames = 0;
    while (!tc_spawned_done() && frames < 100) {
        tc_frame(true);
        ++frames;
        Vec3 p;
        tqPlayerPosGet(0, &p);
        top = std::max(top, p.y);
    }
    EXPECT_EQ(frames, 25); // 24 frames of the jump, then the step sees it end
    EXPECT_LE(top, start.y + 200.0f + 1e-3f);
    EXPECT_GT(top, start.y + 190.0f);
    Vec3 end;
    tqPlayerPosGet(0, &end);
    EXPECT_NEAR(end.x, 400.0f - 110.0f, 1e-3f); // the far side from the way on
    EXPECT_EQ(GwPlayer[0].moving, 0);
}
} // namespace
