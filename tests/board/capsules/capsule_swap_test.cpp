// The space swap: a rival on the user's space, or a roulette result naming nobody, gives
// one message and nothing else; otherwise the two trade positions, spaces and step
// destinations, the camera goes to the user's new space and its star object is hidden.
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_kinds_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using CapsuleSwap = CapsuleKindsTest;

TEST_F(CapsuleSwap, ARivalOnTheUsersSpaceOrNoRivalAtAllChangesNothing) {
    tc_start();
    struct Case {
        int32_t rivalSpace;
        int32_t result;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 7}, Case{3, -1}}) {
        SCOPED_TRACE(c.result);
        g_kinds = {};
        g_coin.se.clear();
        tkinds_board(tkinds_line(4));
        GwPlayer[1].space = static_cast<int16_t>(c.rivalSpace);
        g_kinds.rouletteResult = c.result;
        ASSERT_GT(tkinds_run(0, 5), 0);
        EXPECT_EQ(tkinds_windows(0x350001), 1);
        EXPECT_EQ(tkinds_windows(0x350000), 1);
        EXPECT_EQ(tc_se_count(1043), 0);
        EXPECT_TRUE(g_kinds.cameraSpaces.empty());
        EXPECT_EQ(GwPlayer[0].space, 1);
        EXPECT_EQ(GwPlayer[1].space, c.rivalSpace);
    }
}

TEST_F(CapsuleSwap, TheTwoTradeSpacesAndTheCameraLooksAtTheUsersNewOne) {
    tc_start();
    tkinds_board(tkinds_line(4));
    // Player 2 shares the user's space; the rival stands alone on space 3.
    GwPlayer[1].space = 3;
    GwPlayer[3].space = 4;
    for (int32_t p : {1, 3}) {
        Vec3 at;
        tqMasuPosGet(GwPlayer[p].space, &at);
        tqPlayerPosSetV(p, &at);
    }
    g_kinds.rouletteResult = 1;
    ASSERT_GT(tkinds_run(0, 5), 0);
    EXPECT_EQ(GwPlayer[0].space, 3);
    EXPECT_EQ(GwPlayer[1].space, 1);
    EXPECT_EQ(GwPlayer[0].stepDest, 3);
    EXPECT_EQ(GwPlayer[1].stepDest, 1);
    EXPECT_EQ(GwPlayer[2].space, 1);
    EXPECT_EQ(tkinds_windows(0x350000), 0);
    EXPECT_EQ(tc_se_count(1043), 2);
    EXPECT_EQ(tc_se_count(1044), 1);
    EXPECT_EQ(g_kinds.cameraSpaces, std::vector<int32_t>{3});
    EXPECT_NE(std::find(g_kinds.starDisp.begin(), g_kinds.starDisp.end(),
                        std::array<int32_t, 2>{3, 0}),
              g_kinds.starDisp.end());
    Vec3 user;
    tqPlayerPosGet(0, &user);
    EXPECT_NEAR(user.x, 200.0f, 1.0f);
    Vec3 scale;
    tqPlayerScaleGet(0, &scale);
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
}
} // namespace
