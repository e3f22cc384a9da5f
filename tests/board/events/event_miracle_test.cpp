// The miracle on the running test board: its wheels' entries by standing and by the
// game's stage, the same-side pair in team mode and a star gift played out.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule_events.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/events/event_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>

namespace {
std::vector<std::vector<int32_t>> s_wheels; // the entries of each wheel shown
std::deque<int32_t> s_stops;                // where the next wheels stop
int s_nods = 0, s_headless = 0;             // the host's nods, those without a head
}

extern "C" {
void __real_Ky3DModelObjParamClear(int16_t model, const char* name);
void __wrap_Ky3DModelObjParamClear(int16_t model, const char* name) {
    if (name && strcmp(name, "head") == 0) {
        ++s_nods;
        s_headless += Ky3DModelObjPtrGet(model, name)->name[0] == '\0';
    }
    __real_Ky3DModelObjParamClear(model, name);
}

void __real_tqMiracleWheelIn(int32_t cover, int32_t wheel, int32_t count, const int32_t* frames);
void __wrap_tqMiracleWheelIn(int32_t cover, int32_t wheel, int32_t count, const int32_t* frames) {
    s_wheels.emplace_back(frames, frames + count);
    __real_tqMiracleWheelIn(cover, wheel, count, frames);
}
int32_t __real_tqMiracleWheelStop(int32_t player, int32_t wheel, int32_t count,
                                  const int32_t* frames);
int32_t __wrap_tqMiracleWheelStop(int32_t player, int32_t wheel, int32_t count,
                                  const int32_t* frames) {
    if (s_stops.empty())
        return __real_tqMiracleWheelStop(player, wheel, count, frames);
    const int32_t at = s_stops.front();
    s_stops.pop_front();
    return at;
}
}

namespace {
using EventMiracle = CapsuleEventTest;

constexpr int32_t kStage1[20] = {3, 2, 0, 1, 0, 2, 0, 1, 3, 0, 4, 2, 3, 0, 1, 0, 1, 5, 2, 4};
constexpr int32_t kStage2[20] = {3, 0, 4, 2, 0, 5, 1, 2, 0, 3, 0, 1, 4, 1, 3, 1, 2, 3, 4, 5};

// Player 0 uses the miracle in the day; the stars give the standings (by default player 2
// best, then 0, 1 and 3).
void miracle_board(std::array<int, 4> stars = {3, 2, 5, 1}) {
    tev_board(10);
    GwSystem.phase &= ~TQ_PHASE_NIGHT;
    for (int p = 0; p < 4; ++p) {
        tqPlayerStarSet(p, stars[static_cast<size_t>(p)]);
        int rank = 0;
        for (int q = 0; q < 4; ++q)
            rank += stars[static_cast<size_t>(q)] > stars[static_cast<size_t>(p)];
        GwPlayer[p].rank = static_cast<uint16_t>(rank);
    }
    s_wheels.clear();
    s_stops.clear();
    s_nods = s_headless = 0;
}

int run_miracle() {
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 42);
    return tc_run([&] { tqCapsuleEffectStart(&w, 1); }, 12000, true);
}

struct Holdings {
    int32_t coins[4], stars[4];
    bool operator==(const Holdings&) const = default;
};

Holdings holdings() {
    Holdings h;
    for (int32_t p = 0; p < 4; ++p) {
        h.coins[p] = tqPlayerCoinGet(p);
        h.stars[p] = tqPlayerStarGet(p);
    }
    return h;
}

int count_of(const std::vector<int32_t>& v, int32_t x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
}

TEST_F(EventMiracle, TheWheelsFollowTheStandingsAndTheGamesStage) {
    struct Case {
        int turn, last;
        const int32_t* stage;
    };
    // A last turn of 0 takes the latest stage.
    for (const Case c : {Case{10, 20, kStage1}, Case{5, 0, kStage2}}) {
        tc_start();
        miracle_board();
        GwSystem.turn = static_cast<uint8_t>(c.turn);
        GwSystem.lastTurn = static_cast<uint8_t>(c.last);
        // The first pick is player 0 (entry 5), the partner the lowest other (entry 0), the
        // effect entry 1.
        s_stops = {5, 0, 1};
        ASSERT_GE(run_miracle(), 0) << c.last;
        ASSERT_EQ(s_wheels.size(), 3u) << c.last;
        const std::vector<int32_t>& first = s_wheels[0];
        ASSERT_EQ(first.size(), 10u);
        EXPECT_EQ(count_of(first, tqPlayerCharGet(0)), 2);
        EXPECT_EQ(count_of(first, tqPlayerCharGet(2)), 4);
        // From the current player the second wheel favours the lowest other five times.
        EXPECT_EQ(count_of(s_wheels[1], tqPlayerCharGet(3)), 5);
        EXPECT_EQ(s_wheels[2], std::vector<int32_t>(c.stage, c.stage + 20)) << c.last;
        tb_stop();
    }
}

TEST_F(EventMiracle, AStarGiftMovesTwoStarsFromTheFirstPickToTheSecond) {
    tc_start();
    miracle_board();
    s_stops = {5, 0, 0}; // player 0 gives player 3 two stars (stage 1, entry 0: effect 3)
    ASSERT_GE(run_miracle(), 0);
    EXPECT_TRUE(tev_shown(0x3C0006));
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    EXPECT_EQ(tqPlayerStarGet(3), 3);
    EXPECT_EQ(tqPlayerCoinGet(0), 10);
    EXPECT_GT(s_nods, 0);
    EXPECT_EQ(s_headless, 0) << "the host nods with its head";
    // Fewer stars: the sad reaction; more: the joyful one.
    EXPECT_NE(std::find(g_coin.voices.begin(), g_coin.voices.end(), std::array<int32_t, 3>{0, 8, 585}),
              g_coin.voices.end());
    EXPECT_NE(std::find(g_coin.voices.begin(), g_coin.voices.end(), std::array<int32_t, 3>{3, 7, 573}),
              g_coin.voices.end());
}

TEST_F(EventMiracle, ASameSidePairInTeamModeTradesNothing) {
    tc_start();
    miracle_board({3, 6, 5, 1});
    GwSystem.mode |= TQ_MODE_TEAM;
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p >= 2));
    const Holdings before = holdings();
    s_stops = {5, 1}; // player 0, then its teammate, the best of the others
    ASSERT_GE(run_miracle(), 0);
    EXPECT_TRUE(tev_shown(0x3C0005));
    EXPECT_FALSE(tev_shown(0x3C0006));
    EXPECT_FALSE(tev_shown(0x3C0007));
    EXPECT_EQ(s_wheels.size(), 2u);
    EXPECT_EQ(holdings(), before);
}

TEST_F(EventMiracle, WithoutAFlightObjectTheTradesMoveAtOnce) {
    tc_start();
    miracle_board();
    tqPlayerCoinSet(0, 7);
    tqPlayerCoinSet(1, 4);
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 42);
    // A gift of 20 from 7 coins gives 7; a swap moves both whole counts.
    ASSERT_GE(tc_run([&] { tqMiracleCoinMove(&w, 0, 1, 20, 0); }, 100), 0);
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerCoinGet(1), 11);
    ASSERT_GE(tc_run([&] { tqMiracleStarMove(&w, 2, 3, 5, 1); }, 100), 0);
    EXPECT_EQ(tqPlayerStarGet(2), 1);
    EXPECT_EQ(tqPlayerStarGet(3), 5);
}

} // namespace
