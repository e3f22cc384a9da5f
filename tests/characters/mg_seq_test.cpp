// The sequence slots and the countdown over the real layers on the pack.
#include "tests/characters/mg_fixture.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/gamework.h"
#include "src/game/scene.h"
#include "tools/contentpack/letter_pictures.h"

#include <cmath>
#include <string>

using jbx::contentpack::letter_digit_color;

namespace {
using MgSeq = MgTest;

int16_t group_of(uint16_t slot) {
    return MgSeqGet(slot)->grp[0];
}

KYSPRITE* member(uint16_t slot, int16_t m) {
    return KySprMemberGet(group_of(slot), m);
}

// The banks the two digits show: ones, tens.
std::pair<int, int> digits(uint16_t slot) {
    return {member(slot, 0)->bank, member(slot, 1)->bank};
}

void expect_color(const KYSPRITE* s, uint8_t r, uint8_t g, uint8_t b) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->r, r);
    EXPECT_EQ(s->g, g);
    EXPECT_EQ(s->b, b);
}

TEST_F(MgSeq, CountdownShowsItsValueAtItsPlace) {
    uint16_t slot = MgSeqCreate(1, 42, 100, -1);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(MgSeqStatGet(slot), MGSEQ_STAT_BUSY);
    pass();
    const KYSPRGRP& g = KySprGrpWork[group_of(slot)];
    EXPECT_EQ(g.x, 100.0f); // the caller's x, the row's y
    EXPECT_EQ(g.y, 64.0f);
    EXPECT_EQ(digits(slot), std::make_pair(2, 4));
    for (int16_t m : {0, 1}) {
        expect_color(member(slot, m), 112, 233, 255);
        EXPECT_EQ(member(slot, m)->pri, 5);
        EXPECT_EQ(file_of(member(slot, m)), letter_digit_color(0)[0]);
    }
    EXPECT_EQ(member(slot, 0)->x, 11.0f);
    EXPECT_EQ(member(slot, 1)->x, -11.0f);
    EXPECT_EQ(member(slot, 2)->pri, 7);
    EXPECT_EQ(file_of(member(slot, 2)), jbx::contentpack::LETTER_RING);
    EXPECT_EQ(live_sprites(), 3);
}

TEST_F(MgSeq, CountdownValueOutsideOneToNinetyNineShows99) {
    const struct {
        int32_t value;
        std::pair<int, int> shown;
    } cases[] = {{0, {9, 9}}, {150, {9, 9}}, {-7, {9, 9}}, {100, {9, 9}},
                 {1, {1, 0}}, {99, {9, 9}},  {10, {0, 1}}};
    for (const auto& c : cases) {
        uint16_t slot = MgSeqCreate(1, c.value, -1, -1);
        pass();
        EXPECT_EQ(digits(slot), c.shown) << c.value;
        MgSeqKillAll();
    }
}

TEST_F(MgSeq, CommandOneAtFiveOrLessPulsesOncePerValue) {
    uint16_t slot = MgSeqCreate(1, 20, -1, -1);
    pass();
    MgSeqParamSet(slot, 1, 5);
    pass();
    EXPECT_EQ(se_count(6), 1);
    EXPECT_EQ(digits(slot), std::make_pair(5, 0));
    for (int16_t m : {0, 1})
        expect_color(member(slot, m), 255, 112, 160);
    EXPECT_EQ(MgSeqGet(slot)->phase, 3); // the pulse
    MgSeqParamSet(slot, 1, 5);
    pass();
    EXPECT_EQ(se_count(6), 1);
    MgSeqParamSet(slot, 1, 4);
    pass();
    EXPECT_EQ(se_count(6), 2);
    EXPECT_EQ(digits(slot), std::make_pair(4, 0));
    // Back above 5: the plain colour, no effect; 100 or more shows 99.
    MgSeqParamSet(slot, 1, 30);
    pass();
    expect_color(member(slot, 0), 112, 233, 255);
    MgSeqParamSet(slot, 1, 150);
    pass();
    EXPECT_EQ(digits(slot), std::make_pair(9, 9));
    EXPECT_EQ(se_count(6), 2);
}

