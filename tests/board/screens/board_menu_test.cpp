// The option menu's panel pool and quit question, the computer's answers in choice
// windows, the taunt watcher and the phase banner over the real scheduler, object
// manager, model table and sprites with the pack's pause and board pictures.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/scene/model.h"
#include "src/board/screens/board_menu_internal.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/mic.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/wipe.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"
#include "tests/board/board_run.h"
#include "tests/board/screens/menu_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<std::array<int32_t, 5>> g_keys; // KyWinComKeySet's ports and wait
int32_t g_voiceState = 1;                    // what KyAudSeStateGet answers
tqWinHook g_hook;                            // what tqWinHookSetTop was given
} // namespace

extern "C" void __wrap_KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3,
                                      int16_t frames) {
    g_keys.push_back({k0, k1, k2, k3, frames});
}
extern "C" int32_t __wrap_KyAudSeStateGet(int32_t) {
    return g_voiceState;
}
extern "C" void __wrap_tqWinHookSetTop(tqWinHook hook) {
    g_hook = hook;
}

namespace {
int count(int32_t se) {
    return static_cast<int>(std::count(g_sounds.begin(), g_sounds.end(), se));
}

using MenuPanelPool = MenuTest;

TEST_F(MenuPanelPool, AnAppearWaitsItsDelayThenSpinsInAlongAQuarterSine) {
    tqFxPoolCreate();
    int32_t e = tqFxPoolAlloc(0x80004, 0x8000C);
    ASSERT_GT(e, 0);
    const tqFxPoolEntry* p = tqFxPoolGet(e);
    ASSERT_NE(p, nullptr);
    auto panel = static_cast<int16_t>(p->panel);
    g_sounds.clear();
    tqFxPoolAppear(e, 16, 5, 1.0f);
    for (int f = 1; f <= 6; f++) {
        frames();
        EXPECT_FALSE(tqModelDispGet(panel)) << f;
        EXPECT_TRUE(esprite(p->label)->attr & KYSPR_ATTR_DISPOFF) << f;
        EXPECT_EQ(count(52), f == 6 ? 1 : 0) << f;
    }
    for (int k = 1; k < 16; k++) {
        frames();
        float t = k / 16.0f;
        Vec3 r;
        tqModelRotGet(panel, &r);
        EXPECT_TRUE(tqModelDispGet(panel)) << k;
        EXPECT_NEAR(r.y, (1.0f - t) * -500.0f, 1e-3) << k;
        EXPECT_NEAR(tqFxPoolScaleGet(e), 0.00001f + (1.0f - 0.00001f) * std::sin(t * M_PI / 2),
                    1e-3)
            << k;
        EXPECT_FALSE(tqFxPoolIdle(e)) << k;
    }
    frames();
    EXPECT_TRUE(tqFxPoolIdle(e));
    EXPECT_FLOAT_EQ(tqFxPoolScaleGet(e), 1.0f);
    Vec3 r;
    tqModelRotGet(panel, &r);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(count(52), 1);
}

TEST_F(MenuPanelPool, AFlipShowsTheOldFaceUntilItHasTurnedHalfWay) {
    tqFxPoolCreate();
    int32_t e = tqFxPoolAlloc(0x80006, 0x8000E); // five faces
    ASSERT_GT(e, 0);
    const tqFxPoolEntry* p = tqFxPoolGet(e);
    ASSERT_GE(p->faceTex[0], 0);
    ASSERT_GE(p->faceTex[1], 0);
    tqFxPoolBankSet(e, 1);
    tqFxPoolAppear(e, 1, 0, 1.0f);
    frames(4);
    ASSERT_TRUE(tqFxPoolIdle(e));
    tqFxPoolFlip(e, 12, 3);
    for (int k = 1; k < 12; k++) {
        frames();
        Vec3 r;
        tqModelRotGet(static_cast<int16_t>(p->panel), &r);
        EXPECT_NEAR(r.y, k * 15.0f, 1e-3) << k;
        EXPECT_EQ(Ky3DTexAnim[p->faceTex[0]].bank, 1) << k; // the front keeps the old face
        EXPECT_EQ(Ky3DTexAnim[p->faceTex[1]].bank, 3) << k;
        const KYSPRITE* label = esprite(p->label);
        EXPECT_EQ(label->bank, k < 6 ? 1 : 3) << k;
        EXPECT_NEAR(label->scaleY, 0.85f * std::fabs(std::cos(k / 12.0 * M_PI)), 1e-3) << k;
        EXPECT_FALSE(tqFxPoolIdle(e));
    }
    frames();
    EXPECT_TRUE(tqFxPoolIdle(e));
    EXPECT_EQ(Ky3DTexAnim[p->faceTex[0]].bank, 3);
}

TEST_F(MenuPanelPool, AHaltDuringAMoveLeavesThePanelWhereItIs) {
    tqFxPoolCreate();
    int32_t e = tqFxPoolAlloc(0x80003, 0);
    ASSERT_GT(e, 0);
    tqFxPoolPosSet(e, -0.6f, 0.55f);
    const float to[2] = {0.6f, 0.05f};
    tqFxPoolMove(e, 20, to);
    frames(5);
    float at[3];
    tqFxPoolPosGet(e, at);
    EXPECT_GT(at[0], -0.6f);
    EXPECT_LT(at[0], 0.6f);
    tqFxPoolHalt(e);
    EXPECT_TRUE(tqFxPoolIdle(e));
    frames(20);
    float now[3];
    tqFxPoolPosGet(e, now);
    EXPECT_FLOAT_EQ(now[0], at[0]);
    EXPECT_FLOAT_EQ(now[1], at[1]);
}

TEST_F(MenuPanelPool, WithEveryEntryInUseAllocAnswersNothingAndMakesNothing) {
    tqFxPoolCreate();
    std::vector<int32_t> got;
    for (int i = 0; i < 19; i++)
        got.push_back(tqFxPoolAlloc(0x80003, 0));
    std::vector<int32_t> want(19);
    for (int i = 0; i < 19; i++)
        want[i] = i + 1;
    EXPECT_EQ(got, want);
    int before = models_in_use();
    EXPECT_EQ(tqFxPoolAlloc(0x80003, 0x8000B), 0);
    EXPECT_EQ(models_in_use(), before);
    tqFxPoolFree(4);
    EXPECT_EQ(tqFxPoolAlloc(0x80003, 0), 4);
    // Stopping the pool frees what it still holds.
    tqFxPoolStop();
    frames(2);
    EXPECT_EQ(tqFxPoolProcGet(), nullptr);
    EXPECT_EQ(models_in_use(), 0);
}

using WinComChoice = MenuTest;

TEST_F(WinComChoice, TheHookQueuesDownsRightsAndAOnTheCurrentPlayersPort) {
    GwSystem.curPlayer = 2;
    GwPlayer[2].padPort = 1;
    GwSystem.mesWait = 0;
    int16_t wait = static_cast<int16_t>(GwMesWaitGet());
    struct Case {
        int kind; // 0 row, 1 column, 2 grid
        int32_t a, b;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {0, 0, 0, {0x100}},
        {2, 2, 1, {4, 2, 2, 0x100}},
        {0, 2, 0, {4, 4, 0x100}},
        {1, 1, 0, {2, 0x100}},
        {2, -3, 0, {0x100}}, // a negative count is none
        {1, -1, 0, {0x100}},
    };
    for (const Case& c : cases) {
        g_keys.clear();
        g_hook = nullptr;
        if (c.kind == 0)
            tqWinComChoiceRow(c.a);
        else if (c.kind == 1)
            tqWinComChoiceCol(c.a);
        else
            tqWinComChoice(c.a, c.b);
        ASSERT_EQ(g_hook, tqWinComChoiceHook);
        g_hook();
        std::vector<int32_t> keys;
        for (auto& k : g_keys) {
            EXPECT_EQ(k[0] | k[2] | k[3], 0);
            EXPECT_EQ(k[4], wait);
            keys.push_back(k[1]);
        }
        EXPECT_EQ(keys, c.keys) << &c - cases;
    }
    // With no current player the answer goes to player 0's port.
    GwSystem.curPlayer = 255;
    GwPlayer[0].padPort = 3;
    g_keys.clear();
    tqWinComChoiceRow(0);
    tqWinComChoiceHook();
    ASSERT_EQ(g_keys.size(), 1u);
    EXPECT_EQ(g_keys[0][3], 0x100);
}

class Taunt : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        GwSystem.mode = TQ_MODE_PARTY;
        GwSystem.curPlayer = 0;
        GwCommon.flags[0] = GwCommon.flags[1] = 0;
        for (int i = 0; i < 4; i++)
            GwPlayer[i].flag1 = static_cast<uint16_t>(i << 3);
        g_voiceState = 1;
        tqTauntCreate();
        KyFlagReset(TQ_FLAG_TAUNTS_OFF);
        g_sounds.clear();
    }
    void TearDown() override {
        tqTauntKill();
        frames();
        MenuTest::TearDown();
    }
    static void press_l(int port) {
        KyPadState.pressed[port] = 0x40;
        frames();
        KyPadState.pressed[port] = 0;
    }
};

