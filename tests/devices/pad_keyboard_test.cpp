// The PAD read's keyboard and mouse bindings, injected states and the block filter.
#include "devices/input/bindings.h"
#include "tests/devices/pad_fixture.h"

namespace {
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6;
} // namespace

TEST_F(PadTest, KeyboardPortPresentOnlyWhileEnabled) {
    PADInit();
    PadStatus s = read(0);
    EXPECT_EQ(s.err, -1);
    pad_enable_keyboard(0, true);
    s = read(0);
    EXPECT_EQ(s.err, 0);
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(s.stick_x, 0);
    EXPECT_EQ(s.trigger_l, 0);
    pad_enable_keyboard(0, false);
    EXPECT_EQ(read(0).err, -1);
}

TEST_F(PadTest, OppositeStickKeysCancel) {
    PADInit();
    pad_enable_keyboard(1, true);
    ASSERT_EQ(pad_set_key_axis(1, {kKeyA, PAD_AXIS_LEFT_X_POS}), 1);
    ASSERT_EQ(pad_set_key_axis(1, {kKeyB, PAD_AXIS_LEFT_X_NEG}), 1);
    ASSERT_EQ(pad_set_key_axis(1, {kKeyC, PAD_AXIS_LEFT_Y_NEG}), 1);
    press(kKeyA);
    EXPECT_EQ(read(1).stick_x, 127);
    press(kKeyB);
    PadStatus s = read(1);
    EXPECT_EQ(s.stick_x, 0);
    press(kKeyA, false);
    press(kKeyC);
    s = read(1);
    EXPECT_EQ(s.stick_x, -127);
    EXPECT_EQ(s.stick_y, -127);
}

TEST_F(PadTest, MouseButtonsAndKeysOutsideTheArray) {
    PADInit();
    pad_enable_keyboard(0, true);
    ASSERT_EQ(pad_set_key_button(0, {-4, PAD_BUTTON_START}), 1);
    ASSERT_EQ(pad_set_key_button(0, {-7, PAD_BUTTON_A}), 1);
    ASSERT_EQ(pad_set_key_button(0, {600, PAD_BUTTON_B}), 1);
    jbx_sdl3_override_mouse_buttons(true, 0xFFFFFFFF & ~0x4u);
    EXPECT_EQ(read(0).buttons, 0) << "right button up; -7 and a key past the array never count";
    jbx_sdl3_override_mouse_buttons(true, 0x4); // right
    EXPECT_EQ(read(0).buttons, 0x1000);
}

TEST_F(PadTest, KeyTriggerGivesFullTravel) {
    PADInit();
    pad_enable_keyboard(2, true);
    ASSERT_EQ(pad_set_key_axis(2, {kKeyA, PAD_AXIS_TRIGGER_L}), 1);
    press(kKeyA);
    PadStatus pads[4];
    read_pad_with_bindings(pads);
    EXPECT_EQ(pads[2].trigger_l, 255);
    EXPECT_EQ(pads[2].buttons, 0);
    PADClampRound(pads);
    EXPECT_EQ(pads[2].trigger_l, 150);
}

TEST_F(PadTest, SettersRefuseWhatNoBindingCarries) {
    PADInit();
    EXPECT_EQ(pad_set_key_button(4, {kKeyA, PAD_BUTTON_A}), 0);
    EXPECT_EQ(pad_set_key_button(0, {kKeyA, 0x0080}), 0);
    EXPECT_EQ(pad_set_key_axis(0, {kKeyA, 10}), 0);
    uint32_t count = 99;
    EXPECT_EQ(pad_key_buttons(0, &count), nullptr) << "only enabled bindings are listed";
    EXPECT_EQ(count, 0u);
    pad_enable_keyboard(0, true);
    ASSERT_NE(pad_key_buttons(0, &count), nullptr);
    EXPECT_EQ(count, 12u);
}