TEST_F(MgSeq, PopInShrinksToScaleOneInTwentySevenPasses) {
    uint16_t slot = MgSeqCreate(1, 30, -1, -1);
    pass();
    // Time 0: |5 sin 0 + 1 - 5 sin 130| = 2.83.
    EXPECT_NEAR(KySprGrpWork[group_of(slot)].scaleX, 2.8302f, 1e-3);
    pass(17); // time 85 before the step: |5 sin 85 + 1 - 5 sin 130| = 2.15
    EXPECT_NEAR(KySprGrpWork[group_of(slot)].scaleX, 2.1508f, 1e-3);
    pass(8);
    EXPECT_EQ(MgSeqGet(slot)->phase, 2);
    pass(); // time 130 passed
    EXPECT_EQ(MgSeqGet(slot)->phase, 0);
    EXPECT_EQ(KySprGrpWork[group_of(slot)].scaleX, 1.0f);
}

TEST_F(MgSeq, FadeOutIgnoresCommandsAndFreesTheSlotEightyPassesLater) {
    uint16_t slot = MgSeqCreate(1, 8, -1, -1);
    pass();
    MgSeqParamSet(slot, 2, -1);
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), MGSEQ_STAT_BUSY | MGSEQ_STAT_CLOSING);
    MgSeqParamSet(slot, 1, 3); // ignored while fading
    pass(58);
    EXPECT_EQ(se_count(6), 0);
    EXPECT_EQ(digits(slot), std::make_pair(8, 0));
    EXPECT_EQ(member(slot, 2)->tpLvl, 255.0f);
    pass(); // time 60
    EXPECT_EQ(member(slot, 2)->tpLvl, 255.0f);
    pass(10); // time 70: half
    EXPECT_NEAR(member(slot, 2)->tpLvl, 127.5f, 0.01f);
    EXPECT_NEAR(member(slot, 0)->tpLvl, 127.5f, 0.01f);
    pass(9);
    EXPECT_NE(MgSeqStatGet(slot), 0);
    pass(); // time 80: gone
    EXPECT_EQ(MgSeqStatGet(slot), 0);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, NinthCreateGivesNoneAndKillAllFreesEveryShowInOnePass) {
    for (int i = 0; i < MGSEQ_MAX; ++i)
        EXPECT_EQ(MgSeqCreate(1, 10 + i, -1, -1), i);
    EXPECT_EQ(MgSeqCreate(1, 5, -1, -1), MGSEQ_NONE);
    pass();
    EXPECT_EQ(live_sprites(), 3 * MGSEQ_MAX);
    MgSeqKillAll();
    EXPECT_EQ(MgSeqStatGet(MGSEQ_ALL), 0);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(heaps(), base_);
    EXPECT_EQ(MgSeqKillFlag, 0);
}

TEST_F(MgSeq, StatOfAllIsTheOrOfEverySlot) {
    uint16_t running = MgSeqCreate(1, 30, -1, -1);
    uint16_t fading = MgSeqCreate(1, 30, -1, -1);
    pass();
    MgSeqParamSet(fading, 2, -1);
    pass();
    EXPECT_EQ(MgSeqStatGet(running), 1);
    EXPECT_EQ(MgSeqStatGet(fading), 5);
    EXPECT_EQ(MgSeqStatGet(MGSEQ_ALL), 5);
    EXPECT_EQ(MgSeqStatGet(MGSEQ_NONE), 5); // what callers wait on after a failed create
    EXPECT_EQ(MgSeqStatGet(8), 0);
    EXPECT_EQ(MgSeqGet(8), nullptr);
}

