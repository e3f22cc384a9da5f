// The program plays a party until a player passing the first board's shop space goes in:
// the door opens, the shop sequence runs with the player's walk held, the door closes
// and the walk goes on; A is pressed for the human on port 0.
#include "tests/support/party_run.h"

#include <gtest/gtest.h>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {
TEST(ShopProgram, TheDoorOpensAndClosesBeforeTheWalkGoesOn) {
    const PartyRun run = party_run_until(
        "shop_program",
        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
        "waitev:ovl.start/w01dll;period:12;pressuntil:a/se.play/1144;"
        "pressuntil:a/se.play/1006",
        "[TEST] input-script: complete");
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);
    const size_t open = out.find("[EVENT] se.play=1143 ");
    const size_t close = out.find("[EVENT] se.play=1144 ");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_LT(open, close);
    // The walk waits in the shop: no step is counted between the door's opening and its
    // closing, and the next one comes after it.
    EXPECT_EQ(count_of(out, "[EVENT] se.play=1006 ", open, close), 0u);
    EXPECT_NE(out.find("[EVENT] se.play=1006 ", close), std::string::npos);
}
} // namespace
#endif
