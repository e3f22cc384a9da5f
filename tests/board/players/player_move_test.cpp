// Player movement: the move object's walks, jumps and climbs between spaces, the turn
// object's eased turns, and the dice-hit action, on the pack's character models.
#include "src/board/scene/model.h"
#include "tests/board/players/player_fixture.h"

#include "runtime/memory/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
std::vector<int> g_hits; // frames of the dice hits
int g_frame;
} // namespace

extern "C" void __wrap_tqDiceHit(int32_t player) {
    g_hits.push_back(g_frame * 10 + player);
}

namespace {
constexpr uint32_t kLoop = 0x40000001u;

class BoardPlayerMove : public BoardPlayerScene {
  protected:
    // Steps player 0 from a space to the next without waiting; the frames until it ends.
    int step_frames(int asked, float* peak = nullptr, int from = 1) {
        put(0, from);
        GwPlayer[0].stepStart = static_cast<int16_t>(from);
        GwPlayer[0].stepDest = static_cast<int16_t>(from + 1);
        tqPlayerMoveExec(0, nullptr, nullptr, 0, 1.0f, kLoop, asked, nullptr, 0);
        const float base = pos(0).y;
        int n = 0;
        if (peak)
            *peak = 0.0f;
        while (tqPlayerGet(0)->moveObj && n < 1000) {
            frames(1);
            ++n;
            if (peak)
                *peak = std::fmax(*peak, pos(0).y - base);
        }
        return n;
    }
};

TEST_F(BoardPlayerMove, AJumpTakes24FramesWhateverWasAskedAndPeaks200AboveTheLine) {
    std::vector<SpaceFileSpace> s = tb_line(2, 400);
    s[0].flag = 0x0002;
    s[1].flag = 0x0001;
    start(s);
    for (int asked : {20, 5, 60}) {
        SCOPED_TRACE(asked);
        tqPlayerMotionSet(0, 1, kLoop);
        float peak;
        EXPECT_EQ(step_frames(asked, &peak), 24);
        EXPECT_NEAR(peak, 200.0f, 0.5f);
        EXPECT_EQ(tqPlayerMotionGet(0), 5); // the landing blended in near the end
        tb_expect_vec(pos(0), 400, 0, 0, 0.001f);
        EXPECT_EQ(GwPlayer[0].moving, 0);
        EXPECT_NE(tqPlayerGet(0)->flags & TQ_PLAYER_SETTLED, 0);
    }
}

TEST_F(BoardPlayerMove, AClimbLastsItsLengthOver15FramesAndDescendsBackwards) {
    struct Case {
        float from[3], to[3];
        int frames;
        float speed, facing;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 180, 240}, 19, 2.0f, 0.0f},      // 300 up
        {{0, 0, 0}, {0, 180.6f, 240.8f}, 20, 2.0f, 0.0f}, // 301 up
        {{0, 180, 240}, {0, 0, 0}, 19, -2.0f, 0.0f},     // 300 down, facing up the slope
        {{0, 0, 0}, {0, 10, 0}, 1, 2.0f, 0.0f},          // under 15: still one frame
    };
    // One climbing pair of spaces per case.
    std::vector<SpaceFileSpace> s;
    for (const Case& c : cases) {
        SpaceFileSpace a, b;
        a.flag = 0x0008;
        b.flag = 0x0004;
        a.links = {static_cast<int>(s.size()) + 2};
        for (int k = 0; k < 3; ++k) {
            a.pos[k] = c.from[k];
            b.pos[k] = c.to[k];
        }
        s.push_back(a);
        s.push_back(b);
    }
    start(s);
    int from = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(from);
        EXPECT_EQ(step_frames(20, nullptr, from), c.frames);
        EXPECT_EQ(tqPlayerMotionGet(0), 14);
        EXPECT_FLOAT_EQ(tqModelMotionSpeedGet(static_cast<int16_t>(tqPlayerModelGet(0))), c.speed);
        EXPECT_NEAR(tqPlayerRotYGet(0), c.facing, 0.001f);
        tb_expect_vec(pos(0), c.to[0], c.to[1], c.to[2], 0.001f);
        from += 2;
    }
}

TEST_F(BoardPlayerMove, AWalkFacesItsWayReportsTheFramesLeftAndLastsOneFrameAtLeast) {
    start(tb_line(3, 400));
    put(0, 1);
    GwPlayer[0].stepStart = 1;
    tqPlayerStepTo(0, 2, 0);
    EXPECT_EQ(tqPlayerMotionGet(0), 3);
    EXPECT_NEAR(tqPlayerRotYGet(0), 90.0f, 0.001f);
    EXPECT_EQ(GwPlayer[0].moving, 1);
    // The report was on while the step was set up; the frames left follow it only then.
    EXPECT_EQ(tqPlayerGet(0)->stepLeft, 20);
    tqPlayerGet(0)->stepReport = 1;
    frames(1);
    EXPECT_EQ(tqPlayerGet(0)->stepLeft, 19);
    tb_expect_vec(pos(0), 20, 0, 0, 0.001f);
    frames(19);
    EXPECT_EQ(tqPlayerGet(0)->moveObj, nullptr);
    EXPECT_EQ(tqPlayerGet(0)->stepLeft, 0);
    tb_expect_vec(pos(0), 400, 0, 0, 0.001f);

    for (int asked : {0, -3}) {
        const Vec3 to = {400, 0, 300};
        tqPlayerStepEx(0, nullptr, &to, asked, nullptr, 0);
        EXPECT_NEAR(tqPlayerRotYGet(0), 0.0f, 0.001f) << asked;
        frames(1);
        EXPECT_EQ(tqPlayerGet(0)->moveObj, nullptr) << asked;
        tb_expect_vec(pos(0), 400, 0, 300, 0.001f);
        put(0, 2);
    }
}

