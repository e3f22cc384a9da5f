// The single-player opening: the corners kept of the path, the curve's lengths and the
// camera's even advance along it, and the skip with START on a running solo test board.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/host/host_scripts.h"
#include "src/board/solo/solo_opening.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/wipe.h"
#include "tests/board/coins/coin_fixture.h"
#include "tests/board/host/host_fixture.h"
#include "tools/contentpack/space_file.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

int g_target_sets;

extern "C" {
void __real_tqCameraTargetSetV(const Vec3* target);
void __wrap_tqCameraTargetSetV(const Vec3* target) {
    ++g_target_sets;
    __real_tqCameraTargetSetV(target);
}
}

namespace {
class SoloOpening : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        g_rec.runSoloStart = true;
    }
};

float dist(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

TEST(SoloOpeningPath, AStraightPathKeepsItsEndsAndARightAngleItsCorner) {
    struct Case {
        std::vector<float> points;
        int kept;
    };
    const Case cases[] = {
        {{0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0}, 2},
        {{0, 0, 0, 100, 0, 0, 100, 0, 100, 100, 0, 200}, 3},
        {{0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 0, 100}, 4},
        {{5, 6, 7}, 2}, // one point stands for both ends
        {{}, 0},
    };
    for (const Case& c : cases) {
        float out[32] = {};
        int n = static_cast<int>(c.points.size() / 3);
        EXPECT_EQ(tq_solo_corners(c.points.data(), n, out), c.kept) << n;
        if (n > 0) {
            EXPECT_EQ(out[0], c.points[0]);
            EXPECT_EQ(out[3 * (c.kept - 1)], c.points[3 * (n - 1)]);
        }
    }
}

TEST(SoloOpeningPath, TheCameraTargetAdvancesTwentyUnitsAFrameAlongTheCurve) {
    const float corners[] = {0, 0, 0, 400, 0, 0, 400, 0, 400, 800, 0, 500};
    const int count = 4;
    // A straight single segment is as long as its chord.
    const float line[] = {0, 0, 0, 100, 0, 0};
    EXPECT_NEAR(tq_solo_segment_length(tq_solo_segment(line, 2, 0)), 100.0f, 0.5f);
    std::vector<Vec3> path;
    float travelled = 0.0f, guess = 0.0f;
    for (int i = 0; i + 1 < count;) {
        tq_hermite_seg s = tq_solo_segment(corners, count, i);
        float len = tq_solo_segment_length(s);
        float t = tq_solo_param_at(s, travelled, guess);
        Vec3 at;
        tqHermite(&s.p0, &s.p1, &s.m0, &s.m1, &at, t);
        path.push_back(at);
        travelled += 20.0f;
        if (travelled >= len) {
            travelled -= len;
            guess = t - 1.0f;
            ++i;
        } else {
            guess = t;
        }
    }
    // Chords of 20-unit arcs: a little shorter where the curve turns; the distance sums
    // are estimates to within a few tenths.
    float total = 0.0f;
    for (int i = 0; i + 1 < count; ++i)
        total += tq_solo_segment_length(tq_solo_segment(corners, count, i));
    EXPECT_NEAR(static_cast<float>(path.size()), total / 20.0f, 1.0f);
    for (size_t k = 1; k < path.size(); ++k) {
        EXPECT_LE(dist(path[k - 1], path[k]), 20.5f) << k;
        EXPECT_GE(dist(path[k - 1], path[k]), 17.0f) << k;
    }
}

// A frame with the engine's wipe stepped, as the main loop does.
void frame() {
    KyWipeExec();
    tc_frame(true);
}

int frames_until_done(int limit) {
    int n = 0;
    while (!tc_spawned_done() && n < limit) {
        frame();
        ++n;
    }
    return n;
}

void press_start(int port) {
    KyPadState.error[port] = 0;
    KyPadState.pressed[port] = 0x1000;
    frame();
    KyPadState.pressed[port] = 0;
}

TEST_F(SoloOpening, StartSkipsOnlyOnceSkippableAndTheOpeningEndsWithinAFrame) {
    g_setup.solo = true;
    tc_start();
    tc_spawn([] { tqSoloStart(); });
    for (int i = 0; i < 40; ++i)
        frame();
    int port = GwPlayer[0].padPort & 3;
    press_start(port);
    EXPECT_FALSE(tqSoloOpen.skippable);
    EXPECT_NE(tqSoloOpen.proc, nullptr);
    // Skippable 90 frames after the fade-in; the prompt waits for the banner to go.
    for (int i = 0; i < 600 && !(tqSoloOpen.skippable && tqSoloOpen.skipWin >= 0); ++i)
        frame();
    ASSERT_GE(tqSoloOpen.skipWin, 0);
    testing::internal::CaptureStdout();
    press_start(port);
    bool done = tqSoloOpen.done;
    // The skip ends the opening at once; the fade and the clean-up follow.
    int after = frames_until_done(100);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done);
    EXPECT_LT(after, 30);
    EXPECT_TRUE(tc_spawned_done());
    frame(); // the killed process leaves at the scheduler's next pass
    EXPECT_EQ(tqSoloOpen.proc, nullptr);
    EXPECT_EQ(tb_occurrences(out, "/-------------------------SINGLE_DATA_KILL-------------------------/"),
              1u);
    tc_frame();
    EXPECT_EQ(host_find(), nullptr);
}

