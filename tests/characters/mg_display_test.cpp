// The number and timer displays and the framed panel over the pack's minigame icons,
// tiles and timer digits (directory 0x9B).
#include "tests/characters/mg_fixture.h"

#include "characters/mg_display.h"
#include "runtime/memory/process.h"
#include "src/game/sprite.h"

#include <vector>

namespace {
constexpr uint32_t kDigits = 0x9B0030; // 16 wide, banks 0-11

// n rounds of the process scheduler.
void run(int n) {
    for (int i = 0; i < n; ++i)
        KyPrcRunAll(1);
}

class MgDisplay : public MgTest {
  protected:
    void TearDown() override {
        for (MgNumberWork* n : numbers_)
            MgNumberKill(n);
        for (MgTimerWork* t : timers_)
            MgTimerKill(t);
        KyPrcRunAll(1);
        MgTest::TearDown();
    }
    MgNumberWork* number(int32_t unit = -1, int32_t zeroFill = 0) {
        MgNumberWork* n = MgNumberCreateEx(kDigits, unit, zeroFill);
        EXPECT_NE(n, nullptr);
        numbers_.push_back(n);
        return n;
    }
    MgTimerWork* timer(int32_t kind) {
        MgTimerWork* t = MgTimerCreate(kind);
        EXPECT_NE(t, nullptr);
        timers_.push_back(t);
        return t;
    }
    static bool hidden(int16_t grp, int16_t m) {
        return KySprMemberGet(grp, m)->attr & KYSPR_ATTR_DISPOFF;
    }
    // The shown digits as {bank, x}, in member order.
    static std::vector<std::pair<int, float>> shown(const MgNumberWork* n) {
        std::vector<std::pair<int, float>> out;
        for (int16_t m = 0; m < MGNUMBER_DIGITS; ++m)
            if (!hidden(n->grp, m))
                out.push_back({KySprMemberGet(n->grp, m)->bank, KySprMemberGet(n->grp, m)->x});
        return out;
    }
    std::vector<MgNumberWork*> numbers_;
    std::vector<MgTimerWork*> timers_;
};

using Digits = std::vector<std::pair<int, float>>;

TEST_F(MgDisplay, NumberDefaults) {
    MgNumberWork* n = number();
    EXPECT_FLOAT_EQ(n->spacing, 16.0f) << "the digit animation's frame width";
    EXPECT_EQ(n->digitNum, 5);
    EXPECT_EQ(n->pri, 90);
    EXPECT_EQ(KySprGrpWork[n->grp].num, 8);
}

TEST_F(MgDisplay, NumberDigitsSitRightAlignedInTheirField) {
    struct Case {
        int32_t value, count, zeroFill;
        Digits want;
    } const cases[] = {
        {56, 3, 0, {{5, 20}, {6, 40}}},
        {1234, 5, 0, {{1, 20}, {2, 40}, {3, 60}, {4, 80}}},
        {0, 5, 0, {{0, 80}}},
        {0, 5, 1, {{0, 0}, {0, 20}, {0, 40}, {0, 60}, {0, 80}}},
        {42, 4, 1, {{0, 0}, {0, 20}, {4, 40}, {2, 60}}},
        {-7, 3, 0, {{0, 40}}}, // clamped to 0
        {1234567, 7, 0, {{1, 0}, {2, 20}, {3, 40}, {4, 60}, {5, 80}, {6, 100}, {7, 120}}},
        {123456789, 7, 0, {{9, 0}, {9, 20}, {9, 40}, {9, 60}, {9, 80}, {9, 100}, {9, 120}}},
    };
    for (const Case& c : cases) {
        MgNumberWork* n = number(-1, c.zeroFill);
        MgNumberSpacingSet(n, 20.0f);
        MgNumberDigitNumSet(n, c.count);
        MgNumberValueSet(n, c.value);
        MgNumberUpdate(n);
        EXPECT_EQ(shown(n), c.want) << c.value << " zero-fill " << c.zeroFill;
    }
}

TEST_F(MgDisplay, NumberRedrawsOnlyWhenMarkedAndHides) {
    MgNumberWork* n = number();
    MgNumberValueSet(n, 7);
    KyPrcRunAll(1); // the redraw process
    EXPECT_EQ(shown(n), (Digits{{7, 64}}));
    EXPECT_EQ(KySprMemberGet(n->grp, 0)->r, 255);
    EXPECT_EQ(KySprMemberGet(n->grp, 0)->g, 216);
    n->value = 8; // not marked
    run(1);
    EXPECT_EQ(shown(n), (Digits{{7, 64}}));
    MgNumberHide(n);
    run(1);
    EXPECT_TRUE(shown(n).empty());
    MgNumberPosSet(n, 100, 50);
    MgNumberShow(n);
    run(1);
    EXPECT_FLOAT_EQ(KySprGrpWork[n->grp].x, 100.0f);
    EXPECT_EQ(shown(n), (Digits{{8, 64}}));
}

TEST_F(MgDisplay, UnitIconsTakeTheirOffsetAndWidth) {
    MgNumberWork* n = number(0x9B0037);
    MgNumberValueSet(n, 3);
    MgNumberUpdate(n);
    KYSPRITE* unit = KySprMemberGet(n->grp, 7);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->bank, 1);
    EXPECT_FLOAT_EQ(unit->x, 5 * 16 + 34 - 10);
    MgNumberWork* other = number(0x9B0001);
    MgNumberUpdate(other);
    EXPECT_EQ(KySprMemberGet(other->grp, 7)->bank, 0);
    EXPECT_FLOAT_EQ(KySprMemberGet(other->grp, 7)->x, 5 * 16 - 8.0f) << "its own width";
}