TEST_F(PadTest, InjectedOnlyPortReadsTheInjectedRecord) {
    PadStatus in{};
    in.buttons = 0x0110;
    in.stick_x = -128;
    in.stick_y = 5;
    in.substick_x = 127;
    in.substick_y = -128;
    in.trigger_l = 200;
    in.trigger_r = 10;
    in.analog_a = 7;
    in.analog_b = 9;
    in.err = -3;
    in.extra_buttons = 0x4000;
    pad_inject_status(3, &in);
    PadStatus s = read(3);
    EXPECT_EQ(s.err, 0);
    EXPECT_EQ(s.buttons, 0x0110);
    EXPECT_EQ(s.stick_x, -127);
    EXPECT_EQ(s.stick_y, 5);
    EXPECT_EQ(s.substick_x, 127);
    EXPECT_EQ(s.substick_y, -127);
    EXPECT_EQ(s.trigger_l, 200);
    EXPECT_EQ(s.trigger_r, 10);
    EXPECT_EQ(s.analog_a, 7);
    EXPECT_EQ(s.analog_b, 9);
    EXPECT_EQ(s.extra_buttons, 0x4000u);
    EXPECT_EQ(read(3).buttons, 0x0110) << "an injected state stays until cleared";
    pad_clear_injected(3);
    EXPECT_EQ(read(3).err, -1);
    pad_inject_status(4, &in);
    pad_inject_status(0, nullptr);
    EXPECT_EQ(read(0).err, -1);
}

TEST_F(PadTest, InjectionKeepsTheLargerStick) {
    PADInit();
    pad_enable_keyboard(0, true);
    pad_set_key_axis(0, {kKeyA, PAD_AXIS_LEFT_X_POS});
    press(kKeyA);
    PadStatus in{};
    in.stick_x = -127;
    in.stick_y = -128;
    pad_inject_status(0, &in);
    PadStatus s = read(0);
    EXPECT_EQ(s.stick_x, 127) << "a tie keeps the value read so far";
    EXPECT_EQ(s.stick_y, -127);
}

TEST_F(PadTest, ButtonHeldWhenTheBlockEndsStaysHiddenUntilReleased) {
    PADInit();
    pad_enable_keyboard(0, true);
    pad_set_key_button(0, {kKeyA, PAD_BUTTON_A});
    pad_set_key_button(0, {kKeyB, PAD_BUTTON_B});
    pad_block_input(true);
    press(kKeyA);
    PadStatus s = read(0);
    EXPECT_EQ(s.err, 0);
    EXPECT_EQ(s.buttons, 0);
    pad_block_input(false);
    EXPECT_EQ(read(0).buttons, 0) << "the read after the block captures what is held";
    press(kKeyB);
    EXPECT_EQ(read(0).buttons, PAD_BUTTON_B) << "a new press shows at once";
    press(kKeyA, false);
    EXPECT_EQ(read(0).buttons, PAD_BUTTON_B);
    press(kKeyA);
    EXPECT_EQ(read(0).buttons, PAD_BUTTON_A | PAD_BUTTON_B);
}

TEST_F(PadTest, TriggerHeldWhenTheBlockEndsReadsZeroUntilItFalls) {
    PADInit();
    pad_enable_keyboard(0, true);
    pad_set_key_axis(0, {kKeyA, PAD_AXIS_TRIGGER_L});
    pad_block_input(true);
    press(kKeyA);
    read(0);
    pad_block_input(false);
    EXPECT_EQ(read(0).trigger_l, 0);
    EXPECT_EQ(read(0).trigger_l, 0);
    press(kKeyA, false);
    EXPECT_EQ(read(0).trigger_l, 0);
    press(kKeyA);
    EXPECT_EQ(read(0).trigger_l, 255);
}

TEST_F(PadTest, InjectedButtonsBypassTheHeldFilter) {
    PadStatus in{};
    in.buttons = PAD_BUTTON_START;
    pad_inject_status(0, &in);
    pad_block_input(true);
    EXPECT_EQ(read(0).buttons, 0) << "hidden while blocked";
    pad_block_input(false);
    EXPECT_EQ(read(0).buttons, PAD_BUTTON_START);
}

TEST_F(PadTest, NamesOfButtonsAndAxes) {
    EXPECT_STREQ(pad_button_name(0x1000), "Start");
    EXPECT_STREQ(pad_button_name(0x0040), "L");
    EXPECT_EQ(pad_button_name(0x0080), nullptr);
    EXPECT_STREQ(pad_axis_name(0), "Left X+");
    EXPECT_STREQ(pad_axis_name(9), "Trigger R");
    EXPECT_EQ(pad_axis_name(10), nullptr);
    EXPECT_STREQ(pad_axis_direction_name(3), "Down");
    EXPECT_STREQ(pad_axis_direction_name(8), "N/A");
    EXPECT_STREQ(pad_native_button_name(0), "a");
    EXPECT_STREQ(pad_native_button_name(22), "misc3");
    EXPECT_STREQ(pad_native_axis_name(4), "lefttrigger");
}
