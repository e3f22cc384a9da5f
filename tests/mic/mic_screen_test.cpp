// The engine path and the lost-microphone screen: a microphone that the probe finds
// (the device answers are scripted through the linker's --wrap), a language file and
// word contexts in the content folder, and a mount that fails until the test lets it.
#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "src/game/mic.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"
#include "src/game/wipe.h"
#include "tests/windows/window_fixture.h"
#include "tools/contentpack/mic_files.h"

#include <algorithm>
#include <cstring>

namespace {
int32_t g_probe = -3, g_mount = 0; // what the device answers
int g_probes, g_activations;
int32_t g_overlay = 0;
std::vector<uint32_t> g_shown;
int g_results;
void result_cb(KYMCRESULT*, int32_t) {
    ++g_results;
}
int g_bystander_frames;
void bystander() {
    for (;;) {
        ++g_bystander_frames;
        KyPrcYield();
    }
}
} // namespace

extern "C" {
int32_t __wrap_MICProbeEx(int32_t) {
    ++g_probes;
    return g_probe;
}
int32_t __wrap_MICMount(int32_t, void*, void*) {
    return g_mount;
}
int32_t __wrap_gsapi_ContextActivate(void) {
    ++g_activations;
    return 0;
}
int32_t __wrap_omCurrentOvlGet(void) {
    return g_overlay;
}
void __real_KyWinMesSet(int16_t window, uint32_t mes);
void __wrap_KyWinMesSet(int16_t window, uint32_t mes) {
    g_shown.push_back(mes);
    __real_KyWinMesSet(window, mes);
}
}

namespace {
class MicScreen : public WinTest {
  protected:
    void SetUp() override {
        static bool booted = false;
        if (!booted) {
            KyPrcListReset();
            auto files = jbx::contentpack::mic_engine_files();
            win_content_boot("mic", nullptr, &files);
            booted = true;
        }
        WinTest::SetUp();
        g_probe = -3;
        g_mount = 0;
        g_probes = g_activations = g_results = g_bystander_frames = 0;
        g_overlay = 0;
        g_shown.clear();
        KyWipeInit();
        KyWipeWork.mode = KYWIPE_MODE_IDLE;
        Ky3DPauseSet(0);
        omSysPauseEnable(1);
        g_probe = 0; // the boot probe finds a microphone
        KyMCInit();
        g_probe = -3;
        GwCommon.settings = static_cast<uint8_t>(1 | KYMC_FLAG_USE << 6); // English
        heap_before_ = jbx_heap_used(HEAP_HEAP);
    }
    void TearDown() override {
        KyMCEngineClose();
        if (bystander_)
            KyPrcTerminate(bystander_);
        bystander_ = nullptr;
        KyPrcPauseGroupA(0);
        KySprPauseSet(0);
        Ky3DPauseSet(0);
        omSysPauseEnable(1);
        KyWipeInit();
        WinTest::TearDown();
    }
    // Opens the library with the engine; the mount fails (-3) unless `mounted`.
    void open(bool mounted) {
        if (mounted)
            g_probe = 0;
        testing::internal::CaptureStdout();
        int32_t r = KyMCEngineOpen();
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, mounted ? 0 : -3) << out;
        ASSERT_NE(KyMCWork.proc, nullptr);
        // The library's own process keeps running through every pause.
        EXPECT_EQ(KyMCWork.proc->flags & (KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B),
                  KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
        EXPECT_EQ(KyMCWork.notMounted, mounted ? 0 : 1);
        bystander_ = KyPrcCreate(bystander, 500, 0x4000, 0);
    }
    // Closes the library and ends the bystander; their processes leave the list.
    void close() {
        KyMCEngineClose();
        if (bystander_)
            KyPrcTerminate(bystander_);
        bystander_ = nullptr;
        frames();
    }
    // The screen comes up (its window opens over 8 frames) or goes again.
    static void screen_frames() { frames(12); }
    void press_a(int port) {
        KyPadState.pressed[port] = 0x100;
        frames();
        KyPadState.pressed[port] = 0;
    }
    // With the screen up, the microphone comes back and A on a port mounts it.
    void remount(int port) {
        screen_frames();
        ASSERT_NE(screen_window(), nullptr);
        g_probe = 0;
        press_a(port);
        screen_frames();
        ASSERT_EQ(screen_window(), nullptr);
    }
    // The screen's window (412 wide, in whole 16-unit steps) and its backdrop (a sprite at
    // the centre, scale 20).
    static const KYWINDOW* screen_window() {
        for (int16_t i = 0; i < KYWIN_MAX; ++i)
            if (const KYWINDOW* w = KyWinGet(i); w && w->w == 416)
                return w;
        return nullptr;
    }
    static const KYSPRITE* backdrop() {
        for (int16_t g = 0; g < KYSPRGRP_MAX; ++g)
            for (int16_t m = 0; m < KySprGrpWork[g].num; ++m)
                if (const KYSPRITE* s = KySprMemberGet(g, m);
                    s && s->x == 288.0f && s->y == 240.0f && s->scaleX == 20.0f)
                    return s;
        return nullptr;
    }
    static bool shown(uint32_t mes) {
        return std::find(g_shown.begin(), g_shown.end(), mes) != g_shown.end();
    }
    KYPROCESS* bystander_ = nullptr;
    int32_t heap_before_ = 0;
};

TEST_F(MicScreen, TheEngineOpensOverTheLanguageFileAndContextsTakeTheUsSuffix) {
    open(true);
    EXPECT_EQ(KyMCWork.engine, 1);
    ASSERT_NE(KyMCWork.language, nullptr);
    EXPECT_STREQ(static_cast<const char*>(KyMCWork.language),
                 "mic/lng/asr16v220_enu300_float_4b.lng");
    uint16_t slot = KyMCContextLoad(jbx::contentpack::MIC_TEST_CONTEXT);
    ASSERT_EQ(slot, 0);
    const KYMCCONTEXT& c = KyMCWork.context[0];
    EXPECT_STREQ(c.name, "/mic/ctx/mic_yesnoUS");
    struct {
        const void* buffer;
        const char* file;
    } reads[] = {{c.ctx, "mic/ctx/mic_yesnoUS.ctx"},
                 {c.gcd, "mic/ctx/mic_yesnoUS.gcd"},
                 {c.wrd, "mic/ctx/mic_yesnoUS.wrd"}};
    for (const auto& r : reads) {
        ASSERT_NE(r.buffer, nullptr) << r.file;
        EXPECT_STREQ(static_cast<const char*>(r.buffer), r.file);
    }
    ASSERT_NE(c.words, nullptr);
    EXPECT_EQ(memcmp(c.words, "\0\2\0\3\0\2", 6), 0);
    EXPECT_EQ(KyMCContextLoad(jbx::contentpack::MIC_TEST_CONTEXT), 0); // already loaded
    KyMCContextFree(0);
    EXPECT_EQ(c.handle, nullptr);
    close();
    EXPECT_EQ(KyMCWork.ring, nullptr);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap_before_);
}