TEST_F(MgDisplay, TimerClockDigits) {
    struct Case {
        int32_t frames;
        int banks[5];
    } const cases[] = {
        {3725, {1, 0, 2, 0, 8}},
        {36000, {9, 5, 9, 9, 9}},
        {59, {0, 0, 0, 9, 8}},
    };
    MgTimerWork* t = timer(3);
    for (const Case& c : cases) {
        MgTimerSet(t, c.frames, 0, 0);
        const int16_t members[5] = {0, 2, 3, 5, 6};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(KySprMemberGet(t->grp, members[i])->bank, c.banks[i]) << c.frames << " " << i;
    }
    EXPECT_EQ(KySprMemberGet(t->grp, 1)->bank, 10);
    EXPECT_EQ(KySprMemberGet(t->grp, 4)->bank, 11);
    EXPECT_FLOAT_EQ(KySprMemberGet(t->grp, 0)->x, 292.0f - 55.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(t->grp, 0)->y, 64.0f - 8.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(t->grp, 7)->x, -900.0f + 292.0f);
    EXPECT_TRUE(hidden(t->grp, 0)) << "made hidden";
}

TEST_F(MgDisplay, TimerKindOneHasTwoRowsAndAGreenSecondRow) {
    MgTimerWork* t = timer(1);
    MgTimerSet(t, 60, 0, 125);
    EXPECT_FLOAT_EQ(KySprMemberGet(t->grp, 7)->y, 70.0f - 16.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(t->grp, 14)->x, 292.0f - 64.0f);
    EXPECT_EQ(KySprMemberGet(t->grp, 7)->g, 255);
    EXPECT_EQ(KySprMemberGet(t->grp, 7)->r, 66);
    EXPECT_EQ(KySprMemberGet(t->grp, 10)->bank, 2); // 125 frames: 2 seconds
    int16_t cols, rows;
    MgBoxCellsGet(t->box, &cols, &rows);
    EXPECT_EQ(cols, 19);
    EXPECT_EQ(rows, 8);
}

TEST_F(MgDisplay, TimerCountsToItsEndThenFlashes) {
    MgTimerWork* t = timer(3);
    MgTimerSet(t, 0, 5, 0);
    MgTimerStart(t, 2);
    run(1);
    EXPECT_FALSE(hidden(t->grp, 0)) << "counting shows it";
    run(4);
    EXPECT_EQ(MgTimerValueGet(t), 5);
    EXPECT_FALSE(MgTimerDoneCheck(t) && t->finished);
    run(1);
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(t->flags & MGTIMER_FLASH);
    EXPECT_EQ(t->mode, 0);
}