TEST_F(Taunt, OnlyMarkedHumansWhoseTurnItIsNotTaunt) {
    struct Case {
        int player;
        uint16_t flag1;
        int port;
        uint32_t commonBit; // 0 none
        int32_t voice;      // 0: none
    };
    const Case cases[] = {
        {1, 10 << 3, 1, 0, 541},        // character 10 always may
        {2, 3 << 3, 2, 0, 0},           // neither 10 nor marked
        {2, 3 << 3, 2, 36 + 3, 805},    // marked
        {3, 3 << 3 | 4, 3, 36 + 3, 0},  // a computer
        {0, 10 << 3, 0, 0, 0},          // whose turn it is
        {1, 14 << 3, 1, 36 + 14, 0},    // a character outside the table
        {1, 10 << 3, 7, 0, 0},          // a port outside 0-3
    };
    for (const Case& c : cases) {
        GwPlayer[c.player].flag1 = c.flag1;
        GwPlayer[c.player].padPort = static_cast<uint8_t>(c.port);
        GwCommon.flags[0] = GwCommon.flags[1] = 0;
        if (c.commonBit)
            GwCommon.flags[c.commonBit / 32] |= 1u << (c.commonBit % 32);
        g_sounds.clear();
        g_voiceState = 0; // the last voice has ended
        frames();
        g_voiceState = 1;
        press_l(c.port & 3);
        EXPECT_EQ(g_sounds, c.voice ? std::vector<int32_t>{c.voice} : std::vector<int32_t>{})
            << &c - cases;
        GwPlayer[c.player].flag1 = static_cast<uint16_t>(c.player << 3);
        GwPlayer[c.player].padPort = static_cast<uint8_t>(c.player);
    }
}

