// State and helpers the input sources share inside the device back end.
#pragma once

#include "devices/input/bindings.h"
#include "devices/input/controller.h"

#include <string>

namespace prism::input {

// The keyboard and mouse bindings of a port (0..3).
KeyboardBindings& keyboard(uint32_t port);
void reset_keyboard_defaults(uint32_t port);
// Loads "keyboard_bindings.dat" on the first call only.
void load_keyboard_bindings_once();
bool pad_initialized();
void set_pad_initialized();
void forget_keyboard_for_tests();

// Mapping files: the name a gamepad's file is read from and written to.
std::string mapping_read_path(const Controller& controller);
std::string mapping_write_path(const Controller& controller);
// Writes every gamepad's mapping file in table order; false when one could not be
// written (the save then stops).
bool save_mapping_files();
void reset_default_tables_for_tests();

void close_system_sensors();
void forget_port_preferences_for_tests();
void forget_pad_state_for_tests();

} // namespace prism::input
