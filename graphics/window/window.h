// The one game window, the optional SDL renderer of the Null backend, window and
// framebuffer measurement and the event pump. Main thread only.
#pragma once

#include "graphics/prism.h"

#include <cstdint>

namespace prism::window {

bool init_sdl();
bool add_event_watch();
// Records the first of the two user events prism_initialize registered: base is the
// deferred resize, base + 1 the surface reconfiguration.
void set_user_event_base(uint32_t base);
bool create_window(prism_backend backend);
bool create_renderer();
void destroy_window();
void show_window();
prism_window_size get_window_size();
void check_size_change();
const prism_event* poll_events();
bool is_usable();
bool is_paused();
SDL_Window* get_sdl_window();
SDL_Renderer* get_sdl_renderer();
bool push_user_event(uint32_t offset);
void request_resize();
void set_letterbox(bool on);
void set_render_scale(float scale);
void shutdown();

// Shared by the pump and the pause check: set once the window was seen with focus.
bool focus_latched();
void latch_focus(bool focus);
uint32_t user_event_base();
void handle_event(const SDL3_Event& event);
// Forgets the pump's state (at shutdown).
void reset_pump();

// The framebuffer for a window of pixel_w x pixel_h: render scale (0 = off) and
// letterbox applied against the game's render mode (mode_w x mode_h).
struct FbSize {
    int32_t width, height;
};
FbSize framebuffer_size(int32_t pixel_w, int32_t pixel_h, float render_scale, bool letterbox,
                        int64_t mode_w, int64_t mode_h);

} // namespace prism::window