TEST_F(Taunt, LAgainWhileThePortsVoicePlaysDoesNothing) {
    GwPlayer[1].flag1 = 10 << 3;
    GwPlayer[2].flag1 = 10 << 3;
    GwPlayer[2].padPort = 1; // sharing player 1's port and its voice
    press_l(1);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{541}));
    press_l(1);
    EXPECT_EQ(g_sounds.size(), 1u);
    g_voiceState = 0;
    frames();
    g_voiceState = 1;
    press_l(1);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{541, 541}));
    // Nothing while taunts are off or the game is not a party.
    KyFlagSet(TQ_FLAG_TAUNTS_OFF);
    g_voiceState = 0;
    frames();
    press_l(1);
    KyFlagReset(TQ_FLAG_TAUNTS_OFF);
    GwSystem.mode = 0;
    press_l(1);
    EXPECT_EQ(g_sounds.size(), 2u);
}

using TurnBanner = MenuTest;

TEST_F(TurnBanner, PipsAreSpentByTheTurnsLeftAndTheBannerRunsItsFourStates) {
    struct Case {
        uint8_t turn, lastTurn, phaseTurns, phaseLen, phase;
        int16_t banks[3];
    };
    const Case cases[] = {
        {1, 20, 0, 5, 0, {0, 0, 0}},                  // 3 or more left: none spent
        {1, 20, 4, 5, TQ_PHASE_NIGHT, {3, 3, 2}},     // 1 left in the phase: two
        {19, 20, 0, 5, 0, {1, 0, 0}},                 // 2 left in the game
    };
    for (const Case& c : cases) {
        GwSystem.turn = c.turn;
        GwSystem.lastTurn = c.lastTurn;
        GwSystem.phaseTurns = c.phaseTurns;
        GwSystem.phaseLen = c.phaseLen;
        GwSystem.phase = c.phase;
        g_sounds.clear();
        tqTurnBannerCreate();
        OMOBJECT* o = tqTurnBannerGet();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(g_sounds, (std::vector<int32_t>{1132}));
        for (int k = 0; k < 3; k++) {
            const KYSPRITE* pip = esprite(o->model[5 + k]);
            EXPECT_EQ(pip->bank, c.banks[k]) << &c - cases << " pip " << k;
            EXPECT_TRUE(pip->attr & KYSPR_ATTR_DISPOFF);
        }
        int active = 0;
        while (tqTurnBannerActive() && active < 400) {
            frames();
            active++;
        }
        // 16 + 40 + 30 + 30 frames, and the one that finds the end.
        EXPECT_EQ(active, 16 + 40 + 30 + 30 + 1) << &c - cases;
        EXPECT_FALSE(esprite(o->model[5])->attr & KYSPR_ATTR_DISPOFF);
        EXPECT_EQ(tqTurnBannerGet(), o); // it stays until closed
        tqTurnBannerClose();
        frames();
        EXPECT_EQ(tqTurnBannerGet(), nullptr);
    }
}
} // namespace

