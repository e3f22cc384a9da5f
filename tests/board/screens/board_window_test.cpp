// Board message windows over the real engine windows, message files and scheduler. The
// engine window creations and computer key presses are recorded on their way through
// (linker --wrap).
#include "src/board/screens/windows.h"

#include "src/board/board.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/window.h"
#include "tests/windows/window_fixture.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Created {
    float x, y;
    int16_t w, h, face, frame;
};
std::vector<Created> g_created;
std::vector<std::array<int32_t, 5>> g_keys;
} // namespace

extern "C" {
int16_t __real_KyWinCreateEx(float x, float y, int16_t w, int16_t h, int16_t face, int16_t frame);
int16_t __wrap_KyWinCreateEx(float x, float y, int16_t w, int16_t h, int16_t face,
                             int16_t frame) {
    g_created.push_back({x, y, w, h, face, frame});
    return __real_KyWinCreateEx(x, y, w, h, face, frame);
}
void __real_KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames);
void __wrap_KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames) {
    g_keys.push_back({k0, k1, k2, k3, frames});
    __real_KyWinComKeySet(k0, k1, k2, k3, frames);
}
}

namespace {
class BoardWindow : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        g_created.clear();
        g_keys.clear();
        GwSystem = {};
        GwSystem.mesWait = 32;
        GwSystem.curPlayer = 255;
        for (int i = 0; i < 4; i++) {
            GwPlayer[i] = {};
            GwPlayer[i].padPort = static_cast<uint8_t>(i);
        }
        KyFlagReset(TQ_FLAG_SCRIPTED);
        tqPauseInit();
        testing::internal::CaptureStdout();
        tqWinInit();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        tqWinKill();
        frames(); // the window processes end after their table is gone
        WinTest::TearDown();
    }
    static KYWINDOW* engine(int32_t slot) {
        return KyWinGet(static_cast<int16_t>(tqWinEngineIdGet(slot)));
    }
    static void computer(int p) {
        GwPlayer[p].flag1 |= 0x4;
    }
};

TEST_F(BoardWindow, AFramedLayoutTakesTheTableAndFrameTypeSixGivesVariantFour) {
    int32_t n = tqWinOpen(2, static_cast<int32_t>(test_mes(jbx::contentpack::MES_TEST_PLAIN)), 6);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(g_created.empty()); // the window process starts on the next pass
    frames();
    ASSERT_EQ(g_created.size(), 1u);
    const Created& c = g_created[0];
    EXPECT_EQ(c.x, 36.0f);
    EXPECT_EQ(c.y, 344.0f);
    EXPECT_EQ(c.w, 504);
    EXPECT_EQ(c.h, 96);
    EXPECT_EQ(c.face, 6);
    EXPECT_EQ(c.frame, 4);
    ASSERT_NE(engine(n), nullptr);
}

TEST_F(BoardWindow, TheAnsweringPlayerDecidesWhichPadsAreIgnored) {
    GwSystem.curPlayer = 1;
    GwPlayer[1].padPort = 2;
    // A plain layout: no opening animation stands between creation and the settings.
    int32_t human = tqWinOpen(6, static_cast<int32_t>(test_mes(4)), 255);
    computer(1);
    computer(2);
    GwPlayer[1].padPort = 1;
    GwPlayer[0].padPort = 0;
    GwPlayer[3].padPort = 3;
    frames();
    // Player 1 became a computer before the window was built: all four ports ignored.
    EXPECT_EQ(engine(human)->dispFlag, 0x0F);
    GwPlayer[1].flag1 = 0;
    GwPlayer[1].padPort = 2;
    tqWinPlayerSet(human, 1);
    EXPECT_EQ(engine(human)->dispFlag, 0xFB);
    computer(1);
    tqWinPlayerSet(human, -1); // humans on ports 0 and 3
    EXPECT_EQ(engine(human)->dispFlag, 0x06);
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqWinPlayerSet(human, 2);
    EXPECT_EQ(engine(human)->dispFlag, 0xFE);
    EXPECT_EQ(tqWinGet(human)->player, 0);
    KyFlagReset(TQ_FLAG_SCRIPTED);
}