TEST_F(SoloOpening, AComputersStartDoesNotSkip) {
    g_setup.solo = true;
    tc_start();
    GwPlayer[0].flag1 |= 4;
    tc_spawn([] { tqSoloStart(); });
    for (int i = 0; i < 120; ++i)
        frame();
    ASSERT_TRUE(tqSoloOpen.skippable);
    press_start(GwPlayer[0].padPort & 3);
    frame();
    EXPECT_NE(tqSoloOpen.proc, nullptr);
    EXPECT_FALSE(tqSoloOpen.done);
}
// The fly-back moves the camera's target along the path one step a frame; boards 8 and up
// take one timed move to the start space instead.
class SoloOpeningBoard : public SoloOpening, public testing::WithParamInterface<int> {};

TEST_P(SoloOpeningBoard, OnlyBoardsBelowEightFlyBackAlongThePath) {
    const int board = GetParam();
    g_setup.solo = true;
    tc_start();
    // A bent road from the start space to a star space.
    std::vector<SpaceFileSpace> road(4);
    const float at[4][3] = {{0, 0, 0}, {400, 0, 0}, {800, 0, 0}, {800, 0, 400}};
    for (int i = 0; i < 4; ++i) {
        memcpy(road[static_cast<size_t>(i)].pos, at[i], sizeof at[i]);
        if (i < 3)
            road[static_cast<size_t>(i)].links = {i + 2};
    }
    road[0].flag |= 0x8000;
    road[3].type = 7;
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(road);
    const int32_t ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
    GwSystem.board = static_cast<uint8_t>(board << 3);
    tc_spawn([] { tqSoloStart(); });
    frame(); // the opening's record is the last test's until its process starts
    for (int i = 0; i < 600 && !tqSoloOpen.skippable; ++i)
        frame();
    ASSERT_TRUE(tqSoloOpen.skippable);
    ASSERT_GE(tqSoloOpen.cornerNum, 2); // the test board's start reaches the star
    g_target_sets = 0;
    for (int i = 0; i < 2000 && !tqSoloOpen.emitting; ++i)
        frame();
    ASSERT_TRUE(tqSoloOpen.emitting);
    if (board < 8)
        EXPECT_GT(g_target_sets, 10);
    else
        EXPECT_EQ(g_target_sets, 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, SoloOpeningBoard, testing::Values(0, 7, 8, 9),
                         [](const testing::TestParamInfo<int>& p) {
                             return "board" + std::to_string(p.param);
                         });
} // namespace
