// The window system's answers to display choice, present sync and the live window
// settings: SDL's displays and the game window the graphics layer made. Without a
// window every window call fails with SDL's own error text.
#include "runtime/config/display_seam.h"

#include "graphics/frame/present.h"
#include "graphics/prism.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_input.h"

namespace {

bool query_begin(void) {
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}
void query_end(void) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int displays(uint32_t* out, int capacity) {
    int count = 0;
    SDL_DisplayID* ids = SDL_GetDisplays(&count);
    if (!ids)
        return 0;
    int n = 0;
    for (; n < count && n < capacity; ++n)
        out[n] = ids[n];
    SDL_free(ids);
    return n;
}
uint32_t primary_display(void) {
    return SDL_GetPrimaryDisplay();
}
const char* display_name(uint32_t display) {
    return SDL_GetDisplayName(display);
}
bool rect_answer(bool ok, const SDL3_Rect& r, display_rect* out) {
    if (ok)
        *out = {r.x, r.y, r.w, r.h};
    return ok;
}
bool display_bounds(uint32_t display, display_rect* out) {
    SDL3_Rect r{};
    return rect_answer(SDL_GetDisplayBounds(display, &r), r, out);
}
bool display_usable_bounds(uint32_t display, display_rect* out) {
    SDL3_Rect r{};
    return rect_answer(SDL_GetDisplayUsableBounds(display, &r), r, out);
}
bool display_current_mode(uint32_t display, display_mode_info* out) {
    const SDL3_DisplayMode* m = SDL_GetCurrentDisplayMode(display);
    if (!m)
        return false;
    *out = {m->w, m->h, m->refresh_rate_numerator, m->refresh_rate_denominator, m->refresh_rate};
    return true;
}

SDL_Window* window(void) {
    SDL_Window* w = prism_window();
    if (!w)
        SDL_SetError("no window");
    return w;
}
bool window_exists(void) {
    return prism_window() != nullptr;
}
uint32_t window_display(void) {
    SDL_Window* w = prism_window();
    return w ? SDL_GetDisplayForWindow(w) : 0;
}
bool window_position(int32_t* x, int32_t* y) {
    SDL_Window* w = window();
    return w && SDL_GetWindowPosition(w, x, y);
}
bool window_size(int32_t* width, int32_t* height) {
    SDL_Window* w = window();
    return w && SDL_GetWindowSize(w, width, height);
}
bool window_borders(int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
    SDL_Window* w = window();
    return w && SDL_GetWindowBordersSize(w, top, left, bottom, right);
}
bool window_set_position(int32_t x, int32_t y) {
    SDL_Window* w = window();
    return w && SDL_SetWindowPosition(w, x, y);
}
bool window_sync(void) {
    SDL_Window* w = window();
    return w && SDL_SyncWindow(w);
}
bool window_fullscreen(void) {
    SDL_Window* w = prism_window();
    return w && (SDL_GetWindowFlags(w) & SDL3_WINDOW_FULLSCREEN);
}
bool window_set_fullscreen(bool on) {
    SDL_Window* w = window();
    return w && SDL_SetWindowFullscreen(w, on);
}
bool window_set_size(int32_t width, int32_t height) {
    SDL_Window* w = window();
    return w && SDL_SetWindowSize(w, width, height);
}
bool window_set_aspect(float min_aspect, float max_aspect) {
    SDL_Window* w = window();
    return w && SDL_SetWindowAspectRatio(w, min_aspect, max_aspect);
}
const char* last_error(void) {
    return SDL_GetError();
}
void set_vsync(bool on) {
    prism_set_vsync(on);
}
void set_live_aa(uint32_t samples, float factor, bool fxaa) {
    prism_set_live_aa(static_cast<int32_t>(samples), factor, fxaa ? 1u : 0u);
}

const display_seam kWindowSystem = {
    .query_begin = query_begin,
    .query_end = query_end,
    .displays = displays,
    .primary_display = primary_display,
    .display_name = display_name,
    .display_bounds = display_bounds,
    .display_usable_bounds = display_usable_bounds,
    .display_current_mode = display_current_mode,
    .window_exists = window_exists,
    .window_display = window_display,
    .window_position = window_position,
    .window_size = window_size,
    .window_borders = window_borders,
    .window_set_position = window_set_position,
    .window_sync = window_sync,
    .window_fullscreen = window_fullscreen,
    .window_set_fullscreen = window_set_fullscreen,
    .window_set_size = window_set_size,
    .window_set_aspect = window_set_aspect,
    .last_error = last_error,
    .set_vsync = set_vsync,
    .set_live_aa = set_live_aa,
};

} // namespace

extern "C" const display_seam* display_seam_default(void) {
    return &kWindowSystem;
}
