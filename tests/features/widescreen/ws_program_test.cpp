// The program under Xvfb with widescreen on in a 2:1 window: the title's grids continue
// into the columns outside the centred 4:3 area, drawn like their authored part; with
// widescreen off those columns are the bars of the 4:3 picture (the title loaded from a
// state taken on the null backend). On the null GPU backend the road through the title and
// file select reaches mode select with every extender's mesh accepted.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
using jbx_test::Picture;
constexpr char kTitle[] = "dezodevev [jbx-native]";
// W = 1920 / 960 x 480 = 960, f 1.5: each logical pixel is 2 x 2 window pixels, the 4:3
// area window columns 320..1600.
constexpr uint32_t kW = 1920, kH = 960;
// The grid5 band: y -130..-150 at 1361 units from the title camera, EFB rows 370..390.
constexpr uint32_t kBandTop = 748, kBandBottom = 772;

std::string rgb(uint32_t c) {
    char s[16];
    snprintf(s, sizeof s, "%u,%u,%u", c >> 16, (c >> 8) & 0xFF, c & 0xFF);
    return s;
}

constexpr char kTitleScript[] = "waitev:boot.warning_ready;wait:120;press:a;period:30;"
                                "timeout:1000000;pressuntil:a/ovl.start/fileseldll";

// The title's state, taken by an unpaced run on the null backend: the boot reaches the
// title by about tick 500 (earlier on a loaded machine: its waits are on real time), and
// the title waits for Start past tick 2400. Empty when none was taken.
std::string title_state(const std::string& display, bool widescreen, std::string* log) {
    const std::string dir = make_temp_dir(widescreen ? "ws_state_on" : "ws_state_off");
    const std::string state = dir + "/title.jbxstate";
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2400", "--input-script", kTitleScript},
                     {"DISPLAY=" + display, "JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy",
                      "JBX_GPU_CACHE_PATH=" + dir + "/cache", "JBX_WINDOW_SIZE=1920x960",
                      std::string("JBX_WIDESCREEN=") + (widescreen ? "1" : "0"),
                      "JBX_SAVESTATE_PATH=" + state, "JBX_SAVESTATE_SAVE_AT_TICK=1200"});
    const bool taken = jbx.wait_for("[SAVESTATE] captured " + state, 1, 300);
    jbx.stop(SIGKILL);
    if (!taken || jbx.output().find("[AUDIO] vrxStreamPlay(streamId=1") == std::string::npos) {
        *log = jbx.output();
        return {};
    }
    return state;
}

// The title's picture on SwiftShader once its word marker shows at the centre: the title
// is loaded from its state, since the boot's screens on the way are not what is checked.
Picture title_picture(bool widescreen, std::string* log) {
    const std::string display = xvfb_display();
    if (display.empty())
        return {};
    const std::string state = title_state(display, widescreen, log);
    if (state.empty())
        return {};
    const std::string dir = make_temp_dir(widescreen ? "ws_title_on" : "ws_title_off");
    std::vector<std::string> env = {"DISPLAY=" + display, "JBX_ALLOW_CPU_ADAPTER=1",
                                    "JBX_GPU_CACHE_PATH=" + dir + "/cache",
                                    std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
                                    "JBX_WINDOW_SIZE=1920x960",
                                    std::string("JBX_WIDESCREEN=") + (widescreen ? "1" : "0"),
                                    "SDL_AUDIODRIVER=dummy", "JBX_SAVESTATE_PATH=" + state,
                                    "JBX_SAVESTATE_LOAD_AT_TICK=10"};
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2400", "--input-script", kTitleScript}, env);
    constexpr int kSafety = 900;
    if (!jbx.wait_for("[SAVESTATE] restored " + state, 1, kSafety)) {
        *log = jbx.output();
        return {};
    }
    std::string first;
    Picture p = jbx_test::screenshot_until(display, dir, kTitle, kW, kH, kSafety,
                                           [&](const Picture& q) {
                                               return jbx_test::mismatches(q, 950, 470, 970, 490,
                                                                           "213,19,128", &first) == 0;
                                           });
    *log = jbx.output() + "\n" + first;
    return p;
}
} // namespace

TEST(WsProgram, TitleGridsFillTheSideColumnsOnlyWithWidescreen) {
    // Only pictures are checked here, and program pictures are the normal build's: the
    // sanitizer build walks the widescreen road in the mode-select case below.
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program pictures are checked in the normal build";
    std::string log;
    Picture on = title_picture(true, &log);
    ASSERT_EQ(on.width, kW) << log;
    // The grid as drawn inside the 4:3 area, then the same in both side columns.
    const uint32_t grid = on.rgb_at(480, (kBandTop + kBandBottom) / 2);
    const uint32_t clear = on.rgb_at(100, 600); // no model there
    ASSERT_NE(grid, clear) << log;
    std::string first;
    EXPECT_EQ(jbx_test::mismatches(on, 20, kBandTop, 300, kBandBottom, rgb(grid), &first), 0)
        << first;
    EXPECT_EQ(jbx_test::mismatches(on, 1620, kBandTop, 1900, kBandBottom, rgb(grid), &first), 0)
        << first;

    Picture off = title_picture(false, &log);
    ASSERT_EQ(off.width, kW) << log;
    EXPECT_EQ(jbx_test::mismatches(off, 20, kBandTop, 300, kBandBottom, rgb(off.rgb_at(100, 600)),
                                   &first),
              0)
        << first;
    EXPECT_EQ(off.rgb_at(480, (kBandTop + kBandBottom) / 2), grid);
}

TEST(WsProgram, TheRoadToModeSelectGrowsEveryMeasuredMesh) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir("ws_road");
    const std::vector<std::string> env = jbx_test::program_env(
        {"DISPLAY=" + display, "JBX_WINDOW_SIZE=1920x960", "JBX_WIDESCREEN=1",
         "JBX_WS_VXM_DIAG=1"},
        false);
    ProgramChild jbx(JBX_PROGRAM_PATH, dir,
                     {"2000000", "--input-script",
                      "period:30;timeout:1000000;pressuntil:start/ovl.start/fileseldll;"
                      "pressuntil:a/ovl.start/mdseldll"},
                     env);
    ASSERT_TRUE(jbx.wait_for("-----===== GALA CROSSING :: MODE SELECT =====-----", 1, 480))
        << jbx.output();
    // The sky is set up with the scene's models, a moment after the banner.
    ASSERT_TRUE(jbx.wait_for("[EVENT] ovl.start=mdseldll", 1, 60)) << jbx.output();
    jbx.wait_for("[JBX-WS-EXTEND]", 1, 5);
    const std::string out = jbx.output();
    EXPECT_NE(out.find("content aspect policy: WIDESCREEN"), std::string::npos) << out;
    EXPECT_EQ(out.find("[JBX-WS-EXTEND]"), std::string::npos) << out;
}
#endif
