// The launcher and in-game user interface calls that boot and the frame boundary make.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_events.h"
#include "runtime/config/launcher_config.h"

extern "C" {
// Brings up the user-interface stack on the window (null when headless).
void jbx_ui_init(SDL_Window* window);
void jbx_ui_shutdown(void);
// 1 when usable game content was found.
int jbx_launcher_has_content(void);
// Runs the launcher menu; 1 when the user quits, 0 when the user chooses Play.
int run_launcher_menu(SDL_Window* window);
// Before the game boots: applies the configured content root and the master volume.
void jbx_launcher_apply_content_root(void);
// The in-game interface frame, drawn before the frame ends.
void jbx_ui_game_frame(void);
void jbx_ui_toggle_settings(void);
// Controller connect and disconnect notices.
void jbx_ui_controller_event(const SDL3_Event* event);

// Finds the game content for the launcher; 1 when usable content was found.
int jbx_launcher_resolve_content(void);
// Decodes the title art once; true when the wordmark image exists.
bool jbx_launcher_decode_title_art(void);
// Serves the title art's pictures under "jbxtex"; true when registered.
bool jbx_register_texture_provider(void);
}
