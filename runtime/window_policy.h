// Window resize policy, content aspect policy and widescreen factors.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

extern "C" {
// The widescreen setting, the effective enhancement or JBX_WIDESCREEN.
bool widescreen_active(void);
void widescreen_setting_set(int flag);
// Stores the game window (null when headless) and sets its resize constraint.
void window_resize_policy(SDL_Window* window);
void content_aspect_policy(int aspect_lock);
void debug_console_reposition(SDL_Window* window);
}
