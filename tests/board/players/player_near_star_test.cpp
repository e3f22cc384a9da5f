// The player nearest a star space, over a line of spaces.
#include "tests/board/players/player_fixture.h"

#include <gtest/gtest.h>

namespace {
using BoardPlayerNearStar = BoardPlayerScene;

TEST_F(BoardPlayerNearStar, TheFewestStepsWinAndTheLowerIndexOnATie) {
    std::vector<SpaceFileSpace> s = tb_line(6, 400);
    s[4].type = 7; // space 5
    start(s);
    struct Case {
        int spaces[4];
        int nearest;
    };
    const Case cases[] = {
        {{1, 2, 4, 3}, 2},
        {{1, 3, 2, 3}, 1}, // players 1 and 3 tie
        {{6, 6, 6, 2}, 3}, // past the star: no way back
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            GwPlayer[i].space = static_cast<int16_t>(c.spaces[i]);
        EXPECT_EQ(tqPlayerNearStar(), c.nearest) << c.nearest;
    }
}

TEST_F(BoardPlayerNearStar, WithNoStarWithinReachAnyPlayerIsChosen) {
    start(tb_line(3, 400));
    bool seen[4] = {};
    for (int k = 0; k < 200; ++k) {
        const int p = tqPlayerNearStar();
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 4);
        seen[p] = true;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen[i]) << i;
}
} // namespace
