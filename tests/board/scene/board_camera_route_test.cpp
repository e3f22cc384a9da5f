// The board camera on the board's own route: the party screen jumps to the board map,
// whose board lives on while its turn waits; the camera object ticks the board probe and
// the first camera's layer hook counts its draws.
#include "runtime/frame/event_log.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "tests/board/board_fixture.h"

#include <gtest/gtest.h>

namespace {
TEST_F(BoardTest, TheFirstBoardEntryGoesLiveAndThenRenders) {
    KyRenderModeSet(&KyBootRenderMode);
    g_rec.holdTurns = true;
    tb_start();
    for (int f = 0; f < 140; ++f) {
        tb_frame();
        Ky3DFrameStart();
        Ky3DExec();
    }
    const std::string out = tb_output();
    EXPECT_EQ(g_rec.boardEntries, 1);
    const size_t live = out.find("[W01] live tick=120\n");
    ASSERT_NE(live, std::string::npos) << out;
    const size_t render = out.find("[W01] render tick=", live);
    EXPECT_NE(render, std::string::npos);
    EXPECT_EQ(tb_occurrences(out, "[W01] live"), 1u);
    g_rec.holdTurns = false;
}
} // namespace
