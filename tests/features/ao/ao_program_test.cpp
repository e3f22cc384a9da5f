// The program on the party road into the first board with ambient occlusion on: once
// the passes have run, the stop's shutdown reports every queued camera composited; with
// the level at 0 nothing of it runs. The runs end on what they wait for (the road's pace
// in ticks depends on the machine).
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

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

} // namespace
#endif
