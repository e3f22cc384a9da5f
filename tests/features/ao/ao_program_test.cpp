// The program on the party road into the first board with ambient occlusion on: every
// camera queued is composited and the counters are reported at the budget exit; with the
// level at 0 nothing of it runs.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

// Boot to the party set-up, A past the warning, then A every 12 ticks on the board; the
// board starts near tick 1440 and draws its scene from about 1750: the budget leaves AO
// some fifty frames, in a small window (the CPU adapter's AO costs by the pixel).
process_result run_board(const char* level) {
    const std::string dir = make_temp_dir("ao_program");
    process_options opt;
    opt.cwd = dir;
    opt.unset_env = {"JBX_SHADOW_QUALITY", "JBX_LAUNCHER"};
    opt.env = jbx_test::program_env(
        {"DISPLAY=" + xvfb_display(), "JBX_BOOT_TO=mdparty", "SDL_AUDIODRIVER=dummy",
         "JBX_ALLOW_CPU_ADAPTER=1", "JBX_GPU_CACHE_PATH=" + dir + "/cache",
         std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
         "JBX_WINDOW_SIZE=320x240", std::string("JBX_ENH_AMBIENT_OCCLUSION=") + level,
         "JBX_AO_DIAG=1"},
        true);
    opt.timeout_seconds = 1200;
    return run_process(JBX_PROGRAM_PATH,
                       {"1800", "--input-script",
                        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                        "waitev:ovl.start/w01dll;period:12;pressuntil:a/ovl.start/mdseldll"},
                       opt);
}

TEST(AoProgram, OnTheBoardEveryQueuedCameraIsCompositedAndCounted) {
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program runs draw on the null backend in this build";
    const process_result r = run_board("1");
    ASSERT_EQ(r.exit_code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    ASSERT_NE(r.out.find("ovl.start=w01dll"), std::string::npos) << "the board never started";
    EXPECT_NE(r.err.find("[JBX-AO] shader/scheduling path: optimized\n"), std::string::npos);
    EXPECT_EQ(r.err.find("[JBX-AO] unavailable"), std::string::npos) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.err, m, std::regex(R"(\[JBX-AO\] encoded=(\d+) composited=(\d+) foliage=(\d+)\n)")))
        << r.err;
    EXPECT_GT(std::stoull(m[1]), 0u);
    EXPECT_EQ(m[1], m[2]);
}

TEST(AoProgram, WithTheLevelAtZeroNothingOfItRuns) {
    const process_result r = run_board("0");
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_NE(r.out.find("ovl.start=w01dll"), std::string::npos) << "the board never started";
    EXPECT_EQ(r.err.find("[JBX-AO]"), std::string::npos) << r.err;
}

} // namespace
#endif
