// The program plays the start of a party: the turn order with its dice and seats, then
// the first round of turns to the end-of-turn minigame skip, with A pressed for the
// human on port 0.
#include "tests/support/program_child.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

TEST(BoardTurnProgram, TheTurnOrderSeatsTheDiceAndTheFirstRoundIsPlayed) {
    // The boot's pace in ticks depends on the machine (the ticks run unthrottled), so the
    // run is not bounded by ticks: it ends when the first round's skip has been seen.
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir("board_turn_program");
    ProgramChild jbx(JBX_PROGRAM_PATH, dir,
                     {"4000000", "--input-script",
                      "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                      "waitev:ovl.start/w01dll;period:12;pressuntil:a/minigame.skipped"},
                     {"DISPLAY=" + display, "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
                      "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache"});
    const bool skipped = jbx.wait_for("[EVENT] minigame.skipped=end of turn", 1, 240);
    jbx.stop(SIGKILL);
    const std::string out = jbx.output();
    ASSERT_TRUE(skipped) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);

    // Each line once; the dice line shows four different values before the seating.
    const std::regex diceLine(
        "\\[BOARD\\] turn-order dice:( seat[0-3]=[A-Za-z]*\\(char[0-9]+,dice([0-9])\\)){4}\n");
    ASSERT_EQ(count_of(out, "[BOARD] turn-order dice:"), 1u) << out.substr(out.size() / 2);
    ASSERT_EQ(count_of(out, "[BOARD] turn-order seated:"), 1u);
    const size_t dice = out.find("[BOARD] turn-order dice:");
    const std::string line = out.substr(dice, out.find('\n', dice) - dice + 1);
    EXPECT_TRUE(std::regex_match(line, diceLine)) << line;
    std::set<int> values;
    const std::regex value("dice([0-9])\\)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), value);
         it != std::sregex_iterator(); ++it)
        values.insert(std::stoi((*it)[1]));
    EXPECT_EQ(values.size(), 4u) << line;
    const size_t seated = out.find("[BOARD] turn-order seated: slot0=");
    EXPECT_GT(seated, dice);
    EXPECT_NE(out.find("[EVENT] board.diceseat=", dice), std::string::npos);
    EXPECT_NE(out.find("[EVENT] board.turnorder=", seated), std::string::npos);
    EXPECT_NE(out.find(" num=0 ", out.find("[EVENT] board.diceseat=")), std::string::npos);

    // The first round ends in the skip; every turn's dice block appears and waits, and
    // each counted step of the four walks sounds (a die of kind 0 shows 1 to 10).
    const size_t skip = out.find("[EVENT] minigame.skipped=end of turn");
    ASSERT_NE(skip, std::string::npos) << out.substr(out.size() / 2);

    EXPECT_GE(count_of(out, "[EVENT] se.play=1007 ", 0, skip), 8u);
    EXPECT_GE(count_of(out, "[EVENT] se.play=1005 ", 0, skip), 8u);
    const size_t steps = count_of(out, "[EVENT] se.play=1006 ", seated, skip);
    EXPECT_GE(steps, 4u);
    EXPECT_LE(steps, 40u);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=1006 ", 0, seated), 0u);
}
} // namespace
#endif
