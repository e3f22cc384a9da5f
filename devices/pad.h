// The PAD interface the game and the port call (controller back ends).
#pragma once

#include <cstdint>

extern "C" {
enum : uint16_t {
    PAD_BUTTON_LEFT = 0x0001,
    PAD_BUTTON_RIGHT = 0x0002,
    PAD_BUTTON_DOWN = 0x0004,
    PAD_BUTTON_UP = 0x0008,
    PAD_TRIGGER_Z = 0x0010,
    PAD_TRIGGER_R = 0x0020,
    PAD_TRIGGER_L = 0x0040,
    PAD_BUTTON_A = 0x0100,
    PAD_BUTTON_B = 0x0200,
    PAD_BUTTON_X = 0x0400,
    PAD_BUTTON_Y = 0x0800,
    PAD_BUTTON_START = 0x1000,
};

// Error byte of a port record.
enum : int8_t {
    PAD_ERR_NONE = 0,
    PAD_ERR_NO_CONTROLLER = -1,
    PAD_ERR_NOT_READY = -2,
    PAD_ERR_TRANSFER = -3,
};

struct PadStatus {
    uint16_t buttons;
    int8_t stick_x, stick_y;
    int8_t substick_x, substick_y;
    uint8_t trigger_l, trigger_r;
    uint8_t analog_a, analog_b;
    int8_t err;
    uint32_t extra_buttons; // gamepad buttons without a PAD bit
};
static_assert(sizeof(PadStatus) == 16, "PAD records are 16 bytes");

// PAD axis ids: the analog inputs that keyboard bindings and gamepad axes drive.
enum : uint16_t {
    PAD_AXIS_LEFT_X_POS = 0,
    PAD_AXIS_LEFT_X_NEG = 1,
    PAD_AXIS_LEFT_Y_POS = 2,
    PAD_AXIS_LEFT_Y_NEG = 3,
    PAD_AXIS_RIGHT_X_POS = 4,
    PAD_AXIS_RIGHT_X_NEG = 5,
    PAD_AXIS_RIGHT_Y_POS = 6,
    PAD_AXIS_RIGHT_Y_NEG = 7,
    PAD_AXIS_TRIGGER_L = 8,
    PAD_AXIS_TRIGGER_R = 9,
    PAD_AXIS_COUNT = 10,
};

enum : uint32_t { PAD_MOTOR_STOP = 0, PAD_MOTOR_RUMBLE = 1, PAD_MOTOR_STOP_HARD = 2 };

// First call: resets the four ports' keyboard bindings to their defaults. Returns 1.
int32_t PADInit(void);
void PADSelectSpec(uint32_t spec);
// Fills the four ports from keyboard and mouse bindings, gamepads and injected states.
// The result has 0x80000000 >> port set for every port whose gamepad can rumble.
uint32_t read_pad_with_bindings(PadStatus pads[4]);
// Rumble motor command for the port's gamepad: 0 stop, 1 run, 2 stop hard.
void PADRumbleControl(int32_t port, uint32_t command);
void PADRumbleAll(uint32_t command0, uint32_t command1, uint32_t command2, uint32_t command3);
int32_t PADCalibratePorts(uint32_t port_mask);
// PAD reset request for the ports in channel bits (0x80000000 >> port); returns 1.
int32_t PADResetPorts(uint32_t port_mask);

// Clamps of the ports whose err is 0: sticks to their circles or octagons, triggers
// past their dead zone.
void PADClampRound(PadStatus pads[4]);
void PADClampOctagon(PadStatus pads[4]);
void PADClampStickRound(int8_t* x, int8_t* y, int8_t radius, int8_t dead_zone);
void PADClampStickOctagon(int8_t* x, int8_t* y, int8_t maximum, int8_t diagonal, int8_t minimum);
void PADClampTriggerRange(uint8_t* value, uint8_t minimum, uint8_t maximum);

// A state the host puts on a port (ports 0..3; others and a null record are ignored).
// It stays until cleared or replaced and is merged into the port's read.
void pad_inject_status(uint32_t port, const PadStatus* status);
void pad_clear_injected(uint32_t port);
void pad_clear_all_injected(void);
// While blocked, the game reads no buttons, sticks or triggers; after the block,
// what is still held stays hidden until released.
void pad_block_input(bool block);
}
