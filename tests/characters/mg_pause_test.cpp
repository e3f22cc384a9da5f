// The minigame pause screen, the skip prompt and the quit object, with the current overlay
// and the object manager's delete redirected to the test by the linker's --wrap.
#include "tests/characters/mg_fixture.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

#include <cmath>
#include <cstring>

namespace {
int32_t g_overlay = 93;
int g_deleted = 0;
KYPROCESS g_fake_man;
OMOBJECT g_sys_pause;

float sin_deg(float d) {
    return std::sin(d * static_cast<float>(M_PI / 180.0));
}
} // namespace

extern "C" {
int32_t __wrap_omCurrentOvlGet(void) {
    return g_overlay;
}
KYPROCESS* __wrap_omObjManLast(void) {
    return &g_fake_man;
}
void __wrap_omDelObj(KYPROCESS*, OMOBJECT*) {
    ++g_deleted;
}
}

class MgPause : public MgTest {
  protected:
    void SetUp() override {
        MgTest::SetUp();
        g_overlay = 6;
        g_deleted = 0;
        std::memset(&g_sys_pause, 0, sizeof g_sys_pause);
        g_sys_pause.work[0] = OM_PAUSE_ON;
        omSysPauseObj = &g_sys_pause;
        omSysPauseEnable(0);
        omSysExitReq = 0;
        KyAudSndOff = 0;
        omQuitAllowed = 0;
        omQuitChosen = 0;
        tqPhaseCopy = 0;
        KyWipeStarted = 0;
        KyFlagReset(0x1000F);
        KyFlagReset(0x1000B);
        std::memset(&KyPadState, 0, sizeof KyPadState);
        for (int16_t i = 0; i < 4; ++i)
            GwPlayerConf[i] = {i, i, 0, i, 0};
    }
    void TearDown() override {
        for (KYPROCESS* p : procs_)
            if (p)
                KyPrcTerminate(p);
        KyPrcRunAll(1);
        omSysPauseObj = nullptr;
        KyFlagReset(0x1000F);
        MgTest::TearDown();
    }
    static void run(int n) {
        for (int i = 0; i < n; ++i)
            KyPrcRunAll(1);
    }
    // The group whose first member shows the letter file (the title's "P" is 0x2B).
    static KYSPRGRP* group_of(int file) {
        for (KYSPRGRP& g : KySprGrpWork)
            if (g.num > 0 && g.member && g.member[0] >= 0 &&
                file_of(&KySprWork[g.member[0]]) == file)
                return &g;
        return nullptr;
    }
    static KYWINDOW* window_of(uint32_t mes) {
        for (KYWINDOW& w : KyWinWork)
            if (w.grp != -1 && w.mes == mes)
                return &w;
        return nullptr;
    }
    KYPROCESS* pause() {
        KYPROCESS* p = MgPauseCreate();
        procs_.push_back(p);
        return p;
    }
    bool resumed() const { return (g_sys_pause.work[0] & OM_PAUSE_RESUME) != 0; }

    std::vector<KYPROCESS*> procs_;
};

TEST_F(MgPause, TitleAloneSlidesTwentyFramesInAndTenOut) {
    g_overlay = 87; // neither instruction text
    pause();
    EXPECT_EQ(omSysPauseEnableGet(), 0);
    run(1);
    KYSPRGRP* title = group_of(0x2B);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->num, 5);
    EXPECT_FLOAT_EQ(title->x, 288.0f);
    EXPECT_NEAR(title->y, sin_deg(4.5f) * 290.0f - 50.0f, 1e-3);
    run(19);
    EXPECT_NEAR(title->y, 240.0f, 1e-3);
    EXPECT_EQ(MgPauseShown(), 0);
    run(1);
    EXPECT_EQ(MgPauseShown(), 1);
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    for (KYWINDOW& w : KyWinWork)
        EXPECT_EQ(w.grp, -1) << "no window with the title alone";
    run(5);
    MgPauseRequest();
    run(1);
    EXPECT_EQ(MgPauseShown(), 0);
    EXPECT_NEAR(title->y, std::cos(9.0 * M_PI / 180.0) * 290.0 - 50.0, 1e-3);
    run(9);
    EXPECT_NEAR(title->y, -50.0f, 1e-3);
    EXPECT_FALSE(resumed());
    run(1);
    EXPECT_TRUE(resumed());
    EXPECT_EQ(group_of(0x2B), nullptr) << "the title is killed";
    EXPECT_EQ(se_count(5), 1);
}

