// The program runs the game's main loop to its tick budget.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
TEST(GameProgram, MainLoopRunsToTheBudgetAndExitsZero) {
    process_options opt;
    opt.cwd = make_temp_dir("game_loop");
    opt.unset_env = {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_TICK_HZ", "JBX_WIDESCREEN"};
    // The default set-up whole: on the CPU adapter, but under a sanitizer.
    opt.env = jbx_test::program_env({"JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache"}, true);
    // The warning's wait starts near tick 130: 300 presented frames on a CPU adapter hold
    // it for more than as long again (each takes tens of milliseconds there).
    opt.timeout_seconds = 240;
    process_result r = run_process(JBX_PROGRAM_PATH, {"300"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    size_t game = r.out.find("[BOOT] calling GameMain()");
    size_t usa = r.out.find("Sep 25 2004 USA Mode\n");
    size_t end = r.out.find("[BOOT] reached 300 VIWaitForRetrace ticks (limit 300)");
    ASSERT_NE(game, std::string::npos) << r.out;
    ASSERT_NE(usa, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_LT(game, usa);
    EXPECT_LT(usa, end);
    EXPECT_EQ(r.out.find("VI_FIELD_BELOW"), std::string::npos);

    // The game reads its data from the content pack beside the program.
    EXPECT_NE(r.out.find("[DVD] fst.bin loaded: "), std::string::npos);
    EXPECT_EQ((r.out + r.err).find("couldn't open FST"), std::string::npos);

    // The boot module is the first screen: without a button its warning waits to the end
    // of the run.
    size_t boot = r.out.find("Start New OVL 1 ");
    size_t setup = r.out.find("******* Boot ObjectSetup *********");
    size_t warn = r.out.find("[JBX-DIAG-WARN] BootWarningExec input-wait loop starting at tick=");
    ASSERT_NE(boot, std::string::npos) << r.out;
    ASSERT_NE(setup, std::string::npos) << r.out;
    ASSERT_NE(warn, std::string::npos) << r.out;
    EXPECT_LT(boot, setup);
    EXPECT_LT(setup, warn);
    EXPECT_LT(warn, end);
    EXPECT_EQ(r.out.find("Start New OVL", boot + 1), std::string::npos);
    EXPECT_EQ(r.out.find("not yet available"), std::string::npos);
}
#endif
