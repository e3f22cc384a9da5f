// The board host on a running test board over the pack's host models: its variants and
// motion tables, the ring sequences, the return to the standing motion, and the host of
// the pause screen.
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/model.h"
#include "tests/board/coins/coin_fixture.h"
#include "tests/board/host/host_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
class BoardHost : public BoardCoinTest {};

constexpr uint8_t kList[] = {1, 4, 12, 0xFF};

TEST_F(BoardHost, TheNightPartyHostCarriesItsItemAndSpeaksWithFrameTypeSeven) {
    tc_start();
    GwSystem.phase |= TQ_PHASE_NIGHT;
    EXPECT_EQ(tqHostVariantGet(), 1);
    EXPECT_EQ(tqHostVoiceGet(), 7);
    static constexpr uint8_t kNight[] = {8, 9, 0x80};
    OMOBJECT* h = tqHostCreate(nullptr, kNight, 0, 0, 0);
    tqHostWork* w = tqHostWorkGet(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->variant, 1);
    ASSERT_GE(w->model[1], 0);
    EXPECT_TRUE(Ky3DModel[tqModelIdGet(w->model[1])].attr & KY3D_ATTR_HOOKED);
    tqModelWork* r = tqModelWorkGet(w->model[0]);
    EXPECT_EQ(r->motionDataNum[8], 0x110023u);
    EXPECT_EQ(r->motionDataNum[9], 0x110023u);
    EXPECT_GE(r->motion[8], 0);
    EXPECT_EQ(r->motion[4], -1); // not listed
    EXPECT_EQ(h->prio, 256);
    EXPECT_TRUE(h->stat & OM_STAT_NOCOPY);
    // A solo game always has the day host.
    GwSystem.mode &= static_cast<uint8_t>(~(TQ_MODE_PARTY | TQ_MODE_TEAM));
    EXPECT_EQ(tqHostVariantGet(), 0);
    EXPECT_EQ(tqHostVoiceGet(), 6);
    OMOBJECT* day = tqHostCreateDefault();
    EXPECT_EQ(tqHostWorkGet(day)->model[1], -1);
}

TEST_F(BoardHost, TheMotionTablesSkipSlotsOutsideOneToTwentyThree) {
    // Night slot n up to 8 is 0x11001B + n, from 9 on 0x11001A + n.
    EXPECT_EQ(tqHostMotionNum(1, 1), 0x11001Cu);
    EXPECT_EQ(tqHostMotionNum(1, 8), 0x110023u);
    EXPECT_EQ(tqHostMotionNum(1, 9), 0x110023u);
    EXPECT_EQ(tqHostMotionNum(1, 23), 0x110031u);
    EXPECT_EQ(tqHostMotionNum(0, 23), 0x110017u);
    for (int slot : {0, 24, 127})
        EXPECT_EQ(tqHostMotionNum(0, slot), 0u) << slot;
    tc_start();
    static constexpr uint8_t kOdd[] = {0, 24, 127, 3, 0xFF};
    OMOBJECT* h = tqHostCreate(nullptr, kOdd, 0, 0, 0);
    tqModelWork* r = tqModelWorkGet(tqHostModelGet(h));
    ASSERT_NE(r, nullptr);
    for (int slot = 1; slot < TQ_MODEL_MOTION_MAX; ++slot)
        EXPECT_EQ(r->motion[slot] >= 0, slot == 3) << slot;
}

