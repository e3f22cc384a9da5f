// The program pauses a party board with START, opens the option menu with A, leaves it
// with B and resumes with START; the game then goes on to the end of the round. (A
// pressed in the frame of that START would open the menu again: the wait keeps them
// apart.) It needs the players' turns, which release the board's pause lock.
#include "tests/support/party_run.h"

#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {
TEST(BoardPauseProgram, StartPausesAOpensTheMenuBLeavesItAndStartResumes) {
    const PartyRun run = party_run_until(
        "board_pause_program",
        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
        "waitev:ovl.start/w01dll;period:12;pressuntil:a/board.turnorder;"
        "period:20;pressuntil:start/se.play/5;wait:240;press:a;wait:400;press:b;"
        "wait:200;press:start;wait:60;period:12;pressuntil:a/minigame.skipped",
        "[EVENT] minigame.skipped=");
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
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
