// The board's language tables and the stick reading.
#include "src/board/lang.h"

#include "src/game/gamework.h"
#include "src/game/pad.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
class BoardLang : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = GwCommon.settings;
        memset(&KyPadState, 0, sizeof KyPadState);
    }
    void TearDown() override {
        GwCommon.settings = saved_;
        memset(&KyPadState, 0, sizeof KyPadState);
    }
    uint8_t saved_ = 0;
};

TEST_F(BoardLang, LanguageOneRedirectsDirectoriesFiveAndEight) {
    struct Case {
        uint8_t settings;
        uint32_t in, out;
    } cases[] = {
        {1, 0x50023, 0x60023}, {1, 0x80001, 0x90001}, {1, 0x40000, 0x40000},
        {1, 0x60023, 0x60023}, {1, 0x90001, 0x90001}, {0, 0x50012, 0x50012},
        {0, 0x80012, 0x80012}, {0xF9, 0x50012, 0x60012}, // other bits are not the language
        {6, 0x50012, 0x50012}, {7, 0x80012, 0x80012},    // 6 and 7 read as 5
    };
    for (const Case& c : cases) {
        GwCommon.settings = c.settings;
        EXPECT_EQ(tqDataNumMap(c.in), c.out) << std::hex << c.in << " " << int(c.settings);
    }
    GwCommon.settings = 1;
    EXPECT_EQ(tqDataNumMap8(0x50023), 0x50023u);
    EXPECT_EQ(tqDataNumMap8(0x80023), 0x90023u);
    EXPECT_EQ(tqMapDirGet(1), 0x90000u);
    EXPECT_EQ(tqMapDirGet(-3), 0x80000u);
    EXPECT_EQ(tqMapDirGet(9), 0x80000u);
}

TEST_F(BoardLang, TheLanguageIndexKeepsTheOtherSettingsBits) {
    GwCommon.settings = 0xF8 | 2;
    EXPECT_EQ(tqLangIndexGet(), 2);
    EXPECT_EQ(tqLangIndexSet(9), 5);
    EXPECT_EQ(GwCommon.settings, 0xF8 | 5);
    GwCommon.settings = 7;
    EXPECT_EQ(tqLangIndexGet(), 5);
}

TEST_F(BoardLang, TheLargerStickWinsAndSmallValuesReadAsZero) {
    struct Case {
        int8_t main, second, out;
    } cases[] = {{-60, 50, -60}, {-7, 0, 0}, {20, -20, -20}, {0, 7, 0}, {0, 8, 8},
                 {-128, 127, -128}};
    for (const Case& c : cases) {
        KyPadState.stickX[2] = c.main;
        KyPadState.substickX[2] = c.second;
        KyPadState.stickY[1] = c.main;
        KyPadState.substickY[1] = c.second;
        EXPECT_EQ(tqStickXGet(2), c.out) << int(c.main) << " " << int(c.second);
        EXPECT_EQ(tqStickYGet(1), c.out);
    }
    EXPECT_EQ(tqStickXGet(4), 0);
    EXPECT_EQ(tqStickYGet(-1), 0);
}
} // namespace
