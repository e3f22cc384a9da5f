// The controller input module as the graphics layer's event pump drives it.
#pragma once

#include <cstdint>

namespace prism::input {
// Starts the joystick, haptic, gamepad and sensor subsystems (fatal on failure). The
// event pump calls it once, at its first run after the graphics layer started.
void initialize();
// A gamepad-added event (joystick instance id): the table key, or -1 when nothing was
// added.
int32_t add_controller(int32_t instance_id);
// A gamepad-removed event; an id no gamepad has is ignored.
void remove_controller(int32_t instance_id);
// Stops rumble on every gamepad that has it and closes the device sensors.
void shutdown();
// The wheel motion of the current event pump ((0, 0) at the start of every pump).
void set_mouse_wheel(float x, float y);
void mouse_wheel(float* x, float* y);
} // namespace prism::input
