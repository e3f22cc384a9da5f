// The later effect families, the space burst and the player reactions on the running test
// board: coin drops and flights, capsule tosses, the burst's sparkles and the jump and knock.
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/players/players.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
struct burst_record {
    std::vector<int> sparkleFrames; // g_coin.frame of each sparkle spawn
    std::vector<std::pair<int, float>> alphas; // frame, ray alpha scale
};
burst_record g_burst;

// A status panel move as asked: player, start, target, curve, frames.
struct panel_move {
    int32_t player;
    std::array<float, 2> from, to;
    int32_t curve, frames;
    bool operator==(const panel_move&) const = default;
};
std::vector<panel_move> g_moves;
} // namespace

extern "C" {
int32_t __real_tqFxOrbitSpawn(OMOBJECT* object, const Vec3* centre, const Vec3* from,
                              const Vec3* to, float radius, float size, int32_t duration);
int32_t __wrap_tqFxOrbitSpawn(OMOBJECT* object, const Vec3* centre, const Vec3* from,
                              const Vec3* to, float radius, float size, int32_t duration) {
    g_burst.sparkleFrames.push_back(g_coin.frame);
    return __real_tqFxOrbitSpawn(object, centre, from, to, radius, size, duration);
}
void __real_tqStatusPanelMoveEx(int32_t player, const float* start, const float* target,
                               int32_t curve, int32_t duration);
void __wrap_tqStatusPanelMoveEx(int32_t player, const float* start, const float* target,
                               int32_t curve, int32_t duration) {
    g_moves.push_back({player, {start[0], start[1]}, {target[0], target[1]}, curve, duration});
    __real_tqStatusPanelMoveEx(player, start, target, curve, duration);
}
void __real_tqFxRayAlphaSet(OMOBJECT* object, float scale);
void __wrap_tqFxRayAlphaSet(OMOBJECT* object, float scale) {
    g_burst.alphas.emplace_back(g_coin.frame, scale);
    __real_tqFxRayAlphaSet(object, scale);
}
}

namespace {
class CapsuleFxKinds : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        g_burst = {};
    }
    void start() {
        tc_start();
        tcap_players_reset();
        SpaceFileSpace flat;
        flat.pos[0] = 100;
        tcap_spaces_load({flat});
        for (int p = 0; p < 4; ++p) {
            GwPlayer[p].space = 1;
            tqPlayerPosSet(p, 100, 0, 0);
        }
    }
};
using SpaceBurst = CapsuleFxKinds;
using PlayerReact = CapsuleFxKinds;

// The physics of a family I coin, frame by frame: the frame it ends falling below a floor.
int drop_end_frame(float y, float vy, float gravity, float floor, int duration) {
    for (int f = 1; f <= duration + 1; ++f) {
        y += vy;
        vy = (vy - gravity) * 0.95f;
        if (f > duration || (vy < 0 && y < floor))
            return f;
    }
    return -1;
}

TEST_F(CapsuleFxKinds, CoinDropEndsFallingBelowItsFloorNotRisingThroughIt) {
    start();
    OMOBJECT* o = tqFxCoinDropCreate();
    const Vec3 at = {0, 0, 0}, up = {0, 50, 0};
    const int32_t i = tqFxCoinDropAdd(o, &at, &up, 1, 4.9f, 200, 5);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(tqFxCoinDropFloorSet(o, i, 100), 1);
    const int want = drop_end_frame(0, 50, 4.9f, 100, 200);
    ASSERT_GT(want, 10);
    ASSERT_LT(want, 200);
    int frames = 0;
    while (tqFxCoinDropCountGet(o) > 0 && frames < 300) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, want);
    // Without a floor the duration ends it, and a fountain of 0 coins adds nothing.
    tqFxCoinDropAdd(o, &at, &up, 1, 4.9f, 7, 0);
    EXPECT_EQ(tqFxCoinDropFountain(o, &at, 0), -1);
    frames = 0;
    while (tqFxCoinDropCountGet(o) > 0 && frames < 300) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_GE(tqFxCoinDropFountain(o, &at, 12), 0);
    EXPECT_EQ(tqFxCoinDropCountGet(o), 12);
}

