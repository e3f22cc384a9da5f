// The capsule dispensers on the running test board: their bob and their growing and
// shrinking, the capsule handed over with the give animation, the full slots' choice in
// the ring, the last turn, and the table's limit.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_ring_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using CapsuleDispenser = CapsuleRingTest;

constexpr uint16_t kA = 0x100, kB = 0x200;

// Space 1 a blue space at the origin, then `dispensers` type-8 spaces 100 apart.
void dispenser_layer(int dispensers) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(dispensers + 1));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].type = i == 0 ? 1 : 8;
        s[i].pos[0] = 100.0f * static_cast<float>(i);
        s[i].links = {i + 1 < s.size() ? static_cast<int>(i) + 2 : 1};
    }
    tcap_spaces_load(s);
}

// Every player on space 1 with nowhere to go, in turn 1 of 10.
void board_at_start(bool computers) {
    tring_players(computers);
    GwSystem.turn = 1;
    GwSystem.lastTurn = 10;
    for (GWPLAYER& p : GwPlayer) {
        p.space = 1;
        p.stepDest = 0;
    }
}

// The dispensers' own windows among those opened.
std::vector<int32_t> dispenser_windows() {
    std::vector<int32_t> out;
    for (int32_t m : g_ring.windows)
        if ((m >> 16) == 0x3A)
            out.push_back(m);
    return out;
}

int32_t slots(int32_t player) {
    int32_t packed = 0;
    for (int s = 0; s < 3; ++s)
        packed = packed << 8 | tqPlayerCapsuleGet(player, s);
    return packed;
}

TEST_F(CapsuleDispenser, ItBobsOverItsSpaceAndItsPhaseFallsBackBelow361) {
    tc_start();
    dispenser_layer(1);
    board_at_start(true);
    tqCapsuleDispenserInit();
    ::CapsuleDispenser* d = tqCapsuleDispenserGet(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(tqCapsuleDispenserGet(1), nullptr);
    EXPECT_EQ(d->space, 2);
    EXPECT_EQ(d->player, -1);
    EXPECT_EQ(d->hidden, 0);
    EXPECT_LE(d->phase, 0x7FFF);
    EXPECT_EQ(tqCapsuleDispenserEnabled(), 1);
    for (auto [from, to] : {std::pair{359, 1}, {358, 360}, {32767, 32409}}) {
        d->phase = from;
        tc_frame();
        EXPECT_EQ(d->phase, to) << from;
        Vec3 at{};
        tqModelPosGet(static_cast<int16_t>(d->model), &at);
        EXPECT_FLOAT_EQ(at.x, 100.0f);
        EXPECT_NEAR(at.y, 100.0f + 10.0f * tqSinD(static_cast<float>(from)), 1e-4f);
    }
}

TEST_F(CapsuleDispenser, UnderAPlayerItStartsHiddenAndGrowsBackInThirtyFramesOnceFree) {
    tc_start();
    dispenser_layer(1);
    board_at_start(true);
    GwPlayer[2].space = 2;
    tqCapsuleDispenserInit();
    ::CapsuleDispenser* d = tqCapsuleDispenserGet(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hidden, 1);
    EXPECT_EQ(d->scale, 0.0f);
    EXPECT_EQ(tqModelDispGet(static_cast<int16_t>(d->model)), 0);
    for (int f = 0; f < 5; ++f)
        tc_frame();
    EXPECT_EQ(d->scale, 0.0f);
    GwPlayer[2].space = 1;
    int frames = 0;
    while (d->hidden && frames < 100) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(d->scale, 1.0f);
    EXPECT_NE(tqModelDispGet(static_cast<int16_t>(d->model)), 0);

    // A player other than the current one walking onto it makes it shrink.
    GwSystem.curPlayer = 0;
    GwPlayer[3].stepDest = 2;
    frames = 0;
    while (d->scale > 0.0f && frames < 100) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(d->hidden, 1);
}

TEST_F(CapsuleDispenser, OnTheLastTurnAPassGivesNothingAndEveryDispenserShrinksAway) {
    tc_start();
    dispenser_layer(3);
    board_at_start(true);
    tqCapsuleDispenserInit();
    GwSystem.turn = GwSystem.lastTurn;
    g_ring.listPick = 5;
    ASSERT_GT(tc_run([] { tqCapsuleDispenserExec(0, 2); }, 10), 0);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 0), TQ_CAPSULE_EMPTY);
    EXPECT_EQ(tc_se_count(1040), 0);
    for (int f = 0; f < 14; ++f)
        tc_frame();
    EXPECT_EQ(tqCapsuleDispenserEnabled(), 0);
    for (int s = 0; s < 3; ++s) {
        const ::CapsuleDispenser* d = tqCapsuleDispenserGet(s);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->hidden, 1) << s;
        EXPECT_EQ(d->scale, 0.0f) << s;
        EXPECT_EQ(tqModelDispGet(static_cast<int16_t>(d->model)), 0) << s;
    }
    // Nothing grows back from then on.
    for (int f = 0; f < 40; ++f)
        tc_frame();
    EXPECT_EQ(tqCapsuleDispenserGet(0)->scale, 0.0f);
}