TEST_F(MgSeq, SettersIgnoreSlotsAboveSeven) {
    uint16_t slot = MgSeqCreate(1, 30, 50, 60);
    MgSeqPosSet(8, 1, 2);
    MgSeqParamSet(8, 1, 4);
    MgSeqEnd(8);
    MgSeqPosSet(slot, 200, 210);
    pass();
    EXPECT_EQ(KySprGrpWork[group_of(slot)].x, 200.0f);
    EXPECT_EQ(KySprGrpWork[group_of(slot)].y, 210.0f);
    EXPECT_EQ(se_count(6), 0);
    EXPECT_EQ(MgSeqStatGet(slot), 1);
}

TEST_F(MgSeq, EndFreesTheSlotInTheNextPass) {
    uint16_t slot = MgSeqCreate(1, 30, -1, -1);
    MgSeqEnd(slot);
    EXPECT_EQ(MgSeqStatGet(slot), MGSEQ_STAT_ENDED);
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), 0);
    EXPECT_EQ(live_sprites(), 0);
    MgSeqEnd(slot); // a free slot stays free
    EXPECT_EQ(MgSeqStatGet(slot), 0);
}

TEST_F(MgSeq, TypeTwoIsTheCurrentMinigamesBanner) {
    const struct {
        int16_t row;
        uint8_t type;
    } cases[] = {
        {-1, 7},  {0, 7},   {23, 5},  {39, 3}, {51, 6},     {57, 8}, {60, 9},
        {63, 10}, {78, 11}, {81, 12}, {82, 7}, {0x7FFF, 7}, {-2, 7}, // rows past the table count as
                                                                     // none
    };
    for (const auto& c : cases) {
        GwSystem.mgNo = c.row;
        uint16_t slot = MgSeqCreate(2, 0);
        ASSERT_EQ(slot, 0) << c.row;
        EXPECT_EQ(MgSeqGet(slot)->type, c.type) << c.row;
        pass();
        EXPECT_EQ(MgSeqStatGet(slot) & MGSEQ_STAT_BUSY, MGSEQ_STAT_BUSY) << c.row;
        MgSeqEnd(slot);
        pass();
        EXPECT_EQ(MgSeqStatGet(slot), 0) << c.row;
    }
}

TEST_F(MgSeq, TypesPastTheTableStartNothing) {
    for (int32_t type : {15, 16, 255, -1, 0x10001})
        EXPECT_EQ(MgSeqCreate(type, 1, 2, 3), MGSEQ_NONE) << type;
    EXPECT_EQ(MgSeqStatGet(MGSEQ_ALL), 0);
}

TEST_F(MgSeq, SlotWithoutExecIsFreedWithWhatItRecorded) {
    uint16_t slot = MgSeqCreate(0);
    ASSERT_EQ(slot, 0);
    MgSeqWork* w = MgSeqGet(slot);
    EXPECT_EQ(w->x, 292.0f);
    EXPECT_EQ(w->y, 240.0f);
    EXPECT_EQ(w->frames, 60);
    EXPECT_EQ(w->workByte2, 0xFF);
    ASSERT_NE(MgSeqWordCreate(w, "HI"), MGSEQ_NONE);
    EXPECT_EQ(live_sprites(), 2);
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), 0);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, NoShowAdvancesDuringTheThreeDPause) {
    Ky3DPauseF = 1;
    uint16_t slot = MgSeqCreate(1, 42, 100, -1);
    pass(5);
    const KYSPRGRP& g = KySprGrpWork[group_of(slot)];
    EXPECT_EQ(g.x, -100.0f); // where the create put it
    EXPECT_EQ(g.y, -100.0f);
    MgSeqEnd(slot);
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), MGSEQ_STAT_ENDED); // the end waits for the pause
    Ky3DPauseF = 0;
    pass();
    EXPECT_EQ(MgSeqStatGet(slot), 0);
}

