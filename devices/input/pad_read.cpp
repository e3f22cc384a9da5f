// The PAD interface: the per-frame read that merges keyboard and mouse bindings, the
// port's gamepad and the host's injected state, the menu block filter, and rumble.
#include "devices/pad.h"

#include "devices/input/controller.h"
#include "devices/input/input_state.h"

#include <cstring>

namespace prism::input {
namespace {
struct PadState {
    bool input_blocked;
    bool unblock_pending;
    uint16_t held_buttons[4];
    bool l_held[4], r_held[4];
    bool injected[4];
    PadStatus injected_status[4];
};
PadState g;

// Gamepad buttons without a PAD bit, tested on the gamepad directly.
struct extra_button {
    int32_t button;
    uint32_t bit;
};
constexpr extra_button kExtraButtons[] = {
    {4, 0x2000},    {5, 0x4000},     {15, 0x8000},   {21, 0x10000},  {22, 0x20000},
    {23, 0x40000},  {24, 0x80000},   {25, 0x100000}, {16, 0x200000}, {17, 0x400000},
    {18, 0x800000}, {19, 0x1000000}, {8, 0x2000000}, {7, 0x4000000}, {20, 0x8000000},
};

struct input_devices {
    const bool* keys;
    int key_count;
    SDL_MouseButtonFlags mouse;
};

bool key_pressed(int32_t key, const input_devices& in) {
    if (key >= 0)
        return in.keys && key < in.key_count && in.keys[key];
    if (key <= -2 && key >= -6)
        return (in.mouse >> (-key - 2)) & 1;
    return false;
}

int8_t clamp_stick(int32_t v) {
    return static_cast<int8_t>(v < -127 ? -127 : v > 127 ? 127 : v);
}

void read_keyboard(const KeyboardBindings& kb, const input_devices& in, PadStatus& s) {
    for (const KeyButtonBinding& b : kb.buttons)
        if (key_pressed(b.key, in))
            s.buttons |= static_cast<uint16_t>(b.pad_button);
    int32_t stick[4] = {}; // stick_x, stick_y, substick_x, substick_y
    int32_t trigger[2] = {};
    for (const KeyAxisBinding& a : kb.axes) {
        if (!key_pressed(a.key, in))
            continue;
        uint16_t id = static_cast<uint16_t>(a.pad_axis);
        if (id < 8)
            stick[id / 2] += id % 2 ? -127 : 127;
        else if (id < 10)
            trigger[id - 8] += 255;
    }
    s.stick_x = clamp_stick(stick[0]);
    s.stick_y = clamp_stick(stick[1]);
    s.substick_x = clamp_stick(stick[2]);
    s.substick_y = clamp_stick(stick[3]);
    s.trigger_l = static_cast<uint8_t>(trigger[0] > 255 ? 255 : trigger[0]);
    s.trigger_r = static_cast<uint8_t>(trigger[1] > 255 ? 255 : trigger[1]);
}

// One stick from its four axis values: x rises with pos_x, y with pos_y (up).
void stick_from_axes(int32_t pos_x, int32_t neg_x, int32_t pos_y, int32_t neg_y, bool dead_zones,
                     uint16_t dead_zone, int8_t& x, int8_t& y) {
    int32_t dx = pos_x - neg_x;
    int32_t dy = (neg_y - pos_y) / 2;
    x = static_cast<int8_t>(dx / 512);
    y = static_cast<int8_t>(~dy >> 8);
    if (dead_zones) {
        if (!((dx / 2 < 0 ? -(dx / 2) : dx / 2) > dead_zone))
            x = 0;
        if (!((dy < 0 ? -dy : dy) > dead_zone))
            y = 0;
    }
}

bool native_pressed(const Controller& c, int32_t button) {
    return button >= 0 && button < SDL_GAMEPAD_BUTTON_COUNT &&
           SDL_GetGamepadButton(c.gamepad, button);
}

void read_gamepad(Controller& c, PadStatus& s) {
    if (!c.mapping_loaded)
        load_mapping(c);
    uint16_t buttons = 0;
    bool l_mapped = false, r_mapped = false;
    for (const ButtonMapping& m : c.buttons) {
        if (native_pressed(c, m.native_button))
            buttons |= m.pad_button;
        l_mapped |= (m.pad_button & PAD_TRIGGER_L) && m.native_button != -1;
        r_mapped |= (m.pad_button & PAD_TRIGGER_R) && m.native_button != -1;
    }
    for (const extra_button& e : kExtraButtons)
        if (SDL_GetGamepadButton(c.gamepad, e.button))
            s.extra_buttons |= e.bit;
    int32_t a[PAD_AXIS_COUNT];
    for (uint16_t i = 0; i < PAD_AXIS_COUNT; ++i)
        a[i] = axis_value(c, i);
    const ControllerDeadZones& dz = c.dead_zones;
    stick_from_axes(a[0], a[1], a[2], a[3], dz.use_dead_zones != 0, dz.stick_dead_zone, s.stick_x,
                    s.stick_y);
    stick_from_axes(a[4], a[5], a[6], a[7], dz.use_dead_zones == 1, dz.substick_dead_zone,
                    s.substick_x, s.substick_y);
    int32_t l = a[8] > 0 ? a[8] : 0;
    int32_t r = a[9] > 0 ? a[9] : 0;
    if (dz.emulate_triggers == 1) {
        if (!l_mapped && l > dz.left_trigger_threshold)
            buttons |= PAD_TRIGGER_L;
        if (!r_mapped && r > dz.right_trigger_threshold)
            buttons |= PAD_TRIGGER_R;
    }
    // The adapter's digital L and R sit on buttons SDL2 does not have: they come from the
    // analog triggers at the thresholds.
    if (c.is_adapter_port) {
        if (l > dz.left_trigger_threshold)
            buttons |= PAD_TRIGGER_L;
        if (r > dz.right_trigger_threshold)
            buttons |= PAD_TRIGGER_R;
    }
    s.trigger_l = static_cast<uint8_t>(l >> 7);
    s.trigger_r = static_cast<uint8_t>(r >> 7);
    s.buttons |= buttons;
    if (s.buttons & PAD_TRIGGER_L)
        s.trigger_l = 180;
    if (s.buttons & PAD_TRIGGER_R)
        s.trigger_r = 180;
    if (c.has_rgb_led == 1 && c.led_dirty == 1) {
        SDL_SetGamepadLED(c.gamepad, c.led_r, c.led_g, c.led_b);
        c.led_dirty = 0;
    }
}

void hide_held(int p, bool capture, PadStatus& s) {
    if (capture) {
        g.l_held[p] |= s.trigger_l >= 31;
        g.r_held[p] |= s.trigger_r >= 31;
        g.held_buttons[p] = s.buttons;
        s.buttons = 0;
    } else {
        uint16_t old = g.held_buttons[p];
        g.held_buttons[p] = s.buttons & old;
        s.buttons &= static_cast<uint16_t>(~old);
    }
    if (g.l_held[p]) {
        if (s.trigger_l > 30)
            s.trigger_l = 0;
        else
            g.l_held[p] = false;
    }
    if (g.r_held[p]) {
        if (s.trigger_r > 30)
            s.trigger_r = 0;
        else
            g.r_held[p] = false;
    }
}

int magnitude(int8_t v) {
    return v < 0 ? -static_cast<int>(v) : v;
}

int8_t merge_stick(int8_t read, int8_t injected) {
    int8_t v = magnitude(injected) > magnitude(read) ? injected : read;
    return v == -128 ? -127 : v;
}

void merge_injected(const PadStatus& in, PadStatus& s) {
    s.buttons |= in.buttons;
    s.extra_buttons |= in.extra_buttons;
    s.stick_x = merge_stick(s.stick_x, in.stick_x);
    s.stick_y = merge_stick(s.stick_y, in.stick_y);
    s.substick_x = merge_stick(s.substick_x, in.substick_x);
    s.substick_y = merge_stick(s.substick_y, in.substick_y);
    s.trigger_l = in.trigger_l > s.trigger_l ? in.trigger_l : s.trigger_l;
    s.trigger_r = in.trigger_r > s.trigger_r ? in.trigger_r : s.trigger_r;
    s.analog_a = in.analog_a > s.analog_a ? in.analog_a : s.analog_a;
    s.analog_b = in.analog_b > s.analog_b ? in.analog_b : s.analog_b;
}
} // namespace

void forget_pad_state_for_tests() {
    g = PadState{};
}

} // namespace prism::input