TEST_F(MgDisplay, TimerFadeHidesAfterSixtyFrames) {
    MgTimerWork* t = timer(2);
    MgTimerSet(t, 3, 0, 0);
    MgTimerStart(t, 1);
    run(5);
    EXPECT_TRUE(t->flags & MGTIMER_FADE);
    run(62);
    EXPECT_FALSE(t->flags & MGTIMER_FADE);
    EXPECT_EQ(t->shown, 0u);
    EXPECT_TRUE(hidden(t->grp, 2));
}

TEST_F(MgDisplay, BestValueKeepsTheLowerWhileCountingUp) {
    MgTimerWork* t = timer(1);
    MgTimerSet(t, 100, 500, 300);
    MgTimerBestSet(t, -1);
    EXPECT_EQ(t->second, 100);
    EXPECT_TRUE(t->flags & MGTIMER_PULSE);
    MgTimerSet(t, 400, 500, 300);
    t->flags = 0;
    MgTimerBestSet(t, -1);
    EXPECT_EQ(t->second, 300);
    EXPECT_FALSE(t->flags & MGTIMER_PULSE);
}

TEST_F(MgDisplay, PanelMapHasItsFrameCodes) {
    const int16_t g = MgBoxCreate(100, 60);
    ASSERT_GE(g, 0);
    int16_t cols, rows;
    MgBoxCellsGet(g, &cols, &rows);
    ASSERT_EQ(cols, 13);
    ASSERT_EQ(rows, 8);
    auto row = [&](int16_t r) {
        std::vector<int> v;
        for (int16_t c = 0; c < cols; ++c)
            v.push_back(MgBoxTileGet(g, c, r));
        return v;
    };
    EXPECT_EQ(row(0), (std::vector<int>{0xA0, 0xB0, 0xC0, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60,
                                        0x60, 0x70, 0x80, 0x90}));
    EXPECT_EQ(row(2)[0], 0xA2);
    for (int16_t r : {3, 4})
        EXPECT_EQ(row(r), (std::vector<int>{0xD0, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2,
                                            0xD2, 0xD2, 0xD2, 0xF1}));
    EXPECT_EQ(row(5), (std::vector<int>{0xA3, 0xB3, 0xC3, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
                                        0x63, 0x73, 0x83, 0x93}));
    EXPECT_EQ(row(7)[12], 0x95);
    KYSPRITE* frame = KySprMemberGet(g, 0);
    EXPECT_TRUE(frame->attr & KYSPR_ATTR_FUNC);
    EXPECT_EQ(frame->r, 64);
    EXPECT_EQ(frame->pri, 100);
    ASSERT_NE(MgSeqBoxAnim[0], nullptr) << "the frame tiles are read once";
    KYANM* held = MgSeqBoxAnim[0];
    MgBoxKill(g);
    const int16_t small = MgBoxCreate(20, 20);
    MgBoxCellsGet(small, &cols, &rows);
    EXPECT_EQ(cols, 6) << "48 wide";
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(MgSeqBoxAnim[0], held);
    MgBoxKill(small);
}

TEST_F(MgDisplay, PanelIconsThatDoNotFitAreLeftOut) {
    const int16_t icons[3] = {0x10, 0x11, 0x12};
    const int16_t g = MgBoxCreateEx(88, 48, 3, icons); // 11 cells: icons 0 and 1 fit
    ASSERT_GE(g, 0);
    EXPECT_EQ(MgBoxTileGet(g, 0, 0), 0x00);
    EXPECT_EQ(MgBoxTileGet(g, 5, 5), 0x50) << "icon 1's block overwrites the shared column";
    EXPECT_EQ(MgBoxTileGet(g, 10, 5), 0x55);
    EXPECT_NE(KySprMemberGet(g, 1), nullptr);
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 1)->x, -44.0f + 24.0f);
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 2)->x, 40.0f - 44.0f + 24.0f);
    EXPECT_EQ(file_of(KySprMemberGet(g, 2)), 0x11);
    EXPECT_EQ(KySprMemberGet(g, 3), nullptr);
    MgBoxKill(g);
}
} // namespace