TEST_F(BoardPlayerMove, AStepAskedToEndLeavesTheModelWhereItWas) {
    start(tb_line(2, 400));
    put(0, 1);
    tqPlayerStepTo(0, 2, 0);
    frames(5);
    const Vec3 at = pos(0);
    tqPlayerMoveStop(0);
    frames(1);
    EXPECT_EQ(tqPlayerGet(0)->moveObj, nullptr);
    EXPECT_EQ(GwPlayer[0].moving, 0);
    tb_expect_vec(pos(0), at.x, at.y, at.z, 0.0f);
}

TEST_F(BoardPlayerMove, TurnsTakeTheShortWayEaseAndEndExactlyAtTheTarget) {
    struct Case {
        float from, to;
        int motion;    // blended in when the turn starts
        float halfway; // after half the frames
    };
    const Case cases[] = {
        {350, 10, 2, 350 + 20 * 0.70710678f - 360},
        {0, 3, 1, 3 * 0.70710678f},
        {0, 270, 2, 360 - 90 * 0.70710678f}, // 270 degrees is made as -90
        {100, 100.5f, 1, 100.5f},            // under a degree: at the target at once
    };
    start(tb_line(1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        tqPlayerRotYSet(0, c.from);
        tqPlayerMotionSet(0, 3, kLoop);
        tqPlayerTurnTo(0, c.to, 10);
        EXPECT_EQ(tqPlayerMotionGet(0), c.motion);
        frames(6); // the sixth frame eases by the sine of 90 x 5 / 10 degrees
        EXPECT_NEAR(tqPlayerRotYGet(0), c.halfway, 0.2f);
        frames(5);
        EXPECT_TRUE(tqPlayerTurnDone(0));
        EXPECT_EQ(tqPlayerRotYGet(0), c.to);
        EXPECT_EQ(tqPlayerMotionGet(0), 1);
    }
    tqPlayerTurnTo(0, 50, 0);
    EXPECT_TRUE(tqPlayerTurnDoneAll());
}

int g_stepReturned;

void step_proc() {
    tqPlayerStepTo(0, 2, 1);
    g_stepReturned = g_frame;
    KyPrcEnd();
}

TEST_F(BoardPlayerMove, AWaitedStepReturnsOnceTheModelHasArrived) {
    start(tb_line(2, 400));
    put(0, 1);
    g_stepReturned = 0;
    KyPrcCreate(step_proc, 0x200D, 0x6000, 0);
    for (g_frame = 1; g_frame <= 40 && !g_stepReturned; ++g_frame) {
        KyPrcRunAll(1);
        if (g_frame == 19) {
            EXPECT_EQ(g_stepReturned, 0);
            EXPECT_EQ(GwPlayer[0].moving, 1);
        }
    }
    EXPECT_GE(g_stepReturned, 20);
    EXPECT_LE(g_stepReturned, 21);
    EXPECT_EQ(tqPlayerGet(0)->moveObj, nullptr);
    EXPECT_EQ(GwPlayer[0].moving, 0);
    EXPECT_EQ(tqPlayerGet(0)->walkState, TQ_WALK_NONE);
    tb_expect_vec(pos(0), 400, 0, 0, 0.001f);
}

void dice_hit_proc() {
    tqPlayerDiceHitExec(2);
    KyPrcEnd();
}

TEST_F(BoardPlayerMove, TheDiceHitMeetsTheBlockOnTheJumpsTwentyEighthFrame) {
    start(tb_line(1, 0));
    g_hits.clear();
    KyPrcCreate(dice_hit_proc, 0x200D, 0x6000, 0);
    for (g_frame = 1; g_frame <= 400 && !(g_frame > 2 && tqPlayerMotionGet(2) == 1); ++g_frame) {
        KyPrcRunAll(1);
        tb_scene_draw();
        if (g_frame == 1) {
            EXPECT_EQ(tqPlayerMotionGet(2), 11);
        }
    }
    EXPECT_EQ(g_hits, std::vector<int>{28 * 10 + 2});
    EXPECT_EQ(tqPlayerMotionGet(2), 1); // back to idle once the jump has ended
    EXPECT_GT(g_frame, 100);
}
} // namespace
