// The window process: print speeds, page ends and full pages, choices, cancels,
// computer keys and nested inserts.
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "tests/windows/window_fixture.h"

#include <cstring>

using namespace jbx::contentpack;

namespace {
class WinProc : public WinTest {
  protected:
    int16_t open(int16_t w = 320, int16_t h = 100) {
        int16_t win = KyWinCreate(-10000, -10000, w, h, 0);
        return win;
    }
    // Presses the keys on port 0 for one frame.
    static void press(uint16_t keys) {
        KyPadState.pressed[0] = keys;
        frames();
        KyPadState.pressed[0] = 0;
    }
    static const KYWINDOW& rec(int16_t w) { return KyWinWork[w]; }
    // The glyph numbers of the text glyphs laid out (every second entry after shadows).
    static std::string glyphs(int16_t w) {
        std::string s;
        for (int i = 1; i < rec(w).glyphNum; i += 2)
            s += char(rec(w).glyph[i].glyph + 48);
        return s;
    }
};

TEST_F(WinProc, SpeedsSetHowOftenAGlyphPrints) {
    struct Case {
        int16_t speed;
        int frames;
        int16_t glyphs; // with their shadows
    } cases[] = {{6, 1, 0}, {6, 2, 2}, {6, 4, 4}, {1, 3, 6}, {3, 3, 6}, {0, 1, 10}};
    for (const Case& c : cases) {
        int16_t w = open();
        KyWinSpeedSet(w, c.speed);
        KyWinMesSet(w, text("a b c d e"));
        frames(c.frames);
        EXPECT_EQ(rec(w).glyphNum, c.glyphs) << c.speed << " " << c.frames;
        KyWinKill(w);
    }
}

TEST_F(WinProc, AGlyphLaysAShadowThenItselfAtTheWindowCentre) {
    int16_t w = open(208, 112);
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, text("A"));
    frames();
    ASSERT_EQ(rec(w).glyphNum, 2);
    const KYWINGLYPH& shadow = rec(w).glyph[0];
    const KYWINGLYPH& g = rec(w).glyph[1];
    EXPECT_EQ(g.x, 0 + 8 - 104);
    EXPECT_EQ(g.y, 0 + 8 - 56);
    EXPECT_EQ(g.glyph, 'A' - 48);
    EXPECT_EQ(g.color, 7);
    EXPECT_EQ(shadow.x, g.x + 2);
    EXPECT_EQ(shadow.y, g.y + 2);
    EXPECT_EQ(shadow.color, 0);
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
    EXPECT_EQ(rec(w).cursorX, 14); // 13 + spacing 1
}

TEST_F(WinProc, APageEndWaitsWithItsCursorAndATakesItOnWithSound24) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, test_mes(MES_TEST_TWO_PAGES));
    frames();
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_WAIT);
    ASSERT_GE(rec(w).pageEndMember, KYWIN_MEMBER_PART);
    KYSPRITE* cursor = KySprMemberGet(rec(w).grp, rec(w).pageEndMember);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->attr & KYSPR_ATTR_NOPAUSE);
    EXPECT_EQ(glyphs(w), "One");
    frames(3);
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_WAIT);
    press(KYWIN_KEY_A);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{24});
    EXPECT_EQ(rec(w).pageEndMember, -1);
    frames();
    EXPECT_EQ(glyphs(w), "Two"); // the page was cleared
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
}

TEST_F(WinProc, WithNoWaitAPageCodeEndsPrinting) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinAttrSet(w, KYWIN_ATTR_NOWAIT);
    KyWinMesSet(w, test_mes(MES_TEST_TWO_PAGES));
    frames();
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
    EXPECT_EQ(rec(w).pageEndMember, -1);
}

TEST_F(WinProc, AFullPageWaitsAndContinuesOnAClearedPage) {
    int16_t w = open(208, 64); // bottom limit 56: one line fits below line 0
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, text("aa\nbb\ncc"));
    frames();
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_WAIT);
    EXPECT_TRUE(rec(w).attr & KYWIN_ATTR_FULLWAIT);
    EXPECT_EQ(glyphs(w), "aabb");
    press(KYWIN_KEY_B);
    EXPECT_EQ(rec(w).glyphNum, 0);
    frames();
    EXPECT_EQ(glyphs(w), "cc");
    EXPECT_EQ(rec(w).lineY, 0);
}

TEST_F(WinProc, ANewlineAfterAPageCodeOrFirstInAFreshWindowIsIgnored) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, text("\nab\xFF\ncd"));
    frames();
    EXPECT_EQ(rec(w).lineY, 0);
    press(KYWIN_KEY_A);
    frames();
    EXPECT_EQ(glyphs(w), "cd");
    EXPECT_EQ(rec(w).lineY, 0);
}

