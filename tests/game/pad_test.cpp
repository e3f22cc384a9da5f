#include "src/game/game_main.h"
#include "src/game/pad.h"
#include "tests/game/fake_console.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class PadTest : public testing::Test {
  protected:
    void SetUp() override {
        fake::reset();
        fake::get().pads[0].err = 0;
        KyPadInit();
        ++KyPassCount; // the boot's retraces were one frame; tests start a new one
        fake::get().rumble.clear();
        fake::get().resets.clear();
    }
    PadStatus& port0() { return fake::get().pads[0]; }
    // One game frame: the retrace, the pass ends, the next pass copies the pads.
    void frame() {
        fake::retrace();
        ++KyPassCount;
        KyPadRead();
    }
};

TEST_F(PadTest, PressedOnlyOnFirstHeldFrameAndRepeatFromFrame23) {
    port0().buttons = PAD_BUTTON_A;
    for (int f = 1; f <= 40; ++f) {
        frame();
        SCOPED_TRACE(f);
        EXPECT_EQ(KyPadState.held[0], PAD_BUTTON_A);
        EXPECT_EQ(KyPadState.pressed[0], f == 1 ? PAD_BUTTON_A : 0);
        bool repeats = f == 1 || f >= 23;
        EXPECT_EQ(KyPadState.repeat[0], repeats ? PAD_BUTTON_A : 0);
    }
    port0().buttons = 0;
    frame();
    EXPECT_EQ(KyPadState.held[0], 0);
    EXPECT_EQ(KyPadState.repeat[0], 0);
}

TEST_F(PadTest, EachRetraceStepsTheSoundManagerThenTheMicrophone) {
    fake::get().retrace_steps.clear();
    frame();
    frame();
    EXPECT_EQ(fake::get().retrace_steps,
              (std::vector<std::string>{"vrx_tick", "KyMCAlarmSet", "vrx_tick", "KyMCAlarmSet"}));
}

TEST_F(PadTest, DpadBitsNeverReachHeldOrPressed) {
    port0().buttons = PAD_BUTTON_UP | PAD_BUTTON_LEFT | PAD_BUTTON_B;
    frame();
    EXPECT_EQ(KyPadState.held[0], PAD_BUTTON_B);
    EXPECT_EQ(KyPadState.pressed[0], PAD_BUTTON_B);
}

TEST_F(PadTest, TriggersSetTheirBitsFrom106) {
    struct {
        uint8_t l, r;
        uint16_t held;
    } cases[] = {{105, 0, 0},
                 {106, 0, KYPAD_TRIGGER_L},
                 {0, 105, 0},
                 {0, 106, KYPAD_TRIGGER_R},
                 {150, 150, KYPAD_TRIGGER_L | KYPAD_TRIGGER_R}};
    for (const auto& c : cases) {
        port0().trigger_l = c.l;
        port0().trigger_r = c.r;
        frame();
        EXPECT_EQ(KyPadState.held[0], c.held) << int(c.l) << "," << int(c.r);
        EXPECT_EQ(KyPadState.triggerL[0], c.l);
        EXPECT_EQ(KyPadState.triggerR[0], c.r);
    }
}

TEST_F(PadTest, StickDirectionsAndTheirRepeat) {
    port0().stick_x = 56;
    std::vector<int> repeats;
    for (int r = 1; r <= 31; ++r) {
        frame();
        EXPECT_EQ(KyPadState.dir[0], KYPAD_DIR_RIGHT);
        EXPECT_EQ(KyPadState.dirEdge[0], r == 1 ? KYPAD_DIR_RIGHT : 0);
        if (KyPadState.dirRepeat[0] != 0) {
            EXPECT_EQ(KyPadState.dirRepeat[0], KYPAD_DIR_RIGHT);
            repeats.push_back(r);
        }
    }
    EXPECT_EQ(repeats, (std::vector<int>{1, 22, 25, 28, 31}));

    // Centred, the next push repeats from the long delay again.
    port0().stick_x = 0;
    frame();
    EXPECT_EQ(KyPadState.dir[0], 0);
    port0().stick_y = -56;
    frame();
    EXPECT_EQ(KyPadState.dirRepeat[0], KYPAD_DIR_DOWN);
}

TEST_F(PadTest, DirectionThresholdsAndSubstickCombination) {
    struct {
        int8_t x, y, sx, sy;
        uint8_t dir;
    } cases[] = {
        {22, 0, 0, 0, 0},               // 0.39: below the x threshold
        {23, 0, 0, 0, KYPAD_DIR_RIGHT}, // 0.41
        {0, 17, 0, 0, KYPAD_DIR_UP},    // 0.304
        {0, -16, 0, 0, 0},              // 0.286
        {-56, 56, 0, 0, KYPAD_DIR_LEFT | KYPAD_DIR_UP},
        {0, 0, -44, 0, KYPAD_DIR_LEFT}, // substick alone
        {56, 0, -44, 0, 0},             // both: their mean is 0
    };
    for (const auto& c : cases) {
        port0().stick_x = c.x;
        port0().stick_y = c.y;
        port0().substick_x = c.sx;
        port0().substick_y = c.sy;
        frame();
        EXPECT_EQ(KyPadState.dir[0], c.dir) << int(c.x) << "," << int(c.y) << "," << int(c.sx);
    }
}