TEST_F(BoardWindow, ALiveResizeRoundsUpToSixteen) {
    int32_t n = tqWinOpen(6, static_cast<int32_t>(test_mes(4)), 255);
    frames();
    ASSERT_NE(engine(n), nullptr);
    tqWinSizeSet(n, 100, 50);
    EXPECT_EQ(engine(n)->w, 112);
    EXPECT_EQ(engine(n)->h, 64);
    EXPECT_EQ(engine(n)->right, 104);
    EXPECT_EQ(engine(n)->bottom, 56);
    EXPECT_EQ(engine(n)->glyphMax, (112 / 8) * (64 / 24) * 5);
}

TEST_F(BoardWindow, AComputerAnswersEveryPageAfterTheMessageWait) {
    computer(2);
    GwPlayer[2].padPort = 1;
    GwSystem.curPlayer = 2;
    int32_t n = tqWinOpen(6, static_cast<int32_t>(test_mes(5)), 255);
    frames();
    ASSERT_EQ(g_keys.size(), 2u); // two page breaks
    for (const auto& k : g_keys)
        EXPECT_EQ(k, (std::array<int32_t, 5>{0, 0x100, 0, 0, 48}));
    for (int i = 0; i < 600 && !tqWinDone(n); i++)
        frames();
    EXPECT_TRUE(tqWinDone(n)); // the two presses turned both pages
    EXPECT_EQ(g_keys.size(), 2u);
    EXPECT_EQ(tqWinGet(n)->proc, nullptr);
}

TEST_F(BoardWindow, AllComputersPressOnEveryPortAndAHumanGetsNoPresses) {
    for (int p = 0; p < 4; p++)
        computer(p);
    GwSystem.curPlayer = 0;
    tqWinOpen(6, static_cast<int32_t>(test_mes(5)), 255);
    frames();
    ASSERT_EQ(g_keys.size(), 2u);
    EXPECT_EQ(g_keys[0], (std::array<int32_t, 5>{0x100, 0x100, 0x100, 0x100, 48}));
    tqWinCloseAll();
    frames();
    g_keys.clear();
    for (int p = 0; p < 4; p++)
        GwPlayer[p].flag1 = 0;
    tqWinOpen(6, static_cast<int32_t>(test_mes(5)), 255);
    frames(3);
    EXPECT_TRUE(g_keys.empty());
}

TEST_F(BoardWindow, TheMeasuredLayoutIsCentredOnItsMessage) {
    uint32_t mes = text("Measured");
    float size[2] = {};
    KyWinMesMaxSizeGet(1, size, mes);
    int32_t n = tqWinOpen(7, static_cast<int32_t>(mes), 255);
    float pos[2] = {};
    tqWinPosGet(n, pos);
    EXPECT_GT(size[0], 0.0f);
    EXPECT_EQ(pos[0], 304.0f - size[0] / 2.0f);
    EXPECT_EQ(pos[1], 304.0f);
}

TEST_F(BoardWindow, FifteenOpensFillTheSlotsAndAClosedSlotReturnsAfterThePass) {
    for (int32_t i = 1; i <= 15; i++)
        EXPECT_EQ(tqWinOpenBlank(), i);
    EXPECT_EQ(tqWinOpenBlank(), -1);
    frames();
    EXPECT_EQ(tqWinTopGet(), 15);
    tqWinClose(3);
    EXPECT_TRUE(tqWinDone(3));
    EXPECT_EQ(tqWinOpenBlank(), -1); // its process ends on the next pass
    frames();
    EXPECT_EQ(tqWinOpenBlank(), 3);
    EXPECT_EQ(tqWinTopGet(), 3);
    tqWinCloseTop();
    EXPECT_EQ(tqWinTopGet(), 15);
}

