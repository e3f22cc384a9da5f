// The PAD read and rumble over real SDL2 virtual gamepads.
#include "devices/input/bindings.h"
#include "graphics/log.h"
#include "tests/devices/pad_fixture.h"

#include <SDL2/SDL.h>

using prism::input::controller_at_port;

TEST_F(PadTest, AddedControllerIsLoggedWithSdl3TypeNumbers) {
    VirtualPad pad;
    capture_log_start();
    int32_t key = add(pad);
    std::vector<LogLine> lines = capture_log_stop();
    ASSERT_GE(key, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, prism::LOG_INFO);
    EXPECT_EQ(lines[0].module, "prism::input");
    EXPECT_EQ(lines[0].message, "Added controller 'Pad' (instance " + std::to_string(key) +
                                    ", vid 045e, pid 028e, type 2)");
    EXPECT_EQ(prism::input::controller_count(), 1u);
    EXPECT_EQ(prism::input::controller_name(key), "Pad");

    VirtualPad adapter;
    int32_t akey = add(adapter, "Adapter", 0x057E, 0x0337);
    int32_t aport = prism::input::port_of_instance(akey);
    EXPECT_EQ(pad_type(aport), 11);
    EXPECT_EQ(pad_is_adapter_port(aport), 1);
    EXPECT_EQ(prism::input::is_adapter_instance(akey), 1);
    EXPECT_EQ(controller_at_port(aport)->dead_zones.emulate_triggers, 0);

    VirtualPad ignored;
    EXPECT_EQ(add(ignored, "Remote", 0x05AC, 0x0003), -1);
    EXPECT_EQ(prism::input::controller_count(), 2u);

    capture_log_start();
    prism::input::remove_controller(key);
    prism::input::remove_controller(key);
    lines = capture_log_stop();
    ASSERT_EQ(lines.size(), 1u) << "a second detach of the same id is ignored";
    EXPECT_EQ(lines[0].message, "Removed controller 'Pad' (instance " + std::to_string(key) + ")");
    EXPECT_EQ(prism::input::controller_count(), 1u);
}

TEST_F(PadTest, SticksThroughTheDefaultAxes) {
    VirtualPad pad;
    int32_t key = add(pad);
    int port = prism::input::port_of_instance(key);
    ASSERT_GE(port, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); // SDL: pushed down
    PadStatus pads[4];
    read_pad_with_bindings(pads);
    EXPECT_EQ(pads[port].err, 0);
    EXPECT_EQ(pads[port].stick_y, -128);
    PADClampRound(pads);
    EXPECT_EQ(pads[port].stick_y, -56);

    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(read(port).stick_x, -127);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    PadStatus s = read(port);
    EXPECT_EQ(s.stick_x, 0);
    EXPECT_EQ(s.stick_y, 0) << "dead zones on";
    pad_dead_zones(port)->use_dead_zones = 0;
    s = read(port);
    EXPECT_EQ(s.stick_x, 0);
    EXPECT_EQ(s.stick_y, -1) << "centred with dead zones off";
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    EXPECT_EQ(read(port).substick_y, 127);
}

TEST_F(PadTest, AnalogTriggerSetsLAtItsThreshold) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    ASSERT_TRUE(pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 31151));
    PadStatus s = read(port);
    EXPECT_EQ(s.buttons & PAD_TRIGGER_L, PAD_TRIGGER_L);
    EXPECT_EQ(s.trigger_l, 180);
    ASSERT_TRUE(pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 31150));
    s = read(port);
    EXPECT_EQ(s.buttons & PAD_TRIGGER_L, 0);
    EXPECT_EQ(s.trigger_l, 243);
}

