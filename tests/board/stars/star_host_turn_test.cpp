// The star host's own turn on a running test board: the number of dice, the values they
// show, the route it plans and the players it serves on the way.
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/stars/star_host_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using StarHostTurn = BoardStarHostTest;

TEST_F(StarHostTurn, TheTwoDiceChanceFollowsTheSingleDieStreakAndTheFirstTurnRollsOne) {
    struct Case {
        uint8_t streak;
        int first;
        uint32_t draw;
        int dice;
        uint8_t after;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0},  {0, 0, 29, 2, 0}, {0, 0, 30, 1, 1}, {1, 0, 54, 2, 0},
        {1, 0, 55, 1, 2}, {2, 0, 79, 2, 0}, {3, 0, 94, 2, 0}, {3, 0, 95, 1, 3},
        {9, 0, 94, 2, 0}, // a streak past 3 from a save counts as 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.streak) << " " << c.first << " " << c.draw);
        uint8_t streak = c.streak;
        g_sh.rand = {c.draw};
        g_sh.bounds.clear();
        EXPECT_EQ(tqStarHostDiceCount(&streak, c.first), c.dice);
        EXPECT_EQ(streak, c.after);
        EXPECT_EQ(g_sh.bounds, (std::vector<uint32_t>{100}));
    }
}

TEST_F(StarHostTurn, TwoDiceSplitTheirTotalMostlyLargerFirst) {
    struct Case {
        int total;
        uint32_t d, order;
        int first, second;
        uint32_t bound;
    };
    const Case cases[] = {
        {7, 0, 79, 4, 3, 3}, {7, 1, 0, 5, 2, 3},  {7, 2, 50, 6, 1, 3}, {7, 0, 80, 3, 4, 3},
        {7, 2, 99, 1, 6, 3}, {20, 0, 0, 10, 10, 1}, {20, 0, 99, 10, 10, 1}, {2, 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.d << " " << c.order);
        g_sh.rand = {c.d, c.order};
        g_sh.bounds.clear();
        int32_t v[2] = {};
        tqStarHostDiceSplit(c.total, 2, v);
        EXPECT_EQ(v[0], c.first);
        EXPECT_EQ(v[1], c.second);
        EXPECT_EQ(g_sh.bounds, (std::vector<uint32_t>{c.bound, 100}));
    }
    int32_t one[2] = {};
    g_sh.bounds.clear();
    tqStarHostDiceSplit(9, 1, one);
    EXPECT_EQ(one[0], 9);
    EXPECT_TRUE(g_sh.bounds.empty());
}

// Two ladders' worth of branching: each space links to the next and to the one after.
std::vector<SpaceFileSpace> braid(int n) {
    std::vector<SpaceFileSpace> s = ts_line(n, 400);
    for (int i = 0; i + 2 < n; ++i)
        s[static_cast<size_t>(i)].links = {i + 2, i + 3};
    s[static_cast<size_t>(n - 2)].links = {1};
    s[static_cast<size_t>(n - 1)].links = {1};
    for (int i : {7, 13, 22})
        s[static_cast<size_t>(i)].type = 3;
    return s;
}

TEST_F(StarHostTurn, TheHostNeverStopsWherePlayersStandNorOnOtherTypes) {
    load(braid(40));
    place(3);
    const int16_t players[4] = {6, 9, 10, 12};
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].space = players[p];
    int16_t route[TQ_STAR_HOST_ROUTE_MAX];
    for (int k = 0; k < 60; ++k) {
        const float o = static_cast<float>(k % 11) / 10.0f;
        const int total = tqStarHostRoutePlan(3, 10 * (1 + k % 2), o, route);
        ASSERT_GE(total, 1);
        int last = 0;
        while (route[last + 1])
            ++last;
        const int stop = route[last];
        EXPECT_TRUE(std::find(players, players + 4, stop) == players + 4) << stop;
        EXPECT_TRUE(tqMasuTypeGet(stop) == 1 || tqMasuTypeGet(stop) == 2) << stop;
        EXPECT_LE(total, 10 * (1 + k % 2));
    }
}

TEST_F(StarHostTurn, ARouteEndingAtTwoOpenLinksCountsTwiceAndNoRouteLeavesTheListEmpty) {
    std::vector<SpaceFileSpace> s = ts_line(24, 400);
    s[20].links = {22, 23}; // space 21, twenty steps on from space 1
    load(s);
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].space = 24;
    int16_t route[TQ_STAR_HOST_ROUTE_MAX];
    g_sh.bounds.clear();
    EXPECT_EQ(tqStarHostRoutePlan(1, 10, 0.5f, route), 5);
    EXPECT_EQ(g_sh.bounds, (std::vector<uint32_t>{2}));
    EXPECT_EQ(route[0], 2);
    EXPECT_EQ(route[4], 6);
    EXPECT_EQ(route[5], 0);
    // From space 10 no walk reaches twenty spaces on.
    route[0] = 7;
    EXPECT_EQ(tqStarHostRoutePlan(10, 10, 0.5f, route), -1);
    EXPECT_EQ(route[0], 0);
}

