// The program runs the game's main loop to its tick budget.
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
TEST(GameProgram, MainLoopRunsToTheBudgetAndExitsZero) {
    process_options opt;
    opt.cwd = make_temp_dir("game_loop");
    opt.unset_env = {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_TICK_HZ", "JBX_WIDESCREEN"};
    opt.env = {"JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache"};
    // 600 presented frames on a CPU adapter take tens of seconds on a loaded machine.
    opt.timeout_seconds = 240;
    process_result r = run_process(JBX_PROGRAM_PATH, {"600"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    size_t game = r.out.find("[BOOT] calling GameMain()");
    size_t usa = r.out.find("Sep 25 2004 USA Mode\n");
    size_t end = r.out.find("[BOOT] reached 600 VIWaitForRetrace ticks (limit 600)");
    ASSERT_NE(game, std::string::npos) << r.out;
    ASSERT_NE(usa, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_LT(game, usa);
    EXPECT_LT(usa, end);
    EXPECT_EQ(r.out.find("VI_FIELD_BELOW"), std::string::npos);

    // The game reads its data from the content pack beside the program.
    EXPECT_NE(r.out.find("[DVD] fst.bin loaded: "), std::string::npos);
    EXPECT_EQ((r.out + r.err).find("couldn't open FST"), std::string::npos);

    // No module is compiled in yet: the boot screen falls to the placeholder, which moves
    // on to mode select (overlay 93), and the game holds there to the end of the run.
    size_t boot = r.out.find("Start New OVL 1 ");
    size_t stub = r.out.find("[STUB] module 'bootdll.rel' not yet available");
    size_t mode_select = r.out.find("Start New OVL 93 ");
    ASSERT_NE(boot, std::string::npos) << r.out;
    ASSERT_NE(stub, std::string::npos) << r.out;
    ASSERT_NE(mode_select, std::string::npos) << r.out;
    EXPECT_LT(boot, stub);
    EXPECT_LT(stub, mode_select);
    EXPECT_EQ(r.out.find("Start New OVL", mode_select + 1), std::string::npos);
    EXPECT_LT(mode_select, end);
}
#endif
