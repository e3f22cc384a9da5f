// The star host's state on a running test board: placement, the spaces it picks, its
// sound cues and its standing point.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/stars/star_host_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {
using StarHost = BoardStarHostTest;

// A ring whose neighbours in link order lie far apart, so that distance alone does not
// keep the near spaces out of a pick.
std::vector<SpaceFileSpace> scattered_ring(int n) {
    std::vector<SpaceFileSpace> s = sh_ring(n, 1000);
    for (int i = 0; i < n; ++i) {
        s[static_cast<size_t>(i)].pos[0] = static_cast<float>((i * 37) % n) * 500.0f;
        s[static_cast<size_t>(i)].pos[2] = static_cast<float>((i * 11) % 7) * 300.0f;
    }
    s[0].flag = 0;
    return s;
}

int ahead(int from, int to, int n) {
    return ((to - from) % n + n) % n;
}

TEST_F(StarHost, TheNearMarksCountStepsForwardAndBackSkippingSpacesThatDoNotCount) {
    std::vector<SpaceFileSpace> s = scattered_ring(60);
    s[24].type = 7; // space 25 is no step
    load(s);
    uint8_t* marks = tqStarHostNearMark(20, 11, 3);
    // Ahead: 21..30 are 10 or fewer counted steps (25 costs nothing), 31 is 10 as well.
    for (int d = 1; d <= 11; ++d)
        EXPECT_NE(marks[20 + d], 0) << "ahead " << d;
    EXPECT_EQ(marks[32], 0);
    EXPECT_NE(marks[19], 0);
    EXPECT_NE(marks[18], 0);
    EXPECT_EQ(marks[17], 0);
    EXPECT_NE(marks[20], 0);
    tqStarHostMarkFree(marks);
}

TEST_F(StarHost, APickAfterAMeetingKeepsAwayFromNearSpacesPlayersAndOtherTypes) {
    const int n = 60;
    std::vector<SpaceFileSpace> s = scattered_ring(n);
    for (int i : {5, 33, 44})
        s[static_cast<size_t>(i - 1)].type = 3;
    s[50].type = 5;
    load(s);
    const int players[4] = {40, 45, 8, 12};
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].space = static_cast<int16_t>(players[p]);
    static const int32_t kTypes[] = {1, 2, -1};
    std::set<int> seen;
    for (int k = 0; k < 300; ++k) {
        const int pick = tqStarHostSpacePick(20, 10, kTypes, 0);
        seen.insert(pick);
        EXPECT_GT(ahead(20, pick, n), 10) << pick;
        EXPECT_GT(ahead(pick, 20, n), 2) << pick;
        EXPECT_TRUE(std::find(players, players + 4, pick) == players + 4) << pick;
        const int type = tqMasuTypeGet(pick);
        EXPECT_TRUE(type == 1 || type == 2) << pick;
    }
    EXPECT_GT(seen.size(), 10u);
}

TEST_F(StarHost, FromTheStartSpaceHalfThePicksTakeTheTwentyFarthestFromAFixedPoint) {
    std::vector<SpaceFileSpace> s;
    for (int i = 0; i < 100; ++i) {
        SpaceFileSpace x;
        x.pos[0] = static_cast<float>(i % 10) * 400.0f - 1800.0f;
        x.pos[2] = static_cast<float>(i / 10) * 400.0f - 1800.0f;
        if (i + 1 < 100)
            x.links = {i + 2};
        s.push_back(x);
    }
    s[0].flag = 0x8000;
    load(s);
    // The 20 farthest from (1300, 0, -3000), z counting 0.8.
    std::vector<std::pair<float, int>> far;
    for (int i = 1; i <= 100; ++i) {
        Vec3 p;
        tqMasuPosGet(i, &p);
        const float dx = p.x - 1300.0f, dz = (p.z + 3000.0f) * 0.8f;
        far.push_back({std::sqrt(dx * dx + dz * dz), i});
    }
    std::sort(far.rbegin(), far.rend());
    std::set<int> top;
    for (int i = 0; i < 20; ++i)
        top.insert(far[static_cast<size_t>(i)].second);
    for (uint32_t k = 0; k < 20; ++k) {
        uint8_t* marks = tqStarHostNearMark(1, 0, 0);
        g_sh.bounds.clear();
        g_sh.rand = {49, k};
        const int pick = tqStarHostSpaceChoose(marks, 1);
        ASSERT_GE(g_sh.bounds.size(), 2u);
        EXPECT_EQ(g_sh.bounds[0], 100u);
        EXPECT_EQ(g_sh.bounds[1], 20u);
        EXPECT_TRUE(top.count(pick)) << pick;
        tqStarHostMarkFree(marks);
    }
    uint8_t* marks = tqStarHostNearMark(1, 0, 0);
    g_sh.bounds.clear();
    g_sh.rand = {50, 0};
    tqStarHostSpaceChoose(marks, 1);
    ASSERT_GE(g_sh.bounds.size(), 2u);
    EXPECT_EQ(g_sh.bounds[1], 50u);
    // Every space marked: nothing is drawn and the host stays.
    for (int i = 1; i <= 100; ++i)
        marks[i] = 1;
    g_sh.bounds.clear();
    EXPECT_EQ(tqStarHostSpaceChoose(marks, 7), 7);
    EXPECT_TRUE(std::find(g_sh.bounds.begin(), g_sh.bounds.end(), 0u) == g_sh.bounds.end());
    tqStarHostMarkFree(marks);
}

