// The frame boundary: the one place every game tick ends, and the services around it.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdint>

extern "C" {
typedef void (*vi_retrace_callback)(uint32_t tick);

// Ends the frame, paces, drains events, begins the next frame, injects the pad state
// and counts the tick; ends the process when the window closed or the budget is reached.
void jbx_frame_boundary(void);

// Asked as each frame closes: true covers it with the black screen (a module placeholder
// runs). The placeholder installs it when the program starts.
void frame_boundary_set_blank_query(bool (*blank)(void));
// Called once each frame is presented (the frame capture writes what it caught); the
// capture installs it when the program starts.
void frame_boundary_set_present_hook(void (*presented)(void));

// Each returns the callback it replaces.
vi_retrace_callback vi_set_pre_retrace_callback(vi_retrace_callback cb);
vi_retrace_callback vi_set_post_retrace_callback(vi_retrace_callback cb);
void vi_hook_noop_a(void);
void vi_hook_noop_b(void);
int32_t VIGetDTVStatus(void);
uint32_t vi_field_parity(void);

// Clears the keyboard latch and the free camera's input (after a save-state restore).
void input_latch_reset(void);
// Frames presented between ticks (interpolation): counted and sampled.
void frame_counts_add(int32_t begun, int32_t ended);
// Window size in pixels and that size times the supersampling factor.
void render_size_get(int32_t* width, int32_t* height, int32_t* render_width,
                     int32_t* render_height);

// The maximum texture dimension the graphics layer reported (0 unknown), which bounds
// the render size; boot learns it from the layer's log.
void max_texture_dim_set(uint32_t dim);
uint32_t max_texture_dim_get(void);
// The logical render width (640, or wider in widescreen); handed to the render mode.
int32_t widescreen_render_width(void);
// Orderly end with exit code 0.
[[noreturn]] void jbx_shutdown(const char* reason);

// The game window (null when headless), set by the window resize policy.
SDL_Window* main_window(void);
void main_window_set(SDL_Window* window);
void window_size_cache_invalidate(void);

// The primitive being specified, kept by the GX begin bridge. When the bridge has
// overridden the scissor it keeps the game's own in saved_scissor.
struct gx_open_primitive {
    bool open;
    uint32_t sequence;
    const void* call_site;
    int32_t type;
    int32_t format;
    uint16_t vertex_count;
    bool scissor_override;
    uint32_t saved_scissor[4]; // left, top, width, height
};
gx_open_primitive* gx_open_primitive_record(void);
// Closes a primitive left open, reporting its call site once.
void gx_tolerance_autoclose(const char* reason);

// Primitives begun in the current frame (reset at every boundary).
void frame_draw_count_add(void);
uint32_t frame_draw_count(void);
// Counts one more draw and returns its index, the count before it.
uint32_t frame_draw_count_next(void);
// Counts n more draws and returns the first one's index.
uint32_t frame_draw_count_take(uint32_t n);

// Tests: where held keys are read from (null restores SDL's keyboard state).
typedef const uint8_t* (*key_state_fn)(int* count);
void frame_boundary_set_key_state(key_state_fn fn);
// Tests: forgets the boundary's state (callbacks, counters, latch, schedule).
void frame_boundary_reset_for_test(void);
}
