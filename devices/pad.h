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
    uint32_t extra_buttons;
};
static_assert(sizeof(PadStatus) == 16, "PAD records are 16 bytes");

// Stores status as the port's injected state for the next pad read (ports 0..3;
// other ports and a null record are ignored).
void pad_inject(int32_t port, const PadStatus* status);
// The port's injected state; false when none was injected.
bool pad_injected_get(int32_t port, PadStatus* out);

// PAD start-up: fills the default keyboard bindings of the four ports.
void PADInit(void);
// Reads the four ports (gamepads, keyboard and touch bindings); returns a status word.
uint32_t read_pad_with_bindings(PadStatus pads[4]);
// Clamps connected ports' sticks to their circles and maps the triggers' dead zone.
void pad_clamp_all(PadStatus pads[4]);
// PAD reset request for the ports in channel bits (0x80000000 >> port); returns 1.
int32_t pad_reset_ports(uint32_t channel_bits);
// Rumble motor command: 0 stop, 1 run, 2 stop hard.
void PADRumbleControl(int32_t port, uint32_t command);
enum : uint32_t { PAD_MOTOR_STOP = 0, PAD_MOTOR_RUMBLE = 1, PAD_MOTOR_STOP_HARD = 2 };
}
