// The launcher's configuration: the live record, the strict reader and the writer of
// jbx_config.json beside the executable.
#pragma once

#include "runtime/config/enhancements.h"

#include <cstddef>
#include <cstdint>

extern "C" {

enum {
    JBX_TOUCH_BUTTONS = 11,
    JBX_CONFIG_MAX_BYTES = 8191, // larger files are refused
    JBX_CONFIG_PATH_BYTES = 1024,
    JBX_CONFIG_BACKEND_BYTES = 24,
    JBX_CONFIG_DISPLAY_BYTES = 64,
    JBX_CONFIG_CONTENT_ROOT_BYTES = 1024,
};

struct jbx_touch_layout {
    int32_t enabled;
    int32_t size;
    int32_t opacity;
    int32_t floating;
    int32_t mask;
    int32_t x[JBX_TOUCH_BUTTONS];
    int32_t y[JBX_TOUCH_BUTTONS];
};

struct jbx_launcher_config {
    int32_t launcher_skip;
    int32_t window_mode; // 0 windowed, 1 full screen
    float window_scale;  // 0: no size applied
    int32_t aspect_lock; // not stored in the file
    int32_t vsync;
    char backend[JBX_CONFIG_BACKEND_BYTES];
    char display[JBX_CONFIG_DISPLAY_BYTES];
    int32_t window_x, window_y; // -1, -1: no saved position
    int32_t aa;
    int32_t ambient_occlusion;
    int32_t show_fps;
    int32_t fps_corner;
    double tick_hz;
    char content_root[JBX_CONFIG_CONTENT_ROOT_BYTES];
    int32_t master_volume;
    int32_t widescreen;
    int32_t shadow_quality;
    int32_t unlocked_fps;
    int32_t sfx_voices;
    int32_t heap_scale;
    jbx_touch_layout touch;
};

// Outcome of reading a configuration text or file.
enum jbx_config_read_result {
    JBX_CONFIG_LOADED = 0,
    JBX_CONFIG_MISSING = 1,  // no file: defaults
    JBX_CONFIG_REJECTED = 2, // oversize, unreadable, malformed, ambiguous: defaults
};

void launcher_config_defaults(jbx_launcher_config* c);
void launcher_config_enh_get(const jbx_launcher_config* c, jbx_enh_settings* out);
void launcher_config_enh_set(jbx_launcher_config* c, const jbx_enh_settings* s);

// Strict reading of a configuration text into out (defaults on any refusal, with the
// refusal lines printed). Reads nothing else and changes no other state.
int launcher_config_parse(const char* text, size_t size, jbx_launcher_config* out);
// Reads a configuration file into out, with the lines for a missing or refused file.
int launcher_config_read_file(const char* path, jbx_launcher_config* out);
// Writes the record to path through a temporary file and an atomic replace; 0, or -1
// with the previous file left as it was.
int launcher_config_write_file(const char* path, const jbx_launcher_config* c);
// The exact text the writer puts in the file; false when a field cannot be encoded.
bool launcher_config_format(const jbx_launcher_config* c, char* out, size_t size, size_t* len);

enum { JBX_TOUCH_LAYOUT_TEXT_BYTES = 256 };

// Parses a touch.layout value into the mask and the 11 positions (the four scalar
// fields stay as they were); false, with the record unchanged, when it is refused.
bool parse_touch_layout(const char* text, jbx_touch_layout* record);
// Formats the touch.layout value into out (JBX_TOUCH_LAYOUT_TEXT_BYTES bytes).
void format_touch_layout(const jbx_touch_layout* record, char* out);

// The launcher decision, made before the configuration file is read: returns whether
// the launcher is active; *forced is 1 when JBX_LAUNCHER asks for the menu.
int32_t launcher_decision(bool budget_given, bool script_given, int32_t* forced);
// The launcher decision, then (launcher active only) path set-up, reading, and applying
// the enhancement fields. Returns the launcher-active flag.
int32_t load_launcher_config(bool budget_given, bool script_given, int32_t* menu_requested);
void save_launcher_config(void);
jbx_launcher_config* launcher_config(void);
bool launcher_inactive(void);
// The file in use; empty when the file is disabled (launcher off, path too long).
const char* launcher_config_path(void);
// The backend name the program was started with.
const char* launcher_config_started_backend(void);
// The rule a content root from the file must pass (1, or 0 with the reason in why): the
// disc-file layer's, which installs it when the program starts. Without it no root is
// usable.
typedef int (*config_root_rule)(const char* root, char* why, size_t why_size);
void launcher_config_set_root_rule(config_root_rule rule);

// Converts a UTF-8 path to the host's full path (at most 260 UTF-16 units with its
// end); refuses device and long-path prefixes. 0 or -1.
int config_host_path(const char* utf8_path, char* out, size_t out_size);
bool backend_name_valid(const char* name);

// Uses path as the configuration file instead of the one beside the executable
// (tools, tests); an empty path goes back to the executable's folder.
void launcher_config_use_path(const char* path);
// Back to the start-up state: launcher off, defaults, no path; for tests.
void launcher_config_reset(void);
}