// Japanese has its own language file, languages 1 to 5 share the other, 6 and 7 have none.
TEST_F(MicScreen, EachLanguageOpensItsLanguageFileAndTheLastTwoHaveNone) {
    for (int lang = 0; lang < 8; ++lang) {
        SCOPED_TRACE(lang);
        GwCommon.settings = static_cast<uint8_t>(lang | KYMC_FLAG_USE << 6);
        g_probe = 0;
        testing::internal::CaptureStdout();
        int32_t r = KyMCEngineOpen();
        std::string out = testing::internal::GetCapturedStdout();
        if (lang >= 6) {
            EXPECT_EQ(r, -128);
            EXPECT_NE(out.find("Mic Error: Read Language Failue\n"), std::string::npos) << out;
            EXPECT_EQ(KyMCWork.ring, nullptr);
            continue;
        }
        ASSERT_EQ(r, 0) << out;
        ASSERT_NE(KyMCWork.language, nullptr);
        EXPECT_STREQ(static_cast<const char*>(KyMCWork.language),
                     lang == 0 ? "mic/lng/asr16v220_jpj200_float_4b.lng"
                               : "mic/lng/asr16v220_enu300_float_4b.lng");
        KyMCEngineClose();
        frames(); // the library's process leaves the list
    }
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap_before_);
}

TEST_F(MicScreen, ALostMicrophonePausesTheGameUntilAnAPressMountsItAgain) {
    open(false);
    screen_frames();
    // The game is paused behind the message.
    EXPECT_EQ(Ky3DPauseF, 1);
    EXPECT_EQ(KySprPause, 1);
    EXPECT_EQ(omSysPauseEnableGet(), 0);
    EXPECT_NE(bystander_->flags & KYPRC_FLAG_PAUSED_A, 0);
    int ran = g_bystander_frames;
    const KYWINDOW* win = screen_window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->h, 176); // 120 and the blink frame's 44, in 16-unit steps
    EXPECT_EQ(win->x, (576 - 416) / 2);
    EXPECT_EQ(win->y, (480 - 176) / 2);
    EXPECT_TRUE(shown(0x4A0014));
    EXPECT_FALSE(shown(0x4A0015));
    const KYSPRITE* back = backdrop();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->tpLvl, 0.9f * 255.0f);
    EXPECT_NE(back->attr & KYSPR_ATTR_NOPAUSE, 0);

    // No mount is tried until A is pressed; a press whose mount fails keeps the screen.
    int probes = g_probes;
    frames(5);
    EXPECT_EQ(g_probes, probes);
    press_a(2);
    EXPECT_EQ(g_probes, probes + 1);
    frames(2);
    EXPECT_NE(screen_window(), nullptr);
    EXPECT_EQ(g_bystander_frames, ran);

    g_probe = 0;
    testing::internal::CaptureStdout();
    press_a(0);
    screen_frames();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mount OK!\n"), std::string::npos) << out;
    EXPECT_EQ(KyMCWork.notMounted, 0);
    EXPECT_EQ(screen_window(), nullptr);
    EXPECT_EQ(backdrop(), nullptr);
    EXPECT_EQ(Ky3DPauseF, 0);
    EXPECT_EQ(KySprPause, 0);
    EXPECT_EQ(omSysPauseEnableGet(), 1);
    EXPECT_EQ(bystander_->flags & KYPRC_FLAG_PAUSED_A, 0);
    frames(2);
    EXPECT_GT(g_bystander_frames, ran);
    // Mounted: no more probes.
    probes = g_probes;
    frames(3);
    EXPECT_EQ(g_probes, probes);
}

