#include "runtime/memory/arena.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "tests/game/fake_console.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
using trace_t = std::vector<std::string>;

class GameMainTest : public testing::Test {
  protected:
    void SetUp() override {
        fake::reset();
        fake::fresh_arena();
        fake::get().pads[0].err = 0;
        fake::get().tracing = true;
    }
    // Boots and runs until the given number of frame boundaries; returns stdout.
    std::string run(int32_t boundaries) {
        fake::get().stop_after = boundaries;
        testing::internal::CaptureStdout();
        fake::run_game_main();
        return testing::internal::GetCapturedStdout();
    }
    static trace_t only(const trace_t& t, const std::set<std::string>& names) {
        trace_t out;
        for (const auto& s : t)
            if (names.count(s))
                out.push_back(s);
        return out;
    }
    // Index of the n-th (0-based) occurrence of name.
    static size_t nth(const trace_t& t, const std::string& name, int n) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == name && n-- == 0)
                return i;
        return t.size();
    }
};

TEST_F(GameMainTest, BootPassesSevenBoundariesAndReportsTheBuildDate) {
    std::string out = run(8);
    const trace_t& t = fake::get().trace;
    size_t first_pass = nth(t, "KySoftResetCheck", 0);
    ASSERT_LT(first_pass, t.size());
    EXPECT_EQ(std::count(t.begin(), t.begin() + first_pass, "jbx_frame_boundary"), 7);
    EXPECT_NE(out.find("Sep 25 2004 USA Mode\n"), std::string::npos);
    EXPECT_EQ(out.find("VI_FIELD_BELOW"), std::string::npos);
}

TEST_F(GameMainTest, EvenFieldParityAfterBootCostsOneMoreBoundary) {
    fake::get().tick = 1; // seven boundaries later the parity is 0
    std::string out = run(9);
    const trace_t& t = fake::get().trace;
    size_t first_pass = nth(t, "KySoftResetCheck", 0);
    EXPECT_EQ(std::count(t.begin(), t.begin() + first_pass, "jbx_frame_boundary"), 8);
    size_t below = out.find("VI_FIELD_BELOW\n");
    ASSERT_NE(below, std::string::npos);
    EXPECT_LT(below, out.find("Sep 25 2004 USA Mode\n"));
}

TEST_F(GameMainTest, BootInitialisesInOrder) {
    run(8);
    const trace_t want = {
        // DEMOInit
        "OSInit", "DVDInit", "VIInit", "PADInit", "widescreen_render_width", "VIConfigure(640)",
        "GXInit(524288)", "GXCopyDisp", "VIFlush", "jbx_frame_boundary", "KyFaultScreenInit",
        "KyFaultFrameBufferSet(0)", "KyFaultFrameBufferSet(1)", "KySoftResetThreadCreate",
        "jbx_frame_boundary", "jbx_frame_boundary", "jbx_frame_boundary", "KyRand",
        "KyMemHeapsInit", "KyAudInit", "KyAramInit", "KyCardInit",
        // GameMain
        "KyPrcListReset", "KyPadInit", "PADSelectSpec(5)", "PADInit", "jbx_frame_boundary",
        "jbx_frame_boundary", "GwInit", "KyPrintInit", "KyDataInit", "KySprInit", "Ky3DInit",
        "KySaveEnableSet(0)", "KyPerfInit", "KyPerfCreate USR0", "KyPerfCreate USR1", "KyWipeInit",
        "KyMCInit", "omOvlSysInit(1)", "jbx_frame_boundary", "KySaveEnableSet(0)",
        "vi_retrace_count", "KySoftResetCheck"};
    const trace_t& t = fake::get().trace;
    trace_t boot(t.begin(), t.begin() + nth(t, "KySoftResetCheck", 0) + 1);
    EXPECT_EQ(boot, want);
}

TEST_F(GameMainTest, EachPassCallsInOrderWithOneBoundary) {
    run(7 + 3);
    const trace_t& t = fake::get().trace;
    const std::set<std::string> sprite = {"KySprOrderBuild", "KySprDrawSetup", "KySprLayerDraw(0)",
                                          "KySprExec",       "KyPerfBegin(3)", "KyPerfEnd(3)"};
    const trace_t want = {
        "vi_retrace_count", "KySoftResetCheck", "KyPerfZero",     "KyPerfBegin(2)",
        "KyFrameBegin",     "KyPerfBegin(0)",   "Ky3DFrameStart",    "KyPadRead",
        "KyPrintClear",     "KyPrcRunAll(1)",   "MgSeqExec",      "KyPerfBegin(1)",
        "Ky3DExec",         "KyDvdErrorCheck",  "KyWipeExec",     "KyPerfEnd(0)",
        "KyPrintDraw",      "KyPerfEnd(1)",     "vrxMusFdoutEnd", "KyFrameEnd(7)",
        "GXCopyDisp",       "vi_retrace_count", "VIFlush",        "jbx_frame_boundary",
        "KyRand",           "KyRandByte",       "KyPerfEnd(2)"};
    size_t a = nth(t, "KySoftResetCheck", 0) - 1;
    size_t b = nth(t, "KySoftResetCheck", 1) - 1;
    ASSERT_EQ(t[a], "vi_retrace_count");
    trace_t pass;
    trace_t sprites;
    // The sprite and wipe draws read the render width; that is no callee of the loop.
    for (size_t i = a; i < b; ++i)
        if (t[i] != "widescreen_render_width")
            (sprite.count(t[i]) ? sprites : pass).push_back(t[i]);
    EXPECT_EQ(pass, want);
    // The 3D scene's frame runs the sprite steps inside its meter: order first, animation
    // last.
    ASSERT_GE(sprites.size(), 5u);
    EXPECT_EQ(sprites.front(), "KyPerfBegin(3)");
    EXPECT_EQ(sprites[1], "KySprOrderBuild");
    EXPECT_EQ(sprites[sprites.size() - 2], "KySprExec");
    EXPECT_EQ(sprites.back(), "KyPerfEnd(3)");

    // The next pass starts one retrace later and has one boundary too.
    size_t c = nth(t, "KySoftResetCheck", 2) - 1;
    EXPECT_EQ(std::count(t.begin() + b, t.begin() + c, "jbx_frame_boundary"), 1);
    EXPECT_NE(std::find(t.begin() + b, t.begin() + c, "KyFrameEnd(8)"), t.begin() + c);
}

