// Configuration file and its accessors: with the launcher off every accessor gives a
// fixed answer instead of the record's.
#pragma once

#include <cstdint>

extern "C" {
// The launcher decision, then (launcher active only) the configuration file.
// Returns the launcher-active flag; *menu_requested says whether the menu is shown.
int32_t load_launcher_config(bool budget_given, bool script_given, int32_t* menu_requested);

// game.tick_hz when the launcher is active, else 0.
double config_tick_hz(void);
// video.backend mapped to a backend number (0 automatic); 0 without the launcher.
uint32_t config_backend_id(void);
// video.vsync; 1 without the launcher.
int32_t config_vsync(void);
// The aspect-lock field; 1 without the launcher.
int32_t config_aspect_lock(void);
// Supersampling factor of the current anti-aliasing setting (1.0, 1.5 or 2.0).
float config_ssaa_scale(void);
// Stores a window position and saves the file when it changed (launcher active only).
void config_window_pos_set(int32_t x, int32_t y);
// Settings changed live, applied by the frame boundary between frames.
void apply_pending_settings(void);
}
