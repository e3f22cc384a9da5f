// The pause hooks, lock, check, freeze and settings, and the pause screen opened and
// closed on the real scheduler, object manager and sprites over the pack's pictures.
#include "characters/minigame.h"
#include "src/board/board_state.h"
#include "src/board/scene/eff.h"
#include "src/game/gamework.h"
#include "src/game/mic.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/screens/status_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
constexpr uint16_t kStart = 0x1000, kComputer = 0x4;

std::vector<std::string> g_calls;
void hook_a(int32_t f) { g_calls.push_back("a" + std::to_string(f)); }
void hook_b(int32_t f) { g_calls.push_back("b" + std::to_string(f)); }
void hook_c(int32_t f) { g_calls.push_back("c" + std::to_string(f)); }
void hook_self(int32_t f) {
    g_calls.push_back("self" + std::to_string(f));
    tqPauseHookDel(hook_self);
}
void noop(int32_t) {}

class BoardPause : public StatusTest {
  protected:
    void SetUp() override {
        StatusTest::SetUp();
        Ky3DInit(); // the screen dim is a hook model
        g_calls.clear();
        KyFlagReset(0x1001F);
        KyFlagReset(TQ_FLAG_SCRIPTED);
        KyFlagReset(TQ_FLAG_STOPPED);
        KyMCWork.mode = 0;
        for (int i = 0; i < 4; i++) {
            KyPadState.pressed[i] = 0;
            KyPadState.error[i] = 0;
        }
        man_ = omInitObjMan(16, 100);
        ASSERT_NE(man_, nullptr);
        tqBoard.objMan = man_;
    }
    void TearDown() override {
        if (tqPauseActive())
            KyPrcTerminate(tqPauseProcGet());
        tqBoard.objMan = nullptr;
        KyPrcTerminate(man_);
        frames();
        tqObjStopAll(0);
        StatusTest::TearDown();
    }
    // Presses START on a port for one frame.
    static void start(int port) {
        KyPadState.pressed[port] = kStart;
        frames();
        KyPadState.pressed[port] = 0;
    }
    KYPROCESS* man_ = nullptr;
};

TEST_F(BoardPause, HooksAreAddedInOrderAndRemovedWithTheLaterOnesMovingUp) {
    EXPECT_EQ(tqPauseHookAdd(hook_a), 0);
    EXPECT_EQ(tqPauseHookAdd(hook_b), 1);
    EXPECT_EQ(tqPauseHookAdd(hook_c), 2);
    EXPECT_EQ(tqPauseHookDel(noop), 3); // not listed
    EXPECT_EQ(tqPauseHookDel(hook_b), 2);
    tqPauseHookCall(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0", "c0"}));
}

TEST_F(BoardPause, AHookThatRemovesItselfDoesNotMakeItsSuccessorBeSkipped) {
    tqPauseHookAdd(hook_a);
    tqPauseHookAdd(hook_self);
    tqPauseHookAdd(hook_b);
    tqPauseHookCall(1);
    tqPauseHookCall(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "self1", "b1", "a0", "b0"}));
}

TEST_F(BoardPause, AThirtyThirdHookIsRefusedAndTheListKept) {
    for (int i = 0; i < TQ_PAUSE_HOOKS; i++)
        ASSERT_EQ(tqPauseHookAdd(i == 5 ? hook_a : noop), i);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tqPauseHookAdd(hook_b), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PAUSE] tqPauseHookAdd: hook list full (32)\n"), std::string::npos);
    EXPECT_EQ(tqPauseHookDel(hook_b), TQ_PAUSE_HOOKS);
    tqPauseHookCall(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0"}));
}

TEST_F(BoardPause, TheCheckAnswersTheFirstPlayerAllowedToPause) {
    struct Case {
        bool party;
        uint16_t computers; // bit i: player i is a computer
        uint16_t pressed;   // bit i: START on player i's port
        uint16_t errors;    // bit i: player i's port reports an error
        uint32_t flag;      // a game flag set, 0 none
        bool mic;
        int32_t want;
    };
    const Case cases[] = {
        {true, 0, 0, 0, 0, false, -1},
        {true, 0, 0b1100, 0, 0, false, 2},
        {true, 0b0100, 0b0100, 0, 0, false, 2},   // party: a computer may pause
        {false, 0b0001, 0b0011, 0, 0, false, 1},  // solo: a computer's START does nothing
        {false, 0b0001, 0b0001, 0, 0, false, -1},
        {true, 0, 0b0011, 0b0001, 0, false, 1},   // an erring port is passed over
        {true, 0, 0b0001, 0, 0x1001F, false, -1}, // the lock
        {true, 0, 0b0001, 0, TQ_FLAG_SCRIPTED, false, -1},
        {true, 0, 0b0001, 0, 0, true, -1}, // the microphone is busy
    };
    for (const Case& c : cases) {
        GwSystem.mode = c.party ? TQ_MODE_PARTY : 0;
        for (int p = 0; p < 4; p++) {
            int port = 3 - p; // ports are the players' own, not their index
            GwPlayer[p].padPort = static_cast<uint8_t>(port);
            GwPlayer[p].flag1 = (c.computers >> p & 1) ? kComputer : 0;
            KyPadState.pressed[port] = (c.pressed >> p & 1) ? kStart : 0;
            KyPadState.error[port] = static_cast<int8_t>((c.errors >> p & 1) ? -1 : 0);
        }
        if (c.flag)
            KyFlagSet(c.flag);
        KyMCWork.mode = c.mic ? 1 : 0;
        EXPECT_EQ(tqPauseCheck(), c.want) << &c - cases;
        if (c.flag)
            KyFlagReset(c.flag);
        KyMCWork.mode = 0;
    }
    EXPECT_EQ(tqPauseLockGet(), 0);
    tqPauseLockSet(1);
    EXPECT_EQ(tqPauseLockGet(), 1);
    tqPauseLockSet(0);
}