namespace {
bool g_micMissing = true; // what the microphone probe answers
} // namespace

extern "C" int32_t __wrap_KyMCProbeWait(int32_t) {
    return g_micMissing ? -3 : 0;
}

namespace {
constexpr uint16_t kA = 0x100, kB = 0x200;

// The menu opened in a process of its own while the test plays the menu player's pad.
class BoardMenu : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        GwSystem.mode = TQ_MODE_PARTY;
        GwSystem.mesWait = 32;
        g_micMissing = true;
        KyMCWork.settingOverride = -1; // the setting lives in the common record
        tqWinInit();
        tqMenuFirstRowEnable(1);
        tqFxPoolCreate();
        g_sounds.clear();
    }
    void TearDown() override {
        if (s_opener)
            KyPrcTerminate(s_opener);
        if (tqMenu.proc)
            KyPrcTerminate(tqMenu.proc);
        tqFxPoolStop();
        frames(2);
        tqWinKill();
        frames();
        MenuTest::TearDown();
    }
    static void opener() {
        s_result = tqMenuOpen(0, -1);
        s_closed = true;
        s_opener = nullptr;
        KyPrcEnd();
    }
    // Opens the menu and runs until its panels stand.
    void open() {
        s_closed = false;
        s_result = -1;
        s_opener = KyPrcCreate(opener, 200, 0x4000, 0);
        frames(2);
        ASSERT_NE(tqMenu.proc, nullptr);
        for (int i = 0; i < 60 && !tqMenuPanelsIdle(); i++)
            frames();
        ASSERT_TRUE(tqMenuPanelsIdle());
        frames(14); // the first cell's panel grows
    }
    static void press(uint16_t button) {
        KyPadState.pressed[0] = button;
        frames();
        KyPadState.pressed[0] = 0;
    }
    static void push(uint8_t dir) {
        KyPadState.dirRepeat[0] = dir;
        frames();
        KyPadState.dirRepeat[0] = 0;
    }
    // Opens the menu and confirms its quit row (down, and right to the last cell).
    void open_quit() {
        open();
        push(4);
        frames(13);
        for (int i = 0; i < 3; i++) {
            push(2);
            frames(13);
        }
        ASSERT_EQ(tqMenu.cursor, TQ_MENU_ROW_QUIT);
        press(kA);
    }
    // B, and the frames until tqMenuOpen has returned.
    void close() {
        press(kB);
        for (int i = 0; i < 80 && !s_closed; i++)
            frames();
        ASSERT_TRUE(s_closed);
    }
    static KYPROCESS* s_opener;
    static bool s_closed;
    static int32_t s_result;
    std::string out_;
};
KYPROCESS* BoardMenu::s_opener;
bool BoardMenu::s_closed;
int32_t BoardMenu::s_result;

