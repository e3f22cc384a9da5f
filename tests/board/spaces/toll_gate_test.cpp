#include "tests/board/players/turn_fixture.h"

#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {
using TollGate = BoardTurnTest;

int32_t s_took;

tqGate* gate8() {
    return tqGateGet(tqGateFind(8));
}

TEST_F(TollGate, TenCoinsPayAndTheGateOpensThenClosesOnceThePlayerHasLeft) {
    start(1);
    ASSERT_NE(gate8(), nullptr);
    GwPlayer[0].space = 8;
    tqPlayerCoinSet(0, 10);
    tc_spawn([] { s_took = tqGateCheck(0, 8, 9); });
    int opening = 0;
    for (int i = 0; i < 1000 && !tc_spawned_done(); ++i) {
        tc_frame();
        opening += gate8()->state == 1;
    }
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(s_took, 9);
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ((std::vector<int32_t>{0x290000, 0x290001}), g_turn.windows);
    EXPECT_EQ(opening, 1 + 121); // the frame of the payment, then 121 frames of the move
    EXPECT_EQ(gate8()->state, 2);
    for (int i = 0; i < 30; ++i)
        tc_frame();
    EXPECT_EQ(gate8()->state, 2); // the opener still stands on the gate's space
    GwPlayer[0].space = 9;
    const size_t before = g_coin.se.size();
    bool closing = false;
    for (int i = 0; i < 600 && gate8()->state != 0; ++i) {
        tc_frame();
        closing = closing || gate8()->state == 3;
    }
    EXPECT_TRUE(closing);
    EXPECT_EQ(gate8()->state, 0);
    EXPECT_FLOAT_EQ(gate8()->yaw, gate8()->homeYaw);
    ASSERT_GT(g_coin.se.size(), before);
    EXPECT_EQ(g_coin.se.back()[0], 927);
}

// While it walks open, the gate steps on the frames its walk passes 5 and 30 (the test's
// frames do not run the 3D manager: the walk's time is moved by hand, 0 to 39 and again).
TEST_F(TollGate, TheWalkingGateStepsAtItsMotionsFramesFiveAndThirty) {
    start(1);
    ASSERT_NE(gate8(), nullptr);
    GwPlayer[0].space = 8;
    tqPlayerCoinSet(0, 10);
    tc_spawn([] { s_took = tqGateCheck(0, 8, 9); });
    while (gate8()->state != 1 && !tc_spawned_done())
        tc_frame();
    std::vector<int> at;
    for (int f = 0; f < 100 && gate8()->state == 1; ++f) {
        tqModelMotionTimeSet(gate8()->model, static_cast<float>(f % 40));
        const size_t heard = g_coin.se.size();
        tc_frame();
        for (size_t k = heard; k < g_coin.se.size(); ++k)
            if (g_coin.se[k][0] == 927)
                at.push_back(f);
    }
    EXPECT_EQ(at, (std::vector<int>{5, 30, 45, 70, 85}));
}

TEST_F(TollGate, WantingTheSecondLinkAsksNothing) {
    start(1);
    GwPlayer[0].space = 8;
    tqPlayerCoinSet(0, 10);
    EXPECT_EQ(tc_run([] { s_took = tqGateCheck(0, 8, 13); }), 1);
    EXPECT_EQ(s_took, 13);
    EXPECT_TRUE(g_turn.windows.empty());
    EXPECT_EQ(tc_se_count(928), 0);
}

TEST_F(TollGate, DecliningOrTooFewCoinsTakeTheSecondLink) {
    start(1);
    struct Case {
        int coins;
        bool decline;
        std::vector<int32_t> windows;
        int gateSounds;
    } cases[] = {{10, true, {0x290000, 0x290002}, 2}, {9, false, {0x290003}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        g_turn.windows.clear();
        g_coin.se.clear();
        g_turn.decline = c.decline;
        GwPlayer[0].space = 8;
        tqPlayerCoinSet(0, c.coins);
        ASSERT_GT(tc_run([] { s_took = tqGateCheck(0, 8, 9); }), 0);
        EXPECT_EQ(s_took, 13);
        EXPECT_EQ(tqPlayerCoinGet(0), c.coins);
        EXPECT_EQ(g_turn.windows, c.windows);
        EXPECT_EQ(tc_se_count(928), c.gateSounds);
        EXPECT_EQ(gate8()->state, 0);
    }
}

TEST_F(TollGate, ANinthGateAndAGateWithOneWayOnAreRefused) {
    start();
    ASSERT_EQ(tqGateCountGet(), 1);
    testing::internal::CaptureStdout();
    tqGateCreate(1);
    for (int i = 0; i < 8; ++i)
        tqGateCreate(8);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[BOARD] toll gate on space 1 refused: 1 passing links\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[BOARD] toll gate on space 8 refused: 8 gates already\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(tqGateCountGet(), 8);
    // A marked space without its gate lets the player go where it wanted.
    tqMasuFlagSet(1, static_cast<uint32_t>(tqMasuFlagGet(1)) | 0x4000);
    EXPECT_EQ(tqGateCheck(0, 1, 2), 2);
}

TEST_F(TollGate, AClosingBoardEndsTheWaitForTheOpening) {
    start(1);
    GwPlayer[0].space = 8;
    tqPlayerCoinSet(0, 10);
    tc_spawn([] { s_took = tqGateCheck(0, 8, 9); });
    for (int i = 0; i < 1000 && gate8()->state != 1; ++i)
        tc_frame();
    ASSERT_EQ(gate8()->state, 1);
    tqBoardEndRequest();
    for (int i = 0; i < 300 && !tc_spawned_done(); ++i)
        tc_frame();
    EXPECT_TRUE(tc_spawned_done());
    EXPECT_EQ(s_took, 9);
}
} // namespace
