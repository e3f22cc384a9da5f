// Window resize policy, content aspect policy and widescreen factors.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

extern "C" {
// The widescreen setting, the effective enhancement or JBX_WIDESCREEN.
bool widescreen_active(void);
void widescreen_setting_set(int flag);
// Where the game's 2D code places things on a wider screen: render width / 640, and
// the margin (scale x 576 - 576) / 2; 1 and 0 without widescreen.
float widescreen_x_scale(void);
float widescreen_x_margin(void);
// Stores the game window (null when headless) and sets its resize constraint.
void window_resize_policy(SDL_Window* window);
void content_aspect_policy(int aspect_lock);
void debug_console_reposition(SDL_Window* window);
}
