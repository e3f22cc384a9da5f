// The status panels over the real sprites and scheduler, reading the pack's pictures.
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "tests/board/screens/status_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr uint16_t kComputer = 0x4;
constexpr int16_t kOnes = 3, kTens = 4, kHundreds = 5;

using StatusPanel = StatusTest;

TEST_F(StatusPanel, CoinDigitsShowOneDigitOnTheTensPlaceAndEveryPlaceFromAHundred) {
    struct Case {
        int32_t coins;
        int16_t ones, tens, hundreds; // banks; ones -1: hidden
    };
    const Case cases[] = {
        {7, -1, 7, 10}, {0, -1, 0, 10}, {42, 2, 4, 10}, {250, 0, 5, 2},
        {105, 5, 0, 1}, {100, 0, 0, 1}, {999, 9, 9, 9},
    };
    create(true);
    for (const Case& c : cases) {
        tqPlayerCoinSet(1, c.coins);
        frames();
        EXPECT_EQ(member(1, kHundreds)->bank, c.hundreds) << c.coins;
        EXPECT_FALSE(hidden(1, kHundreds));
        EXPECT_EQ(member(1, kTens)->bank, c.tens) << c.coins;
        EXPECT_FALSE(hidden(1, kTens));
        EXPECT_EQ(hidden(1, kOnes), c.ones < 0) << c.coins;
        if (c.ones >= 0) {
            EXPECT_EQ(member(1, kOnes)->bank, c.ones) << c.coins;
        }
    }
}

TEST_F(StatusPanel, PanelsStartOffScreenAndSlideInOnAnEasedCurve) {
    create(true);
    for (int p = 0; p < 4; p++) {
        float x, y;
        tqStatusLayoutPos2Get(p, &x, &y);
        EXPECT_FLOAT_EQ(group_x(p), x);
        EXPECT_FLOAT_EQ(group_y(p), y);
        EXPECT_FALSE(tqStatusPanelShown(p));
    }
    tqStatusPanelMove(0, 1);
    EXPECT_FALSE(tqStatusPanelIdle(0));
    EXPECT_FALSE(tqStatusIdleAll());
    frames(8);
    EXPECT_NEAR(group_x(0), -98.0f + 212.0f * std::sin(M_PI / 4), 1e-3);
    EXPECT_NEAR(group_x(0), 51.91f, 0.01f);
    frames(8);
    EXPECT_FLOAT_EQ(group_x(0), 114.0f);
    EXPECT_FLOAT_EQ(group_y(0), 80.0f);
    EXPECT_TRUE(tqStatusPanelIdle(0));
    EXPECT_TRUE(tqStatusPanelShown(0));
    // Already placed: asking again does not move it.
    tqStatusPanelSlide(0, 0, 1);
    EXPECT_TRUE(tqStatusPanelIdle(0));
    // Out again on the ease-in curve: slow at first.
    tqStatusPanelMove(0, 0);
    frames(8);
    EXPECT_NEAR(group_x(0), 114.0f - 212.0f * (1.0 - std::cos(M_PI / 4)), 1e-3);
    frames(8);
    EXPECT_FLOAT_EQ(group_x(0), -98.0f);
    EXPECT_FALSE(tqStatusPanelShown(0));
}

TEST_F(StatusPanel, LowerSlotsTurnTheCapsuleRowAndTheMarkerOver) {
    create(true);
    GwPlayer[3].flag1 = kComputer;
    GwPlayer[3].capsule[1] = 6;
    tqStatusPanelSlide(3, 2, 1);
    frames(16);
    EXPECT_FLOAT_EQ(group_x(3), 114.0f);
    EXPECT_FLOAT_EQ(group_y(3), 400.0f);
    EXPECT_EQ(tqStatusPanelSlotGet(3), 2);
    EXPECT_TRUE(hidden(3, 18));
    EXPECT_FALSE(hidden(3, 19));
    EXPECT_FLOAT_EQ(member(3, 19)->x, 48.0f);
    EXPECT_FLOAT_EQ(member(3, 19)->y, -34.0f); // mode 1
    EXPECT_FALSE(hidden(3, 15));
    EXPECT_FLOAT_EQ(member(3, 15)->y, 32.0f);
    EXPECT_TRUE(hidden(0, 15)); // a human has no marker
    tqStatusCapsuleDispSet(3, 0);
    frames();
    EXPECT_TRUE(hidden(3, 19));
}