using namespace prism::input;

extern "C" int32_t PADInit(void) {
    if (pad_initialized())
        return 1;
    set_pad_initialized();
    for (uint32_t p = 0; p < 4; ++p)
        reset_keyboard_defaults(p);
    return 1;
}

extern "C" void PADSelectSpec(uint32_t) {}

extern "C" uint32_t read_pad_with_bindings(PadStatus pads[4]) {
    load_keyboard_bindings_once();
    input_devices in{};
    in.keys = SDL_GetKeyboardState(&in.key_count);
    in.mouse = SDL_GetMouseState(nullptr, nullptr);
    bool capture = g.unblock_pending && !g.input_blocked;
    g.unblock_pending = false;
    uint32_t mask = 0;
    for (int p = 0; p < 4; ++p) {
        PadStatus& s = pads[p];
        memset(&s, 0, sizeof s);
        Controller* c = controller_at_port(p);
        const KeyboardBindings& kb = keyboard(static_cast<uint32_t>(p));
        if (!c && kb.enabled == 0 && !g.injected[p]) {
            s.err = PAD_ERR_NO_CONTROLLER;
            g.held_buttons[p] = 0;
            g.l_held[p] = g.r_held[p] = false;
            continue;
        }
        if (kb.enabled == 1)
            read_keyboard(kb, in, s);
        if (c) {
            read_gamepad(*c, s);
            if (c->has_rumble)
                mask |= 0x80000000u >> p;
        }
        if (g.input_blocked) {
            s.buttons = 0;
            s.stick_x = s.stick_y = s.substick_x = s.substick_y = 0;
            s.trigger_l = s.trigger_r = s.analog_a = s.analog_b = 0;
            continue;
        }
        hide_held(p, capture, s);
        if (g.injected[p])
            merge_injected(g.injected_status[p], s);
    }
    return mask;
}

