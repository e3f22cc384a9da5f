// What display choice, present sync and the live window settings ask of the window
// system and the graphics layer. The window system answers it (display_seam_window.cpp); tests
// answer it with made-up desktops.
#pragma once

#include <cstdint>

extern "C" {

struct display_rect {
    int32_t x, y, w, h;
};

struct display_mode_info {
    int32_t w, h;
    int32_t refresh_numerator, refresh_denominator; // 0 when unknown
    float refresh_rate;                             // Hz, 0 when unknown
};

enum { DISPLAY_SEAM_MAX_DISPLAYS = 16 };

struct display_seam {
    // Bring-up of the display query (may be null); shut again after the query.
    bool (*query_begin)(void);
    void (*query_end)(void);
    // Attached displays in the system's order; returns the count (at most capacity).
    int (*displays)(uint32_t* out, int capacity);
    uint32_t (*primary_display)(void);
    const char* (*display_name)(uint32_t display); // null when the system gives none
    bool (*display_bounds)(uint32_t display, display_rect* out);
    bool (*display_usable_bounds)(uint32_t display, display_rect* out);
    bool (*display_current_mode)(uint32_t display, display_mode_info* out);
    // The game window; every call fails without one.
    bool (*window_exists)(void);
    uint32_t (*window_display)(void); // 0 when unknown
    bool (*window_position)(int32_t* x, int32_t* y);
    bool (*window_size)(int32_t* w, int32_t* h);
    bool (*window_borders)(int32_t* top, int32_t* left, int32_t* bottom, int32_t* right);
    bool (*window_set_position)(int32_t x, int32_t y);
    bool (*window_sync)(void); // waits until a move or resize is done
    bool (*window_fullscreen)(void);
    bool (*window_set_fullscreen)(bool on);
    bool (*window_set_size)(int32_t w, int32_t h);
    bool (*window_set_aspect)(float min_aspect, float max_aspect); // 0, 0 frees it
    const char* (*last_error)(void);
    // The graphics layer: present mode and anti-aliasing switched between frames.
    void (*set_vsync)(bool on);
    void (*set_live_aa)(uint32_t samples, float factor, bool fxaa);
};

// The seam in use; the built-in one until another is installed (null restores it).
const display_seam* display_seam_get(void);
void display_seam_install(const display_seam* seam);
// The built-in answers.
const display_seam* display_seam_default(void);
}
