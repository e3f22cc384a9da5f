// The program plays the party of the repository's input script (board_party.script) from
// boot: after the turn order the pause screen's option menu makes the human on port 0 a
// computer, so four computers play the ten turns on the pack's first board. On the way
// they meet the board's spaces and events: the shop, the dispensers, the guest by day and
// the antagonist by night, the miracle, the red space, the toll gate paid at, the jump and
// the climb, capsule uses (the ride selector and its ride among them) and the duel of the
// last turns; then the result and mode select.
// Every effect played on the way finds its sound in the bank and a voice. The party's
// levers make it the same in every run; the states it takes on the way are kept for the
// board pictures test (tests/support/board_party_states.h).
#include "tests/board/board_party_script.h"
#include "tests/support/board_party_states.h"
#include "tests/support/party_run.h"

#include <gtest/gtest.h>
#include <string>

#if defined(JBX_PROGRAM_PATH) && defined(JBX_BOARD_PARTY_SCRIPT)
namespace {
constexpr int kSafetySeconds = 1200;

TEST(BoardPartyProgram, FourComputersMeetEverySpaceAndEventOfTheBoard) {
    const std::string script = board_party_script();
    ASSERT_FALSE(script.empty()) << JBX_BOARD_PARTY_SCRIPT;
    forget_board_party_states();
    const PartyRun run = party_run_until("board_party_program", script,
                                         "[EVENT] ovl.start=mdseldll", kSafetySeconds,
                                         board_party_states_env(board_party_kept_states()));
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    keep_board_party_states(run);
    EXPECT_TRUE(board_party_states_taken(out, board_party_kept_states()));
    for (const char* bad : {"[FATAL]", "Error:", "[HWCAST]"})
        EXPECT_EQ(out.find(bad), std::string::npos) << bad;
    // Every effect the party plays is in the pack's bank, resident and given a voice.
    const size_t effectError = out.find("SE Entry Error");
    EXPECT_EQ(effectError, std::string::npos)
        << count_of(out, "SE Entry Error") << " failed effects, the first: "
        << out.substr(effectError == std::string::npos || effectError < 400 ? 0 : effectError - 400,
                      600);

    const size_t board = out.find("[EVENT] ovl.start=w01dll ");
    const size_t result = out.find("Start New OVL 92");
    ASSERT_NE(board, std::string::npos);
    ASSERT_NE(result, std::string::npos);
    ASSERT_LT(board, result);

    // The option menu's player settings: one card advanced from human to a computer level.
    const size_t pause = out.find("[EVENT] se.play=5 ", board);
    const size_t menuExit = out.find("-------------------- Config Exit! ----------------------\n");
    ASSERT_LT(pause, menuExit);
    const size_t cards = out.find("[EVENT] se.play=2 ", pause);
    ASSERT_LT(cards, menuExit);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=1 ", cards, menuExit), 1u);

    // Each space, event and effect of the board, met during the party.
    const char* const met[] = {
        "[EVENT] se.play=1143 ",           // the shop's door opens
        "[EVENT] se.play=1145 ",           // a dispenser hands a capsule over
        "[EVENT] board.capsule=",          // a capsule takes effect
        "[EVENT] board.capsule=4 ",        // the ride selector, from the list's later stages
        "[EVENT] board.event=ride ",       // the roll it changes leads to the ride
        "[EVENT] board.event=guest ",      // the guest space by day
        "[EVENT] board.event=antagonist ", // the same spaces by night
        "[EVENT] board.event=miracle ",    // the miracle space
        "[EVENT] board.event=duel ",       // the duel of the last five turns
        "[EVENT] se.play=1102 ",           // a red space's loss
        "[EVENT] board.gate=paid ",        // the toll gate opened for ten coins
        "[EVENT] board.step=jump ",        // from the red space behind the gate
        "[EVENT] board.step=climb ",       // from the shop onto space 2
        "[EVENT] se.play=1098 ",           // the star's offer
        "[EVENT] board.dicespinout=",      // the turn order's numbers leave
    };
    for (const char* line : met) {
        const size_t at = out.find(line, board);
        EXPECT_LT(at, result) << line;
    }
    // A space landed on says so before its event.
    const size_t guest = out.find("[EVENT] board.event=guest ", board);
    ASSERT_NE(guest, std::string::npos);
    EXPECT_NE(out.rfind("[EVENT] board.land=", guest), std::string::npos);

    // After the last turn: the standings from player 0 on, then mode select.
    size_t at = result;
    for (int i = 0; i < 4; ++i) {
        at = out.find("[PRESULT] player " + std::to_string(i) + " rank ", at);
        ASSERT_NE(at, std::string::npos) << i << "\n" << out.substr(result);
    }
    EXPECT_EQ(count_of(out, "[PRESULT] player "), 4u);
    EXPECT_LT(at, out.find("Start New OVL 93", result));
}
} // namespace
#endif
