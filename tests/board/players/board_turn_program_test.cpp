// The program plays the start of a party: the turn order with its dice and seats, then
// the first round of turns to the end-of-turn minigame skip, with A pressed for the
// human on port 0.
#include "tests/support/party_run.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
TEST(BoardTurnProgram, TheTurnOrderSeatsTheDiceAndTheFirstRoundIsPlayed) {
    const PartyRun run = party_run_until(
        "board_turn_program",
        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
        "waitev:ovl.start/w01dll;period:12;pressuntil:a/minigame.skipped",
        "[EVENT] minigame.skipped=end of turn");
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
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
