// The program hands capsules out and offers them: on the party road a player passing the
// dispenser on space 6 receives a capsule (the capsule appears and spirals in), and a
// player holding one gets the ring before the roll, opened and closed, up to the result.
#include "tests/support/party_run.h"

#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {
TEST(CapsuleRingProgram, ADispenserHandsACapsuleOverAndTheHolderGetsTheRing) {
    // The computers take the star's way at the junction on space 4; the human's stick,
    // pushed up between the presses of A, takes the other way past the dispenser.
    const PartyRun run = party_run_until(
        "capsule_ring_program",
        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
        "waitev:ovl.start/w01dll;period:12;periodstick:up;pressuntil:a/ovl.start/mdseldll",
        "Start New OVL 92");
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);

    const size_t give = out.find("[EVENT] se.play=1040 ");
    ASSERT_NE(give, std::string::npos) << out.substr(out.size() / 2);
    EXPECT_NE(out.find("[EVENT] se.play=1145 ", give), std::string::npos);
    const size_t open = out.find("[EVENT] se.play=1025 ", give);
    ASSERT_NE(open, std::string::npos) << out.substr(give);
    EXPECT_NE(out.find("[EVENT] se.play=1026 ", open), std::string::npos);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=1025 "), count_of(out, "[EVENT] se.play=1026 "));
}
} // namespace
#endif