TEST_F(PadTest, AdapterPortTakesLAndRFromItsTriggers) {
    // Its default table puts L and R on buttons SDL2 lacks, and its triggers are not
    // emulated: L and R come from the analog triggers.
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad, "Adapter", 0x057E, 0x0337));
    ASSERT_TRUE(pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    PadStatus s = read(port);
    EXPECT_EQ(s.buttons & (PAD_TRIGGER_L | PAD_TRIGGER_R), PAD_TRIGGER_R);
    EXPECT_EQ(s.trigger_r, 180);
    ASSERT_TRUE(pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
    s = read(port);
    EXPECT_EQ(s.buttons & PAD_TRIGGER_R, 0);
    EXPECT_EQ(s.trigger_r, 20000 >> 7);
    uint32_t count = 0;
    const ButtonMapping* m = pad_button_mappings(port, &count);
    ASSERT_EQ(count, 12u);
    EXPECT_EQ(m[6].native_button, 22);
    EXPECT_EQ(m[6].pad_button, PAD_TRIGGER_L);
}

TEST_F(PadTest, ButtonsCombineWithKeyboardWhileSticksComeFromThePad) {
    PADInit();
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    pad_enable_keyboard(port, true);
    pad_set_key_button(port, {4, PAD_BUTTON_B});
    pad_set_key_axis(port, {5, PAD_AXIS_LEFT_X_POS});
    press(4);
    press(5);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    PadStatus s = read(port);
    EXPECT_EQ(s.buttons, PAD_BUTTON_A | PAD_BUTTON_B);
    EXPECT_EQ(s.stick_x, 0) << "the pad's centred stick replaces the key's";
    EXPECT_EQ(s.extra_buttons, 0x4000u);
    pad_block_input(true);
    s = read(port);
    EXPECT_EQ(s.err, 0);
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(s.extra_buttons, 0x4000u) << "extra buttons stay while blocked";
}

TEST_F(PadTest, RumbleReachesTheDevice) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    PADRumbleControl(port, PAD_MOTOR_RUMBLE);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_EQ(pad.rumbles[0].low, 32767);
    EXPECT_EQ(pad.rumbles[0].high, 32767);
    PADRumbleControl(port, PAD_MOTOR_STOP);
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[1].low, 0);
    EXPECT_EQ(pad.rumbles[1].high, 0);
    PADRumbleControl(port, 3);
    PADRumbleControl(port ^ 1, PAD_MOTOR_RUMBLE);
    EXPECT_EQ(pad.rumbles.size(), 2u) << "command 3 and an empty port do nothing";
    ASSERT_EQ(pad_set_rumble_strength(port, 1000, 2000), 1);
    PADRumbleAll(PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE);
    ASSERT_EQ(pad.rumbles.size(), 3u);
    EXPECT_EQ(pad.rumbles[2].low, 1000);
    EXPECT_EQ(pad.rumbles[2].high, 2000);
    prism::input::shutdown();
    ASSERT_EQ(pad.rumbles.size(), 4u);
    EXPECT_EQ(pad.rumbles[3].low, 0);
}

TEST_F(PadTest, AdapterRumbleIsAMotorWithABrake) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad, "Adapter", 0x057E, 0x0337));
    EXPECT_FALSE(pad_has_rumble(port)) << "the adapter's motor has no strengths";
    PADRumbleControl(port, PAD_MOTOR_RUMBLE);
    PADRumbleControl(port, PAD_MOTOR_STOP);
    PADRumbleControl(port, PAD_MOTOR_STOP_HARD);
    ASSERT_EQ(pad.rumbles.size(), 3u);
    EXPECT_EQ(pad.rumbles[0].low, 1);
    EXPECT_EQ(pad.rumbles[0].high, 1);
    EXPECT_EQ(pad.rumbles[1].low, 0);
    EXPECT_EQ(pad.rumbles[1].high, 1);
    EXPECT_EQ(pad.rumbles[2].low, 0);
    EXPECT_EQ(pad.rumbles[2].high, 0);
}

TEST_F(PadTest, ResultMaskNamesPortsThatCanRumble) {
    VirtualPad with, without;
    int a = prism::input::port_of_instance(add(with, "Pad", 0x045E, 0x028E, true));
    int b = prism::input::port_of_instance(add(without, "Quiet", 0x045E, 0x028E, false));
    ASSERT_NE(a, b);
    uint32_t mask = 0;
    read(0, &mask);
    EXPECT_EQ(mask, 0x80000000u >> a);
    EXPECT_TRUE(pad_has_rumble(a));
    EXPECT_FALSE(pad_has_rumble(b));
    EXPECT_EQ(pad_set_rumble_strength(b, 1, 2), 0);
}

