// The ride: how far it goes on the board's links and which spaces count a step, who is
// bumped and what each gives, the total shown at the end, and the rides that end early.
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_kinds_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using CapsuleRide = CapsuleKindsTest;

constexpr uint16_t kNoStep = 8; // a space type that counts no step in a party

std::vector<SpaceFileSpace> ring(int32_t n, uint16_t type) {
    std::vector<SpaceFileSpace> s = tkinds_line(n);
    s.back().links = {1};
    for (SpaceFileSpace& sp : s)
        sp.type = type;
    return s;
}

struct Other {
    int32_t space;
    int32_t coins;
    int32_t coinsAfter;
};

struct Case {
    const char* name;
    std::vector<SpaceFileSpace> board;
    int32_t start;
    int32_t roll;
    Other others[3]; // players 1-3
    int32_t end;
    int32_t stepsAfter;
    int32_t bumps;
    std::vector<int32_t> totals;
};

TEST_F(CapsuleRide, TheRideStepsBumpsAndRobsAsTheBoardLeadsIt) {
    tc_start();
    std::vector<SpaceFileSpace> skip = tkinds_line(5);
    skip[1].type = kNoStep;
    const std::vector<Case> cases = {
        // 12 coins give 12, 35 give 20; both at the boarding and on the way.
        {"robs", tkinds_line(6), 1, 3, {{1, 12, 0}, {3, 35, 15}, {6, 9, 9}}, 4, 0, 2, {32}},
        // Met twice on a ring, bumped and robbed once.
        {"twice", ring(3, 1), 1, 5, {{2, 35, 15}, {4, 0, 0}, {4, 0, 0}}, 3, 0, 1, {20}},
        // A space that counts no step is passed for free; nobody to rob shows no total.
        {"free", skip, 1, 2, {{5, 3, 3}, {5, 3, 3}, {5, 3, 3}}, 4, 0, 0, {}},
        // A player without coins is bumped and gives nothing.
        {"broke", tkinds_line(4), 1, 2, {{2, 0, 0}, {4, 5, 5}, {4, 5, 5}}, 3, 0, 1, {}},
        // No passable link from the start: the rider lands on its own space at once.
        {"dead start", tkinds_line(3), 3, 4, {{1, 5, 5}, {1, 5, 5}, {2, 5, 5}}, 3, 4, 0, {}},
        // A dead end on the way ends the ride where the vehicle stands.
        {"dead end", tkinds_line(3), 1, 6, {{3, 5, 5}, {3, 5, 5}, {3, 5, 5}}, 2, 5, 0, {}},
        // A ring where no space counts a step ends after as many steps as the board has
        // spaces (four with the parking space).
        {"no step ring", ring(3, kNoStep), 1, 2, {{4, 0, 0}, {4, 0, 0}, {4, 0, 0}}, 2, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_kinds = {};
        g_coin.se.clear();
        std::vector<SpaceFileSpace> board = c.board;
        // A space to park the others off the road.
        if (board.size() < 4)
            board.resize(4);
        for (size_t i = 0; i < board.size(); ++i)
            board[i].pos[0] = 100.0f * static_cast<float>(i);
        tkinds_board(board, c.start);
        for (int32_t p = 1; p < 4; ++p) {
            const Other& o = c.others[p - 1];
            GwPlayer[p].space = static_cast<int16_t>(o.space);
            Vec3 at;
            tqMasuPosGet(o.space, &at);
            tqPlayerPosSetV(p, &at);
            tqPlayerCoinSet(p, o.coins);
        }
        g_kinds.roll = c.roll;
        GwPlayer[0].steps = static_cast<int8_t>(c.roll);
        ASSERT_GT(tkinds_run(0, 40, 6000), 0);
        EXPECT_EQ(GwPlayer[0].space, c.end);
        if (c.end != c.start) {
            EXPECT_EQ(GwPlayer[0].stepStart, c.end);
        }
        EXPECT_EQ(GwPlayer[0].steps, c.stepsAfter);
        int32_t robbed = 0;
        for (int32_t p = 1; p < 4; ++p) {
            EXPECT_EQ(tqPlayerCoinGet(p), c.others[p - 1].coinsAfter) << p;
            robbed += c.others[p - 1].coins - c.others[p - 1].coinsAfter;
        }
        EXPECT_EQ(tqPlayerCoinGet(0), robbed);
        EXPECT_EQ(tc_se_count(1059), c.bumps);
        EXPECT_EQ(g_kinds.totals, c.totals);
        int voices = 0;
        for (const auto& v : g_kinds.charSounds)
            voices += v[1] == 582;
        EXPECT_EQ(voices, c.bumps);
        // The rider jumped off and stands on its space again.
        Vec3 at, home;
        tqPlayerPosGet(0, &at);
        tqMasuPosGet(c.end, &home);
        EXPECT_LE(std::abs(at.x - home.x), 100.0f);
    }
}
} // namespace
