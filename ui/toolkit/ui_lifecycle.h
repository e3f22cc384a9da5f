// The toolkit's own view of the UI's life (the program's calls are in ui/launcher.h).
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_events.h"

namespace jbx::ui {

// The launcher is enabled and jbx_ui_init brought the stack up.
bool jbx_ui_up();
// The window jbx_ui_init was given.
SDL_Window* jbx_ui_window();
// The controller notices, then the input bridge; nothing before the context exists.
void jbx_ui_handle_sdl_event(const SDL3_Event* event);
// Forgets which gamepads were announced.
void jbx_ui_forget_gamepads();
// Every document destroyed, input state and capture released, fonts to load again.
void jbx_ui_destroy_stacks();

} // namespace jbx::ui
