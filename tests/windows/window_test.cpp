// Window records: creation, frames, faces, setters, part sprites, kills and the
// heaps they return to.
#include "runtime/memory/game_heaps.h"
#include "src/game/window_internal.h"
#include "tests/windows/window_fixture.h"

using namespace jbx::contentpack;

namespace {
class Window : public WinTest {};

KYSPRITE* member(int16_t w, int16_t m) {
    return KySprMemberGet(KyWinWork[w].grp, m);
}

TEST_F(Window, ACentredWindowIsRoundedUpToSixteens) {
    int16_t w = KyWinCreate(-10000, -10000, 200, 100, 0);
    ASSERT_EQ(w, 0);
    const KYWINDOW& r = KyWinWork[w];
    EXPECT_EQ(r.w, 208);
    EXPECT_EQ(r.h, 112);
    EXPECT_EQ(r.x, 184.0f);
    EXPECT_EQ(r.y, 184.0f);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 104);
    EXPECT_EQ(r.glyphMax, (208 / 8) * (112 / 24) * 5);
    EXPECT_EQ(r.keyPlayer, 0x0F);
    EXPECT_EQ(r.waitKey, 0x300);
    KYSPRGRP& g = KySprGrpWork[r.grp];
    EXPECT_EQ(g.centerX, 104.0f);
    EXPECT_EQ(g.x, 184.0f);
    ASSERT_NE(member(w, KYWIN_MEMBER_TEXT), nullptr);
    EXPECT_TRUE(member(w, KYWIN_MEMBER_TEXT)->attr & KYSPR_ATTR_FUNC);
    EXPECT_EQ(member(w, KYWIN_MEMBER_TEXT)->owner, w);
    // The background carries the frame type's colours times 0.8.
    KYSPRITE* bg = member(w, KYWIN_MEMBER_BG);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->vtxColor[0][0], 124); // 155 x 0.8
    EXPECT_EQ(bg->vtxColor[3][2], 108); // 135 x 0.8
    EXPECT_EQ(bg->bgAnim, member(w, KYWIN_MEMBER_EDGE)->bgAnim);
    EXPECT_EQ(bg->bgAnim->useNum, 2); // the two members share the map
}

TEST_F(Window, FrameTypesAboveFiveAndBelowZeroAreTypeZeroAndTypeOneKeepsItsColours) {
    struct Case {
        int16_t type, used;
        uint8_t top_r;
    } cases[] = {{6, 0, 124}, {-3, 0, 124}, {1, 1, 255}, {2, 2, 51}};
    for (const Case& c : cases) {
        int16_t w = KyWinCreate(0, 0, 64, 64, c.type);
        EXPECT_EQ(KyWinWork[w].frameType, c.used) << c.type;
        EXPECT_EQ(member(w, KYWIN_MEMBER_BG)->vtxColor[0][0], c.top_r) << c.type;
        EXPECT_EQ(KyWinWork[w].shadowColor, c.used == 1 ? 9 : 0);
        KyWinKill(w);
    }
}

TEST_F(Window, TheTileMapPicksTheNineTilesInTheTiledOrder) {
    int16_t w = KyWinCreate(0, 0, 160, 80, 0); // 10 x 5 tiles
    KYANM* map = member(w, KYWIN_MEMBER_BG)->bgAnim;
    auto* img = static_cast<uint8_t*>(map->bmp[0].data);
    auto at = [img](int x, int y) { return img[((y / 4) * 2 + x / 8) * 32 + (y % 4) * 8 + x % 8]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(5, 0), 112);
    EXPECT_EQ(at(9, 0), 16);
    EXPECT_EQ(at(0, 2), 64);
    EXPECT_EQ(at(4, 2), 128);
    EXPECT_EQ(at(9, 3), 80);
    EXPECT_EQ(at(0, 4), 32);
    EXPECT_EQ(at(8, 4), 96);
    EXPECT_EQ(at(9, 4), 48);
    EXPECT_EQ(jbx_heap_block_size(img) >= 16 * 8, true); // (10 -> 16) x (5 -> 8)
}

