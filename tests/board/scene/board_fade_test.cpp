#include "tests/board/players/turn_fixture.h"

#include "src/board/board.h"
#include "src/board/players/turns.h"
#include "src/game/gamework.h"
#include "src/game/wipe.h"

namespace {
using BoardFade = BoardTurnTest;

struct FadeRow {
    const char* name;
    void (*fade)();
    int mode, type, frames;
    bool black;
};

const FadeRow kRows[] = {
    {"tqFadeOut", tqFadeOut, 2, 0, 21, true},
    {"tqFadeIn", tqFadeIn, 1, 0, 21, false},
    {"tqWhiteOut", tqWhiteOut, 2, 6, 21, false},
    {"tqWhiteIn", tqWhiteIn, 1, 6, 21, false},
    {"tqDissolveOut", tqDissolveOut, 2, 129, 1, false},
    {"tqDissolveIn", tqDissolveIn, 1, 129, 30, false},
    {"tqFadeOutN", [] { tqFadeOutN(9); }, 2, 0, 9, true},
    {"tqFadeInN", [] { tqFadeInN(9); }, 1, 0, 9, false},
    {"tqWhiteOutN", [] { tqWhiteOutN(9); }, 2, 6, 9, false},
    {"tqWhiteInN", [] { tqWhiteInN(9); }, 1, 6, 9, false},
    {"tqDissolveOutN", [] { tqDissolveOutN(9); }, 2, 129, 9, false},
    {"tqDissolveInN", [] { tqDissolveInN(9); }, 1, 129, 9, false},
};

TEST_F(BoardFade, EachWrapperStartsItsWipeAndWaitsForItsEnd) {
    start();
    for (const FadeRow& row : kRows) {
        SCOPED_TRACE(row.name);
        g_turn.wipes.clear();
        g_turn.colours.clear();
        const int frames = tc_run(row.fade, 200);
        ASSERT_EQ(g_turn.wipes.size(), 1u);
        EXPECT_EQ(g_turn.wipes[0], (std::array<int, 3>{row.mode, row.type, row.frames}));
        EXPECT_EQ(!g_turn.colours.empty(), row.black);
        if (row.black) {
            EXPECT_EQ(g_turn.colours.back(), (std::array<int, 3>{0, 0, 0}));
        }
        EXPECT_EQ(KyWipeStatGet(), 0);
        // The capture dissolve freezes its picture at once; the others take their frames.
        if (row.type != 129) {
            EXPECT_GE(frames, row.frames);
        }
    }
}

TEST_F(BoardFade, AFadeOutAfterAWhiteFadeOutAndBackInIsBlack) {
    start();
    ASSERT_GE(tc_run([] {
                  tqWhiteOut();
                  tqWhiteIn();
                  tqFadeOut();
              }),
              0);
    EXPECT_EQ(KyWipeWork.mode, KYWIPE_MODE_HOLD);
    EXPECT_EQ(KyWipeWork.color[0], 0);
    EXPECT_EQ(KyWipeWork.color[1], 0);
    EXPECT_EQ(KyWipeWork.color[2], 0);
}

TEST_F(BoardFade, NothingStartsInASkippedScriptAndTheWaitStillWaits) {
    start();
    KyFlagSet(TQ_FLAG_SCRIPTED);
    g_turn.skipped = true;
    for (const FadeRow& row : kRows)
        EXPECT_EQ(tc_run(row.fade, 5), 1) << row.name;
    EXPECT_EQ(tc_run([] { tqWipeStart(2, 0, 10); }, 5), 1);
    EXPECT_TRUE(g_turn.wipes.empty());
    // Not skipped, the start does not wait and the wait does.
    g_turn.skipped = false;
    EXPECT_EQ(tc_run([] { tqWipeStart(2, 0, 10); }, 5), 1);
    ASSERT_EQ(g_turn.wipes.size(), 1u);
    EXPECT_GE(tc_run(tqWipeWait, 50), 10);
    KyFlagReset(TQ_FLAG_SCRIPTED);
}
} // namespace
