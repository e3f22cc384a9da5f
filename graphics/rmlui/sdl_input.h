// SDL events of the game window as input to an engine context, the way SDL's own
// platform layer hands them over.
#pragma once

#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "ui/rml/context.h"
#include "ui/rml/input.h"

// The context's answer where the event reaches it (true: the UI did not consume it),
// true for every other event.
bool sdl_input_event_to_rml(Rml::Context* context, SDL_Window* window, const SDL3_Event& event);
// KI_UNKNOWN for the keys without an identifier.
Rml::Input::KeyIdentifier sdl_key_to_rml(uint32_t key);
// 1 left -> 0, 3 right -> 1, 2 middle -> 2, anything else 3.
int sdl_mouse_button_to_rml(int button);
// From SDL's current modifier state: ctrl, shift, alt, caps lock and num lock.
int sdl_modifiers_to_rml();