TEST_F(BoardMenu, CellsStandOnTheirGridPoints) {
    const float want[8][2] = {{-0.6f, 0.55f}, {-0.2f, 0.55f}, {0.2f, 0.55f}, {0.6f, 0.55f},
                              {-0.6f, 0.05f}, {-0.2f, 0.05f}, {0.2f, 0.05f}, {0.6f, 0.05f}};
    for (int c = 0; c < 8; c++) {
        float x, y;
        tqMenuCellPos(c, &x, &y);
        EXPECT_NEAR(x, want[c][0], 1e-6) << c;
        EXPECT_NEAR(y, want[c][1], 1e-6) << c;
    }
}

TEST_F(BoardMenu, SettingsAreReadMendedAndWrittenBack) {
    struct Case {
        uint16_t settings;
        int32_t speedRow, row3;
        uint16_t mended;
    };
    const Case cases[] = {
        {3 << 6, 1, 0, 1 << 6},          // speed bits 3 read as 1
        {6 << 3 | 2 << 6, 0, 0, 2 << 6}, // bits 3-5 at 6 read as 0, corrected at once
        {4 << 3, 2, 4, 4 << 3},
    };
    for (const Case& c : cases) {
        GwSystem.settings = c.settings;
        tqMenuRowsRead();
        EXPECT_EQ(tqMenuRow[5].value, c.speedRow) << &c - cases;
        EXPECT_EQ(tqMenuRow[3].value, c.row3) << &c - cases;
        EXPECT_EQ(GwSystem.settings, c.mended) << &c - cases;
    }
    // Closing with the speed row at 0 stores speed 2 and the wait 48; at 2 speed 0, 16.
    for (int v : {0, 1, 2}) {
        tqMenuRowsRead();
        tqMenuRow[5].value = v;
        tqMenuApply();
        EXPECT_EQ((GwSystem.settings >> 6) & 3, 2 - v);
        const int waits[3] = {48, 32, 16};
        EXPECT_EQ(GwSystem.mesWait, waits[v]);
    }
    // Rows 1 and 2 at 0 set their bits, the rumble row at 0 the common rumble bit.
    GwSystem.settings = 0;
    GwCommon.settings = 0;
    tqMenuRowsRead();
    tqMenuRow[1].value = tqMenuRow[2].value = tqMenuRow[4].value = 0;
    tqMenuApply();
    EXPECT_EQ(GwSystem.settings & 0x6, 0x6);
    EXPECT_TRUE(GwCommon.settings & 0x20);
}

TEST_F(BoardMenu, OpeningShowsEveryRowsValueAndBClosesWithTheExitLine) {
    GwSystem.settings = 3 << 6;
    open();
    EXPECT_EQ(std::count(g_sounds.begin(), g_sounds.end(), 52), 8);
    EXPECT_EQ(tqMenuRow[5].value, 1);
    const tqFxPoolEntry* last = tqFxPoolGet(tqMenuRow[7].panel);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->pos[0], 0.6f, 1e-6);
    EXPECT_NEAR(last->pos[1], 0.05f, 1e-6);
    EXPECT_EQ(tqFxPoolGet(tqMenuRow[5].panel)->bank, 1);
    EXPECT_FLOAT_EQ(tqFxPoolScaleGet(tqMenuRow[0].panel), 1.2f); // under the cursor
    g_sounds.clear();
    testing::internal::CaptureStdout();
    close();
    out_ = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s_result, 0);
    EXPECT_EQ(g_sounds.front(), 3);
    EXPECT_EQ(std::count(g_sounds.begin(), g_sounds.end(), 53), 8);
    EXPECT_EQ(tqMenuRow[0].panel, 0);
    EXPECT_EQ((GwSystem.settings >> 6) & 3, 1);
    EXPECT_EQ(GwSystem.mesWait, 32);
    EXPECT_EQ(board_run_occurrences(out_, "-------------------- Config Exit! ----------------------\n"), 1u);
}