TEST_F(BoardHost, AppearSinksTheRingOverSixtyFramesHoldsThirtyAndExitHidesTheModel) {
    tc_start();
    const Vec3 at = {100.0f, 40.0f, -20.0f};
    OMOBJECT* h = nullptr;
    tc_spawn([&] { h = tqHostCreate(&at, kList, 0, 1, 1); });
    std::vector<float> heights;
    for (int frames = 0; !tc_spawned_done() && frames < 200; ++frames) {
        tc_frame();
        if (!std::isnan(ring_height()))
            heights.push_back(ring_height());
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(tc_se_count(1120), 1);
    // The ring is made at the model's feet, sinks from 200 above over 60 frames, then
    // stays 29 more frames and goes on the 30th.
    ASSERT_EQ(heights.size(), 90u);
    EXPECT_EQ(heights[0], at.y);
    for (int k = 1; k <= 60; ++k)
        EXPECT_NEAR(heights[k], at.y - 50.0f + (1.0f - k / 60.0f) * 250.0f, 1e-3f) << k;
    EXPECT_EQ(heights[89], at.y - 50.0f);
    tqHostWork* w = tqHostWorkGet(h);
    EXPECT_EQ(tq_model_fx_vtqt(w->model[0]), nullptr);
    EXPECT_EQ(w->model[2], -1);
    EXPECT_TRUE(tqHostIdleCheck(h));
    EXPECT_EQ(tqModelDispGet(w->model[0]), 1);

    int16_t model = w->model[0];
    std::vector<float> up;
    tc_spawn([&] { tqHostExitKeep(h); });
    for (int frames = 0; !tc_spawned_done() && frames < 200; ++frames) {
        tc_frame();
        if (!std::isnan(ring_height()))
            up.push_back(ring_height());
    }
    EXPECT_EQ(tc_se_count(1121), 1);
    ASSERT_EQ(up.size(), 90u);
    EXPECT_NEAR(up[60], at.y + 200.0f, 1e-3f);
    EXPECT_EQ(tqModelDispGet(model), 0);
    EXPECT_NE(tqHostWorkGet(h), nullptr); // kept
    tqHostHide(h);
    EXPECT_EQ(tqHostModelGet(h), 0);
    tc_frame();
    EXPECT_EQ(tqHostWorkGet(h), nullptr);
    EXPECT_EQ(tq_model_live(model), nullptr);
}

TEST_F(BoardHost, AOneShotMotionBlendsBackToTheStandingMotion) {
    tc_start();
    OMOBJECT* h = tqHostCreate(nullptr, kList, 0, 0, 0);
    int16_t m = tqHostModelGet(h);
    int16_t stand = tqModelMotionSlotIdGet(m, 4);
    tqHostMotionSet(h, 12, 0);
    EXPECT_FALSE(tqHostMotionDone(h));
    int frames = 0;
    while (!tqHostMotionDone(h) && frames < 100) {
        tc_frame(true);
        ++frames;
    }
    EXPECT_TRUE(tqHostMotionDone(h));
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(tqModelMotionShiftIdGet(m), stand);
    EXPECT_FLOAT_EQ(host_blend_frames(m), 12.0f);
    // A loop set leaves no return pending.
    tqHostMotionSet(h, 12, 1);
    tqHostMotionLoopSet(h, 1, 0);
    EXPECT_TRUE(tqHostMotionDone(h));
    EXPECT_EQ(tqHostWorkGet(h)->stand, 1);
}

TEST_F(BoardHost, ThePauseScreenShowsAHostThatKeepsAnimatingAndItsMessage) {
    tc_start();
    KyPadState.error[0] = 0;
    tqPauseOpen(0);
    OMOBJECT* h = nullptr;
    for (int i = 0; i < 60 && !h; ++i) {
        tc_frame();
        h = host_find();
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->stat & 0xA0, 0xA0);
    tqHostWork* w = tqHostWorkGet(h);
    EXPECT_TRUE(Ky3DModel[tqModelIdGet(w->model[0])].attr & KY3D_ATTR_PAUSE_MOVE);
    EXPECT_TRUE(w->flags & TQ_HOST_FACING);
    tc_frame();
    EXPECT_EQ(tqModelDispGet(w->model[0]), 1);
    const tqWinSlot* win = nullptr;
    for (int s = 1; s < TQ_WIN_SLOTS; ++s)
        if (const tqWinSlot* ws = tqWinGet(s); ws && ws->proc && ws->mes == 0x260008)
            win = ws;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->y, 376.0f);
    KyPadState.pressed[GwPlayer[0].padPort] = 0x1000;
    tc_frame();
    KyPadState.pressed[GwPlayer[0].padPort] = 0;
    for (int i = 0; i < 5; ++i)
        tc_frame();
    EXPECT_EQ(host_find(), nullptr);
}
} // namespace
