// The program pauses a party board with START, opens the option menu with A, leaves it
// with B and resumes with START; the game then goes on to the end of the round. (A
// pressed in the frame of that START would open the menu again: the wait keeps them
// apart.) It needs the players' turns, which release the board's pause lock.
#include "tests/support/program_child.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {
size_t count_of(const std::string& out, const std::string& text, size_t from = 0,
                size_t to = std::string::npos) {
    size_t n = 0;
    for (size_t p = out.find(text, from); p != std::string::npos && p < to;
         p = out.find(text, p + 1))
        ++n;
    return n;
}

TEST(BoardPauseProgram, StartPausesAOpensTheMenuBLeavesItAndStartResumes) {
    // Bounded by the round's skip, not by ticks: the boot's pace in ticks depends on the
    // machine.
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir("board_pause_program");
    ProgramChild jbx(JBX_PROGRAM_PATH, dir,
                     {"4000000", "--input-script",
                      "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                      "waitev:ovl.start/w01dll;period:12;pressuntil:a/board.turnorder;"
                      "period:20;pressuntil:start/se.play/5;wait:240;press:a;wait:400;press:b;"
                      "wait:200;press:start;wait:60;period:12;pressuntil:a/minigame.skipped"},
                     {"DISPLAY=" + display, "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
                      "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache"});
    const bool skipped = jbx.wait_for("[EVENT] minigame.skipped=", 1, 240);
    jbx.stop(SIGKILL);
    const std::string out = jbx.output();
    ASSERT_TRUE(skipped) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);

    // One pause with its sound, then the menu's exit line once.
    const size_t pause = out.find("[EVENT] se.play=5 ");
    ASSERT_NE(pause, std::string::npos) << out.substr(out.size() / 2);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=5 "), 1u);
    const std::string exitLine = "-------------------- Config Exit! ----------------------\n";
    const size_t exit = out.find(exitLine, pause);
    ASSERT_NE(exit, std::string::npos) << out.substr(pause);
    EXPECT_EQ(count_of(out, exitLine), 1u);

    // The pause screen's panel and the menu's eight appear; B sounds 3 and the eight leave
    // before the pause screen's panel appears again.
    EXPECT_EQ(count_of(out, "[EVENT] se.play=52 ", pause, exit), 9u);
    const size_t lastIn = out.rfind("[EVENT] se.play=52 ", exit);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=3 ", lastIn, exit), 1u);
    const size_t again = out.find("[EVENT] se.play=52 ", exit);
    ASSERT_NE(again, std::string::npos);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=53 ", exit, again), 8u);

    // START resumed the game: the round ends in the minigame skip.
    EXPECT_NE(out.find("[EVENT] minigame.skipped=", again), std::string::npos)
        << out.substr(again);
}
} // namespace
#endif