TEST_F(StatusPanel, TheHighlightedCapsulePulsesAndTheOthersStayStill) {
    create(true);
    GwPlayer[0].capsule[0] = 2;
    GwPlayer[0].capsule[2] = 4;
    tqStatusCapsuleHilite(0, 2);
    frames();
    EXPECT_FLOAT_EQ(member(0, 20)->scaleX, 2.0f);
    frames();
    EXPECT_NEAR(member(0, 20)->scaleX, 1.0 + std::cos(8.0 * M_PI / 180.0), 1e-6);
    frames(9);
    EXPECT_NEAR(member(0, 20)->scaleX, 1.0 + std::fabs(std::cos(80.0 * M_PI / 180.0)), 1e-6);
    EXPECT_FLOAT_EQ(member(0, 18)->scaleX, 1.0f);
    tqStatusCapsuleHilite(0, -1);
    frames();
    EXPECT_FLOAT_EQ(member(0, 20)->scaleX, 1.0f);
    EXPECT_EQ(tqStatusPanel[0].pulse, 0);
}

TEST_F(StatusPanel, SinglePlayerKeepsTheOtherPanelsHiddenAndSlidesThemOut) {
    create(false);
    tqStatusDispAll(1);
    frames();
    for (int p = 1; p < 4; p++)
        for (int16_t m = 0; m < TQ_STATUS_MEMBERS; m++)
            EXPECT_TRUE(hidden(p, m)) << p << " " << m;
    EXPECT_FALSE(hidden(0, 0));
    EXPECT_TRUE(hidden(0, 2)); // no rank badge
    EXPECT_FLOAT_EQ(member(0, 11)->x, -40.0f);
    EXPECT_FLOAT_EQ(member(0, 7)->x, 56.0f);
    // Player 2 is asked in and goes out instead; player 0 comes in.
    tqStatusPanelMove(2, 1);
    EXPECT_FALSE(tqStatusPanelShown(2));
    tqStatusDispAll(0);
    tqStatusPanelMove(2, 1);
    tqStatusPanelMove(0, 1);
    EXPECT_FALSE(tqStatusPanelShown(2));
    EXPECT_TRUE(tqStatusPanelShown(0));
}

TEST_F(StatusPanel, TheStarDistanceShowsItsDigitsAndZeroWhenNoStarIsReachable) {
    struct Case {
        int32_t distance;
        bool tens;
        int16_t tensBank, onesBank;
        bool plural; // members 1-2 rather than 3-4
    };
    const Case cases[] = {
        {9999, false, 0, 0, true}, // none reachable
        {-3, false, 0, 0, false},
        {1, false, 0, 10, false},
        {5, false, 0, 14, true},
        {8, false, 0, 8, true},
        {27, true, 2, 7, true},
        {150, true, 9, 9, true}, // two places at most
    };
    g_spaceNum = 200;
    create(false);
    EXPECT_FLOAT_EQ(KySprGrpWork[tqStatusDist.group].x, 700.0f);
    tqStatusSlide(1);
    for (const Case& c : cases) {
        g_starDistance = c.distance;
        frames();
        int16_t g = tqStatusDist.group;
        EXPECT_FLOAT_EQ(KySprGrpWork[g].x, 472.0f);
        EXPECT_EQ(!(KySprMemberGet(g, 5)->attr & KYSPR_ATTR_DISPOFF), c.tens) << c.distance;
        if (c.tens) {
            EXPECT_EQ(KySprMemberGet(g, 5)->bank, c.tensBank) << c.distance;
        }
        EXPECT_EQ(KySprMemberGet(g, 6)->bank, c.onesBank) << c.distance;
        EXPECT_EQ(!(KySprMemberGet(g, 1)->attr & KYSPR_ATTR_DISPOFF), c.plural) << c.distance;
        EXPECT_EQ(!(KySprMemberGet(g, 3)->attr & KYSPR_ATTR_DISPOFF), !c.plural) << c.distance;
    }
    // A change pulses the digits.
    g_starDistance = 3;
    frames();
    EXPECT_NEAR(KySprMemberGet(tqStatusDist.group, 6)->scaleX, 1.0 + 0.5 * std::sin(M_PI / 2 * 6 / 8),
                1e-3);
    tqStatusSlide(0);
    EXPECT_FLOAT_EQ(KySprGrpWork[tqStatusDist.group].x, 700.0f);
    EXPECT_TRUE(tqStatusDist.shown);
}