TEST_F(WinProc, DownFromEitherEntryOfARowReachesTheOneBelowAndWrapsBack) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, test_mes(MES_TEST_CHOICES));
    int16_t picked = -2;
    std::vector<int16_t> seen;
    ASSERT_TRUE(in_process([&] {
        ASSERT_EQ(KyWinChoiceStart(w, 0), 0);
        seen.push_back(KyWinChoiceNowGet(w));
        // Left, down, up (wrap to the top row, nearest), right, down, then A.
        for (uint16_t k : {uint16_t(KYWIN_KEY_DOWN), uint16_t(KYWIN_KEY_DOWN),
                           uint16_t(KYWIN_KEY_RIGHT), uint16_t(KYWIN_KEY_DOWN),
                           uint16_t(KYWIN_KEY_A)}) {
            KyPadState.pressed[0] = k;
            KyPrcYield();
            KyPadState.pressed[0] = 0;
            seen.push_back(KyWinChoiceNowGet(w));
        }
        KyWinWait(w);
        picked = rec(w).choiceNow;
    }));
    // Entries: 0 "Left" and 1 "Right" on the first row, 2 "Below" under them.
    EXPECT_EQ(seen, (std::vector<int16_t>{0, 2, 0, 1, 2, -1}));
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{0, 0, 0, 0, 2}));
}

TEST_F(WinProc, BCancelsToMinusOneUnlessTheWindowForbidsIt) {
    for (bool forbid : {false, true}) {
        int16_t w = open();
        KyWinSpeedSet(w, 0);
        if (forbid)
            KyWinAttrSet(w, KYWIN_ATTR_NOCANCEL);
        KyWinMesSet(w, test_mes(MES_TEST_CHOICES));
        int16_t result = -2;
        in_process(
            [&] {
                KyWinComKeySet(KYWIN_KEY_B, 0, 0, 0, 0);
                if (forbid)
                    KyWinComKeySet(KYWIN_KEY_A, 0, 0, 0, 0);
                result = KyWinChoiceWait(w, -1);
            },
            60);
        EXPECT_EQ(result, forbid ? 0 : -1) << forbid;
        KyWinKill(w);
    }
}

TEST_F(WinProc, ComputerKeysBlockThePortsForTheirWaitThenPressOnce) {
    int16_t w = open();
    KyPadState.pressed[1] = KYWIN_KEY_B;
    KyPadState.pressed[2] = KYWIN_KEY_UP;
    KyWinComKeySet(KYWIN_KEY_A, 0, -1, 0, 30);
    int32_t k[4];
    for (int i = 0; i < 30; ++i) {
        KyWinKeyRead(w, k);
        ASSERT_EQ(k[0] | k[1] | k[3], 0) << i;
        ASSERT_EQ(k[2], KYWIN_KEY_UP) << i; // -1 keeps the real pad
    }
    KyWinKeyRead(w, k);
    EXPECT_EQ(k[0], KYWIN_KEY_A);
    EXPECT_EQ(k[1], 0);
    KyWinKeyRead(w, k); // the queue is empty: real pads
    EXPECT_EQ(k[1], KYWIN_KEY_B);
    Ky3DPauseSet(1);
    KyWinComKeySet(KYWIN_KEY_A, 0, 0, 0, 0);
    KyWinKeyRead(w, k);
    EXPECT_EQ(k[0], 0); // not read while the 3D pause is on
    Ky3DPauseSet(0);
    KyWinKeyRead(w, k);
    KyWinKeyRead(w, k);
    EXPECT_EQ(k[0], KYWIN_KEY_A);
}

TEST_F(WinProc, AFullQueueRefusesRatherThanOverwrite) {
    for (int i = 0; i < 127; ++i)
        KyWinComKeySet(KYWIN_KEY_A, 0, 0, 0, 1);
    EXPECT_EQ(KyWinComKeyTail, 254);
    testing::internal::CaptureStdout();
    KyWinComKeySet(KYWIN_KEY_B, 0, 0, 0, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("queue full"), std::string::npos);
    EXPECT_EQ(KyWinComKeyTail, 254);
    EXPECT_EQ(KyWinComKey[0].frames, 1);
}