// Space 1 links first to a tree of dead ends (type 3 spaces, no stop in them) whose walk
// takes 65,512 steps, then to a dead chain of `chain` spaces, then to a line of stops. A
// roll of 10 plans routes 20 spaces deep: with a chain of 3 the walk reaches the line's
// twentieth space on its 65,536th step, the last it may take.
std::vector<SpaceFileSpace> dead_tree_then_line(int chain) {
    std::vector<SpaceFileSpace> s(1);
    s[0].flag |= 0x8000;
    auto add = [&](uint16_t type) {
        s.emplace_back();
        s.back().type = type;
        return static_cast<int>(s.size());
    };
    // Hub, 4 spaces, hub, 4 spaces, hub, 3, ... : 2 (4 + 16 + 48 + ... + 20736) steps.
    const int widths[] = {4, 4, 3, 3, 2, 4, 3, 2, 3};
    int hub = add(3);
    s[0].links.push_back(hub);
    for (int w : widths) {
        std::vector<int> middle;
        for (int k = 0; k < w; ++k)
            middle.push_back(add(3));
        const int next = add(3);
        for (int m : middle)
            s[static_cast<size_t>(m - 1)].links = {next};
        s[static_cast<size_t>(hub - 1)].links = middle;
        hub = next;
    }
    int at = 1;
    for (int k = 0; k < chain; ++k) {
        const int c = add(3);
        s[static_cast<size_t>(at - 1)].links.push_back(c);
        at = c;
    }
    at = 1;
    for (int k = 0; k < 21; ++k) {
        const int l = add(1);
        s[static_cast<size_t>(at - 1)].links.push_back(l);
        at = l;
    }
    return s;
}

// The walk stops after 65,536 steps: a board whose paths hold no stop would otherwise be
// walked path by path (a fan of five links on each of twenty spaces has 5^20 of them); a
// real board's routes of at most twenty spaces are found in a few thousand steps.
TEST_F(StarHostTurn, ARouteFoundOnTheWalksLastStepIsPlannedAndOneStepBeyondIsNot) {
    for (const auto& [chain, found] : {std::pair{3, true}, std::pair{4, false}}) {
        const std::vector<SpaceFileSpace> board = dead_tree_then_line(chain);
        ASSERT_LE(board.size(), 255u);
        tb_stop(); // each on a fresh board
        load(board);
        for (int p = 0; p < 4; ++p)
            GwPlayer[p].space = static_cast<int16_t>(board.size());
        int16_t route[TQ_STAR_HOST_ROUTE_MAX];
        const int32_t n = tqStarHostRoutePlan(1, 10, 0.5f, route);
        if (found) {
            EXPECT_GT(n, 0) << chain;
            EXPECT_EQ(route[0], board.size() - 20) << "the line's first space";
        } else {
            EXPECT_EQ(n, -1) << chain;
            EXPECT_EQ(route[0], 0);
        }
    }
}

struct Met {
    int coins, stars;
};

// A turn of the host from space 2 of a line, its reach fraction set so that it stops
// eight or ten counted steps on; the players met stand on space 5. In a team game players
// 0 and 1 are one team and 2 and 3 the other (the board's start clears the mode, so it is
// set after the load); `human` is a player that is not a computer.
void run_turn(bool night, const std::vector<Met>& met, bool twoDice = false, bool team = false,
              int human = -1) {
    tb_stop(); // a test may run several turns, each on a fresh board
    BoardStarHostTest::load(ts_line(40, 400));
    BoardStarHostTest::place(2);
    GwSystem.phase = night ? TQ_PHASE_NIGHT : 0;
    if (team)
        GwSystem.mode |= TQ_MODE_TEAM;
    else
        GwSystem.mode &= ~TQ_MODE_TEAM;
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p >> 1));
        if (p == human)
            GwPlayer[p].flag1 &= ~0x4;
    }
    GwSystem.turn = twoDice ? 5 : 1;
    GwSystem.curPlayer = 3;
    for (int p = 0; p < 4; ++p) {
        const bool there = p < static_cast<int>(met.size());
        GwPlayer[p].space = static_cast<int16_t>(there ? 5 : 35);
        tqPlayerSlotSet(p, GwPlayer[p].space, p);
        tqPlayerCoinSet(p, there ? met[static_cast<size_t>(p)].coins : 50);
        tqPlayerStarSet(p, there ? met[static_cast<size_t>(p)].stars : 1);
    }
    g_sh.randFAlways = 0.99f;
    if (twoDice)
        g_sh.rand = {0};
    g_coin = {};
    g_star = {};
    g_sh.answers.clear();
    int32_t answer = -1;
    ASSERT_GT(tc_run([&] { answer = tqStarHostTurn(); }, 20000, true), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(tqMasuTypeGet(2), 1);
    EXPECT_EQ(tqStarHostWorkGet()->route[0], 0);
    EXPECT_FALSE(tqModelDispGet(tqStarHostWorkGet()->marker));
}

