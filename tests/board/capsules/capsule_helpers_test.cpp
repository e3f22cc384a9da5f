// The capsule effect helpers: curves and angles, the target choice, the player lists,
// the path steps past a toll junction and the computer's answer in a board window.
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/window.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <gtest/gtest.h>

namespace {
using CapsuleHelpers = CapsuleBoardTest;

TEST_F(CapsuleHelpers, CurvesAndAngles) {
    float h[4];
    tqCurveHermiteBasis(0.5f, &h[0], &h[1], &h[2], &h[3]);
    EXPECT_FLOAT_EQ(h[0], 0.5f);
    EXPECT_FLOAT_EQ(h[1], 0.5f);
    EXPECT_FLOAT_EQ(h[2], 0.125f);
    EXPECT_FLOAT_EQ(h[3], -0.125f);
    // A curve starting at its first point takes half the chord as its first tangent.
    EXPECT_FLOAT_EQ(tqCurveCatmull(0.5f, 0, 0, 4, 8), 0.5f * 0 + 0.5f * 4 + 0.125f * 2 - 0.125f * 4);
    EXPECT_FLOAT_EQ(tqCurveCatmull(0.0f, 1, 2, 3, 4), 2.0f);
    EXPECT_FLOAT_EQ(tqCurveCatmull(1.0f, 1, 2, 3, 4), 3.0f);
    struct Step {
        float target, current, step, want;
    };
    for (const Step& s : {Step{10, 350, 5, 355}, Step{10, 350, 30, 10}, Step{350, 10, 5, 5},
                          Step{-90, 0, 400, 270}, Step{180, 0, 10, 350}})
        EXPECT_FLOAT_EQ(tqCapsuleAngleStep(s.target, s.current, s.step), s.want)
            << s.target << " " << s.current;
    float a[3];
    const float down[3] = {0, -1, 0}, east[3] = {1, 0, 0};
    tqVecAnglesGet(down, a);
    EXPECT_FLOAT_EQ(a[0], 90.0f);
    tqVecAnglesGet(east, a);
    EXPECT_FLOAT_EQ(a[1], 90.0f);
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {2, 0, 0};
    float d[3];
    tqCurveBezier2Dir(0.5f, p0, p1, p2, d);
    EXPECT_FLOAT_EQ(d[0], 1.0f);
    tqCurveBezier2Dir(0.5f, p0, p0, p0, d);
    EXPECT_EQ(d[2], 1.0f);
    EXPECT_FLOAT_EQ(tqCurveBezier2(0.5f, 0, 2, 4), 2.0f);
}

TEST_F(CapsuleHelpers, TheOnlyCandidateWithCoinsIsAlwaysChosen) {
    tcap_players_reset();
    for (int p = 0; p < 4; ++p)
        tqPlayerCoinSet(p, 0);
    tqPlayerCoinSet(1, 10);
    const int32_t list[3] = {1, -1, 3};
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(tqCapsuleTargetChoose(0, list, 3), 1);
    EXPECT_EQ(tqCapsuleTargetChooseIndex(0, list, 3), 0);
    const int32_t none[2] = {-1, -1};
    EXPECT_EQ(tqCapsuleTargetChoose(0, none, 2), -1);
    EXPECT_EQ(tqCapsuleTargetChooseIndex(0, none, 2), 0);
    // Nobody has coins: each candidate comes up.
    tqPlayerCoinSet(1, 0);
    int seen[4] = {};
    const int32_t three[3] = {1, 2, 3};
    for (int i = 0; i < 200; ++i)
        ++seen[tqCapsuleTargetChoose(0, three, 3)];
    EXPECT_EQ(seen[0], 0);
    for (int p = 1; p < 4; ++p)
        EXPECT_GT(seen[p], 0) << p;
}

TEST_F(CapsuleHelpers, PlayerListsSortByRankAndPutTheLeadFirst) {
    tcap_players_reset();
    const int ranks[4] = {2, 0, 1, 0};
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].rank = ranks[p] & 3;
    int32_t list[4];
    ASSERT_EQ(tqPlayerListBuild(list, 2, -1, 0), 3);
    EXPECT_EQ((std::array<int32_t, 3>{list[0], list[1], list[2]}), (std::array<int32_t, 3>{0, 1, 3}));
    ASSERT_EQ(tqPlayerListBuild(list, 2, -1, 1), 3);
    EXPECT_EQ((std::array<int32_t, 3>{list[0], list[1], list[2]}), (std::array<int32_t, 3>{1, 3, 0}));
    ASSERT_EQ(tqPlayerListBuild(list, 2, 0, 1), 3);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(tqPlayerListBuild(list, 7, -1, 0), 4);
}

TEST_F(CapsuleHelpers, PathStepsPastATollJunctionTakeItsSecondLink) {
    tc_start();
    std::vector<SpaceFileSpace> s(6);
    for (int i = 0; i < 6; ++i)
        s[static_cast<size_t>(i)].links = {i == 5 ? 1 : i + 2};
    s[0].flag = 0x4000;
    s[0].links = {2, 4};
    s[1].flag = 0x4000; // one link: that one
    tcap_spaces_load(s);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(tqMasuNextRandom(1, nullptr), 4);
        ASSERT_EQ(tqMasuNextFirst(1, nullptr), 4);
    }
    float at[3] = {-1, -1, -1};
    EXPECT_EQ(tqMasuNextFirst(2, at), 3);
    Vec3 p3;
    tqMasuPosGet(3, &p3);
    EXPECT_EQ(at[0], p3.x);
    float keep[3] = {7, 7, 7};
    EXPECT_EQ(tqMasuNextFirst(0, keep), -1);
    EXPECT_EQ(keep[0], 7.0f);
    EXPECT_EQ(tqMasuPrevAny(4, nullptr), 1);
    EXPECT_EQ(tqSpacePlayerCount(-5), 0);
}

TEST_F(CapsuleHelpers, TheComputersDownAnswerPressesDownThenA) {
    tc_start();
    GwSystem.curPlayer = 1;
    GwPlayer[1].padPort = 2;
    int32_t slot = -1;
    tc_spawn([&] { slot = tqWinOpen(2, 0x370039, 255); });
    tc_frame();
    ASSERT_GT(slot, 0);
    tqCapsuleComDownSet(2);
    EXPECT_EQ(tqWinGet(slot)->hook, tqCapsuleComDownHook);
    g_coin.keys.clear();
    tqCapsuleComDownHook();
    ASSERT_EQ(g_coin.keys.size(), 3u);
    const int16_t wait = static_cast<int16_t>(GwMesWaitGet());
    EXPECT_EQ(g_coin.keys[0], (std::array<int32_t, 5>{0, 0, KYWIN_KEY_DOWN, 0, wait}));
    EXPECT_EQ(g_coin.keys[1], g_coin.keys[0]);
    EXPECT_EQ(g_coin.keys[2], (std::array<int32_t, 5>{0, 0, KYWIN_KEY_A, 0, wait}));
}
TEST_F(CapsuleHelpers, MotionWaitsOnAModelThatIsGoneReturn) {
    tc_start();
    for (int32_t blend : {0, 1}) {
        int32_t model = -1, player = -1;
        tc_spawn([&] {
            model = tqCapsuleModelMotionWait(-1, 1, 0, blend);
            player = tqCapsulePlayerMotionWait(7, 1, 0, blend);
        });
        for (int i = 0; i < 4; ++i)
            tc_frame();
        EXPECT_EQ(model, 1) << blend;
        EXPECT_EQ(player, 1) << blend;
    }
}
} // namespace