TEST_F(Window, TheExtendedWindowRaisesItsHeightForAFace) {
    int16_t w = KyWinCreateEx(-10000, -10000, 200, 60, 3, 0);
    EXPECT_EQ(KyWinWork[w].h, 96);
    ASSERT_NE(member(w, KYWIN_MEMBER_FACE), nullptr);
    EXPECT_TRUE(KyWinWork[w].attr & KYWIN_ATTR_DISPOFF);
    EXPECT_TRUE(member(w, KYWIN_MEMBER_BG)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_NE(member(w, KYWIN_MEMBER_BG)->layerFunc, nullptr); // the grid
    EXPECT_EQ(member(w, KYWIN_MEMBER_FACE)->x, 48.0f - 208 / 2);
    int16_t n = KyWinCreateEx(-10000, -10000, 200, 60, int16_t(0x8000 | 3), 0);
    EXPECT_EQ(KyWinWork[n].h, 64);
    EXPECT_EQ(member(n, KYWIN_MEMBER_FACE), nullptr);
    int16_t big = KyWinCreateEx(0, 0, 100, 100, 24, 0); // no face 24
    EXPECT_EQ(member(big, KYWIN_MEMBER_FACE), nullptr);
    EXPECT_EQ(KyWinCreateType(0, 0, 64, 64, 6), 3);
    EXPECT_EQ(KyWinWork[3].frameType, 4);
}

TEST_F(Window, TheBackgroundLevelHidesTheFrameAndShowsItUnlessTheWindowIsHidden) {
    int16_t w = KyWinCreate(0, 0, 64, 64, 0);
    KyWinBGTPLvlSet(w, 0.0f);
    EXPECT_TRUE(member(w, KYWIN_MEMBER_BG)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_TRUE(member(w, KYWIN_MEMBER_EDGE)->attr & KYSPR_ATTR_DISPOFF);
    KyWinBGTPLvlSet(w, 0.5f);
    EXPECT_FALSE(member(w, KYWIN_MEMBER_BG)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_FLOAT_EQ(member(w, KYWIN_MEMBER_BG)->tpLvl, 127.5f);
    KyWinDispOff(w);
    KyWinBGTPLvlSet(w, 0.0f);
    KyWinBGTPLvlSet(w, 0.5f);
    EXPECT_TRUE(member(w, KYWIN_MEMBER_BG)->attr & KYSPR_ATTR_DISPOFF);
}

TEST_F(Window, KillingAWindowReleasesItsMapOnceAndReturnsTheHeaps) {
    int16_t w = KyWinCreateEx(-10000, -10000, 300, 120, 2, 1);
    KyWinPartSprCreate(w, 5, 10, 10);
    KyWinInsertMesSet(w, text("3"), 0);
    KyWinMesSet(w, test_mes(MES_TEST_PLURAL)); // makes a plural copy
    KYANM* map = member(w, KYWIN_MEMBER_BG)->bgAnim;
    int32_t live = anm_cache_live_count();
    KyWinKill(w);
    EXPECT_EQ(anm_cache_live_count(), live - 4); // background, edge, face, map
    (void)map;
    EXPECT_EQ(heaps(), base_);
    KyWinKill(w); // a free record: nothing
    KyWinKill(-1);
    KyWinKill(32);
}

TEST_F(Window, ThePriorityCounterFallsByThreeToFiveHundred) {
    EXPECT_EQ(KyWinPriCnt, 1000);
    for (int i = 0; i < 200; ++i) {
        int16_t w = KyWinCreate(0, 0, 32, 32, 0);
        ASSERT_GE(w, 0);
        EXPECT_EQ(KyWinWork[w].pri, std::max(1000 - 3 * i, 500));
        KyWinKill(w);
    }
    EXPECT_EQ(KyWinPriCnt, 500);
}

TEST_F(Window, ThirtyTwoWindowsAreTheMostAndLowWindowsHoldOneGlyph) {
    for (int i = 0; i < KYWIN_MAX; ++i)
        ASSERT_EQ(KyWinCreate(0, 0, 16, 16, 0), i);
    EXPECT_EQ(KyWinCreate(0, 0, 16, 16, 0), -1);
    EXPECT_EQ(KyWinWork[0].glyphMax, 1); // the formula gives 0 below 24 pixels
}

TEST_F(Window, PartSpritesTakeTheFreeMembersAndReportWhenNoneIsLeft) {
    int16_t w = KyWinCreate(0, 0, 64, 64, 0);
    for (int16_t m = KYWIN_MEMBER_PART; m < KYWIN_MEMBERS; ++m)
        ASSERT_EQ(KyWinPartSprCreate(w, 0, 0, 0), m);
    EXPECT_EQ(KyWinPartSprCreate(w, 0, 0, 0), KYWIN_MEMBERS);
    KYSPRITE* icon = member(w, KYWIN_MEMBER_PART);
    EXPECT_EQ(icon->x, 0 + 10 - 32);
    EXPECT_EQ(icon->y, 0 + 12 - 32);
    EXPECT_EQ(icon->pri, KyWinWork[w].pri - 1);
    KYANM* face = KySprAnimMake(8, 8, 0);
    for (int16_t m = KYWIN_MEMBER_FACE; m < KYWIN_MEMBER_EXTRA_END; ++m)
        ASSERT_EQ(KyWinSprSet(w, face, 0, 20, 30), m);
    EXPECT_EQ(KyWinSprSet(w, face, 0, 20, 30), KYWIN_MEMBER_EXTRA_END);
    EXPECT_EQ(member(w, KYWIN_MEMBER_FACE)->x, 20.0f - 32);
}

TEST_F(Window, SettersIgnoreFreeRecordsAndBadNumbers) {
    for (int16_t w : {int16_t(-1), int16_t(5), int16_t(32)}) {
        KyWinDispOff(w);
        KyWinPosSet(w, 1, 1);
        KyWinColorSet(w, 3);
        KyWinMesSet(w, text("x"));
        KyWinChoiceDisable(w, 1);
        EXPECT_EQ(KyWinChoiceNowGet(w), -1);
    }
    int16_t w = KyWinCreate(0, 0, 64, 64, 0);
    KyWinColorSet(w, 10); // outside the palette
    EXPECT_EQ(KyWinWork[w].color, 7);
    KyWinColorSet(w, 2);
    EXPECT_EQ(KyWinWork[w].color, 2);
    EXPECT_TRUE(KyWinWork[w].attr & KYWIN_ATTR_KEEPCOLOR);
    KyWinPosSet(w, -10000, 10);
    EXPECT_EQ(KyWinWork[w].x, 256.0f);
    KyWinPriSet(w, 700);
    EXPECT_EQ(member(w, KYWIN_MEMBER_BG)->pri, 700);
}

TEST_F(Window, OpenAndCloseTakeTheirFramesAndShowAndHideTheParts) {
    int16_t w = KyWinCreateEx(-10000, -10000, 200, 60, 1, 0);
    int frames_taken = 0;
    ASSERT_TRUE(in_process([&] {
        KyWinOpen(w);
        frames_taken = 1;
    }));
    EXPECT_FALSE(KyWinWork[w].attr & KYWIN_ATTR_DISPOFF);
    EXPECT_FALSE(member(w, KYWIN_MEMBER_FACE)->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_FLOAT_EQ(member(w, KYWIN_MEMBER_FACE)->scaleX, 1.0f);
    ASSERT_TRUE(in_process([&] { KyWinClose(w); }));
    EXPECT_TRUE(KyWinWork[w].attr & KYWIN_ATTR_DISPOFF);
    EXPECT_EQ(member(w, KYWIN_MEMBER_FACE)->scaleX, 0.0f);
    EXPECT_EQ(frames_taken, 1);
}

TEST_F(Window, BlinkWindowsPulseAndReturnTheHeaps) {
    int16_t w = KyWinBlinkCreate(-10000, 294, 478, 94);
    ASSERT_GE(w, 0);
    EXPECT_EQ(KyWinWork[w].h, 144); // 94 + 44 -> 144
    EXPECT_EQ(KyWinWork[w].top, 52);
    EXPECT_EQ(KyWinWork[w].keyPlayer, 1);
    EXPECT_EQ(member(w, KYWIN_MEMBER_FACE)->y, 28.0f - 72);
    EXPECT_EQ(KySprGrpWork[KyWinWork[w].grp].x, KyWinWork[w].x + 240);
    ASSERT_TRUE(in_process([&] { KyWinBlinkOpen(w); }));
    EXPECT_FALSE(KyWinWork[w].attr & KYWIN_ATTR_DISPOFF);
    EXPECT_NEAR(KySprGrpWork[KyWinWork[w].grp].scaleX, 1.0f, 1e-6);
    frames(10);
    EXPECT_LT(member(w, 4)->tpLvl, 0.7f * 255.0f);
    EXPECT_GT(member(w, 4)->scaleX, 1.0f);
    ASSERT_TRUE(in_process([&] { KyWinBlinkClose(w); }));
    EXPECT_TRUE(KyWinWork[w].attr & KYWIN_ATTR_DISPOFF);
    KyWinBlinkKill(w);
    frames();
    EXPECT_EQ(heaps(), base_);
}

TEST_F(Window, TheSystemEndReleasesEverythingItLoaded) {
    KyWinCreate(0, 0, 64, 64, 0);
    KyWinBlinkCreate(0, 0, 64, 64);
    KyWinAllKill();
    frames();
    EXPECT_EQ(KyWinProc, nullptr);
    EXPECT_EQ(KyWinMesData, nullptr);
    EXPECT_EQ(KyWinFontAnim, nullptr);
    EXPECT_EQ(heaps(), before_);
    KySprClose();
    KySprInit();
    KyWinSysInit(0); // and starts again
    EXPECT_NE(KyWinFontAnim, nullptr);
    EXPECT_EQ(KyWinPart[KYWIN_PART_CURSOR].anim->useNum, 1);
}

} // namespace
