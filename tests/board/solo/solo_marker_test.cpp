#include "tests/board/solo/solo_fixture.h"

#include "src/board/board_math.h"
#include "src/board/scene/eff.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <gtest/gtest.h>

using SoloMarker = SoloBoardTest;

namespace {
const std::vector<uint16_t> kPlain = {3, 3, 3, 3};
} // namespace

TEST_F(SoloMarker, ACollectReachesTheCornerAndThenBursts) {
    start(6, kPlain);
    const Vec3 at = {0.0f, 300.0f, 0.0f};
    const int16_t n = tqSoloMarkerAdd(&at, 2);
    ASSERT_EQ(n, 1);
    tqSoloMarker* m = tqSoloMarkerGet(n);
    tqSoloMarkerStateSet(n, TQ_MARKER_COLLECT, 58);
    int frames = 0;
    while (m->state == TQ_MARKER_COLLECT && frames < 200) {
        tc_frame();
        ++frames;
    }
    // 58 steps bring it to the corner; the step past the count pops it.
    EXPECT_EQ(frames, 59);
    Vec3 screen;
    tqScreenPosGet(&m->pos, &screen);
    EXPECT_NEAR(screen.x, 114.0f, 0.5f);
    EXPECT_NEAR(screen.y, 80.0f, 0.5f);
    EXPECT_EQ(m->state, TQ_MARKER_BURST);
    EXPECT_EQ(m->particles, 0);
    EXPECT_EQ(tc_se_count(1544), 1);
    ASSERT_FALSE(g_coin.rumbles.empty());
    EXPECT_EQ(g_coin.rumbles.back()[2], 7);
    frames = 0;
    while (m->state == TQ_MARKER_BURST && frames < 200) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(m->state, TQ_MARKER_IDLE);
    EXPECT_EQ(m->eff1On, 0);
}

TEST_F(SoloMarker, ALostMarkerPopsBigAndStopsItsSound) {
    start(6, kPlain);
    const Vec3 at = {0.0f, 100.0f, 0.0f};
    const int16_t n = tqSoloMarkerAdd(&at, 4);
    tqSoloMarker* m = tqSoloMarkerGet(n);
    tqSoloMarkerStateSet(n, TQ_MARKER_LOSE, 90);
    m->se = 7;
    for (int i = 0; i < 91; ++i)
        tc_frame();
    EXPECT_EQ(m->state, TQ_MARKER_BURST);
    EXPECT_EQ(m->se, -1);
    EXPECT_EQ(tc_se_count(1546), 1);
    ASSERT_FALSE(g_coin.rumbles.empty());
    EXPECT_EQ(g_coin.rumbles.back()[2], 20);
}

TEST_F(SoloMarker, PicturesByTypeAndATypeZeroMarkerShowsNone) {
    const int32_t want[13] = {-1, 0, 1, 2, 6, 7, 3, 5, 8, 9, 10, 11, -1};
    for (int32_t t = 0; t < 13; ++t)
        EXPECT_EQ(tqSoloMarkerCell(t), want[t]) << t;
    start(6, kPlain);
    const Vec3 at = {0.0f, 0.0f, 0.0f};
    const int16_t n = tqSoloMarkerAdd(&at, 0);
    tqEffWork* w = tqEffWorkGet(tqSoloMarkerGet(n)->eff[0]);
    ASSERT_NE(w, nullptr);
    tqSoloMarkerEffMain(nullptr, w, nullptr, 0);
    EXPECT_EQ(w->particles[0].size, 0.0f);
    tqSoloMarkerGet(n)->type = 1;
    tqSoloMarkerEffMain(nullptr, w, nullptr, 1);
    EXPECT_GT(w->particles[0].size, 0.0f);
    EXPECT_EQ(w->particles[0].bank, 0);
}

TEST_F(SoloMarker, FiveMarkersAtMostAndFreedOnesComeBack) {
    start(6, kPlain);
    const Vec3 at = {0.0f, 0.0f, 0.0f};
    for (int16_t n = 1; n <= 5; ++n)
        EXPECT_EQ(tqSoloMarkerAdd(&at, 1), n);
    EXPECT_EQ(tqSoloMarkerAdd(&at, 1), -1);
    tqSoloMarkerFree(3);
    EXPECT_EQ(tqSoloMarkerAdd(&at, 2), 3);
    // The kill hides all and the records forget the board's models.
    tqSoloMarkerKill();
    EXPECT_EQ(tqSoloMarkerAdd(&at, 1), -1);
}

TEST_F(SoloMarker, TheRingKeepsTheLastFiveTypes) {
    tqSoloMarkerRingClear();
    for (int32_t t = 1; t <= 7; ++t)
        tqSoloMarkerRingPush(t);
    EXPECT_EQ(tqSolo.ringPos, 2);
    const uint8_t want[5] = {6, 7, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tqSolo.ring[i], want[i]);
    EXPECT_EQ(tqSoloAbs(-2.5f), 2.5f);
}

TEST_F(SoloMarker, BurstParticlesEndAndHideTheirEffect) {
    start(6, kPlain);
    const int16_t e = tqSoloEffMake(1, 100, tqSoloEffBurst, nullptr);
    ASSERT_GE(e, 0);
    tqEffWork* w = tqEffWorkGet(e);
    Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
    int frame = 0;
    for (; frame < 100 && !(Ky3DModel[e].attr & KY3D_ATTR_DISPOFF); ++frame)
        tqSoloEffBurst(nullptr, w, nullptr, frame);
    // At most a 6-frame delay and a 60-frame life.
    EXPECT_LE(frame, 68);
    EXPECT_GE(frame, 30);
    const int16_t f = tqSoloEffMake(3, 256, tqSoloEffFirework, nullptr);
    tqEffWork* fw = tqEffWorkGet(f);
    Ky3DModelAttrReset(f, KY3D_ATTR_DISPOFF);
    for (frame = 0; frame < 200 && !(Ky3DModel[f].attr & KY3D_ATTR_DISPOFF); ++frame)
        tqSoloEffFirework(nullptr, fw, nullptr, frame);
    EXPECT_GE(frame, 30);
    EXPECT_LT(frame, 200);
}