TEST_F(StarHostTurn, ByDayAPlayerWithTwentyCoinsBuysAStarAndOneWithNineteenDoesNot) {
    run_turn(false, {{20, 0}, {19, 0}});
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    EXPECT_EQ(tqPlayerCoinGet(1), 19);
    EXPECT_EQ(tqPlayerStarGet(1), 0);
    EXPECT_EQ(tqStarHostSpaceGet(), 10);
    EXPECT_EQ(tqMasuTypeGet(10), 7);
    for (int32_t mes : {0x2D000E, 0x2D000D, 0x2D0010, 0x2D0011})
        EXPECT_TRUE(std::find(g_star.mes.begin(), g_star.mes.end(), mes) != g_star.mes.end())
            << std::hex << mes;
    ASSERT_FALSE(g_star.streams.empty());
    EXPECT_EQ(g_star.streams[0][0], 39);
}

bool shown(int32_t mes) {
    return std::find(g_star.mes.begin(), g_star.mes.end(), mes) != g_star.mes.end();
}

// Both members met: the first takes the pool's coins up to 20, the second the rest; the
// second takes one star, the first the rest.
TEST_F(StarHostTurn, ATeamMetWithBothMembersSplitsItsPooledCoinsAndStars) {
    struct Case {
        bool night;
        int coins, stars;
        int coinsAfter, starsAfter;
        bool secondMessage; // served and unserved members both there
    };
    const Case cases[] = {
        {false, 30, 0, 10, 1, true}, {false, 40, 0, 0, 2, false}, {false, 20, 0, 0, 1, true},
        {true, 30, 1, 10, 0, true},  {true, 30, 3, 30, 1, false}, {true, 10, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.night << " " << c.coins << " " << c.stars);
        run_turn(c.night, {{c.coins, c.stars}, {c.coins, c.stars}}, false, true);
        for (int p : {0, 1}) {
            EXPECT_EQ(tqPlayerCoinGet(p), c.coinsAfter);
            EXPECT_EQ(tqPlayerStarGet(p), c.starsAfter);
        }
        for (int p : {2, 3}) { // the other team, not met
            EXPECT_EQ(tqPlayerCoinGet(p), 50);
            EXPECT_EQ(tqPlayerStarGet(p), 1);
        }
        EXPECT_EQ(shown(c.night ? 0x2D0015 : 0x2D0010), c.secondMessage);
    }
    GwSystem.mode &= ~TQ_MODE_TEAM;
    GwSystem.phase = 0;
}

// The meeting's windows go to any human among the players met, else to the computer of
// the highest index among them; the arrival to any human.
TEST_F(StarHostTurn, AMeetingIsAnsweredByAHumanThereElseByItsLastComputer) {
    struct Case {
        int human;
        int32_t answerer;
    };
    const Case cases[] = {{-1, 1}, {0, -1}, {1, -1}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.human);
        run_turn(false, {{20, 0}, {20, 0}}, false, false, c.human);
        std::vector<std::array<int32_t, 2>> want = {
            {0x2D000E, c.answerer}, {0x2D000D, c.answerer}, {0x2D0011, -1}};
        EXPECT_EQ(g_sh.answers, want);
    }
}

TEST_F(StarHostTurn, ByNightAPlayerWithoutStarsLosesItsLastEightCoins) {
    run_turn(true, {{8, 0}});
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 0);
    EXPECT_EQ(tqStarHostSpaceGet(), 12);
    EXPECT_EQ(tqMasuTypeGet(12), 10);
    for (int32_t mes : {0x2D0013, 0x2D0014, 0x2D0016})
        EXPECT_TRUE(std::find(g_star.mes.begin(), g_star.mes.end(), mes) != g_star.mes.end())
            << std::hex << mes;
    GwSystem.phase = 0;
}

TEST_F(StarHostTurn, TwoDiceByNightAndByDayComeWithTheirShowAndReachTwiceAsFar) {
    run_turn(true, {});
    const int oneDie = tqStarHostSpaceGet();
    EXPECT_EQ(tc_se_count(973), 0);
    run_turn(true, {}, true);
    EXPECT_EQ(tc_se_count(973), 1); // the aura's sound
    EXPECT_EQ(tqStarHostSpaceGet(), 22);
    EXPECT_GT(tqStarHostSpaceGet(), oneDie);
    EXPECT_EQ(tqStarHostBlockGet()[2], 0);
    run_turn(false, {}, true);
    EXPECT_TRUE(std::find(g_star.models.begin(), g_star.models.end(), 0xE001Eu) !=
                g_star.models.end());
    GwSystem.phase = 0;
}

TEST_F(StarHostTurn, ATurnWithNoRouteLeavesTheHostWhereItIs) {
    load(ts_line(8, 400));
    place(4);
    GwSystem.curPlayer = 3;
    GwSystem.turn = 5;
    int32_t answer = -1;
    ASSERT_GT(tc_run([&] { answer = tqStarHostTurn(); }, 5000, true), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(tqStarHostSpaceGet(), 4);
    EXPECT_EQ(tqMasuTypeGet(4), 7);
    // Before player 3's turn has ended nothing happens.
    GwSystem.curPlayer = 2;
    EXPECT_EQ(tc_run([&] { answer = tqStarHostTurn(); }, 5), 1);
}
} // namespace