TEST_F(BoardMenu, AloneRowsZeroAndTwoAreDisabledAndRowTwoKeepsItsBit) {
    GwSystem.mode = 0;
    GwSystem.settings = 0x4;
    open();
    EXPECT_FALSE(tqMenuRow[0].enabled);
    EXPECT_FALSE(tqMenuRow[2].enabled);
    EXPECT_EQ(tqMenuRow[2].value, 1);
    EXPECT_TRUE(tqFxPoolGet(tqMenuRow[2].panel)->markShown);
    press(kA); // row 0
    push(2);
    frames(14);
    push(2);
    frames(14);
    ASSERT_EQ(tqMenu.cursor, 2);
    g_sounds.clear();
    press(kA);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{4}));
    close();
    EXPECT_EQ(GwSystem.settings & 0x4, 0x4);
}

TEST_F(BoardMenu, AnAInTheMovesLastFramesConfirmsTheNewCellOnceItStands) {
    KyMCSettingSet(2); // the microphone row at 2
    open();
    ASSERT_EQ(tqMenuRow[6].value, 2);
    push(4); // down to cell 4, on to 5
    frames(13);
    push(2);
    frames(13);
    g_sounds.clear();
    push(2); // on to 6: an A in the move's first three frames is forgotten
    frames(2);
    press(kA);
    frames(20);
    EXPECT_EQ(tqMenu.cursor, 6);
    EXPECT_EQ(tqMenuRow[6].value, 2);
    push(1); // back to 5 and on to 6 again, A late in the move
    frames(13);
    push(2);
    frames(5);
    press(kA);
    frames(5);
    EXPECT_EQ(tqMenuRow[6].value, 2); // not before the cell stands
    frames(5);
    // Value 0 without a microphone becomes 1.
    EXPECT_EQ(tqMenuRow[6].value, 1);
    EXPECT_EQ(std::count(g_sounds.begin(), g_sounds.end(), 1), 1);
    EXPECT_EQ(KyMCSettingGet(), 0);
    close();
}

TEST_F(BoardMenu, APortInErrorNeitherMovesNorConfirms) {
    open();
    KyPadState.error[0] = -1;
    push(2);
    press(kA);
    frames(20);
    EXPECT_EQ(tqMenu.cursor, 0);
    KyPadState.error[0] = 0;
    push(2);
    frames(14);
    EXPECT_EQ(tqMenu.cursor, 1);
    close();
}

// The open window showing the message, null when none does.
const tqWinSlot* window_of(int32_t mes) {
    for (int32_t i = 0; i < TQ_WIN_SLOTS; ++i)
        if (const tqWinSlot* w = tqWinGet(i); w && w->proc && w->mes == mes)
            return w;
    return nullptr;
}

TEST_F(BoardMenu, QuitAsksWithTheHintAfterAPartysSaveNoticeAndAYesQuits) {
    struct Case {
        uint8_t mode;
        uint32_t saving;
        int32_t lastSave;
        bool notice;
        int32_t question;
        float hintY;
    };
    const Case cases[] = {
        {TQ_MODE_PARTY, 1, 1, true, 0x280014, 196.0f},
        {TQ_MODE_PARTY, 0, 1, false, 0x280014, 196.0f},
        {TQ_MODE_PARTY, 1, 0, false, 0x280014, 196.0f},
        {0, 1, 1, false, 0x280029, 212.0f},
    };
    // Runs until a window shows the message; that window, null when none came.
    auto until_window = [](int32_t mes) {
        for (int i = 0; i < 80 && !window_of(mes); i++)
            frames();
        return window_of(mes);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        GwSystem.mode = c.mode;
        KySaveEnable = c.saving;
        KySaveLastResult = c.lastSave;
        ASSERT_NO_FATAL_FAILURE(open_quit());
        if (c.notice) {
            // The pack's notice has no key wait: it closes once printed.
            const tqWinSlot* notice = until_window(0x280019);
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->player, 0);
            EXPECT_EQ(notice->y, 100.0f);
            EXPECT_EQ(window_of(c.question), nullptr);
        }
        const tqWinSlot* question = until_window(c.question);
        ASSERT_NE(question, nullptr);
        frames(20); // it prints
        EXPECT_EQ(question->player, 0);
        EXPECT_EQ(question->y, 100.0f);
        ASSERT_NE(window_of(0x280016), nullptr);
        EXPECT_EQ(window_of(0x280016)->y, c.hintY);
        EXPECT_EQ(window_of(0x280019), nullptr);
        press(kA); // no: the menu comes back
        for (int i = 0; i < 120 && !tqMenuPanelsIdle(); i++)
            frames();
        frames(60);
        EXPECT_EQ(window_of(0x280016), nullptr);
        EXPECT_FALSE(s_closed);
        EXPECT_NE(tqMenuRow[TQ_MENU_ROW_QUIT].panel, 0);
        close();
        EXPECT_EQ(s_result, 0);
    }
    KySaveEnable = 1;
    KySaveLastResult = 0;

    // Yes quits the single-player game as failed.
    ASSERT_NO_FATAL_FAILURE(open_quit());
    ASSERT_NE(until_window(0x280029), nullptr);
    frames(20);
    press(2);
    press(kA);
    for (int i = 0; i < 200 && !s_closed; i++) {
        KyWipeExec(); // the fade-out runs here
        frames();
    }
    ASSERT_TRUE(s_closed);
    EXPECT_EQ(s_result, 1);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_RETURN_BACK));
}
} // namespace