TEST_F(StatusPanel, PauseTakesPlacedPanelsOffAndPutsThemBackOnTheirTargets) {
    g_margin = 72.0f;
    create(true);
    tqStatusPanelDisp(1, 1);
    tqStatusPanelMove(2, 1);
    frames(16);
    ASSERT_EQ(tqPauseHookAdd(tqStatusPauseHook) >= 0, true);
    float x, y;
    tqStatusPanelScreenGet(1, &x, &y);
    EXPECT_FLOAT_EQ(x, 462.0f);
    EXPECT_FLOAT_EQ(group_x(1), 462.0f + 72.0f);
    EXPECT_FLOAT_EQ(group_x(2), 114.0f - 72.0f);
    tqStatusPauseHook(0);
    EXPECT_FLOAT_EQ(group_x(1), 674.0f + 72.0f);
    EXPECT_FLOAT_EQ(group_x(2), -98.0f - 72.0f);
    EXPECT_FLOAT_EQ(group_x(0), -98.0f - 72.0f); // never placed, never moved
    tqStatusPauseHook(1);
    EXPECT_FLOAT_EQ(group_x(1), 462.0f + 72.0f);
    EXPECT_FLOAT_EQ(group_x(2), 114.0f - 72.0f);
    EXPECT_FLOAT_EQ(group_y(2), 400.0f);
    EXPECT_FLOAT_EQ(group_x(0), -98.0f - 72.0f);
}

TEST_F(StatusPanel, TheLayoutIsSavedAndLoadedAtOnceOrRestoredBySliding) {
    create(true);
    tqStatusPanelDisp(0, 1);
    tqStatusPanelSlide(1, 3, 1);
    frames(16);
    tqStatusLayoutSave();
    tqStatusDispAll(0);
    EXPECT_FLOAT_EQ(group_x(1), 674.0f);
    tqStatusLayoutLoad();
    EXPECT_FLOAT_EQ(group_x(1), 462.0f);
    EXPECT_FLOAT_EQ(group_y(1), 400.0f);
    EXPECT_FLOAT_EQ(group_x(0), 114.0f);
    EXPECT_TRUE(tqStatusPanelShown(1));
    EXPECT_FALSE(tqStatusPanelShown(2));
    tqStatusDispAll(0);
    tqStatusLayoutRestore();
    EXPECT_FALSE(tqStatusPanelIdle(1));
    frames(16);
    EXPECT_FLOAT_EQ(group_x(1), 462.0f);
    EXPECT_FLOAT_EQ(group_y(1), 400.0f);
    EXPECT_TRUE(tqStatusIdleAll());
}

TEST_F(StatusPanel, MovesTakeTheirCurveAndBeginWherethePanelStands) {
    create(true);
    const float target[2] = {300, 200};
    tqStatusPanelMoveEx(0, nullptr, target, 0, 4);
    frames(2);
    EXPECT_FLOAT_EQ(group_x(0), -98.0f + (300.0f + 98.0f) * 0.5f);
    EXPECT_FLOAT_EQ(group_y(0), 140.0f);
    frames(2);
    EXPECT_FLOAT_EQ(group_x(0), 300.0f);
    EXPECT_TRUE(tqStatusPanelIdle(0));
}

