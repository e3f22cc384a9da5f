// The program under Xvfb in a 2:1 window. Its EFB, read back by its own frame dumps: with
// widescreen on the title's grids are drawn in the columns outside the centred 4:3 area at
// their rows and nowhere else; with widescreen off the EFB is the 4:3 area alone and the
// window's columns outside it are the clear colour. On the null GPU backend the road
// through the title and file select reaches mode select with every extender's mesh
// accepted.
#include "tests/features/framedump/dumped_frames.h"
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"
#include "tools/contentpack/screen_models.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
using framedump_test::DumpedFrame;
using jbx_test::Picture;
constexpr char kTitle[] = "dezodevev [jbx-native]";
// W = 1920 / 960 x 480 = 960, f 1.5: the EFB is 1920 x 960 (two pixels a logical one) and
// the 4:3 area its columns 320..1600. Widescreen off: the EFB is 1280 x 960.
constexpr uint32_t kW = 1920, kH = 960;
// The dumped crop: EFB rows 480..760, every eighth pixel of every eighth row. Its row 0 is
// the word marker's (at the centre), row 15 (EFB row 600) holds no model, row 35 (EFB
// row 760) lies in the grid5 band (y -130..-150 at 1361 units from the title camera).
constexpr char kCrop[] = "JBX_FRAME_DUMP_RECT=0,480,1920,281";
constexpr uint32_t kStep = 8, kMarkerRow = 0, kClearRow = 15, kBandRow = 35;
// The grid5 band in the window.
constexpr uint32_t kBandTop = 748, kBandBottom = 772;

uint32_t rgb_of(const DumpedFrame& f, uint32_t x, uint32_t y) {
    const size_t at = 96 + (size_t{y} * f.width() + x) * 4;
    const std::string& b = f.bytes;
    const bool bgra = f.format() >= 3;
    const auto c = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + k])); };
    return (bgra ? c(2) : c(0)) << 16 | c(1) << 8 | (bgra ? c(0) : c(2));
}

std::string rgb(uint32_t c) {
    char s[16];
    snprintf(s, sizeof s, "%u,%u,%u", c >> 16, (c >> 8) & 0xFF, c & 0xFF);
    return s;
}

// A whole dumped frame whose marker row shows the word marker at the centre column.
bool shows_title(const DumpedFrame& f) {
    const std::array<uint8_t, 3> m = jbx::contentpack::screen_marker_color(0xD50013);
    const uint32_t want = uint32_t{m[0]} << 16 | uint32_t{m[1]} << 8 | m[2];
    return f.width() > 0 && f.height() > kBandRow &&
           f.bytes.size() == 96 + size_t{f.width()} * f.height() * 4 &&
           rgb_of(f, f.width() / 2, kMarkerRow) == want;
}

struct TitleRun {
    DumpedFrame frame; // the first dumped frame that shows the title
    Picture window;    // the window then (taken only when asked)
    std::string log;
};

constexpr char kScript[] = "waitev:boot.warning_ready;wait:120;press:a;period:30;timeout:1000000;"
                           "pressuntil:a/ovl.start/fileseldll";

// The title's state near the end of the road, taken on the null backend: the boot reaches
// the title by about tick 500, and it waits for Start past tick 2400. Empty when not taken.
std::string title_state(bool widescreen, const std::string& display, std::string& log) {
    const std::string dir = make_temp_dir(widescreen ? "ws_state_on" : "ws_state_off");
    const std::string state = dir + "/title.jbxstate";
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2010", "--input-script", kScript},
                     {"DISPLAY=" + display, "JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy",
                      "JBX_GPU_CACHE_PATH=" + dir + "/cache", "JBX_WINDOW_SIZE=1920x960",
                      std::string("JBX_WIDESCREEN=") + (widescreen ? "1" : "0"),
                      "JBX_SAVESTATE_PATH=" + state, "JBX_SAVESTATE_SAVE_AT_TICK=2000"});
    const int code = jbx.wait_exit(300);
    log = jbx.output();
    const bool taken = code == 0 &&
                       log.find("[AUDIO] vrxStreamPlay(streamId=1") != std::string::npos &&
                       log.find("[SAVESTATE] captured " + state) != std::string::npos;
    return taken ? state : std::string();
}