TEST_F(BoardPause, StopAllStopsEveryObjectButTheExemptAndFreezesTheBoard) {
    OMOBJECT* a = omAddObj(man_, 0, 0, 0, -1, nullptr);
    OMOBJECT* b = omAddObj(man_, 0, 0, 0, -1, nullptr);
    ASSERT_TRUE(a && b);
    omObjStatSet(b, OM_STAT_NOSTOP);
    tqObjStopAll(1);
    EXPECT_TRUE(a->stat & OM_STAT_STOP);
    EXPECT_FALSE(b->stat & OM_STAT_STOP);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_STOPPED));
    EXPECT_TRUE(KySprPause);
    auto* m = static_cast<OMOBJMAN*>(man_->user);
    for (int16_t i = 0; i < m->objMax; i++)
        if (m->objects[i].stat & OM_STAT_FREE) {
            EXPECT_FALSE(m->objects[i].stat & OM_STAT_STOP) << i;
        }
    tqObjStopAll(0);
    EXPECT_FALSE(a->stat & OM_STAT_STOP);
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_STOPPED));
    EXPECT_FALSE(KySprPause);
}

TEST_F(BoardPause, ClosingMendsTheSettingsAndKeepsThemInTheSavedBytes) {
    struct Case {
        bool party;
        uint16_t settings, mended;
        uint8_t before[3], after[3];
        bool flag5;
    };
    const Case cases[] = {
        // bits 3-5 at 6 become 0; 6-7 at 3 become 1; 8-9 both set lose bit 9
        {true, 6 << 3 | 3 << 6 | 3 << 8 | 2, 1 << 6 | 1 << 8 | 2, {0x80, 0xFC, 0x11},
         {0x80 | 1 | 1 << 5, 0xFC | 1, 0x11}, true},
        // bits 3-5 at 4 are kept
        {true, 4 << 3 | 4, 4 << 3 | 4, {0x7F, 0, 0}, {4 << 2 | 2, 0, 0}, false},
        // single player: bytes two and three
        {false, 1 << 8 | 2 << 6 | 3 << 3 | 6, 1 << 8 | 2 << 6 | 3 << 3 | 6, {0x55, 0x83, 0xF0},
         {0x55, 0x83 | 3 << 2 | 3 << 4, 0xF0 | 2 | 1 << 2}, true},
    };
    for (const Case& c : cases) {
        GwSystem.mode = c.party ? TQ_MODE_PARTY : 0;
        GwSystem.settings = c.settings;
        std::copy(c.before, c.before + 3, GwCommon.unk429);
        tqPauseClose();
        EXPECT_EQ(GwSystem.settings, c.mended) << &c - cases;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(GwCommon.unk429[k], c.after[k]) << &c - cases << " byte " << k;
        EXPECT_EQ(KyFlagCheck(TQ_FLAG_SETTING_1) != 0, c.flag5) << &c - cases;
    }
}