TEST_F(MgPause, StartDuringTheSlideInStillFinishesItThenSlidesOut) {
    g_overlay = 87;
    pause();
    run(5);
    MgPauseRequest();
    run(15);
    KYSPRGRP* title = group_of(0x2B);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->y, 240.0f, 1e-3);
    run(1);
    EXPECT_LT(title->y, 240.0f);
    run(9);
    EXPECT_FALSE(resumed());
    run(1);
    EXPECT_TRUE(resumed());
}

TEST_F(MgPause, TwoInstructionWindowsAndTheHintSlideTogether) {
    omQuitAllowed = 1;
    pause();
    run(1);
    KYWINDOW* first = window_of(0x410001);
    KYWINDOW* second = window_of(0x410002);
    KYWINDOW* hint = window_of(0x420009);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_NEAR(first->x, 482.0f * sin_deg(4.5f) - 400.0f, 1e-3);
    run(19);
    EXPECT_NEAR(first->x, 82.0f, 1e-3);
    EXPECT_NEAR(first->y, 140.0f, 1e-3);
    EXPECT_NEAR(second->x, 82.0f, 1e-3);
    EXPECT_NEAR(second->y, 272.0f, 1e-3);
    EXPECT_NEAR(hint->x, 82.0f, 1e-3);
    EXPECT_NEAR(hint->y, 404.0f, 1e-3);
}

TEST_F(MgPause, OneInstructionWindowAndNoHintWhileSkipping) {
    g_overlay = 84; // row 78: text 1 only
    omQuitAllowed = 1;
    KyFlagSet(0x1000F);
    pause();
    run(20);
    KYWINDOW* first = window_of(0x410000 + 5 * 78 + 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x, 82.0f, 1e-3);
    EXPECT_NEAR(first->y, 170.0f, 1e-3);
    EXPECT_EQ(window_of(0x420009), nullptr);
}

TEST_F(MgPause, NightUsesTheSecondSetAndTheThirdSetWinsOverIt) {
    // The sets repeat in the table; the choice shows only through the flags read, so the
    // texts must still be the row's.
    tqPhaseCopy = 1;
    KyFlagSet(0x30002);
    pause();
    run(1);
    EXPECT_NE(window_of(0x410001), nullptr);
    KyFlagReset(0x30002);
}

TEST_F(MgPause, PauseLockFlagsKeepTheSystemPauseAsItWas) {
    omSysPauseEnable(1);
    KyFlagSet(0x1000B);
    MgPauseEnable(0);
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    pause();
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    KyFlagReset(0x1000B);
    MgPauseEnable(0);
    EXPECT_EQ(omSysPauseEnableGet(), 0);
}

// The skip prompt runs as a child of the process that starts the overlay.
class MgPauseSkip : public MgPause {
  protected:
    static void starter() {
        MgPauseStart();
        for (;;)
            KyPrcYield();
    }
    void start() {
        g_sys_pause.work[0] = 0; // the game runs
        procs_.push_back(KyPrcCreate(starter, 50, 0x2000, 0));
        run(1);
    }
    static KYSPRGRP* prompt() { return group_of(0x06); }
};

TEST_F(MgPauseSkip, NoPromptWithoutTheSkipFlag) {
    KyWipeStarted = 1;
    start();
    run(2);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(KyWipeStarted, 1) << "left alone without the flag";
}

TEST_F(MgPauseSkip, HiddenUntilTheWipeStartsThenAHumanZSkips) {
    KyFlagSet(0x1000F);
    KyWipeStarted = 1;
    start();
    EXPECT_EQ(KyWipeStarted, 0);
    run(1);
    KYSPRGRP* g = prompt();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->x, 288.0f);
    EXPECT_FLOAT_EQ(g->y, 53.0f);
    KYSPRITE* s = &KySprWork[g->member[0]];
    EXPECT_TRUE(s->attr & KYSPR_ATTR_DISPOFF);
    KyWipeStarted = 1;
    run(1);
    EXPECT_FALSE(s->attr & KYSPR_ATTR_DISPOFF);
    KyPadState.pressed[2] = 0x10;
    run(1);
    EXPECT_TRUE(s->attr & KYSPR_ATTR_DISPOFF);
    EXPECT_EQ(omSysExitReq, 1);
    EXPECT_EQ(KyAudSndOff, 1);
}

