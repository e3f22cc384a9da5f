#include "characters/curve.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// The board-player calls of the hop, recorded frame by frame (redirected with the linker's
// --wrap).
namespace {
struct Step {
    int frame;
    Vec3 pos;
    float rot;
    int16_t left;
};
struct Shift {
    int frame;
    int32_t slot;
    float start, blend;
    uint32_t attr;
};
int g_frame;
std::vector<Step> g_steps;
std::vector<Shift> g_shifts;
Vec3 g_start{10.0f, 5.0f, -20.0f};
float g_rot0 = 350.0f;
TQPLAYERWORK g_rec;
} // namespace

extern "C" {
void __wrap_tqPlayerMotionShift(int32_t, int32_t slot, float start, float blend, uint32_t attr) {
    g_shifts.push_back({g_frame, slot, start, blend, attr});
}
void __wrap_tqPlayerPosGet(int32_t, Vec3* out) {
    *out = g_start;
}
float __wrap_tqPlayerRotYGet(int32_t) {
    return g_rot0;
}
void __wrap_tqPlayerPosSetV(int32_t, const Vec3* p) {
    g_steps.push_back({g_frame, *p, 0.0f, 0});
}
void __wrap_tqPlayerRotYSet(int32_t, float a) {
    g_steps.back().rot = a;
}
TQPLAYERWORK* __wrap_tqPlayerGet(int32_t) {
    return &g_rec;
}
void __wrap_KyPrcYield(void) {
    g_steps.back().left = g_rec.stepLeft;
    ++g_frame;
}
}

namespace {
// Runs a hop from the start point and the facing above with fresh records.
void Hop(Vec3 target, float angle, int32_t frames) {
    g_frame = 0;
    g_steps.clear();
    g_shifts.clear();
    tqPlayerJumpArc(2, &target, angle, 50.0f, frames);
}
} // namespace

TEST(Curves, JumpArcHopsOverTheFrames) {
    Hop({30.0f, 5.0f, 20.0f}, 20.0f, 10);
    ASSERT_EQ(g_steps.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        const Step& s = g_steps[i];
        EXPECT_EQ(s.frame, i);
        float f = i / 10.0f;
        EXPECT_NEAR(s.pos.x, 10.0f + 20.0f * f, 1e-4f);
        EXPECT_NEAR(s.pos.z, -20.0f + 40.0f * f, 1e-4f);
        EXPECT_NEAR(s.pos.y, 5.0f + std::sin(f * 3.14159265358979) * 50.0f, 1e-3f);
        EXPECT_EQ(s.left, 10 - i);
        // The short way from 350 to 20 (+30 degrees) over the first six frames.
        EXPECT_NEAR(s.rot, tqAngleLerp(350.0f, 20.0f, std::min(1.0f, i / 6.0f)), 1e-4f);
    }
    EXPECT_NEAR(g_steps[10].pos.y, 5.0f, 1e-4f); // landed: the arch is back at 0
    EXPECT_NEAR(g_steps[10].rot, 20.0f, 1e-3f);
    ASSERT_EQ(g_shifts.size(), 3u);
    EXPECT_EQ(g_shifts[0].slot, 4);
    EXPECT_EQ(g_shifts[0].frame, 0);
    EXPECT_EQ(g_shifts[0].blend, 8.0f);
    EXPECT_EQ(g_shifts[1].slot, 5); // at i = 4, six frames before the end
    EXPECT_EQ(g_shifts[1].frame, 4);
    EXPECT_EQ(g_shifts[1].blend, 2.0f);
    EXPECT_EQ(g_shifts[2].slot, 1);
    EXPECT_EQ(g_shifts[2].frame, 11);
    EXPECT_EQ(g_shifts[2].attr, 0x40000001u);
}

TEST(Curves, JumpArcOfNoFramesLandsAtOnce) {
    Hop({1.0f, 2.0f, 3.0f}, 0.0f, 0);
    ASSERT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(g_steps[0].pos.x, 1.0f);
    EXPECT_NEAR(g_steps[0].pos.y, 2.0f, 1e-4f);
    EXPECT_EQ(g_steps[0].pos.z, 3.0f);
}