TEST_F(BoardPause, StartOpensThePauseScreenAndStartAgainClosesIt) {
    GwSystem.mode = TQ_MODE_PARTY;
    GwSystem.turn = 7;
    GwSystem.lastTurn = 20;
    GwSystem.board = 7 << 3;
    OMOBJECT* o = omAddObj(man_, 0, 0, 0, -1, nullptr);
    ASSERT_NE(o, nullptr);
    tqPauseHookAdd(hook_a);
    g_sounds.clear();
    KyPadState.pressed[1] = kStart;
    int32_t p = tqPauseCheck();
    KyPadState.pressed[1] = 0;
    ASSERT_EQ(p, 1);
    testing::internal::CaptureStdout();
    tqPauseOpen(p);
    EXPECT_TRUE(tqPauseActive());
    EXPECT_EQ(tqPausePlayerGet(), 1);
    EXPECT_TRUE(o->stat & OM_STAT_STOP);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_STOPPED));
    EXPECT_EQ(tqPauseCheck(), -1); // open already
    // The content shows once the dim has reached its level.
    frames(40);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tqScreenDimHeld());
    ASSERT_NE(tqScreenDimGet(), nullptr);
    EXPECT_EQ(tqScreenDimGet()->target, 160);
    EXPECT_NE(out.find("======== KyMem heap dump"), std::string::npos);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0"}));
    EXPECT_EQ(std::count(g_sounds.begin(), g_sounds.end(), 5), 1);
    // The title of board 7 and this turn's tens digit hidden.
    bool sawTitle = false, sawTurns = false;
    for (int16_t g = 0; g < KYSPRGRP_MAX; g++) {
        if (KySprGrpWork[g].num == 5) {
            const KYSPRITE* tens = KySprMemberGet(g, 1);
            const KYSPRITE* ones = KySprMemberGet(g, 2);
            ASSERT_TRUE(tens && ones);
            EXPECT_TRUE(tens->attr & KYSPR_ATTR_DISPOFF);
            EXPECT_EQ(ones->bank, 7);
            EXPECT_EQ(KySprMemberGet(g, 3)->bank, 2);
            EXPECT_EQ(KySprMemberGet(g, 4)->bank, 0);
            sawTurns = true;
        }
        if (KySprGrpWork[g].num == 1 && KySprGrpWork[g].x == 288.0f &&
            KySprGrpWork[g].y == 128.0f) {
            const KYSPRITE* t = KySprMemberGet(g, 0);
            ASSERT_NE(t, nullptr);
            const auto* px = static_cast<const uint8_t*>(t->anim->bmp[0].data);
            EXPECT_EQ(px[32], 0x4B); // its picture's file in the green channel
            sawTitle = true;
        }
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(sawTurns);
    start(2); // another player's START does nothing
    EXPECT_TRUE(tqPauseActive());
    start(1);
    frames(70);
    EXPECT_FALSE(tqPauseActive());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0", "a1"}));
    EXPECT_FALSE(o->stat & OM_STAT_STOP);
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_STOPPED));
    EXPECT_EQ(tqPausePlayerGet(), -1);
}
} // namespace

namespace {
int32_t g_collected = -1; // the minigame number tqSoloMgCheck answers 1 for
} // namespace

// The object manager walks on only while an overlay runs; the board map's number stands in.
extern "C" int32_t __wrap_omCurrentOvlGet(void) {
    return 123;
}

extern "C" int32_t __wrap_tqSoloMgCheck(int32_t number) {
    return number == g_collected ? 1 : 0;
}

namespace {
TEST(BoardPauseSoloList, RowsGoToTheirCategoryOrAreLeftOut) {
    struct Case {
        uint16_t ovl;
        uint8_t category, flags;
        int32_t want;
    };
    const Case cases[] = {
        {10, 0, 0, 0}, {11, 3, 0, 3}, {12, 6, 0, 4}, {13, 4, 0, -1}, {14, 5, 0, -1},
        {15, 4, 0x80, 5}, {82, 0, 0x80, -1}, {82, 1, 0, 1},
    };
    for (const Case& c : cases) {
        MgTableRow row{};
        row.ovl = c.ovl;
        row.category = c.category;
        row.flags = c.flags;
        EXPECT_EQ(tqSoloListCategoryOf(&row), c.want) << c.ovl << " " << int(c.category);
    }
}

TEST(BoardPauseSoloList, TheListsHoldEveryRowWithWhatWasPlayedAndCollected) {
    GWCOMMON saved = GwCommon;
    GwCommon.mgPlayed[0] = GwCommon.mgPlayed[1] = GwCommon.mgPlayed[2] = 0;
    // The first row of category 0 played; the first row of category 3 collected too.
    int32_t first0 = -1, first3 = -1, rows = 0;
    for (size_t k = 0; MgTableRowTbl[k].ovl != MGTABLE_END; k++) {
        int32_t c = tqSoloListCategoryOf(&MgTableRowTbl[k]);
        rows += c >= 0;
        if (c == 0 && first0 < 0)
            first0 = static_cast<int32_t>(k);
        if (c == 3 && first3 < 0)
            first3 = static_cast<int32_t>(k);
    }
    ASSERT_GE(first0, 0);
    ASSERT_GE(first3, 0);
    GwMgPlayedSet(first0 + 601);
    GwMgPlayedSet(first3 + 601);
    g_collected = first3 + 601;
    EXPECT_EQ(tqSoloListBuild(), 2);
    int32_t listed = 0;
    for (int c = 0; c < TQ_SOLO_CATEGORIES; c++) {
        EXPECT_EQ(tqSoloLists[c].category, c);
        listed += tqSoloLists[c].count;
    }
    EXPECT_EQ(listed, rows);
    EXPECT_EQ(tqSoloLists[0].entry[0].row, first0);
    EXPECT_EQ(tqSoloLists[0].entry[0].state, 1);
    EXPECT_EQ(tqSoloLists[0].known, 1);
    EXPECT_EQ(tqSoloLists[3].entry[0].row, first3);
    EXPECT_EQ(tqSoloLists[3].entry[0].state, 3);
    for (int i = 1; i < tqSoloLists[0].count; i++)
        EXPECT_EQ(tqSoloLists[0].entry[i].state, 0);
    g_collected = -1;
    GwCommon = saved;
}
} // namespace