TEST_F(CapsuleFxKinds, CoinDropSparksGoIntoALiveBurstTargetOnly) {
    start();
    OMOBJECT* drop = tqFxCoinDropCreate();
    OMOBJECT* burst = tqFxBurstCreate();
    tqFxCoinDropTargetSet(drop, burst);
    const Vec3 at = {0, 0, 0}, still = {0, 0, 0};
    tqFxCoinDropAdd(drop, &at, &still, 1, 0, 1, 2);
    tqFxCoinDropAdd(drop, &at, &still, 1, 0, 1, 1);
    tc_frame();
    tc_frame();
    EXPECT_EQ(tqFxCountGet(burst), 48);
    // A released target gets nothing (and is not read once gone).
    tqFxBurstRelease(burst);
    tc_frame();
    tqFxCoinDropAdd(drop, &at, &still, 1, 0, 1, 3);
    tc_frame();
    tc_frame();
    EXPECT_EQ(tqFxCoinDropCountGet(drop), 0);
}

TEST_F(CapsuleFxKinds, CoinFlightCreditsOnlyOnArrival) {
    start();
    tqPlayerCoinSet(1, 10);
    OMOBJECT* o = tqFxCoinFlyCreate();
    const Vec3 from = {0, 0, 0}, to = {100, 0, 0};
    EXPECT_EQ(tqFxCoinFlyTo(o, &from, &to, 1, 5), 5);
    int frames = 0;
    while (tqFxCoinFlyCountGet(o) > 0 && frames < 100) {
        EXPECT_EQ(tqPlayerCoinGet(1), 10) << frames;
        tc_frame();
        ++frames;
    }
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(tqPlayerCoinGet(1), 15);
    EXPECT_GE(tc_se_count(7), 1);
    // Released before it arrives: nothing is added.
    EXPECT_EQ(tqFxCoinFlyScreen(o, 1, 1, 3), 3);
    tc_frame();
    tqFxCoinFlyRelease(o);
    for (int f = 0; f < 60; ++f)
        tc_frame();
    EXPECT_EQ(tqPlayerCoinGet(1), 15);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_COIN_FLY)[0], nullptr);
    EXPECT_EQ(tqFxCoinFlyTo(nullptr, &from, &to, 1, 5), 0);
}

TEST_F(CapsuleFxKinds, ScatterSkipsEmptySlotsAndStopsWhenTheTossesAreBusy) {
    start();
    GwPlayer[0].capsule[0] = 1;
    GwPlayer[0].capsule[2] = 3;
    OMOBJECT* o = tqFxTossCreate();
    tqFxTossScatter(o, 0, 3, 100);
    EXPECT_EQ(tqFxTossCountGet(o), 2);
    const Vec3 at = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(tqFxTossAdd(o, &at, &at, 1, 30, 1), 0);
    tqFxTossScatter(o, 0, 3, 100);
    EXPECT_EQ(tqFxTossCountGet(o), 6);
    EXPECT_EQ(tqFxTossAdd(o, &at, &at, 1, 30, 1), -1);
    int frames = 0;
    while (tqFxTossCountGet(o) > 0 && frames < 100) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

TEST_F(SpaceBurst, TwentyFiveFramesEmitFiveSparklesFirstAndNoneLast) {
    start();
    tqCapsuleSpaceBurstStart(1, 25, 1, nullptr);
    for (int f = 0; f < 40; ++f)
        tc_frame();
    ASSERT_EQ(g_burst.alphas.size(), 26u);
    EXPECT_FLOAT_EQ(g_burst.alphas.front().second, 1.0f);
    EXPECT_LE(g_burst.alphas.back().second, 1e-6f);
    auto at = [](int frame) {
        int n = 0;
        for (int f : g_burst.sparkleFrames)
            n += f == frame;
        return n;
    };
    EXPECT_EQ(at(g_burst.alphas.front().first), 5);
    EXPECT_EQ(at(g_burst.alphas.back().first), 0);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_RAY)[0], nullptr);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_PULSE)[0], nullptr);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_ORBIT)[0], nullptr);
}

