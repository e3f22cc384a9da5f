// Gamepads and touch screens as navigation keys for the UI: gamepad buttons and sticks
// become the keys the toolkit maps to commands, with auto-repeat timed like a held key;
// a quick three-finger tap becomes the menu key; the controller layer learns whether
// the UI owns the gamepads. Main thread only.
#pragma once

#include "graphics/sdl3_adapter/sdl3_events.h"

#include <cstdint>

extern "C" {
// One SDL event that reached the UI (called last for every such event).
void translate_sdl_event_for_ui(const SDL3_Event* event);
// Timers of held and held-back keys; once per UI frame.
void jbx_ui_tick_key_repeat(void);
// Reports to the controller layer whether a UI window is shown, when that changed.
void jbx_ui_sync_input_capture(void);
// Hands the gamepads back to the game when the UI held them.
void jbx_ui_release_input_capture(void);
// Forgets every held key, mask, latch and the touch gesture, sending no key-ups.
void jbx_ui_reset_input_state(void);

// The bridge's clock in nanoseconds (null: SDL_GetTicksNS again); for tests.
typedef uint64_t (*jbx_ui_clock_fn)(void);
void jbx_ui_set_clock(jbx_ui_clock_fn clock);
}