TEST_F(StarHost, PlacedItTakesItsSpaceAndEveryPlayersTurnEndAndKilledItLetsGo) {
    load(ts_line(30, 400));
    GwSystem.phase = 0;
    s_block[0] = s_block[1] = s_block[2] = 0;
    tqStarHostPlace(s_block, 0);
    const int space = s_block[1];
    EXPECT_GE(space, 6); // more than four steps from the start space
    EXPECT_EQ(tqStarHostSpaceGet(), space);
    EXPECT_EQ(tqMasuTypeGet(space), 7);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(tqPlayerGet(p)->turnEndFunc, tqStarHostTurn);
    tqStarHostKill();
    EXPECT_EQ(tqStarHostSpaceGet(), 0);
    EXPECT_EQ(tqPlayerGet(3)->turnEndFunc, nullptr);
}

TEST_F(StarHost, ASavedSpaceByteThatNamesNoSpacePlacesItOnTheStartSpace) {
    load(ts_line(12, 400));
    GwSystem.phase = TQ_PHASE_NIGHT;
    for (uint8_t bad : {uint8_t{0}, uint8_t{13}, uint8_t{200}}) {
        tqBoard.newGame = 0;
        s_block[0] = 0;
        s_block[1] = bad;
        s_block[2] = 2;
        tqStarHostPlace(s_block, 0);
        EXPECT_EQ(tqStarHostSpaceGet(), 1) << int(bad);
        EXPECT_EQ(tqMasuTypeGet(1), 10);
        EXPECT_EQ(s_block[0] & 1, 1);
        EXPECT_EQ(s_block[2], 2);
        tqMasuTypeSet(1, tqStarHostWorkGet()->savedType);
        tqStarHostKill();
    }
    GwSystem.phase = 0;
}

TEST_F(StarHost, TheSpeakingRowByDayPlaysItsSoundOnceAsItsFramesGoBy) {
    load(ts_line(12, 400));
    GwSystem.phase = 0;
    place(6);
    tqStarHostMotionSet(TQ_SH_SPEAK);
    g_coin = {};
    for (int i = 0; i < 25; ++i) {
        tqStarHostSeCue();
        tc_frame(true);
    }
    EXPECT_EQ(tc_se_count(935), 1);
    ASSERT_FALSE(g_coin.se.empty());
    EXPECT_EQ(g_coin.se[0][1], 0);
    EXPECT_GT(tqModelMotionTimeGet(tqStarHostWorkGet()->model), 10.0f);
}

TEST_F(StarHost, ItStands130FromItsSpaceTowardTheFirstLinkOutsideTheJunctionMask) {
    std::vector<SpaceFileSpace> s(3);
    s[0].links = {2, 3};
    s[0].flag = 0x8000;
    s[0].pos[0] = 100;
    s[1].pos[0] = 500;
    s[1].attr = 0x100;
    s[2].pos[0] = 100;
    s[2].pos[2] = 300;
    load(s);
    place(1);
    tqJunctionAttrMaskOn(0x100);
    tqStarHostFace();
    tqJunctionAttrMaskOff(0x100);
    const StarHostWork* h = tqStarHostWorkGet();
    EXPECT_NEAR(h->pos.x, 100.0f, 1e-3f);
    EXPECT_NEAR(h->pos.z, 130.0f, 1e-3f);
    Vec3 m;
    tqModelPosGet(h->model, &m);
    EXPECT_NEAR(m.z, 130.0f, 1e-3f);
    tqStarHostFace();
    EXPECT_NEAR(h->pos.x, 230.0f, 1e-3f); // without the mask the first link leads
}
} // namespace
