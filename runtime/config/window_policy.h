// Window resize policy, content aspect policy and widescreen factors.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdint>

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

// What the policy tells the frame boundary and asks of it; the boundary installs these
// when the program starts. Without them the render width is 640.
struct window_policy_hooks {
    void (*window_set)(SDL_Window* window); // the game window (null when headless)
    void (*size_changed)(void);             // the window's cached size is stale
    int32_t (*render_width)(void);          // the logical render width
};
void window_policy_set_hooks(const window_policy_hooks* hooks);
}
