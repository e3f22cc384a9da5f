// The select menu's pages, one object function call a frame with the pad state set by
// the test: the players' first characters, the cursor over disabled rows and pages, the
// groups by minigame, the start of a row, the character select and the sound page.
#include "src/REL/selmenudll/selmenu.h"

#include "characters/minigame.h"
#include "src/board/board.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/print.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct OvlCall {
    int32_t overlay;
    int16_t unload;
};
std::vector<OvlCall> s_calls;
std::vector<int16_t> s_returns;
std::vector<int16_t> s_preloads;
int s_wipes;
} // namespace

extern "C" {
void __wrap_omOvlCallEx(int32_t overlay, int16_t unload, int32_t, uint32_t) {
    s_calls.push_back({overlay, unload});
}
void __wrap_omOvlReturnEx(int16_t levels, int16_t) {
    s_returns.push_back(levels);
}
void __wrap_KyWipeCreate(int16_t, int16_t, int16_t) {
    ++s_wipes;
}
void __wrap_CharDataRelease(int16_t) {}
uint32_t __wrap_CharARAMHandleGet(int16_t) {
    return 0;
}
void __wrap_CharARAMPreloadAsync(int16_t character) {
    s_preloads.push_back(character);
}
}

namespace {

class SelMenu : public testing::Test {
  protected:
    void SetUp() override {
        s_calls.clear();
        s_returns.clear();
        s_preloads.clear();
        s_wipes = 0;
        memset(&KyPadState, 0, sizeof KyPadState);
        memset(&object_, 0, sizeof object_);
        for (int16_t p = 0; p < 4; ++p)
            GwPlayerConf[p] = {p, p, 0, p, 0};
        for (int16_t& m : SMCharModel)
            m = -1;
        SMLastOvl = -1;
        SMSoundField = 0;
        for (float& v : KyAudListenerOfs)
            v = 0;
        KyPrintClear();
    }
    void init() {
        SMinit(&object_);
        ASSERT_EQ(object_.func, SMPageList);
        frame(0, 0); // settles the direction edges
    }
    // One frame of the menu with `dir` on the stick of every port (held D-pad bits) and
    // `btn` pressed on port `port`.
    void frame(uint8_t dir, uint16_t btn, int port = 0, uint16_t held0 = 0) {
        for (int p = 0; p < 4; ++p) {
            KyPadState.held[p] = 0;
            KyPadState.pressed[p] = 0;
            KyPadState.dirRepeat[p] = dir;
        }
        KyPadState.held[0] = held0;
        KyPadState.pressed[port] = btn;
        object_.func(&object_);
        // The next frame sees the direction released unless it is given again.
        for (int p = 0; p < 4; ++p)
            KyPadState.dirRepeat[p] = 0;
        if (object_.func == SMPageList || object_.func == SMCharSel ||
            object_.func == SMPlayerPage || object_.func == SMSoundPage)
            SMPadRead();
        KyPrintClear();
    }
    int16_t row() const { return static_cast<int16_t>(SMPage * SM_PAGE_ROWS + SMCursor); }
    OMOBJECT object_;
};

TEST_F(SelMenu, PlayersOnOneCharacterStepDownToFreeOnes) {
    for (GWPLAYERCONF& c : GwPlayerConf)
        c.character = 0;
    init();
    EXPECT_EQ(SMPlayer[0].character, 0);
    EXPECT_EQ(SMPlayer[1].character, 10);
    EXPECT_EQ(SMPlayer[2].character, 9);
    EXPECT_EQ(SMPlayer[3].character, 8);
    EXPECT_EQ(SMPage, 0);
    EXPECT_EQ(SMCursor, 0);
}

TEST_F(SelMenu, TheCursorSkipsDisabledRowsAndPagesWrap) {
    init();
    // Page 10: rows 100..103 enabled, 104..109 not.
    SMPageStep(-1);
    SMPageStep(-1);
    SMPageStep(-1);
    ASSERT_EQ(SMPage, 10);
    SMCursor = 3;
    frame(KYPAD_DIR_DOWN, 0);
    EXPECT_EQ(row(), 100);
    frame(KYPAD_DIR_UP, 0);
    EXPECT_EQ(row(), 103);
    // Page 8: only rows 80 and 81.
    frame(KYPAD_DIR_LEFT, 0);
    frame(KYPAD_DIR_LEFT, 0);
    ASSERT_EQ(SMPage, 8);
    std::vector<int16_t> seen;
    for (int i = 0; i < 4; ++i) {
        frame(KYPAD_DIR_DOWN, 0);
        seen.push_back(row());
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{81, 80, 81, 80}));
    // Right on the last page goes to the first; left on the first to the last.
    SMPage = 12;
    frame(KYPAD_DIR_RIGHT, 0);
    EXPECT_EQ(SMPage, 0);
    frame(KYPAD_DIR_LEFT, 0);
    EXPECT_EQ(SMPage, 12);
}

TEST_F(SelMenu, EachPageKeepsItsOwnCursor) {
    init();
    frame(KYPAD_DIR_DOWN, 0);
    frame(KYPAD_DIR_DOWN, 0);
    frame(KYPAD_DIR_RIGHT, 0);
    EXPECT_EQ(row(), 10);
    frame(KYPAD_DIR_LEFT, 0);
    EXPECT_EQ(row(), 2);
}

