// Configuration accessors and live settings. With the launcher off every accessor gives
// a fixed answer instead of the record's, and nothing is saved.
#pragma once

#include <cstdint>

extern "C" {
// The launcher decision, then (launcher active only) the configuration file.
// Returns the launcher-active flag; *menu_requested says whether the menu is shown.
int32_t load_launcher_config(bool budget_given, bool script_given, int32_t* menu_requested);

// game.tick_hz when the launcher is active, else 0 (free-running).
double config_tick_hz(void);
// video.backend as a backend number: d3d11 1, d3d12 2, metal 3, vulkan 4, opengl 5,
// opengles 6, webgpu 7, anything else 0 (automatic); 0 without the launcher.
uint32_t config_backend_id(void);
// video.vsync; 1 without the launcher.
int32_t config_vsync(void);
// video.display; "primary" without the launcher.
const char* config_display_name(void);
// True with the saved window position unless both are -1; false without the launcher.
bool config_window_pos(int32_t* x, int32_t* y);
// The aspect-lock field; 1 without the launcher.
int32_t config_aspect_lock(void);
// Stores a window position and saves the file when it changed (launcher active only).
void config_window_pos_set(int32_t x, int32_t y);
// The configured content root once it passed the content rules, else "" (automatic).
const char* config_content_root(void);

// Anti-aliasing of the effective enhancement value.
int32_t config_msaa_samples(void); // 4 for MSAA, else 1
bool config_fxaa(void);
float config_ssaa_scale(void); // 1.5, 2.0 or 1.0
// Queues an anti-aliasing mode 0..4 for the next frame boundary. 0 when queued; -1
// (reported) when JBX_MSAA, JBX_SSAA or JBX_FXAA keeps deciding.
int32_t aa_mode_request(int32_t mode);
// Settings changed live (voices, shadows, anti-aliasing), applied between frames.
void apply_pending_settings(void);

// The settings window's commit of the record's enhancement fields: applies them,
// queues what changed for the next boundary, saves the file.
void config_enhancements_commit(void);
int32_t config_preset_id(void);
void config_apply_preset(int32_t id);
// A heap scale or backend change waits for a restart.
bool config_restart_needed(void);
// The arena tells whether the heap scale it latched differs from the setting's; it
// installs this when the program starts (before that, no heap scale change is seen).
void config_set_heap_scale_query(bool (*changed)(void));
void apply_window_settings(void);
void config_apply_window(void);
void config_apply_volume(void);

// What the launcher answers about content. The user interface installs its hooks when
// it comes up; before that there is no content.
struct config_launcher_hooks {
    int (*resolve_content)(void); // 1 when usable content was found
};
void config_set_launcher_hooks(const config_launcher_hooks* hooks);
bool content_present(void);
int32_t content_resolve(void);
const char* build_version(void);
const char* saves_dir_path(void);
void launcher_play_request(void);
void launcher_quit_request(void);
bool launcher_play_requested(void);
bool launcher_quit_requested(void);
}