TEST_F(PadTest, RumblePatternStartsStopsAndEndsHard) {
    KyPadRumbleSet(0, 60, 5, 5);
    std::vector<fake::rumble_cmd> got;
    std::vector<fake::rumble_cmd> want;
    for (int r = 1; r <= 70; ++r) {
        fake::get().rumble.clear();
        frame();
        for (auto c : fake::get().rumble)
            got.push_back({r, c.command});
    }
    want.push_back({1, PAD_MOTOR_RUMBLE});
    for (int elapsed = 5; elapsed <= 60; ++elapsed) {
        if (elapsed % 10 == 0)
            want.push_back({elapsed + 1, PAD_MOTOR_RUMBLE});
        else if (elapsed % 10 == 5)
            want.push_back({elapsed + 1, PAD_MOTOR_STOP});
    }
    want.push_back({61, PAD_MOTOR_STOP_HARD});
    EXPECT_EQ(got, want);
}

TEST_F(PadTest, RumbleWithoutOnAndOffFramesAndBadPortsIsSafe) {
    KyPadRumbleSet(0, 10, 0, 0);
    KyPadRumbleSet(4, 10, 5, 5);
    KyPadRumbleSet(-1, 10, 5, 5);
    for (int r = 0; r < 12; ++r)
        frame();
    std::vector<fake::rumble_cmd> want = {{0, PAD_MOTOR_RUMBLE}, {0, PAD_MOTOR_STOP_HARD}};
    EXPECT_EQ(fake::get().rumble, want);
}

TEST_F(PadTest, RumbleNeedsAConnectedPort) {
    KyPadRumbleSet(1, 60, 5, 5); // port 1 has no controller
    frame();
    frame();
    EXPECT_TRUE(fake::get().rumble.empty());
}

TEST_F(PadTest, ReconnectStopsHardAndDropsThePattern) {
    KyPadRumbleSet(0, 60, 5, 5);
    frame();
    port0().err = PAD_ERR_NO_CONTROLLER;
    frame();
    port0().err = 0;
    fake::get().rumble.clear();
    for (int r = 0; r < 20; ++r)
        frame();
    std::vector<fake::rumble_cmd> want = {{0, PAD_MOTOR_STOP_HARD}};
    EXPECT_EQ(fake::get().rumble, want);
}

TEST_F(PadTest, ErrorsClearOrKeepThePortAndRequestResets) {
    for (int p = 1; p < 4; ++p)
        fake::get().pads[p].err = PAD_ERR_NOT_READY;
    port0().buttons = PAD_BUTTON_A;
    port0().stick_x = 40;
    frame();
    fake::get().resets.clear();

    // A transfer error keeps what was held but forgets the frame's presses.
    port0().err = PAD_ERR_TRANSFER;
    frame();
    EXPECT_EQ(KyPadState.error[0], 0);
    EXPECT_EQ(KyPadState.held[0], PAD_BUTTON_A);
    EXPECT_EQ(KyPadState.stickX[0], 40);
    EXPECT_EQ(KyPadState.pressed[0], 0);
    EXPECT_TRUE(fake::get().resets.empty());

    // Not ready: everything is cleared, no reset.
    port0().err = PAD_ERR_NOT_READY;
    frame();
    EXPECT_EQ(KyPadState.error[0], PAD_ERR_NOT_READY);
    EXPECT_EQ(KyPadState.held[0], 0);
    EXPECT_EQ(KyPadState.stickX[0], 0);
    EXPECT_TRUE(fake::get().resets.empty());

    // No controller: cleared, and the port is reset.
    port0().err = PAD_ERR_NO_CONTROLLER;
    fake::get().pads[3].err = PAD_ERR_NO_CONTROLLER;
    frame();
    EXPECT_EQ(KyPadErrGet(0), PAD_ERR_NO_CONTROLLER);
    ASSERT_EQ(fake::get().resets.size(), 1u);
    EXPECT_EQ(fake::get().resets[0], 0x90000000u);
}

TEST_F(PadTest, UnansweredProbeCountsAsConnected) {
    fake::get().si_probe[2] = 0x88000000u;
    frame();
    EXPECT_EQ(KyPadErrGet(2), 0);
    EXPECT_EQ(KyPadErrGet(1), PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(KyPadErrGet(7), PAD_ERR_NO_CONTROLLER);
}

TEST_F(PadTest, SeveralRetracesInOneFrameCombineHeldButtons) {
    port0().buttons = PAD_BUTTON_A;
    fake::retrace();
    port0().buttons = PAD_BUTTON_B;
    fake::retrace(); // same pass: second run of the frame
    ++KyPassCount;
    KyPadRead();
    EXPECT_EQ(KyPadState.held[0], PAD_BUTTON_A | PAD_BUTTON_B);
    EXPECT_EQ(KyPadState.pressed[0], PAD_BUTTON_A | PAD_BUTTON_B);
}
} // namespace