TEST_F(GameMainTest, PassesCountAndAdvanceTheByteSeedOnce) {
    KyRandByteSeed = 0xD9ED;
    run(7 + 5);
    // Four passes completed; the fifth stopped in its boundary. None was skipped.
    EXPECT_EQ(KyPassCount, 4u);
    EXPECT_EQ(std::count(fake::get().trace.begin(), fake::get().trace.end(), "KyPrcRunAll(1)"), 5);
    uint32_t seed = 0xD9ED;
    for (int i = 0; i < 4; ++i)
        seed = seed * 1103515245u + 12345u;
    EXPECT_EQ(KyRandByteSeed, seed);
}

TEST_F(GameMainTest, BootSetsUpFrameBuffersHeapAndPlayers) {
    void* lo = OSGetArenaLo();
    run(8);
    const render_mode_record* mode = KyRenderModeGet();
    ASSERT_EQ(mode, &KyBootRenderMode);
    auto* fb0 = static_cast<uint32_t*>(KyFrameBuffers.buffer[0]);
    auto* fb1 = static_cast<uint32_t*>(KyFrameBuffers.buffer[1]);
    EXPECT_GE(static_cast<void*>(fb0), lo);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fb0) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fb1) - reinterpret_cast<uintptr_t>(fb0), 640u * 480 * 2);
    EXPECT_EQ(fb0[0], 0x00800080u);
    EXPECT_EQ(fb1[640 * 480 / 2 - 1], 0x00800080u);
    EXPECT_EQ(KyRetraceRateGet(), 1);
    EXPECT_EQ(KyRetraceRateF, 1.0f);
    KyRetraceRateSet(2);
    EXPECT_EQ(KyRetraceRateGet(), 2);
    EXPECT_EQ(KyRetraceRateF, 2.0f);
    KyRetraceRateSet(1);
    EXPECT_EQ(KyLoadProcMode(), 0);
    for (const GWPLAYERCONF& c : GwPlayerConf)
        EXPECT_EQ(c.character, -1);
    // The boot's OS heap takes the rest of the arena.
    EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi());
}

TEST_F(GameMainTest, WidescreenWidthWorksOnACopyOfTheBootMode) {
    struct {
        int32_t width;
        uint16_t in_force;
    } cases[] = {{640, 640}, {0, 640}, {-3, 640}, {848, 848}};
    for (const auto& c : cases) {
        SetUp();
        fake::get().widescreen_width = c.width;
        run(8);
        EXPECT_EQ(KyRenderModeGet()->fb_width, c.in_force) << c.width;
        EXPECT_EQ(KyRenderModeGet() == &KyBootRenderMode, c.in_force == 640) << c.width;
        EXPECT_EQ(KyBootRenderMode.fb_width, 640);
    }
    const trace_t& t = fake::get().trace;
    EXPECT_EQ(std::count(t.begin(), t.end(), "VIConfigure(848)"), 2); // the change and the boot
    // The frame buffers follow the width in force.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(KyFrameBuffers.buffer[1]) -
                  reinterpret_cast<uintptr_t>(KyFrameBuffers.buffer[0]),
              848u * 480 * 2);
}

TEST_F(GameMainTest, RenderModeWidthSetOnlyChangesForANewPositiveWidth) {
    run(8);
    const render_mode_record* boot = KyRenderModeGet();
    EXPECT_EQ(KyRenderModeWidthSet(640), boot);
    EXPECT_EQ(KyRenderModeWidthSet(0), boot);
    const render_mode_record* wide = KyRenderModeWidthSet(1024);
    EXPECT_NE(wide, boot);
    EXPECT_EQ(wide->fb_width, 1024);
    EXPECT_EQ(wide->xfb_height, 480);
    EXPECT_EQ(KyRenderModeWidthGet(), 1024);
}
} // namespace
