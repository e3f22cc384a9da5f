// The program on the party road into the first board with ambient occlusion on: once
// the passes have run, the stop's shutdown reports every queued camera composited; with
// the level at 0 nothing of it runs. The runs end on what they wait for (the road's pace
// in ticks depends on the machine). One state taken on the board and loaded with the
// level at 0 and at 1 shows the same frame but darker in places, never brighter.
#include "tests/features/framedump/dumped_frames.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

// Boot to the party set-up, A past the warning, then A every 12 ticks on the board, in a
// small window (the CPU adapter's AO costs by the pixel).
ProgramChild* start_board(const std::string& dir, const char* level) {
    const std::vector<std::string> env = jbx_test::program_env(
        {"DISPLAY=" + xvfb_display(), "JBX_BOOT_TO=mdparty", "SDL_AUDIODRIVER=dummy",
         "JBX_ALLOW_CPU_ADAPTER=1", "JBX_GPU_CACHE_PATH=" + dir + "/cache",
         std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD, "JBX_WINDOW_SIZE=320x240",
         std::string("JBX_ENH_AMBIENT_OCCLUSION=") + level, "JBX_AO_DIAG=1"},
        true);
    return new ProgramChild(JBX_PROGRAM_PATH, dir,
                            {"8000000", "--input-script",
                             "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                             "waitev:ovl.start/w01dll;period:12;pressuntil:a/ovl.start/mdseldll"},
                            env);
}

std::string tail(const std::string& out) {
    return out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
}

TEST(AoProgram, OnTheBoardEveryQueuedCameraIsCompositedAndCounted) {
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program runs draw on the null backend in this build";
    std::unique_ptr<ProgramChild> jbx(start_board(make_temp_dir("ao_program"), "1"));
    ASSERT_TRUE(jbx->wait_for("[JBX-AO] shader/scheduling path: optimized\n", 1,
                              jbx_test::full_or_sanitized(900, 1200)))
        << tail(jbx->output());
    jbx->stop(SIGTERM);
    const std::string out = jbx->output();
    EXPECT_NE(out.find("ovl.start=w01dll"), std::string::npos);
    EXPECT_EQ(out.find("[JBX-AO] unavailable"), std::string::npos) << tail(out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex(R"(\[JBX-AO\] encoded=(\d+) composited=(\d+) foliage=(\d+)\n)")))
        << tail(out);
    EXPECT_GT(std::stoull(m[1]), 0u);
    EXPECT_EQ(m[1], m[2]);
}

TEST(AoProgram, WithTheLevelAtZeroNothingOfItRuns) {
    std::unique_ptr<ProgramChild> jbx(start_board(make_temp_dir("ao_program"), "0"));
    ASSERT_TRUE(jbx->wait_for("board.turnorder", 1, jbx_test::full_or_sanitized(600, 1200)))
        << tail(jbx->output());
    jbx->stop(SIGTERM);
    const std::string out = jbx->output();
    EXPECT_NE(out.find("shutting down Prism"), std::string::npos) << tail(out);
    EXPECT_EQ(out.find("[JBX-AO]"), std::string::npos) << tail(out);
}

// The party road on the null backend until the board's turn order, where it takes a state.
bool take_board_state(const std::string& dir, const std::string& state) {
    const std::vector<std::string> env = {
        "DISPLAY=" + xvfb_display(), "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
        "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache",
        "JBX_SAVESTATE_PATH=" + state, "JBX_SAVESTATE_SAVE_AT_EVENTS=board.turnorder"};
    ProgramChild jbx(JBX_PROGRAM_PATH, dir,
                     {"8000000", "--input-script",
                      "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                      "waitev:ovl.start/w01dll;period:12;pressuntil:a/ovl.start/mdseldll"},
                     env);
    const bool taken = jbx.wait_for("[SAVESTATE] captured " + state + ".0", 1, 600);
    jbx.stop(SIGKILL);
    EXPECT_TRUE(taken) << tail(jbx.output());
    return taken;
}

// The state loaded on SwiftShader at `level`: the first frame dumped after the load.
framedump_test::DumpedFrame loaded_frame(const std::string& state, const char* level) {
    const std::string dir = make_temp_dir("ao_program_load");
    const std::vector<std::string> env = {
        "DISPLAY=" + xvfb_display(), "JBX_BOOT_TO=mdparty", "SDL_AUDIODRIVER=dummy",
        "JBX_ALLOW_CPU_ADAPTER=1", "JBX_GPU_CACHE_PATH=" + dir + "/cache",
        std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD, "JBX_ENH_UNLOCKED_FPS=0",
        std::string("JBX_ENH_AMBIENT_OCCLUSION=") + level, "JBX_SAVESTATE_PATH=" + state,
        "JBX_SAVESTATE_LOAD_AT_TICK=10", "JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=12"};
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"8000000", "--input-script", "wait:10000000"}, env);
    const bool dumped = jbx.wait_for("[FRAMEDUMP] burst finished", 1, 300);
    jbx.stop(SIGKILL);
    EXPECT_TRUE(dumped) << tail(jbx.output());
    EXPECT_NE(jbx.output().find("[SAVESTATE] restored " + state), std::string::npos)
        << tail(jbx.output());
    const std::vector<framedump_test::DumpedFrame> frames = framedump_test::dumped_frames(dir + "/d");
    auto first = std::find_if(frames.begin(), frames.end(), [](const auto& f) {
        return f.tick() > 11 && !f.replay();
    });
    return first == frames.end() ? framedump_test::DumpedFrame{} : *first;
}

TEST(AoProgram, FromOneBoardStateTheOcclusionOnlyDarkensThePicture) {
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program runs draw on the null backend in this build";
    const std::string dir = make_temp_dir("ao_program_take");
    const std::string state = dir + "/board.jbxstate";
    ASSERT_TRUE(take_board_state(dir, state));
    const framedump_test::DumpedFrame off = loaded_frame(state + ".0", "0");
    const framedump_test::DumpedFrame again = loaded_frame(state + ".0", "0");
    const framedump_test::DumpedFrame on = loaded_frame(state + ".0", "1");
    const std::string a = off.pixels(), b = again.pixels(), c = on.pixels();
    ASSERT_FALSE(a.empty()) << "no frame after the load was dumped";
    ASSERT_EQ(again.tick(), off.tick());
    ASSERT_EQ(on.tick(), off.tick());
    ASSERT_EQ(on.width(), off.width());
    ASSERT_EQ(on.height(), off.height());
    EXPECT_TRUE(a == b) << "two loads without the occlusion differ";
    ASSERT_EQ(c.size(), a.size());
    size_t brighter = 0, darker = 0, where = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = static_cast<uint8_t>(c[i]) - static_cast<uint8_t>(a[i]);
        if (i % 4 == 3)
            continue; // alpha
        if (d > 1 && brighter++ == 0)
            where = i / 4;
        darker += d < 0;
    }
    EXPECT_EQ(brighter, 0u) << "first at " << where % off.width() << "," << where / off.width();
    EXPECT_GT(darker, 0u);
}

} // namespace
#endif