extern "C" void PADRumbleControl(int32_t port, uint32_t command) {
    Controller* c = controller_at_port(port);
    if (!c || command > PAD_MOTOR_STOP_HARD)
        return;
    if (c->is_adapter_port) {
        // A motor that is only on or off, and a brake: with the rumble-brake hint SDL
        // reads (0, non-zero) as stop and (0, 0) as brake.
        static constexpr uint16_t kLow[] = {0, 1, 0}, kHigh[] = {1, 1, 0};
        rumble(c->instance_id, kLow[command], kHigh[command], 0);
    } else if (command == PAD_MOTOR_RUMBLE) {
        rumble(c->instance_id, c->rumble_low, c->rumble_high, 0);
    } else {
        rumble(c->instance_id, 0, 0, command == PAD_MOTOR_STOP ? 1 : 0);
    }
}

extern "C" void PADRumbleAll(uint32_t command0, uint32_t command1, uint32_t command2,
                             uint32_t command3) {
    PADRumbleControl(0, command0);
    PADRumbleControl(1, command1);
    PADRumbleControl(2, command2);
    PADRumbleControl(3, command3);
}

extern "C" int32_t PADCalibratePorts(uint32_t) {
    return 1;
}

extern "C" int32_t PADResetPorts(uint32_t) {
    return 1;
}

extern "C" void pad_inject_status(uint32_t port, const PadStatus* status) {
    if (port >= 4 || !status)
        return;
    g.injected[port] = true;
    g.injected_status[port] = *status;
    g.injected_status[port].err = 0;
}

extern "C" void pad_clear_injected(uint32_t port) {
    if (port > 3)
        return;
    g.injected[port] = false;
    memset(&g.injected_status[port], 0, sizeof g.injected_status[port]);
}

extern "C" void pad_clear_all_injected(void) {
    for (uint32_t p = 0; p < 4; ++p)
        pad_clear_injected(p);
}

extern "C" void pad_block_input(bool block) {
    if (!block && g.input_blocked)
        g.unblock_pending = true;
    g.input_blocked = block;
}
