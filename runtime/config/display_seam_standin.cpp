// Stand-in answers of the window system until the SDL side answers the seam: one
// 1920x1080 display at 60 Hz and no window, so nothing is ever moved or switched.
#include "runtime/config/display_seam.h"

namespace {

constexpr uint32_t kDisplay = 1;

int displays(uint32_t* out, int capacity) {
    if (capacity < 1)
        return 0;
    out[0] = kDisplay;
    return 1;
}
uint32_t primary_display(void) {
    return kDisplay;
}
const char* display_name(uint32_t) {
    return nullptr;
}
bool display_bounds(uint32_t display, display_rect* out) {
    if (display != kDisplay)
        return false;
    *out = {0, 0, 1920, 1080};
    return true;
}
bool display_current_mode(uint32_t display, display_mode_info* out) {
    if (display != kDisplay)
        return false;
    *out = {1920, 1080, 60, 1, 60.0f};
    return true;
}
bool no_window(void) {
    return false;
}
uint32_t no_display(void) {
    return 0;
}
bool no_xy(int32_t*, int32_t*) {
    return false;
}
bool no_borders(int32_t*, int32_t*, int32_t*, int32_t*) {
    return false;
}
bool no_set_xy(int32_t, int32_t) {
    return false;
}
bool no_flag(bool) {
    return false;
}
bool no_aspect(float, float) {
    return false;
}
const char* no_error(void) {
    return "no window";
}
void no_vsync(bool) {}
void no_aa(uint32_t, float, bool) {}

const display_seam kStandin = {
    .query_begin = nullptr,
    .query_end = nullptr,
    .displays = displays,
    .primary_display = primary_display,
    .display_name = display_name,
    .display_bounds = display_bounds,
    .display_usable_bounds = display_bounds,
    .display_current_mode = display_current_mode,
    .window_exists = no_window,
    .window_display = no_display,
    .window_position = no_xy,
    .window_size = no_xy,
    .window_borders = no_borders,
    .window_set_position = no_set_xy,
    .window_sync = no_window,
    .window_fullscreen = no_window,
    .window_set_fullscreen = no_flag,
    .window_set_size = no_set_xy,
    .window_set_aspect = no_aspect,
    .last_error = no_error,
    .set_vsync = no_vsync,
    .set_live_aa = no_aa,
};

} // namespace

extern "C" const display_seam* display_seam_default(void) {
    return &kStandin;
}