TEST_F(MgSeq, KillAllFreesTheSlotsDuringTheThreeDPause) {
    MgSeqCreate(1, 42, -1, -1);
    MgSeqCreate(1, 12, -1, -1);
    Ky3DPauseF = 1;
    MgSeqKillAll();
    EXPECT_EQ(MgSeqStatGet(MGSEQ_ALL), 0);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, CreateResetsTheSlotButKeepsItsStageAndSecondWorkWord) {
    uint16_t slot = MgSeqCreate(0);
    MgSeqWork* w = MgSeqGet(slot);
    w->stage = 3;
    w->work1 = 0x1234;
    w->work0 = 7;
    w->command = 2;
    w->buffer = KyMemDirectMalloc(HEAP_HEAP, 64);
    pass();
    ASSERT_EQ(MgSeqCreate(0), slot);
    EXPECT_EQ(w->stage, 3);
    EXPECT_EQ(w->work1, 0x1234u);
    EXPECT_EQ(w->work0, 0u);
    EXPECT_EQ(w->command, 0);
    EXPECT_EQ(w->buffer, nullptr); // the leftover block is freed
    for (int i = 0; i < MGSEQ_GRP_MAX; ++i)
        EXPECT_EQ(w->grp[i], -1);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, LettersWhoseDirectoryIsNotStagedGiveNoSprite) {
    KyAramFreeNum(0x240000);
    testing::internal::CaptureStdout();
    uint16_t slot = MgSeqCreate(1, 42, -1, -1);
    ASSERT_NE(slot, MGSEQ_NONE);
    pass();
    uint16_t word = MgSeqWordCreate(MgSeqGet(slot), "AB");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: data none on ARAM 240003"), std::string::npos) << out;
    ASSERT_NE(word, MGSEQ_NONE);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(member(slot, 0), nullptr);
    MgSeqKillAll();
    EXPECT_EQ(heaps(), base_);
    testing::internal::CaptureStdout();
    MgSeqInit(); // staged again for the tests after this one
    testing::internal::GetCapturedStdout();
    EXPECT_NE(KyAramAddrGet(0x240000), 0u);
}
} // namespace

namespace {
TEST_F(MgSeq, InitStagesTheLetterAndIconDirectories) {
    EXPECT_NE(KyAramAddrGet(0x240000), 0u);
    EXPECT_NE(KyAramAddrGet(0x9B0000), 0u);
    EXPECT_EQ(KyAramAsyncNumGet(), 0);
    MgSeqBoxAnim[0] = MgSeqBoxAnim[1] = reinterpret_cast<KYANM*>(KySprGrpWork);
    MgSeqAnimClear();
    EXPECT_EQ(MgSeqBoxAnim[0], nullptr);
    EXPECT_EQ(MgSeqBoxAnim[1], nullptr);
}

TEST_F(MgSeq, LetterFilesComeIntoTheGeneralHeapUnderTheOverlayTag) {
    void* data = MgSeqDataRead(0x24001C);
    ASSERT_NE(data, nullptr);
    int32_t heap = -1;
    uint32_t size = 0, tag = 0;
    ASSERT_TRUE(jbx_heap_block_info(data, &heap, &size, &tag));
    EXPECT_EQ(heap, HEAP_HEAP);
    EXPECT_EQ(tag, 0x10000000u);
    KyMemDirectFree(data);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, EveryFileOfThePacksLetterArchiveIsASprite) {
    testing::internal::CaptureStderr();
    for (uint32_t i = 0; i < jbx::contentpack::LETTER_FILES; ++i) {
        int16_t spr = MgSeqSprCreate(0x240000 | i, 0);
        ASSERT_GE(spr, 0) << i;
        if (jbx::contentpack::letter_is_glyph(i)) {
            EXPECT_EQ(file_of(&KySprWork[spr]), int(i));
        }
        KySprKill(spr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // no file was refused
    EXPECT_EQ(heaps(), base_);
}
} // namespace
