// The capsule table, the capsule on a space, the coin bonus, the statistics and the name
// window.
#include "src/board/capsules/capsule.h"
#include "src/board/players/turns.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <gtest/gtest.h>

namespace {
using CapsuleData = CapsuleBoardTest;

TEST_F(CapsuleData, WordsSplitIntoKindAndOwner) {
    EXPECT_EQ(tqCapsuleKindGet(0x0305), 5);
    EXPECT_EQ(tqCapsuleOwnerGet(0x0305), 3);
    EXPECT_EQ(tqCapsuleKindGet(0x00FF), 0xFF);
    EXPECT_EQ(tqCapsuleOwnerGet(0x0100), 1);
}

TEST_F(CapsuleData, EveryKindAnswersItsRowAndBadKindsAnswerNothing) {
    struct Case {
        int32_t kind;
        int valid, cls, price;
        bool model;
    };
    const Case cases[] = {
        {0, 1, 0, 5, true},    {1, 1, 0, 5, true},     {2, 1, 0, 10, true},
        {5, 1, 0, 15, true},   {6, 1, 0, 20, true},    {7, 1, 0, 5, true},
        {8, 0, 0, 0, false},   {10, 1, 1, 5, true},    {15, 1, 1, 10, true},
        {19, 1, 1, 10, true},  {20, 1, 2, 5, true},    {23, 1, 2, 10, true},
        {25, 1, 2, 10, true},  {26, 0, 0, 0, false},   {31, 1, 0, 10, true},
        {40, 0, 0, 0, false},  {45, 1, 0, 10, true},   {46, 0, 0, 0, false},
        {47, 1, 3, 0, true},   {48, 1, 3, 0, true},    {52, 1, 3, 0, true},
        {53, 0, 0, 0, false},  {59, 0, 0, 0, false},   {60, 0, 0, 0, false},
        {0xFF, 0, 0, 0, false}, {-1, 0, 0, 0, false},  {0x0305, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(tqCapsuleKindValid(c.kind), c.valid);
        EXPECT_EQ(tqCapsuleClassGet(c.kind), c.cls);
        EXPECT_EQ(tqCapsuleGroupGet(c.kind), c.cls);
        for (int player = 0; player < 4; ++player)
            EXPECT_EQ(tqCapsulePriceGet(c.kind, player), c.price);
        EXPECT_EQ(tqCapsuleDescMesGet(c.kind), c.model ? 0x360000 + c.kind : -1);
        EXPECT_EQ(tqCapsuleNameMesGet(c.kind), c.model ? 0x380000 + c.kind : -1);
        EXPECT_EQ(tqCapsuleModelNumGet(c.kind), c.model ? 0xC0000 : -1);
        EXPECT_EQ(tqCapsuleDispModelNumGet(c.kind), c.model ? 0xC0001 : -1);
    }
    int valid = 0;
    for (int k = 0; k < 60; ++k)
        valid += tqCapsuleKindValid(k);
    EXPECT_EQ(valid, 33); // 0-7, 10-25, 30-32, 45, 47, 48, 50-52
}

TEST_F(CapsuleData, TheBonusDrawsOnceForClassesZeroToTwoAndNeverForTheRest) {
    for (int32_t kind : {0, 12, 22}) {
        SCOPED_TRACE(kind);
        g_caps = {};
        g_caps.forced = {0, 1, 3};
        EXPECT_EQ(tqCapsuleBonusCoinsGet(1, kind), 5);
        EXPECT_EQ(tqCapsuleBonusCoinsGet(1, kind), 0);
        EXPECT_EQ(tqCapsuleBonusCoinsGet(1, kind), 0);
        EXPECT_EQ(g_caps.draws, (std::vector<uint32_t>{4, 4, 4}));
    }
    g_caps = {};
    for (int32_t kind : {47, 50, 8, 0xFF, -3})
        EXPECT_EQ(tqCapsuleBonusCoinsGet(1, kind), 0) << kind;
    EXPECT_TRUE(g_caps.draws.empty());
}

TEST_F(CapsuleData, StatisticsSaturateIgnoreBadCellsAndClearWithTheCapsuleState) {
    tqCapsuleStateClear();
    tqCapsuleStatCount(5, 0);
    tqCapsuleStatCount(5, 0);
    tqCapsuleStatCount(59, 3);
    for (auto [k, c] : {std::pair{60, 0}, {-1, 0}, {5, 4}, {5, -1}, {0xFF, 0}})
        tqCapsuleStatCount(k, c);
    EXPECT_EQ(tqCapsuleStatGet(5, 0), 2);
    EXPECT_EQ(tqCapsuleStatGet(59, 3), 1);
    EXPECT_EQ(tqCapsuleStatGet(5, 1), 0);
    EXPECT_EQ(tqCapsuleStatGet(60, 0), 0);
    EXPECT_EQ(tqCapsuleStatGet(5, 4), 0);
    for (int i = 0; i < 70000; ++i)
        tqCapsuleStatCount(7, 2);
    EXPECT_EQ(tqCapsuleStatGet(7, 2), 0xFFFF);
    tqCapsuleStateClear();
    EXPECT_EQ(tqCapsuleStatGet(5, 0), 0);
    EXPECT_EQ(tqCapsuleStatGet(7, 2), 0);
}

TEST_F(CapsuleData, SpacesAnswerTheirCapsuleAndWhetherOneMayBePut) {
    tc_start();
    const uint32_t mask = tqJunctionFlagMaskGet();
    ASSERT_NE(mask, 0u);
    std::vector<SpaceFileSpace> s(6);
    s[0].type = 1;
    s[1].type = 2;
    s[2].type = 3;
    s[3].type = 1;
    s[3].flag = static_cast<uint16_t>(mask & (~mask + 1)); // hidden by the junction mask
    s[4].type = 2;
    s[5].type = 1;
    for (int i = 0; i < 6; ++i)
        s[static_cast<size_t>(i)].links = {i % 6 + 2 > 6 ? 1 : i + 2};
    tcap_spaces_load(s);
    struct Case {
        int space, place;
    };
    for (const Case& c : {Case{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 1}, {0, 0}, {7, 0}, {-1, 0}})
        EXPECT_EQ(tqCapsulePlaceCheck(c.space), c.place) << c.space;

    EXPECT_EQ(tqSpaceCapsuleClassGet(1), 0);
    EXPECT_EQ(tqSpaceCapsuleOwnerGet(1), -1);
    EXPECT_EQ(tqMasuCapsuleKindGet(1), -1);
    tqMasuCapsuleSet(1, 0x0212); // player 2's kind 18, class 1
    tqMasuCapsuleSet(2, 0x0114); // player 1's kind 20, class 2
    tqMasuCapsuleSet(5, 0x0335); // a kind no table row has, from a save
    EXPECT_EQ(tqSpaceCapsuleClassGet(1), 1);
    EXPECT_EQ(tqSpaceCapsuleOwnerGet(1), 2);
    EXPECT_EQ(tqMasuCapsuleKindGet(1), 18);
    EXPECT_EQ(tqSpaceCapsuleClassGet(2), 2);
    EXPECT_EQ(tqSpaceCapsuleOwnerGet(2), 1);
    EXPECT_EQ(tqSpaceCapsuleClassGet(5), 2);
    EXPECT_EQ(tqMasuCapsuleKindGet(5), 0x35);
    for (int bad : {0, 7, -1, 300}) {
        EXPECT_EQ(tqSpaceCapsuleClassGet(bad), 0) << bad;
        EXPECT_EQ(tqSpaceCapsuleOwnerGet(bad), -1) << bad;
    }
}

TEST_F(CapsuleData, TheNameWindowShowsTheNameEightUnitsAboveItsLayout) {
    tc_start();
    const int32_t plain = tqWinOpen(6, 0x380000, -1);
    ASSERT_GE(plain, 1);
    float at[2] = {};
    tqWinPosGet(plain, at);
    tqWinClose(plain);
    const int32_t slot = tqCapsuleNameWinOpen(7);
    ASSERT_GE(slot, 1);
    const tqWinSlot* w = tqWinGet(slot);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mes, 0x380007);
    EXPECT_EQ(w->layout, 6);
    EXPECT_EQ(w->x, at[0]);
    EXPECT_EQ(w->y, at[1] - 8.0f);
    tqWinClose(slot);
    EXPECT_EQ(tqCapsuleNameWinOpen(9), -1);
    EXPECT_EQ(tqCapsuleNameWinOpen(0xFF), -1);
}
} // namespace