TEST_F(SelMenu, GroupsFollowTheMinigameOfTheCursorRow) {
    init();
    struct Case {
        int16_t row;
        std::vector<int16_t> groups;
    };
    std::vector<Case> cases;
    for (int16_t r = 0; r < 82; ++r) {
        const MgTableRow& mg = MgTableRowTbl[r];
        if (mg.category == 1)
            cases.push_back({r, {0, 1, 1, 1}});
        else if (mg.category == 2)
            cases.push_back({r, mg.flags & 0x20 ? std::vector<int16_t>{0, 1, 2, 3}
                                                : std::vector<int16_t>{0, 0, 1, 1}});
        else if (mg.category == 0 || (mg.category >= 3 && mg.category <= 6))
            cases.push_back({r, {0, 1, 2, 3}});
    }
    cases.push_back({110, {0, 1, 2, 3}}); // no minigame
    ASSERT_GT(cases.size(), 3u);
    for (const Case& c : cases) {
        for (SMPLAYER& p : SMPlayer)
            p.group = 3;
        SMPage = static_cast<int16_t>(c.row / SM_PAGE_ROWS);
        SMCursor = static_cast<int16_t>(c.row % SM_PAGE_ROWS);
        SMGroupSet();
        std::vector<int16_t> got;
        for (const SMPLAYER& p : SMPlayer)
            got.push_back(p.group);
        EXPECT_EQ(got, c.groups) << "row " << c.row;
    }
}

TEST_F(SelMenu, FourComputerPlayersStartAtOnceWithDistinctCharacters) {
    for (GWPLAYERCONF& c : GwPlayerConf)
        c.computer = 1;
    init();
    frame(0, SM_PAD_A);
    ASSERT_EQ(object_.func, SMCharLoad);
    SMCharSel(&object_);
    ASSERT_EQ(object_.func, SMStart);
    EXPECT_EQ(s_wipes, 1);
    bool seen[SM_CHARS] = {};
    for (const GWPLAYERCONF& c : GwPlayerConf) {
        ASSERT_GE(c.character, 0);
        ASSERT_LT(c.character, SM_CHARS);
        EXPECT_NE(c.character, 4);
        EXPECT_FALSE(seen[c.character]) << c.character;
        seen[c.character] = true;
    }
    EXPECT_EQ(s_preloads.size(), 4u);
}

TEST_F(SelMenu, AHumanChoosesAndStartEndsTheSelect) {
    GwPlayerConf[1].computer = GwPlayerConf[2].computer = GwPlayerConf[3].computer = 1;
    init();
    object_.func = SMCharSel;
    memset(SMDecided, 0, sizeof SMDecided);
    frame(KYPAD_DIR_RIGHT, 0);
    EXPECT_EQ(SMPlayer[0].character, 1);
    frame(KYPAD_DIR_LEFT, 0);
    frame(KYPAD_DIR_LEFT, 0);
    EXPECT_EQ(SMPlayer[0].character, 10) << "the choice wraps over the eleven";
    frame(0, SM_PAD_B);
    EXPECT_EQ(object_.func, SMPageList) << "B with nobody decided goes back";
    object_.func = SMCharSel;
    frame(0, SM_PAD_START);
    EXPECT_EQ(object_.func, SMCharSel);
    frame(0, 0);
    EXPECT_EQ(object_.func, SMStart);
    EXPECT_EQ(GwPlayerConf[0].character, 10);
}

TEST_F(SelMenu, StartingARowCallsItsOverlayAndIsRememberedForTheNextVisit) {
    init();
    // A minigame row starts the instruction screen with the minigame selected.
    SMStart(&object_);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].overlay, 4);
    EXPECT_EQ(GwSystem.mgNo, 0);
    EXPECT_EQ(SMLastOvl, 6);
    EXPECT_EQ(tqPhaseCopy, 0);
    // A board row calls its own overlay; A held on port 0 asks for night.
    SMPage = 9;
    SMCursor = 0;
    KyPadState.held[0] = SM_PAD_A;
    SMStart(&object_);
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[1].overlay, 123);
    EXPECT_EQ(GwSystem.mgNo, -1);
    EXPECT_EQ(tqPhaseCopy, 1);
    // The next visit opens on the started row.
    SMLastOvl = 90;
    init();
    EXPECT_EQ(row(), 114);
}

TEST_F(SelMenu, XRestartsTheMenu) {
    init();
    frame(0, SM_PAD_X);
    EXPECT_EQ(s_returns, (std::vector<int16_t>{0}));
}

TEST_F(SelMenu, TheSoundPageStepsTenOrAHundredWithZ) {
    init();
    frame(0, SM_PAD_Z);
    ASSERT_EQ(object_.func, SMSoundOpen);
    frame(0, 0);
    ASSERT_EQ(object_.func, SMSoundPage);
    frame(KYPAD_DIR_RIGHT, 0, 0, SM_PAD_Z);
    EXPECT_FLOAT_EQ(KyAudListenerOfs[0], 100);
    frame(KYPAD_DIR_LEFT, 0);
    EXPECT_FLOAT_EQ(KyAudListenerOfs[0], 90);
    frame(0, SM_PAD_START);
    EXPECT_FLOAT_EQ(KyAudListenerOfs[0], 0);
    // The music switch.
    const int32_t off = KyAudMusOff;
    for (int i = 0; i < 7; ++i)
        frame(KYPAD_DIR_DOWN, 0);
    ASSERT_EQ(SMSoundField, 7);
    frame(KYPAD_DIR_RIGHT, 0);
    EXPECT_NE(KyAudMusOff, off);
    KyAudMusOff = off;
    frame(0, SM_PAD_B);
    EXPECT_EQ(object_.func, SMPageList);
}

} // namespace