TEST_F(CapsuleDispenser, TheGiveAnimationSoundsAtFrames31And64AndTheModelGoes) {
    tc_start();
    board_at_start(true);
    Vec3 p{};
    tqPlayerPosGet(1, &p);
    const std::vector<int16_t> before = tring_models();
    tc_spawn([] { tqCapsuleGiveAnim(1, 5); });
    tc_frame();
    int16_t model = -1;
    for (int16_t h : tring_models())
        if (std::find(before.begin(), before.end(), h) == before.end())
            model = h;
    ASSERT_GE(model, 1);
    Vec3 at{};
    tqModelPosGet(model, &at);
    EXPECT_FLOAT_EQ(at.y, p.y + 250.0f);
    for (int f = 0; f < 100 && !tc_spawned_done(); ++f)
        tc_frame();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(tring_se_frame(1040), 31);
    EXPECT_EQ(tring_se_frame(1145), 64);
    EXPECT_EQ(tq_model_live(model), nullptr);
    EXPECT_EQ(tring_models().size(), before.size());
}

TEST_F(CapsuleDispenser, APassHandsTheCapsuleOverIntoTheFirstFreeSlot) {
    tc_start();
    dispenser_layer(1);
    board_at_start(true);
    tqCapsuleDispenserInit();
    tqPlayerCapsuleFree(0, 2);
    g_ring.listPick = 5;
    GwPlayer[0].space = 2;
    ASSERT_GT(tc_run([] { tqCapsuleDispenserExec(0, 2); }, 3000, true), 0);
    EXPECT_EQ(slots(0), 0x0205FF);
    EXPECT_EQ(tqCapsuleStatGet(5, 0), 1);
    EXPECT_EQ(dispenser_windows(), (std::vector<int32_t>{0x3A0000}));
    EXPECT_EQ(tc_se_count(1040), 1);
    EXPECT_EQ(tc_se_count(1145), 1);
    ASSERT_FALSE(g_coin.voices.empty());
    EXPECT_EQ(g_coin.voices[0], (std::array<int32_t, 3>{0, 12, 0x243}));
    const ::CapsuleDispenser* d = tqCapsuleDispenserGet(0);
    EXPECT_EQ(d->player, 0);
    EXPECT_EQ(d->hidden, 1);
}

TEST_F(CapsuleDispenser, WithFullSlotsTheRingNamesTheCapsuleToGiveUp) {
    tc_start();
    dispenser_layer(1);
    struct Case {
        std::initializer_list<int32_t> held;
        int32_t offered;
        int32_t after;
        std::vector<int32_t> windows;
    };
    // The computer gives up the cheapest: the offered kind 0, or the last held kind 0.
    const Case cases[] = {
        {{6, 5, 6}, 0, 0x060506, {0x3A0000, 0x3A0001, 0x3A0002, 0x3A0004}},
        {{0, 6, 0}, 5, 0x000605, {0x3A0000, 0x3A0001, 0x3A0002, 0x3A0003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        board_at_start(true);
        tqCapsuleDispenserInit();
        for (int32_t k : c.held)
            tqPlayerCapsuleFree(0, k);
        g_ring.listPick = c.offered;
        GwPlayer[0].space = 2;
        g_ring.windows.clear();
        g_coin.rumbles.clear();
        ASSERT_GT(tc_run([] { tqCapsuleDispenserExec(0, 2); }, 4000, true), 0);
        EXPECT_EQ(slots(0), c.after);
        EXPECT_EQ(dispenser_windows(), c.windows);
        EXPECT_EQ(g_coin.rumbles, (std::vector<std::array<int32_t, 4>>{{0, 20, 4, 4}}));
        for (int f = 0; f < 12; ++f)
            tc_frame();
        EXPECT_EQ(tqCapsuleRingIdle(0), 1);
    }

    // A human who cancels keeps what they hold.
    board_at_start(false);
    tqCapsuleDispenserInit();
    for (int32_t k : {6, 5, 6})
        tqPlayerCapsuleFree(0, k);
    g_ring.listPick = 0;
    g_ring.windows.clear();
    g_coin = {};
    GwPlayer[0].space = 2;
    tc_spawn([] { tqCapsuleDispenserExec(0, 2); });
    bool cancelled = false;
    for (int f = 0; f < 3000 && !tc_spawned_done(); ++f) {
        const int open = tring_se_frame(1025);
        if (!cancelled && open >= 0 && g_coin.frame >= open + 20) {
            tring_press(0, kB);
            cancelled = true;
        } else {
            tring_press(0, f % 8 == 0 && (open < 0 || cancelled) ? kA : 0);
        }
    }
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(slots(0), 0x060506);
    EXPECT_EQ(dispenser_windows(), (std::vector<int32_t>{0x3A0000, 0x3A0001, 0x3A0004}));
}

TEST_F(CapsuleDispenser, NothingToPickAndSpacesPastTheTableGiveNothing) {
    tc_start();
    dispenser_layer(17);
    board_at_start(true);
    testing::internal::CaptureStdout();
    tqCapsuleDispenserInit();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CAPSULE] dispenser on space 18 refused: 16 dispensers already\n"),
              std::string::npos)
        << out;
    for (int s = 0; s < 16; ++s)
        ASSERT_NE(tqCapsuleDispenserGet(s), nullptr);
    EXPECT_EQ(tqCapsuleDispenserGet(15)->space, 17);
    g_ring.listPick = 5;
    ASSERT_GT(tc_run([] { tqCapsuleDispenserExec(0, 18); }, 10), 0);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 0), TQ_CAPSULE_EMPTY);
    // The list offers nothing: no slot, no window, no animation.
    g_ring.listPick = -1;
    ASSERT_GT(tc_run([] { tqCapsuleDispenserExec(0, 2); }, 10), 0);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 0), TQ_CAPSULE_EMPTY);
    EXPECT_TRUE(g_ring.windows.empty());
    EXPECT_EQ(tc_se_count(1040), 0);
}
} // namespace