// Runs the program from the title's state, dumping every tenth frame's crop, until a
// dumped frame shows the title.
TitleRun title_run(bool widescreen, bool picture_window) {
    TitleRun run;
    const std::string display = xvfb_display();
    if (display.empty())
        return run;
    const std::string state = title_state(widescreen, display, run.log);
    if (state.empty())
        return run;
    const std::string dir = make_temp_dir(widescreen ? "ws_title_on" : "ws_title_off");
    const std::vector<std::string> env = {"DISPLAY=" + display,
                                          "JBX_ALLOW_CPU_ADAPTER=1",
                                          "JBX_GPU_CACHE_PATH=" + dir + "/cache",
                                          std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
                                          "JBX_WINDOW_SIZE=1920x960",
                                          std::string("JBX_WIDESCREEN=") + (widescreen ? "1" : "0"),
                                          "JBX_FRAME_DUMP=d",
                                          "JBX_FRAME_DUMP_COUNT=100000",
                                          "JBX_FRAME_DUMP_STRIDE=10",
                                          kCrop,
                                          "JBX_FRAME_DUMP_DOWNSCALE=8",
                                          "JBX_SAVESTATE_PATH=" + state,
                                          "JBX_SAVESTATE_LOAD_AT_TICK=10"};
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2400", "--input-script", kScript}, env);
    constexpr int kSafety = 900;
    if (!jbx.wait_for("[SAVESTATE] restored " + state, 1, kSafety)) {
        run.log = jbx.output();
        return run;
    }
    // The title's first frames may still be fading in: the first dump showing the marker.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSafety);
    size_t looked = 0;
    while (!shows_title(run.frame) && std::chrono::steady_clock::now() < end) {
        const std::vector<std::string> names = framedump_test::dumped_frame_names(dir + "/d");
        for (; looked < names.size(); ++looked) {
            DumpedFrame f{names[looked], read_file(dir + "/d/" + names[looked])};
            if (f.bytes.size() != 96 + size_t{f.width()} * f.height() * 4)
                break; // still being written
            if (shows_title(f)) {
                run.frame = f;
                break;
            }
        }
        if (!shows_title(run.frame))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (shows_title(run.frame) && picture_window)
        run.window = jbx_test::screenshot(display, dir, kTitle, kW, kH);
    run.log = jbx.output();
    return run;
}
} // namespace

TEST(WsProgram, TitleGridsFillTheSideColumnsOfTheEfbOnlyWithWidescreen) {
    // Only pictures are checked here, and program pictures are the normal build's: the
    // sanitizer build walks the widescreen road in the mode-select case below.
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program pictures are checked in the normal build";
    const TitleRun on = title_run(true, false);
    ASSERT_TRUE(shows_title(on.frame)) << on.log;
    const DumpedFrame& f = on.frame;
    ASSERT_EQ(f.width(), kW / kStep) << on.log;
    // The grid as drawn inside the 4:3 area (EFB x 480), and the clear colour.
    const uint32_t grid = rgb_of(f, 480 / kStep, kBandRow);
    const uint32_t clear = rgb_of(f, 480 / kStep, kClearRow);
    ASSERT_NE(grid, clear);
    // Every column outside the 4:3 area: the grid at its rows, the clear colour elsewhere.
    int not_grid = 0, not_clear = 0;
    std::string first;
    for (uint32_t i = 0; i < f.width(); ++i) {
        if (i * kStep >= 320 && i * kStep < 1600)
            continue;
        const uint32_t band = rgb_of(f, i, kBandRow), empty = rgb_of(f, i, kClearRow);
        if (band != grid && not_grid++ == 0)
            first += "band at EFB x " + std::to_string(i * kStep) + ": " + rgb(band) + "\n";
        if (empty != clear && not_clear++ == 0)
            first += "empty row at EFB x " + std::to_string(i * kStep) + ": " + rgb(empty) + "\n";
    }
    EXPECT_EQ(not_grid, 0) << "grid " << rgb(grid) << "\n" << first;
    EXPECT_EQ(not_clear, 0) << "clear " << rgb(clear) << "\n" << first;

    const TitleRun off = title_run(false, true);
    ASSERT_TRUE(shows_title(off.frame)) << off.log;
    // The EFB is the 4:3 area alone, its grid drawn as with widescreen on.
    ASSERT_EQ(off.frame.width(), 1280 / kStep) << off.log;
    EXPECT_EQ(rgb(rgb_of(off.frame, 160 / kStep, kBandRow)), rgb(grid));
    // The window's columns outside it, at the grid's rows: the clear colour.
    ASSERT_EQ(off.window.width, kW) << off.log;
    for (const uint32_t x0 : {20u, 1620u})
        EXPECT_EQ(jbx_test::mismatches(off.window, x0, kBandTop, x0 + 280, kBandBottom, rgb(clear),
                                       &first),
                  0)
            << first;
    EXPECT_EQ(off.window.rgb_at(960, (kBandTop + kBandBottom) / 2), grid);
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
