// The graphics and platform layer's plain-function entry points and records.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_events.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// Backends: 0 automatic, 1 D3D11, 2 D3D12, 3 Metal, 4 Vulkan, 5 OpenGL, 6 OpenGL ES,
// 7 WebGPU, 8 Null.
typedef uint32_t prism_backend;
enum : prism_backend { PRISM_BACKEND_AUTO = 0, PRISM_BACKEND_NULL = 8 };

struct prism_window_size {
    int32_t width, height;                     // window coordinates
    int32_t fb_width, fb_height;               // the game's framebuffer
    int32_t native_fb_width, native_fb_height; // the window in pixels (the surface)
    float scale;                               // display scale
};

typedef void (*prism_log_callback)(uint32_t level, const char* module, const char* message,
                                   size_t length);

// Filled by the host; zero fields mean the layer's defaults.
struct prism_init_config {
    const char* app_name;
    const char* config_dir;
    const char* cache_dir;
    const char* base_dir;
    prism_backend backend;
    uint32_t msaa_samples;
    float ssaa_factor;
    uint16_t max_anisotropy;
    uint8_t vsync;
    uint8_t start_fullscreen;
    uint8_t background_input;
    uint8_t pause_unfocused;
    uint8_t dump_textures;
    uint8_t allow_cpu_adapter;
    int32_t window_x, window_y;
    uint32_t window_width, window_height;
    const uint8_t* icon_pixels;
    int32_t icon_width, icon_height;
    prism_log_callback log_callback;
    int32_t log_level;
    void (*window_created_callback)(const prism_window_size* size);
};

// What start-up chose; the window is null when none could be made (headless).
struct prism_init_info {
    prism_backend backend;
    const char* config_dir;
    const char* cache_dir;
    SDL_Window* window;
    prism_window_size size;
};

// Kinds of event records.
enum : uint32_t {
    PRISM_EVENT_END = 0,
    PRISM_EVENT_QUIT = 1,
    PRISM_EVENT_SDL = 2, // the SDL3 event record in the payload
    PRISM_EVENT_WINDOW_MOVED = 3,
    PRISM_EVENT_WINDOW_RESIZED = 4,
    PRISM_EVENT_GAMEPAD_ADDED = 5,
    PRISM_EVENT_GAMEPAD_REMOVED = 6,
    PRISM_EVENT_PAUSED = 7,
    PRISM_EVENT_RESUMED = 8,
    PRISM_EVENT_DISPLAY_SCALE = 9,
};

struct prism_event {
    uint32_t kind;
    union {
        SDL3_Event sdl;
        prism_window_size size;
        int32_t xy[2];
        int32_t id;
        uint8_t bytes[128];
    } payload;
};
static_assert(sizeof(prism_event) == 136, "event records are 136 bytes");
static_assert(offsetof(prism_event, payload) == 8, "the SDL3 event starts 8 bytes in");

void prism_initialize(prism_init_info* info, int argc, char* argv[],
                      const prism_init_config* config);
void prism_shutdown(void);
// The events pumped since the last call, ending with a kind-0 record.
const prism_event* prism_update(void);
// False when nothing can be drawn now; the frame is then skipped.
bool prism_begin_frame(void);
void prism_end_frame(void);
// For a loop that draws only the UI, before its frame: updates the UI and tells whether this
// pass's picture may differ from the last frame drawn (`window_changed`: window events or
// input came). False: the frame may be left out, nothing is prepared for it.
bool prism_ui_picture_changed(bool window_changed);
// True when every frame ended so far was presented and the GPU finished it; a present that
// did not reach the window counts the next picture as changed.
bool prism_frames_presented(void);
// The start-up record prism_initialize received (all zero before it runs).
const prism_init_config* prism_current_config(void);
bool prism_begin_frame_replay(void);
// Has the render worker process pending GPU events; -1 when nothing can be presented.
int32_t prism_process_events(uint64_t timeout_ns);
prism_backend prism_get_backend(void);
// The backend preference list 2, 4, 1, 8.
const uint32_t* prism_get_available_backends(uint64_t* count);
void prism_set_pause_unfocused(bool on);
void prism_set_background_input(bool on);
// Post-AA mode: 0 off, 1 FXAA; anything else stores 0. Returns the stored value.
uint32_t prism_set_fxaa(uint32_t mode);
// Present sampler mode: 0 bilinear, 1 area average; anything else stores 0.
uint32_t prism_set_present_sampler_mode(uint32_t mode);
void prism_set_vsync(bool on);
// Whether a frame's last pass may draw its picture straight into the window's surface
// (off by default: the picture then always stays in its own target, which captures read).
void prism_set_draw_to_surface(bool on);

// Window setters: false (with a warning) when SDL refuses.
// The game window; null before start-up made one, after shutdown and when headless.
SDL_Window* prism_window(void);
bool prism_window_set_title(const char* title);
bool prism_window_set_fullscreen(bool fullscreen);
bool prism_window_is_fullscreen(void);
bool prism_window_set_size(int32_t w, int32_t h);
bool prism_window_set_position(int32_t x, int32_t y);
bool prism_window_center(void);
void prism_window_set_render_scale(float scale);

// The running game's id, four characters; nothing sets it, so it reads as zeros.
extern char prism_game_id[4];
}
