// The keyboard and mouse bindings of the four ports, their accessors and their file.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"
#include "devices/input/input_state.h"

#include "graphics/log.h"

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");

constexpr uint16_t kButtonOrder[PAD_KEY_BUTTONS] = {
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x0010, 0x0040, 0x0020, 0x0008, 0x0004, 0x0001, 0x0002,
};

KeyboardBindings g_keyboard[4];
bool g_keyboard_loaded;
bool g_pad_initialized;
} // namespace

void default_keyboard_buttons(KeyButtonBinding out[PAD_KEY_BUTTONS]) {
    for (int i = 0; i < PAD_KEY_BUTTONS; ++i)
        out[i] = KeyButtonBinding{-1, kButtonOrder[i]};
}

void default_keyboard_axes(KeyAxisBinding out[PAD_KEY_AXES]) {
    for (int i = 0; i < PAD_KEY_AXES; ++i)
        out[i] = KeyAxisBinding{-1, static_cast<uint32_t>(i)};
}

KeyboardBindings& keyboard(uint32_t port) {
    return g_keyboard[port & 3];
}

void reset_keyboard_defaults(uint32_t port) {
    default_keyboard_buttons(g_keyboard[port].buttons);
    default_keyboard_axes(g_keyboard[port].axes);
}

void load_keyboard_bindings_once() {
    if (g_keyboard_loaded)
        return;
    g_keyboard_loaded = true;
    std::vector<uint8_t> bytes;
    if (!read_file(config_path("keyboard_bindings.dat"), bytes))
        return; // a missing file is normal
    read_keyboard_bindings(bytes.data(), bytes.size(), g_keyboard);
}

bool pad_initialized() {
    return g_pad_initialized;
}

void set_pad_initialized() {
    g_pad_initialized = true;
}

void forget_keyboard_for_tests() {
    g_keyboard_loaded = false;
    g_pad_initialized = false;
    for (uint32_t p = 0; p < 4; ++p) {
        reset_keyboard_defaults(p);
        g_keyboard[p].enabled = 0;
    }
}

} // namespace prism::input

using namespace prism::input;

extern "C" const KeyButtonBinding* pad_key_buttons(uint32_t port, uint32_t* count) {
    if (port > 3 || g_keyboard[port].enabled != 1) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = PAD_KEY_BUTTONS;
    return g_keyboard[port].buttons;
}

extern "C" const KeyAxisBinding* pad_key_axes(uint32_t port, uint32_t* count) {
    if (port > 3 || g_keyboard[port].enabled != 1) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = PAD_KEY_AXES;
    return g_keyboard[port].axes;
}

extern "C" int32_t pad_set_key_button(uint32_t port, KeyButtonBinding binding) {
    if (port > 3)
        return 0;
    for (KeyButtonBinding& b : g_keyboard[port].buttons) {
        if ((b.pad_button & 0xFFFF) == (binding.pad_button & 0xFFFF)) {
            b.key = binding.key;
            return 1;
        }
    }
    return 0;
}

extern "C" int32_t pad_set_key_buttons(uint32_t port,
                                       const KeyButtonBinding bindings[PAD_KEY_BUTTONS]) {
    for (int i = 0; i < PAD_KEY_BUTTONS; ++i)
        if (!pad_set_key_button(port, bindings[i]))
            return 0;
    return 1;
}

extern "C" int32_t pad_set_key_axis(uint32_t port, KeyAxisBinding binding) {
    if (port > 3)
        return 0;
    for (KeyAxisBinding& a : g_keyboard[port].axes) {
        if ((a.pad_axis & 0xFFFF) == (binding.pad_axis & 0xFFFF)) {
            a.key = binding.key;
            return 1;
        }
    }
    return 0;
}

extern "C" int32_t pad_set_key_axes(uint32_t port, const KeyAxisBinding bindings[PAD_KEY_AXES]) {
    for (int i = 0; i < PAD_KEY_AXES; ++i)
        if (!pad_set_key_axis(port, bindings[i]))
            return 0;
    return 1;
}

extern "C" void pad_enable_keyboard(uint32_t port, bool enabled) {
    if (port <= 3)
        g_keyboard[port].enabled = enabled ? 1 : 0;
}

extern "C" void pad_reset_keyboard(uint32_t port) {
    if (port > 3)
        return;
    reset_keyboard_defaults(port);
    g_keyboard[port].enabled = 0;
}

extern "C" void save_keyboard_bindings(void) {
    if (!config_dir())
        return;
    if (!save_mapping_files())
        return;
    std::string path = config_path("keyboard_bindings.dat");
    std::string error;
    if (write_file_replacing(path, write_keyboard_bindings(g_keyboard), &error) != WRITE_OK)
        Log.warn("save_keyboard_bindings: failed to open {} for writing", path);
}