TEST_F(PadTest, LedColourIsSentByTheNextRead) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad, "Lit", 0x054C, 0x09CC, true, true));
    ASSERT_EQ(pad_has_led(port), 1);
    read(port);
    ASSERT_EQ(pad.leds.size(), 1u);
    EXPECT_EQ(pad.leds[0].r, 255);
    read(port);
    EXPECT_EQ(pad.leds.size(), 1u) << "sent once";
    ASSERT_EQ(pad_set_led(port, 1, 2, 3), 1);
    read(port);
    ASSERT_EQ(pad.leds.size(), 2u);
    EXPECT_EQ(pad.leds[1].g, 2);
    uint8_t r, g, b;
    ASSERT_EQ(pad_led(port, &r, &g, &b), 1);
    EXPECT_EQ(b, 3);
}

TEST_F(PadTest, UnpluggedPadLeavesItsPortEmpty) {
    VirtualPad pad;
    int32_t key = add(pad);
    int port = prism::input::port_of_instance(key);
    EXPECT_EQ(read(port).err, 0);
    prism::input::remove_controller(key);
    EXPECT_EQ(read(port).err, -1);
    EXPECT_EQ(prism::input::port_of_instance(key), -1);
    EXPECT_EQ(prism::input::controller_name(key), "");
}

TEST_F(PadTest, NoSensorsAndUnknownCharge) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    float values[3] = {9, 9, 9};
    EXPECT_FALSE(pad_has_sensor(port, SDL_SENSOR_ACCEL));
    EXPECT_FALSE(pad_enable_sensor(port, SDL_SENSOR_GYRO, true));
    EXPECT_FALSE(pad_sensor_data(port, SDL_SENSOR_ACCEL, values, 3));
    EXPECT_FALSE(pad_sensor_data(1, SDL_SENSOR_ACCEL, values, 3));
    EXPECT_FALSE(pad_has_sensor(0, 3)) << "the device stands in for types 1 and 2 only";
    float charge = 0;
    EXPECT_EQ(pad_battery(port, &charge), SDL_POWERSTATE_UNKNOWN);
    EXPECT_EQ(charge, -1.0f);
    EXPECT_EQ(pad_battery(port ^ 1, &charge), -1);
}

TEST_F(PadTest, CaptureHelpersForRemapping) {
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    EXPECT_EQ(pad_pressed_native_button(port), -1);
    PadNativeAxis none = pad_moved_native_axis(port);
    EXPECT_EQ(none.axis, -1);
    EXPECT_EQ(none.sign, 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(pad_pressed_native_button(port), 3);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    PadNativeAxis up = pad_moved_native_axis(port);
    EXPECT_EQ(up.axis, 1);
    EXPECT_EQ(up.sign, -1);
    EXPECT_EQ(pad_pressed_native_button(port ^ 1), -1);
}

TEST_F(PadTest, DefaultMappingsCanChangeBeforePadInit) {
    PadDefaultMapping m{};
    for (int i = 0; i < 12; ++i)
        m.buttons[i] = {20, static_cast<uint16_t>(1u << i), 0};
    for (int i = 0; i < 10; ++i)
        m.axes[i] = {5, -1, -1, static_cast<uint16_t>(i), 0};
    PADSetDefaultMapping(&m, 10);
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    uint32_t count = 0;
    const ButtonMapping* b = pad_button_mappings(port, &count);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0].native_button, 0) << "type 10 has no table of its own";
    const AxisMapping* a = pad_axis_mappings(port, &count);
    ASSERT_EQ(count, 10u);
    EXPECT_EQ(a[0].native_axis, 5) << "the default axes changed";
    PADSetDefaultMapping(&m, 2);
    VirtualPad second;
    int port2 = prism::input::port_of_instance(add(second, "Second"));
    EXPECT_EQ(pad_button_mappings(port2, &count)[0].native_button, 20);
}

TEST_F(PadTest, DefaultMappingAfterPadInitEndsTheProgram) {
    PADInit();
    PadDefaultMapping m{};
    prism::set_log_callback(nullptr); // the fatal line goes to standard error
    EXPECT_DEATH(PADSetDefaultMapping(&m, 2), "PADSetDefaultMapping called after PADInit\\(\\)!");
}