TEST_F(PlayerReact, JumpOnFlatGroundLandsInItsTwentiethFrame) {
    start();
    tqPlayerReactClear();
    tqPlayerReactJump(0, 1, 1);
    EXPECT_EQ(tqPlayerReactDone(0), 0);
    int frames = 0;
    while (!tqPlayerReactDone(0) && frames < 100) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    Vec3 p;
    tqPlayerPosGet(0, &p);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST_F(PlayerReact, KnockHidesForItsWaitThenDropsFromAboveTheStart) {
    start();
    tqPlayerReactClear();
    tqPlayerReactKnock(0, 12);
    int hidden = 0, frames = 0;
    Vec3 p{};
    while (frames < 200) {
        tc_frame();
        ++frames;
        if (!tqPlayerDispGet(0))
            ++hidden;
        else if (hidden > 0)
            break;
        // Done through the arc and the hidden wait.
        EXPECT_EQ(tqPlayerReactDone(0), 1) << frames;
    }
    EXPECT_EQ(hidden, 12);
    tqPlayerPosGet(0, &p);
    EXPECT_FLOAT_EQ(p.y, 1000.0f);
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    tc_frame();
    tqPlayerPosGet(0, &p);
    EXPECT_FLOAT_EQ(p.y, 1080.0f);
    EXPECT_EQ(tqPlayerReactDone(0), 0);
    // Clearing the table ends the reaction at its next frame.
    tqPlayerReactSlotClear(0);
    tc_frame();
    EXPECT_EQ(tqPlayerReactDone(0), 1);
}
TEST_F(PlayerReact, PanelPairsSlideIntoTheFaceToFaceLayoutAndOut) {
    start();
    tqStatusPanelDisp(0, 0);
    tqStatusPanelDisp(1, 0);
    g_moves.clear();
    // Hidden panels come in from beside the screen; both stand still once it returns.
    tc_spawn([] { tqStatusPairIn(0, 1, 1); });
    for (int n = 0; n < 100 && !tc_spawned_done(); ++n)
        tc_frame();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(g_moves, (std::vector<panel_move>{{0, {-130, 240}, {130, 240}, 1, 30},
                                                {1, {706, 240}, {446, 240}, 1, 30}}));
    EXPECT_TRUE(tqStatusPanelIdle(0) && tqStatusPanelIdle(1));
    float x = 0, y = 0;
    tqStatusPanelScreenGet(1, &x, &y);
    EXPECT_FLOAT_EQ(x, 446.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
    g_moves.clear();
    tqStatusPairOut(0, 1, 0);
    EXPECT_EQ(g_moves, (std::vector<panel_move>{{0, {130, 240}, {-130, 240}, 2, 30},
                                                {1, {446, 240}, {706, 240}, 2, 30}}));

    // The default layout's first two slots, off screen and on; waiting out takes both off.
    std::array<float, 2> off[2], on[2];
    for (int slot = 0; slot < 2; ++slot) {
        tqStatusLayoutPos2Get(slot, &off[slot][0], &off[slot][1]);
        tqStatusLayoutPosGet(slot, &on[slot][0], &on[slot][1]);
    }
    g_moves.clear();
    tqStatusPairInDef(2, 3, 0);
    EXPECT_EQ(g_moves, (std::vector<panel_move>{{2, off[0], on[0], 1, 30}, {3, off[1], on[1], 1, 30}}));
    for (int n = 0; n < 40; ++n)
        tc_frame();
    EXPECT_TRUE(tqStatusPanelShown(2) && tqStatusPanelShown(3));
    g_moves.clear();
    tc_spawn([] { tqStatusPairOutDef(2, 3, 1); });
    for (int n = 0; n < 100 && !tc_spawned_done(); ++n)
        tc_frame();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(g_moves, (std::vector<panel_move>{{2, on[0], off[0], 2, 30}, {3, on[1], off[1], 2, 30}}));
    EXPECT_FALSE(tqStatusPanelShown(2));
    EXPECT_FALSE(tqStatusPanelShown(3));
}
} // namespace
