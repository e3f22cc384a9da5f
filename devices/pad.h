// The PAD records and the host's injection into the pad read.
#pragma once

#include <cstdint>

extern "C" {
enum : uint16_t {
    PAD_BUTTON_LEFT = 0x0001,
    PAD_BUTTON_RIGHT = 0x0002,
    PAD_BUTTON_DOWN = 0x0004,
    PAD_BUTTON_UP = 0x0008,
    PAD_BUTTON_A = 0x0100,
    PAD_BUTTON_B = 0x0200,
    PAD_BUTTON_START = 0x1000,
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
}
