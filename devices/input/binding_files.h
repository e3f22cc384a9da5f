// The three controller file formats, read from and written to bytes, so that the
// program, the tests and the fuzz targets share one reader each.
#pragma once

#include "devices/input/bindings.h"
#include "devices/input/controller.h"

#include <cstdint>
#include <string>
#include <vector>

namespace prism::input {

// "keyboard_bindings.dat": applies the image to the four ports as the load does
// (warnings for a refused header or corrupt identifiers); false when the header is
// refused and nothing was taken.
bool read_keyboard_bindings(const uint8_t* data, size_t size, KeyboardBindings ports[4]);
std::vector<uint8_t> write_keyboard_bindings(const KeyboardBindings ports[4]);

// A ".controller" file: applies the section of the port (the adapter's multi-port file
// keeps one per port) to a controller whose defaults are already in place. Fields a
// short file does not reach stay as they were.
bool read_controller_mapping(const uint8_t* data, size_t size, int32_t port,
                             Controller& controller);
// The file to write: a single-port file, or for an adapter port the old multi-port
// file (when old holds one) with this port's section replaced.
std::vector<uint8_t> write_controller_mapping(const Controller& controller, int32_t port,
                                              const std::vector<uint8_t>& old);

// "controller_ports.dat".
struct PortPreferences {
    ControllerPortPreference ports[4];
    uint16_t platform_rumble_low = 32768;
    uint16_t platform_rumble_high = 32768;
};
// False when the file is invalid: then nothing in prefs changed.
bool read_port_preferences(const uint8_t* data, size_t size, PortPreferences& prefs);
std::vector<uint8_t> write_port_preferences(const PortPreferences& prefs);

// Defaults shared by the bindings and the mapping code.
void default_keyboard_buttons(KeyButtonBinding out[PAD_KEY_BUTTONS]);
void default_keyboard_axes(KeyAxisBinding out[PAD_KEY_AXES]);
// The button table of the gamepad's type (type 7 with product 0x2073 takes its own).
void type_default_buttons(int32_t type, uint16_t product, ButtonMapping out[PAD_MAPPED_BUTTONS]);
void default_axes(AxisMapping out[PAD_MAPPED_AXES]);

} // namespace prism::input