TEST_F(MicScreen, AMismatchedDeviceShowsItsOwnMessage) {
    open(false);
    KyMCWork.mismatch = 1; // what a mount that found another device leaves
    screen_frames();
    ASSERT_NE(screen_window(), nullptr);
    EXPECT_TRUE(shown(0x4A0015));
    EXPECT_FALSE(shown(0x4A0014));
}

// Where the screen must not come up, the mount is retried silently every frame.
TEST_F(MicScreen, VoiceScreensWipesAndThe3DPauseRetryWithoutTheScreen) {
    enum Where { OVERLAY, WIPE, PAUSE3D };
    struct Case {
        Where where;
        int32_t overlay;
    } cases[] = {{OVERLAY, 93},  {OVERLAY, 114}, {OVERLAY, 115},
                 {OVERLAY, 116}, {WIPE, 0},      {PAUSE3D, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << " " << c.overlay);
        KyMCEngineClose();
        g_probe = -3;
        GwCommon.settings = static_cast<uint8_t>(1 | KYMC_FLAG_USE << 6);
        g_overlay = c.overlay;
        if (c.where == WIPE)
            KyWipeWork.mode = KYWIPE_MODE_HOLD;
        if (c.where == PAUSE3D)
            Ky3DPauseSet(1);
        if (bystander_)
            KyPrcTerminate(bystander_);
        open(false);
        int probes = g_probes;
        frames(4);
        EXPECT_EQ(g_probes, probes + 4);
        EXPECT_EQ(screen_window(), nullptr);
        EXPECT_FALSE(shown(0x4A0014));
        EXPECT_EQ(bystander_->flags & KYPRC_FLAG_PAUSED_A, 0);
        g_probe = 0;
        frames();
        EXPECT_EQ(KyMCWork.notMounted, 0);
        g_overlay = 0;
        KyWipeWork.mode = KYWIPE_MODE_IDLE;
        Ky3DPauseSet(0);
    }
}

// The screen undoes only its own pause: what was switched before stays so.
TEST_F(MicScreen, APauseThatWasOnBeforeStaysOn) {
    KySprPauseSet(1);
    omSysPauseEnable(0);
    open(false);
    ASSERT_NO_FATAL_FAILURE(remount(0));
    EXPECT_EQ(KySprPause, 1);
    EXPECT_EQ(omSysPauseEnableGet(), 0);
    EXPECT_EQ(Ky3DPauseF, 0);
    EXPECT_EQ(bystander_->flags & KYPRC_FLAG_PAUSED_A, 0);
}

TEST_F(MicScreen, RecognitionRunningWhenTheMicrophoneWasPulledStartsAgain) {
    open(true);
    uint16_t ctx = KyMCContextLoad(jbx::contentpack::MIC_TEST_CONTEXT);
    ASSERT_EQ(ctx, 0);
    ASSERT_EQ(KyMCRecogBegin(ctx, result_cb), 1);
    EXPECT_EQ(g_activations, 1);
    testing::internal::CaptureStdout();
    KyMCDetachCB(1, 0); // pulled
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ouch!\n"), std::string::npos) << out;
    ASSERT_NO_FATAL_FAILURE(remount(1));
    EXPECT_EQ(g_activations, 2);
    EXPECT_EQ(KyMCWork.mode, 2);
    EXPECT_EQ(KyMCWork.contextNow, 0);
    EXPECT_EQ(KyMCWork.resultCB, result_cb);
    EXPECT_EQ(KyMCRecogEnd(), -1); // nothing recognised
    EXPECT_EQ(KyMCWork.mode, 0);
}

TEST_F(MicScreen, TheScreenLeavesNoMemoryBehind) {
    open(false);
    ASSERT_NO_FATAL_FAILURE(remount(0));
    close();
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap_before_);
    EXPECT_EQ(heaps(), base_); // the backdrop's picture and the window are gone too
}

} // namespace
