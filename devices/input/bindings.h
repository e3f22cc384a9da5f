// Keyboard and mouse bindings of the four ports and the gamepad mappings: what turns
// raw input into PAD bits and PAD axes.
#pragma once

#include <cstdint>

extern "C" {
// key: an SDL scancode; -1 unbound; -2 .. -6 the mouse buttons left, middle, right,
// X1, X2. Only the low 16 bits of pad_button and pad_axis count.
struct KeyButtonBinding {
    int32_t key;
    uint32_t pad_button;
};
struct KeyAxisBinding {
    int32_t key;
    uint32_t pad_axis;
};
static_assert(sizeof(KeyButtonBinding) == 8 && sizeof(KeyAxisBinding) == 8);

enum { PAD_KEY_BUTTONS = 12, PAD_KEY_AXES = 10 };

struct KeyboardBindings {
    KeyButtonBinding buttons[PAD_KEY_BUTTONS];
    KeyAxisBinding axes[PAD_KEY_AXES];
    uint8_t enabled; // 1: the PAD read uses them; non-zero: the port counts as present
};

// native_button: SDL3 gamepad button number, -1 none.
struct ButtonMapping {
    int32_t native_button;
    uint16_t pad_button;
    uint16_t reserved;
};
// native_axis: SDL3 gamepad axis, -1 reads native_button instead; sign +1 or -1.
struct AxisMapping {
    int32_t native_axis;
    int32_t sign;
    int32_t native_button;
    uint16_t pad_axis;
    uint16_t reserved;
};
static_assert(sizeof(ButtonMapping) == 8 && sizeof(AxisMapping) == 16);

enum { PAD_MAPPED_BUTTONS = 12, PAD_MAPPED_AXES = 10 };

// Natural alignment leaves no padding: the ten bytes of the files.
struct ControllerDeadZones {
    uint8_t emulate_triggers;
    uint8_t use_dead_zones;
    uint16_t stick_dead_zone;
    uint16_t substick_dead_zone;
    uint16_t left_trigger_threshold;
    uint16_t right_trigger_threshold;
};
static_assert(sizeof(ControllerDeadZones) == 10, "the dead-zone block is ten bytes in files");

struct PadDefaultMapping {
    ButtonMapping buttons[PAD_MAPPED_BUTTONS];
    AxisMapping axes[PAD_MAPPED_AXES];
};

struct PadNativeAxis {
    int32_t axis;
    int32_t sign;
};

// Keyboard bindings (ports 0..3).
const KeyButtonBinding* pad_key_buttons(uint32_t port, uint32_t* count);
const KeyAxisBinding* pad_key_axes(uint32_t port, uint32_t* count);
int32_t pad_set_key_button(uint32_t port, KeyButtonBinding binding);
int32_t pad_set_key_buttons(uint32_t port, const KeyButtonBinding bindings[PAD_KEY_BUTTONS]);
int32_t pad_set_key_axis(uint32_t port, KeyAxisBinding binding);
int32_t pad_set_key_axes(uint32_t port, const KeyAxisBinding bindings[PAD_KEY_AXES]);
void pad_enable_keyboard(uint32_t port, bool enabled);
void pad_reset_keyboard(uint32_t port);

// Gamepad mappings of the gamepad on a port (none: null, 0 or -1, nothing changed).
const ButtonMapping* pad_button_mappings(int32_t port, uint32_t* count);
const AxisMapping* pad_axis_mappings(int32_t port, uint32_t* count);
void pad_set_button_mapping(int32_t port, ButtonMapping mapping);
void pad_set_button_mappings(int32_t port, const ButtonMapping mappings[PAD_MAPPED_BUTTONS]);
void pad_set_axis_mapping(int32_t port, AxisMapping mapping);
void pad_set_axis_mappings(int32_t port, const AxisMapping mappings[PAD_MAPPED_AXES]);
void pad_restore_default_mapping(int32_t port);
ControllerDeadZones* pad_dead_zones(int32_t port);
void pad_vid_pid(int32_t port, uint32_t* vendor, uint32_t* product);
int32_t pad_pressed_native_button(int32_t port);
PadNativeAxis pad_moved_native_axis(int32_t port);
// Replaces a type's default button table and the default axes; only before PADInit.
void PADSetDefaultMapping(const PadDefaultMapping* mapping, uint32_t type);
// Writes every gamepad's mapping file, then the keyboard file.
void save_keyboard_bindings(void);

// Names the lists show.
const char* pad_button_name(uint16_t pad_button);
const char* pad_axis_name(uint16_t pad_axis);
const char* pad_axis_direction_name(uint16_t pad_axis);
const char* pad_native_button_name(int32_t button);
const char* pad_native_axis_name(int32_t axis);
}