TEST_F(WinProc, ANestedInsertReturnsToTheInnerThenTheOuterText) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinInsertMesSet(w, text("i\x1F\x02j"), 0);
    KyWinInsertMesSet(w, text("n"), 1);
    KyWinMesSet(w, text("a\x1F\x01z"));
    frames();
    EXPECT_EQ(glyphs(w), "ainjz");
    EXPECT_EQ(rec(w).stackDepth, 0);
    // An insert of itself nests 15 deep and then is skipped.
    KyWinInsertMesSet(w, text("x\x1F\x01"), 0);
    KyWinMesSet(w, text("\x1F\x01z"));
    frames();
    EXPECT_EQ(glyphs(w), std::string(15, 'x') + "z");
}

TEST_F(WinProc, CodesAndArgumentsOutsideTheirTablesAreSkipped) {
    int16_t w = open();
    KyWinSpeedSet(w, 0);
    KyWinMesSet(w, text("\x1E\x0B" "a\x1E\x03" "b\x0E\x18" "c\x0E\x01\x1F\x11" "d\x09"));
    frames();
    EXPECT_EQ(glyphs(w), "abcd");
    EXPECT_EQ(rec(w).glyph[1].color, 7); // colour byte 11 skipped
    EXPECT_EQ(rec(w).glyph[3].color, 2); // colour byte 3: index 2
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
    EXPECT_NE(rec(w).spr[KYWIN_MEMBER_PART], -1); // icon 1 only
    EXPECT_EQ(rec(w).spr[KYWIN_MEMBER_PART + 1], -1);
}

TEST_F(WinProc, ChoiceEntriesBeyondSixteenAreSkipped) {
    int16_t w = open(576, 200);
    KyWinSpeedSet(w, 0);
    static char t[64]; // in the image, below 4 GB
    for (int i = 0; i < 17; ++i)
        memcpy(t + 2 * i, "\x0F" "a", 2);
    KyWinMesSet(w, text(t));
    frames();
    EXPECT_EQ(rec(w).choiceNum, 16);
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
}

TEST_F(WinProc, EveryCodeOfThePackPrintsToItsEnd) {
    int16_t w = open(576, 480);
    KyWinSpeedSet(w, 0);
    KyWinInsertMesSet(w, text("12"), 0);
    KyWinInsertMesSet(w, text("ins"), 1);
    int calls = 0;
    static int* s_calls;
    s_calls = &calls;
    KyWinChoiceFuncSet(w, [](int16_t, uint32_t mes, uint8_t arg) {
        EXPECT_EQ(mes, test_mes(MES_TEST_EVERY_CODE));
        EXPECT_EQ(arg, 7);
        ++*s_calls;
    });
    KyWinMesSet(w, test_mes(MES_TEST_EVERY_CODE));
    for (int i = 0; i < 20 && rec(w).stat != KYWIN_STAT_IDLE; ++i)
        press(KYWIN_KEY_A);
    EXPECT_EQ(rec(w).stat, KYWIN_STAT_IDLE);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(rec(w).choiceNum, 0);
}

TEST_F(WinProc, AFullGlyphArrayKeepsOverwritingItsLastElement) {
    int16_t w = KyWinCreate(0, 0, 64, 16, 0); // capacity 1
    KyWinSpeedSet(w, 0);
    KyWinAttrSet(w, KYWIN_ATTR_NOWAIT);
    KyWinMesSet(w, text("abc"));
    frames();
    EXPECT_EQ(rec(w).glyphNum, 0);
    EXPECT_EQ(rec(w).glyph[0].glyph, 'c' - 48);
}

TEST_F(WinProc, HiddenAndPausedWindowsStandStill) {
    int16_t w = open();
    KyWinMesSet(w, text("abc"));
    KyWinDispOff(w);
    frames(3);
    EXPECT_EQ(rec(w).glyphNum, 0);
    KyWinDispOn(w);
    KyWinAttrSet(w, KYWIN_ATTR_PAUSESTOP);
    KyWinPauseFlag = 1;
    frames(3);
    EXPECT_EQ(rec(w).glyphNum, 0);
    KyWinPauseFlag = 0;
    frames();
    EXPECT_EQ(rec(w).glyphNum, 2);
}

TEST_F(WinProc, CentredLinesStartHalfTheFreeWidthIn) {
    int16_t w = open(208, 112); // right limit 200
    KyWinAttrSet(w, KYWIN_ATTR_CENTER);
    KyWinMesSet(w, text("ab\ncd"));
    EXPECT_EQ(rec(w).cursorX, (200 - 25) / 2);
    KyWinAttrReset(w, KYWIN_ATTR_CENTER);
    KyWinAttrSet(w, KYWIN_ATTR_RIGHT);
    KyWinMesSet(w, text("ab"));
    EXPECT_EQ(rec(w).cursorX, 200 - 25);
}

} // namespace