namespace {
// The single-player pause content over the real windows and effect sprites.
class BoardPauseSolo : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        GwSystem.mode = 0;
        tqWinInit();
        ASSERT_TRUE(in_process([] { tqPauseSoloShow(); }, 10));
    }
    void TearDown() override {
        tqPauseSoloRemove();
        tqWinKill();
        frames();
        MenuTest::TearDown();
    }
    static int32_t frame(uint16_t repeat, uint8_t dir) {
        KyPadState.repeat[0] = repeat;
        KyPadState.dirRepeat[0] = dir;
        int32_t r = tqPauseSoloFrame(0);
        KyPadState.repeat[0] = 0;
        KyPadState.dirRepeat[0] = 0;
        return r;
    }
};

TEST_F(BoardPauseSolo, LAndRWrapTheCategoriesAndDownMovesTwoRows) {
    EXPECT_EQ(tqPauseSoloCategoryGet(), 0);
    g_sounds.clear();
    EXPECT_EQ(frame(0x40, 0), TQ_PAUSE_SOLO_STAY); // L on 0 gives 5
    EXPECT_EQ(tqPauseSoloCategoryGet(), 5);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{0}));
    EXPECT_EQ(frame(0x20, 0), TQ_PAUSE_SOLO_STAY); // the input delay
    EXPECT_EQ(tqPauseSoloCategoryGet(), 5);
    for (int i = 0; i < 8; i++)
        frame(0, 0);
    frame(0x20, 0); // R on 5 gives 0
    EXPECT_EQ(tqPauseSoloCategoryGet(), 0);
    for (int i = 0; i < 8; i++)
        frame(0, 0);
    // Down two rows at a time while the first row + 8 is below the count.
    int32_t count = tqSoloLists[0].count;
    ASSERT_GT(count, 8);
    int32_t want = 0;
    for (int i = 0; i < count; i++) {
        frame(0, 4);
        if (want + 8 < count)
            want += 2;
        EXPECT_EQ(tqPauseSoloFirstGet(), want) << i;
    }
    // The down arrow, unusable now, hides once its pulse has ended.
    for (int i = 0; i < 9; i++)
        frame(0, 0);
    const KYSPRITE* up = esprite(tqPauseSoloArrowGet(0));
    const KYSPRITE* down = esprite(tqPauseSoloArrowGet(1));
    ASSERT_TRUE(up && down);
    EXPECT_FALSE(up->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_TRUE(down->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_EQ(frame(0, 0), TQ_PAUSE_SOLO_STAY);
    KyPadState.pressed[0] = 0x100;
    EXPECT_EQ(tqPauseSoloFrame(0), TQ_PAUSE_SOLO_MENU);
    KyPadState.pressed[0] = 0x1000;
    EXPECT_EQ(tqPauseSoloFrame(0), TQ_PAUSE_SOLO_RESUME);
    KyPadState.error[0] = -1; // an erring port is not read
    EXPECT_EQ(tqPauseSoloFrame(0), TQ_PAUSE_SOLO_STAY);
    KyPadState.pressed[0] = 0;
}
} // namespace

