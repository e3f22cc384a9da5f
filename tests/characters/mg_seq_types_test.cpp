// The banners, the trail banner and the record display, stepped by the sequence pass over
// the pack's letters ("START", "FINISH", "DRAW").
#include "tests/characters/mg_fixture.h"
#include "tests/characters/mg_overlay_wrap.h"

#include "runtime/frame/event_log.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <cmath>

namespace {
class MgSeqTypes : public MgTest {
  protected:
    void SetUp() override {
        MgTest::SetUp();
        GwCommon.settings = 0; // the letter layout without language 1's shifts
        g_overlay = 93;
        omSysPauseEnable(1);
        KyFlagReset(0x1000F);
        KyFlagReset(0x1000B);
    }
    void TearDown() override {
        KyFlagReset(0x1000F);
        MgTest::TearDown();
    }
    static uint16_t create(int32_t type, int64_t a) {
        uint16_t slot = MgSeqCreate(type, a);
        EXPECT_NE(slot, MGSEQ_NONE) << type;
        return slot;
    }
    static KYSPRITE* letter(uint16_t slot, int16_t i, int copy = 0) {
        return KySprMemberGet(MgSeqGet(slot)->grp[copy], i);
    }
    // Passes until the slot is free (at most `limit`).
    static int passes_to_free(uint16_t slot, int limit = 400) {
        int n = 0;
        while (MgSeqStatGet(slot) != 0 && n < limit) {
            pass();
            ++n;
        }
        return n;
    }
    static float dist(const KYSPRITE* s, float x, float y) {
        return std::hypot(s->x - x, s->y - y);
    }
};

TEST_F(MgSeqTypes, SpiralExitZoomsInGathersSpiralsOutAndLeavesThePauseOff) {
    uint16_t slot = create(6, 1);
    EXPECT_EQ(omSysPauseEnableGet(), 0);
    MgSeqWork* w = MgSeqGet(slot);
    ASSERT_EQ(w->memberNum, 6); // "FINISH"
    pass(1);
    EXPECT_FLOAT_EQ(letter(slot, 0)->scaleX, 0.0f);
    pass(19);
    EXPECT_NEAR(letter(slot, 0)->scaleX, std::sin(19 * 4.5 * M_PI / 180), 1e-5);
    EXPECT_EQ(se_count(26), 0);
    pass(1); // frame 20
    EXPECT_EQ(se_count(26), 1);
    EXPECT_TRUE(MgSeqStatGet(slot) & MGSEQ_STAT_MOMENT);
    pass(29); // frames 21..49 on the row
    for (int16_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(letter(slot, i)->x, 292.0f + (56 * i - 140)) << i;
    pass(1); // frame 50: the gather starts
    EXPECT_GT(letter(slot, 0)->x, 292.0f - 140.0f);
    EXPECT_LT(letter(slot, 5)->x, 292.0f + 140.0f);
    pass(19);
    for (int16_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(letter(slot, i)->x, 292.0f) << "gathered " << i;
    pass(20); // frames 70..89 spiral out to the circle
    for (int16_t i = 0; i < 6; ++i)
        EXPECT_NEAR(dist(letter(slot, i), 292.0f, 240.0f), 404.0f, 0.01f) << i;
    pass(30); // to frame 119
    EXPECT_EQ(MgSeqStatGet(slot) & MGSEQ_STAT_BUSY, MGSEQ_STAT_BUSY);
    pass(1);
    EXPECT_EQ(MgSeqStatGet(slot), 0);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(omSysPauseEnableGet(), 0) << "only a start banner turns the pause back on";
}

TEST_F(MgSeqTypes, SpiralEntryComesFromTheCircleToTheRowAndFades) {
    uint16_t slot = create(6, 0);
    MgSeqWork* w = MgSeqGet(slot);
    ASSERT_EQ(w->memberNum, 5); // "START"
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_NEAR(dist(letter(slot, i), 292.0f, 240.0f), 404.0f, 0.01f) << i;
    pass(25); // the angle reaches 90 at the 25th pass
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_NEAR(dist(letter(slot, i), 292.0f, 240.0f), 0.0f, 0.01f) << i;
    pass(35); // frames 25..59
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(letter(slot, i)->x, 292.0f + (56 * i - 112)) << i;
    EXPECT_EQ(se_count(25), 0);
    pass(1);
    EXPECT_EQ(se_count(25), 1);
    pass(10); // frame 70: the pulse's peak
    EXPECT_NEAR(letter(slot, 0)->scaleX, 1.5f, 1e-5);
    EXPECT_NEAR(letter(slot, 0)->x, 292.0f - 112.0f * 1.5f, 1e-3);
    EXPECT_EQ(omSysPauseEnableGet(), 0);
    int n = passes_to_free(slot);
    EXPECT_GE(71 + n, 120);
    EXPECT_LE(71 + n, 122);
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    EXPECT_EQ(live_sprites(), 0);
}

// Every banner type keeps the one timeline, whatever its style does with the letters.
TEST_F(MgSeqTypes, EveryBannerTypeKeepsTheCommonTimeline) {
    for (int32_t type : {2, 3, 5, 6, 7, 8, 9, 10, 11, 12}) {
        event_log_reset_for_test();
        omSysPauseEnable(1);
        const int entry = type == 12 ? 110 : 60;
        uint16_t slot = create(type, 0);
        pass(entry);
        EXPECT_EQ(se_count(25), 0) << type;
        pass(1);
        EXPECT_EQ(se_count(25), 1) << type;
        int n = passes_to_free(slot);
        EXPECT_GE(entry + 1 + n, entry + 60) << type;
        EXPECT_LE(entry + 1 + n, entry + 62) << type;
        EXPECT_EQ(omSysPauseEnableGet(), 1) << type;

        slot = create(type, 1);
        pass(21);
        EXPECT_EQ(se_count(26), 1) << type;
        n = passes_to_free(slot);
        EXPECT_EQ(21 + n, type == 12 ? 181 : 121) << type;
        EXPECT_EQ(omSysPauseEnableGet(), 0) << type;
        EXPECT_EQ(live_sprites(), 0) << type;
    }
}

TEST_F(MgSeqTypes, TheStampsLandedLettersSwellIntoFiveFadingEchoes) {
    uint16_t slot = create(12, 0);
    const MgSeqWork* w = MgSeqGet(slot);
    for (int k = 1; k < 6; ++k) {
        ASSERT_GE(w->grp[k], 0) << k;
        EXPECT_TRUE(letter(slot, 0, k)->attr & KYSPR_ATTR_DISPOFF) << k;
    }
    pass(2); // the first letter is active from frame 1, large
    int landed = 2;
    while (letter(slot, 0)->scaleX > 1.0f && landed < 40) {
        pass();
        ++landed;
    }
    ASSERT_LT(landed, 40);
    pass(5);
    const KYSPRITE* l = letter(slot, 0);
    float scale = l->scaleX;
    for (int k = 1; k < 6; ++k) {
        const KYSPRITE* e = letter(slot, 0, k);
        EXPECT_FALSE(e->attr & KYSPR_ATTR_DISPOFF) << k;
        EXPECT_LE(dist(e, l->x, l->y), 0.7f * std::sqrt(2.0f) + 1e-4f) << k;
        EXPECT_GT(e->scaleX, scale) << "each echo swells more than the one before";
        EXPECT_LT(e->tpLvl, 128) << k;
        scale = e->scaleX;
    }
    EXPECT_TRUE(letter(slot, 1, 1)->attr & KYSPR_ATTR_DISPOFF) << "the next one has not landed";
    pass(25);
    for (int k = 1; k < 6; ++k)
        EXPECT_TRUE(letter(slot, 0, k)->attr & KYSPR_ATTR_DISPOFF) << "faded out " << k;
    pass(111 - 31 - landed);
    for (int k = 1; k < 6; ++k)
        for (int16_t i = 0; i < w->memberNum; ++i)
            EXPECT_TRUE(letter(slot, i, k)->attr & KYSPR_ATTR_DISPOFF) << k << " " << i;
    passes_to_free(slot);
    EXPECT_EQ(live_sprites(), 0);
}

TEST_F(MgSeqTypes, LanguageOneShiftsTheRowAndTheZoomedRow) {
    GwCommon.settings = 1;
    uint16_t slot = create(6, 1);
    pass(20); // frame 19: zoomed by sin 85.5
    const float z = static_cast<float>(std::sin(19 * 4.5 * M_PI / 180));
    EXPECT_NEAR(letter(slot, 0)->x, 292.0f + z * (-140.0f + 40.0f), 1e-3);
    EXPECT_NEAR(letter(slot, 5)->x, 292.0f + z * (140.0f - 24.0f), 1e-3);
    pass(31); // frame 50, the gather's first step from the row
    EXPECT_GT(letter(slot, 0)->x, 292.0f - 140.0f + 8.0f);
    passes_to_free(slot);
    slot = create(6, 0);
    pass(60);
    EXPECT_FLOAT_EQ(letter(slot, 1)->x, 292.0f - 112.0f + 56.0f + 8.0f);
    EXPECT_FLOAT_EQ(letter(slot, 2)->x, 292.0f - 8.0f);
}

TEST_F(MgSeqTypes, PauseLockKeepsTheSystemPauseOn) {
    KyFlagSet(0x1000B);
    uint16_t slot = create(6, 1);
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    passes_to_free(slot);
    KyFlagReset(0x1000B);
}

TEST_F(MgSeqTypes, ArgumentTwoRunsTheTrailBannerToFrame210) {
    uint16_t slot = create(6, 2);
    MgSeqWork* w = MgSeqGet(slot);
    EXPECT_EQ(w->type, 13);
    EXPECT_EQ(w->memberNum, 4); // "DRAW"
    EXPECT_EQ(omSysPauseEnableGet(), 1) << "the trail banner leaves the pause alone";
    for (int k = 0; k < 6; ++k)
        EXPECT_GE(w->grp[k], 0) << k;
    EXPECT_TRUE(letter(slot, 0, 1)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_NEAR(letter(slot, 0, 3)->tpLvl / 255.0f, 0.25f, 0.01f);
    pass(21);
    EXPECT_EQ(se_count(28), 1);
    EXPECT_NEAR(letter(slot, 0)->scaleX, 1.0f, 1e-5);
    pass(120); // frames 21..140: the first letter's first jump step
    EXPECT_NEAR(letter(slot, 0)->y, 240.0f - (36.0f - 1.8f), 1e-3);
    EXPECT_FALSE(letter(slot, 0, 1)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_FLOAT_EQ(letter(slot, 1)->y, 240.0f) << "one more letter every 10 passes";
    pass(1);
    EXPECT_NEAR(letter(slot, 0, 1)->y, 240.0f - (36.0f - 1.8f), 1e-3) << "the copy trails";
    EXPECT_NEAR(passes_to_free(slot), 211 - 142, 0);
    EXPECT_EQ(live_sprites(), 0);
}

TEST_F(MgSeqTypes, WinnerTitleTurnsInWhileTheNamesSlideIn) {
    uint16_t slot = MgSeqCreate(4, int64_t{3}, int64_t{0}, int64_t{20}, int64_t{9}, int64_t{-1});
    ASSERT_NE(slot, MGSEQ_NONE);
    MgSeqWork* w = MgSeqGet(slot);
    EXPECT_EQ(w->value, 2) << "character 20 is no character";
    const KYSPRGRP& title = KySprGrpWork[w->grp[0]];
    const KYSPRGRP& first = KySprGrpWork[w->grp[1]];
    const KYSPRGRP& second = KySprGrpWork[w->grp[2]];
    EXPECT_EQ(first.num, 4);  // "Tavo"
    EXPECT_EQ(second.num, 8); // "Scrabbet"
    EXPECT_FLOAT_EQ(second.scaleX, 0.5f) << "fitted to 280 pixels";
    pass(1);
    EXPECT_FLOAT_EQ(first.x, 160.0f - 570.0f);
    EXPECT_FLOAT_EQ(second.x, 416.0f + 570.0f);
    pass(10);
    EXPECT_NEAR(title.zRot, 180.0f, 1e-3);
    pass(10);
    EXPECT_NEAR(title.scaleX, 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(first.x, 160.0f);
    EXPECT_FLOAT_EQ(first.y, 421.0f);
    int n = passes_to_free(slot);
    EXPECT_GE(21 + n, 180);
    EXPECT_LE(21 + n, 182);
    EXPECT_EQ(live_sprites(), 0);
}

TEST_F(MgSeqTypes, RecordWithUnitLaysOutItsDigits) {
    g_overlay = 13;
    uint16_t slot = create(14, 1234);
    const int16_t grp = MgSeqGet(slot)->grp[0];
    EXPECT_EQ(KySprGrpWork[grp].num, 11);
    EXPECT_FLOAT_EQ(KySprMemberGet(grp, 1)->x, -104.0f);
    const float xs[] = {-58, -14, 30, 74};
    for (int16_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(KySprMemberGet(grp, 2 + k)->x, xs[k]) << k;
        EXPECT_EQ(KySprMemberGet(grp, 2 + k)->bank, k + 1) << k;
    }
    for (int16_t m = 6; m < 10; ++m)
        EXPECT_TRUE(KySprMemberGet(grp, m)->attr & KYSPR_ATTR_DISPOFF) << m;
    EXPECT_FLOAT_EQ(KySprMemberGet(grp, 10)->x, 128.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(grp, 0)->y, -32.0f);
    pass(21);
    EXPECT_EQ(se_count(27), 1);
    EXPECT_FLOAT_EQ(KySprGrpWork[grp].x, 288.0f);
    int n = passes_to_free(slot);
    EXPECT_GE(21 + n, 150);
    EXPECT_LE(21 + n, 152);
}

TEST_F(MgSeqTypes, RecordTimeShowsMinutesSecondsAndHundredths) {
    g_overlay = 11;
    uint16_t slot = create(14, 3725); // 1:02.08
    const int16_t grp = MgSeqGet(slot)->grp[0];
    const int banks[] = {1, 11, 0, 2, 10, 0, 8};
    for (int16_t k = 0; k < 7; ++k)
        EXPECT_EQ(KySprMemberGet(grp, 2 + k)->bank, banks[k]) << k;
    EXPECT_TRUE(KySprMemberGet(grp, 9)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_FLOAT_EQ(KySprMemberGet(grp, 1)->x, -154.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(grp, 2)->x, -106.0f);
    MgSeqEnd(slot);
    pass();
    slot = create(14, 36000 + 61); // ten minutes add a digit
    const int16_t g2 = MgSeqGet(slot)->grp[0];
    EXPECT_EQ(KySprMemberGet(g2, 2)->bank, 1);
    EXPECT_EQ(KySprMemberGet(g2, 3)->bank, 0);
    EXPECT_FLOAT_EQ(KySprMemberGet(g2, 2)->x, -130.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(g2, 1)->x, -178.0f);
}

TEST_F(MgSeqTypes, RecordEndsInItsFirstPassWhileSkipping) {
    g_overlay = 83;
    KyFlagSet(0x1000F);
    uint16_t slot = create(14, 99);
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), 0);
    EXPECT_EQ(live_sprites(), 0);
}

TEST_F(MgSeqTypes, RecordNumberClampsAndOtherOverlaysHideTheDigits) {
    g_overlay = 83;
    uint16_t slot = create(14, 5000000);
    const int16_t grp = MgSeqGet(slot)->grp[0];
    for (int16_t k = 0; k < 6; ++k)
        EXPECT_EQ(KySprMemberGet(grp, 2 + k)->bank, 9) << k;
    MgSeqEnd(slot);
    pass();
    g_overlay = 93;
    slot = create(14, 12);
    const int16_t g2 = MgSeqGet(slot)->grp[0];
    for (int16_t m = 2; m < 10; ++m)
        EXPECT_TRUE(KySprMemberGet(g2, m)->attr & KYSPR_ATTR_DISPOFF) << m;
}
} // namespace