TEST_F(BoardWindow, AHeldWindowStaysUntilClosed) {
    int32_t n = tqWinOpenSub(static_cast<int32_t>(test_mes(4)));
    frames(60);
    EXPECT_FALSE(tqWinDone(n));
    EXPECT_NE(engine(n), nullptr);
    tqWinClose(n);
    frames();
    EXPECT_EQ(tqWinGet(n)->proc, nullptr);
    EXPECT_EQ(tqWinGet(n)->winId, -1);
}

TEST_F(BoardWindow, ThePauseScreenHidesAndShowsTheLiveWindowsThroughTheHook) {
    int32_t n = tqWinOpenSub(static_cast<int32_t>(test_mes(4)));
    frames();
    ASSERT_NE(engine(n), nullptr);
    // The hook was registered at init: removing it empties the list.
    EXPECT_EQ(tqPauseHookDel(tqWinPauseHook), 0);
    tqWinPauseHook(0);
    EXPECT_TRUE(engine(n)->attr & KYWIN_ATTR_DISPOFF);
    tqWinPauseHook(1);
    EXPECT_FALSE(engine(n)->attr & KYWIN_ATTR_DISPOFF);
    tqWinClose(n);
}

TEST_F(BoardWindow, SettingsBitsSixAndSevenBothSetLoseBitSeven) {
    GwSystem.settings = 0xC0 | 0x1;
    int32_t n = tqWinOpen(2, static_cast<int32_t>(test_mes(4)), 6);
    EXPECT_EQ(GwSystem.settings, 0x41);
    EXPECT_EQ(tqWinGet(n)->speed, 1);
}

TEST_F(BoardWindow, TopOperationsWithoutAWindowDoNothing) {
    tqWinCloseTop();
    tqWinWaitTop();
    tqWinPosSetTop(1, 2);
    tqWinMesSetTop(static_cast<int32_t>(test_mes(4)));
    tqWinSizeSetTop(10, 10);
    EXPECT_EQ(tqWinTopGet(), -1);
    EXPECT_EQ(tqWinEngineIdGetTop(), 0xFFFF);
    EXPECT_EQ(tqWinCursorGetTop(), 0xFFFF);
    EXPECT_EQ(tqWinDoneTop(), 1);
}

TEST_F(BoardWindow, OutOfTableArgumentsAreRefused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(tqWinOpen(10, 0, 255), -1);
    EXPECT_EQ(tqWinOpen(-1, 0, 255), -1);
    int32_t n = tqWinOpen(2, static_cast<int32_t>(test_mes(4)), 6);
    tqWinInsertSet(n, static_cast<int32_t>(test_mes(4)), 16);
    tqWinChoiceDisable(n, 16);
    tqWinSpeedSet(n, 3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("layout 10 refused"), std::string::npos);
    EXPECT_NE(out.find("insert slot 16 refused"), std::string::npos);
    EXPECT_NE(out.find("choice entry 16 refused"), std::string::npos);
    EXPECT_NE(out.find("speed 3 refused"), std::string::npos);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(tqWinGet(n)->speed, 0);
}

TEST_F(BoardWindow, KillingTheWindowsWithOneOpenLeavesNoSlotBehind) {
    tqWinOpenBlank();
    frames();
    tqWinKill();
    frames(); // the end routine runs without its table
    EXPECT_EQ(tqWinGet(1), nullptr);
    tqWinInit();
    EXPECT_EQ(tqWinOpenBlank(), 1);
}

TEST_F(BoardWindow, AMessageIdTheFilesLackShowsAnEmptyText) {
    testing::internal::CaptureStdout();
    int32_t n = tqWinOpen(2, static_cast<int32_t>(test_mes(40)), 6);
    frames();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(engine(n), nullptr);
    EXPECT_FALSE(out.empty());
}
} // namespace