TEST_F(StatusPanel, ColoursFollowTheIndexAndFadeThroughTheSequence) {
    create(true);
    tqStatusColorSet(1, 2);
    EXPECT_EQ(tqStatusColorGet(1), 2);
    EXPECT_EQ(member(1, 0)->r, 255);
    EXPECT_EQ(member(1, 0)->g, 26);
    EXPECT_EQ(member(1, 13)->r, 255);
    EXPECT_EQ(member(1, 1)->b, 0);
    tqStatusColorFade(1, 0.5f, 4); // halfway from colour 3 to colour 2
    EXPECT_EQ(member(1, 0)->r, 132);
    EXPECT_EQ(member(1, 0)->g, 103);
    EXPECT_EQ(member(1, 1)->g, 127);
    tqStatusColorFade(1, 1.0f, 4);
    EXPECT_EQ(member(1, 0)->r, 255);
    EXPECT_EQ(member(1, 0)->g, 64);
    EXPECT_EQ(member(1, 13)->b, 255);
    tqStatusSpaceKindReset();
    EXPECT_EQ(tqStatusColorGet(1), 0);
    EXPECT_EQ(member(1, 0)->r, 128);
}

TEST_F(StatusPanel, TeamPanelsShowTeamTotalsEmblemsAndTheirPlayersFaces) {
    GwPlayer[1].flag2 = 1;
    GwPlayer[3].flag2 = 1;
    GwPlayer[3].flag1 = kComputer;
    create(true, true);
    EXPECT_EQ(tqStatusPanel[2].flags & TQ_STATUS_CREATED, 0u);
    EXPECT_EQ(tqStatusPanelOf(3), 1);
    EXPECT_EQ(member(1, 17)->bank, 1);
    EXPECT_EQ(member(0, 0)->r, 244);
    EXPECT_EQ(member(1, 14)->b, 234);
    tqPlayerCoinSet(1, 35);
    GwPlayer[1].capsule[0] = 3;
    tqStatusPanelMove(3, 1);
    frames(16);
    EXPECT_FLOAT_EQ(group_x(1), 436.0f);
    EXPECT_EQ(member(1, 4)->bank, 3);
    EXPECT_EQ(member(1, 3)->bank, 5);
    EXPECT_FALSE(hidden(1, 18));
    EXPECT_FLOAT_EQ(member(1, 18)->x, -24.0f);
    EXPECT_TRUE(hidden(1, 15));  // player 1 is human
    EXPECT_FALSE(hidden(1, 16)); // player 3 is not
    EXPECT_FLOAT_EQ(member(1, 16)->x, 16.0f);
}

TEST_F(StatusPanel, WithoutTheSwitchNothingIsPrintedAndAResetMakesThePanelsAgain) {
    ASSERT_EQ(std::getenv("JBX_STATUS_DIAG"), nullptr);
    create(true);
    testing::internal::CaptureStdout();
    tqStatusReset();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("[STATUS-DIAG]"), std::string::npos);
    EXPECT_NE(tqStatusProcGet(), nullptr);
    for (int p = 0; p < 4; p++)
        EXPECT_TRUE(tqStatusPanel[p].flags & TQ_STATUS_CREATED);
}

TEST_F(StatusPanel, TheSwitchIsOnWhenSetNotEmptyAndNotBeginningWithZero) {
    struct Case {
        const char* value;
        int32_t on;
    };
    const Case cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"0x1", 0}, {"1", 1}, {"yes", 1}, {" ", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(tqStatusDiagParse(c.value), c.on) << (c.value ? c.value : "unset");
}

TEST_F(StatusPanel, AMissingFaceLeavesTheMemberEmpty) {
    GwPlayerConf[2].character = 14;
    GwPlayerConf[3].character = -1;
    create(true);
    EXPECT_EQ(member(2, 11), nullptr);
    EXPECT_EQ(member(3, 11), nullptr);
    frames();
    EXPECT_NE(member(1, 11), nullptr);
}
} // namespace