TEST_F(MgPauseSkip, AComputerPlayersZNeverSkips) {
    KyFlagSet(0x1000F);
    start();
    KyWipeStarted = 1;
    GwPlayerConf[1].computer = 1;
    KyPadState.pressed[1] = 0x10;
    run(3);
    EXPECT_EQ(omSysExitReq, 0);
    EXPECT_FALSE(KySprWork[prompt()->member[0]].attr & KYSPR_ATTR_DISPOFF);
}

TEST_F(MgPauseSkip, WhileThePauseIsOnThePromptHidesAndWaits) {
    KyFlagSet(0x1000F);
    start();
    KyWipeStarted = 1;
    g_sys_pause.work[0] = OM_PAUSE_ON;
    KyPadState.pressed[0] = 0x10;
    run(2);
    EXPECT_EQ(omSysExitReq, 0);
    EXPECT_TRUE(KySprWork[prompt()->member[0]].attr & KYSPR_ATTR_DISPOFF);
    g_sys_pause.work[0] = 0;
    run(1);
    EXPECT_EQ(omSysExitReq, 1);
}

struct SkipCase {
    int32_t overlay;
    int16_t group; // of player 0, the only one pressing Z
    float y;
    bool skips;
};

TEST_F(MgPauseSkip, PositionsAndCategories) {
    const SkipCase cases[] = {
        {6, 0, 53.0f, true},     // category 0
        {45, 3, 240.0f, true},   // position index 2, category 2
        {60, 0, 384.0f, true},   // category 3
        {72, 1, 102.0f, true},   // category 6 in group 1
        {72, 2, 102.0f, false},  // category 6 from group 2
        {87, 0, 102.0f, false},  // category 8
    };
    for (const SkipCase& c : cases) {
        omSysExitReq = 0;
        g_overlay = c.overlay;
        GwPlayerConf[0].unk6 = c.group;
        KyFlagSet(0x1000F);
        start();
        KyWipeStarted = 1;
        KyPadState.pressed[0] = 0x10;
        run(2);
        KYSPRGRP* g = prompt();
        ASSERT_NE(g, nullptr) << c.overlay;
        EXPECT_FLOAT_EQ(g->y, c.y) << c.overlay;
        EXPECT_EQ(omSysExitReq, c.skips ? 1 : 0) << c.overlay << " " << c.group;
        KyPrcTerminate(procs_.back());
        procs_.pop_back();
        run(1);
        KySprGrpKill(static_cast<int16_t>(g - KySprGrpWork));
    }
}

TEST_F(MgPause, QuitObjectDeletesItselfOutsideMinigames) {
    g_overlay = 93;
    OMOBJECT o{};
    MgPauseObj(&o);
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(MgPause, ZOnThePausingPortWhileShownQuits) {
    OMOBJECT o{};
    g_sys_pause.work[1] = 1;
    pause();
    run(21);
    ASSERT_EQ(MgPauseShown(), 1);
    omQuitChosen = 1;
    KyPadState.pressed[0] = 0x10; // not the pausing port
    MgPauseObj(&o);
    EXPECT_EQ(omQuitChosen, 0);
    EXPECT_EQ(g_deleted, 0);
    KyFlagSet(0x1000F);
    KyPadState.pressed[1] = 0x10;
    MgPauseObj(&o);
    EXPECT_EQ(omSysExitReq, 0) << "not while skipping";
    KyFlagReset(0x1000F);
    MgPauseObj(&o);
    EXPECT_EQ(se_count(3), 1);
    EXPECT_EQ(omSysExitReq, 1);
    EXPECT_EQ(KyAudSndOff, 1);
    EXPECT_EQ(omQuitChosen, 1);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_TRUE(resumed());
    run(11);
    EXPECT_EQ(MgPauseShown(), 0);
}