namespace {
int32_t g_padErr[4] = {0, 0, 0, 0}; // what KyPadErrGet answers by port
} // namespace

extern "C" int32_t __wrap_KyPadErrGet(int32_t port) {
    return port >= 0 && port < 4 ? g_padErr[port] : -1;
}

namespace {
TEST_F(BoardMenu, ACardStepsThroughTheLevelsAndALostControllerMakesAComputer) {
    struct Case {
        bool connected;
        uint16_t want; // player 1's flags' low bits after A
    };
    for (const Case& c : {Case{true, 2}, Case{false, 0x4}}) { // human keeps its level
        for (int p = 0; p < 4; p++)
            GwPlayer[p].flag1 = static_cast<uint16_t>(p << 3);
        GwPlayer[1].flag1 |= 0x4 | 2; // a computer at level 2
        GwCommon.flags[0] &= ~(1u << 3); // no fourth level
        g_padErr[0] = g_padErr[2] = 0;
        g_padErr[1] = c.connected ? 0 : -1;
        open();
        press(kA); // the player settings
        for (int i = 0; i < 60 && !tqMenuPanelsIdle(); i++)
            frames();
        frames(30);
        ASSERT_TRUE(tqMenu.onCards);
        EXPECT_EQ(tqMenuCard[1].player, 1);
        EXPECT_EQ(tqMenuCard[1].state, 2);
        push(2);
        frames(13);
        g_sounds.clear();
        press(kA);
        EXPECT_EQ(g_sounds, (std::vector<int32_t>{1}));
        EXPECT_EQ(GwPlayer[1].flag1 & 0x7, c.want) << c.connected;
        EXPECT_EQ(GwPlayerConf[1].computer, c.connected ? 0 : 1);
        // Port 2 unplugged for more than three frames: its player plays on as a computer.
        g_padErr[2] = -1;
        frames(3);
        EXPECT_FALSE(GwPlayer[2].flag1 & 0x4);
        frames(2);
        EXPECT_TRUE(GwPlayer[2].flag1 & 0x4);
        EXPECT_EQ(tqMenuCard[2].state, 0);
        g_padErr[2] = 0;
        frames(5);
        EXPECT_FALSE(GwPlayer[2].flag1 & 0x4);
        press(kB); // back to the grid
        for (int i = 0; i < 80 && tqMenu.onCards; i++)
            frames();
        EXPECT_FALSE(tqMenu.onCards);
        for (int i = 0; i < 60 && !tqMenuPanelsIdle(); i++)
            frames();
        frames(14);
        close();
        for (int p = 0; p < 4; p++)
            GwPlayerConf[p].computer = 0;
    }
}
} // namespace

namespace {
// The pause screen runs the panel pool while it is open and shows its own panel.
TEST_F(MenuPanelPool, ThePauseScreenShowsItsPanelAndStopsThePoolWhenItCloses) {
    for (bool team : {false, true}) {
        GwSystem.mode = static_cast<uint8_t>(TQ_MODE_PARTY | (team ? TQ_MODE_TEAM : 0));
        GwSystem.turn = 3;
        GwSystem.lastTurn = 20;
        tqWinInit();
        g_sounds.clear();
        testing::internal::CaptureStdout(); // the heap table
        tqPauseOpen(0);
        frames(40 + 16 + 2);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(tqFxPoolProcGet(), nullptr);
        const tqFxPoolEntry* p = tqFxPoolGet(1);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->pos[0], 0.65f);
        EXPECT_FLOAT_EQ(p->pos[1], 0.0f);
        EXPECT_FLOAT_EQ(p->factor, 1.5f);
        EXPECT_EQ(p->bank, team ? 1 : 0);
        EXPECT_TRUE(tqFxPoolIdle(1));
        EXPECT_EQ(std::count(g_sounds.begin(), g_sounds.end(), 52), 1);
        KyPadState.pressed[0] = 0x1000;
        frames();
        KyPadState.pressed[0] = 0;
        frames(40);
        EXPECT_FALSE(tqPauseActive());
        EXPECT_EQ(tqFxPoolProcGet(), nullptr);
        EXPECT_EQ(models_in_use(), 0);
        tqWinKill();
        frames();
    }
}
} // namespace
