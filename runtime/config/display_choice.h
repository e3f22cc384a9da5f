// Window placement, display choice and present sync.
#pragma once

#include "graphics/sdl3_adapter/sdl3_events.h"
#include "runtime/config/display_seam.h"

#include <cstdint>

extern "C" {

struct display_status_record {
    int32_t valid;
    char name[64]; // "display" when the system gives none
    int32_t width, height;
    int32_t refresh_hz; // rounded
    int32_t refresh_mhz;
    int32_t highest_refresh; // no attached display is faster
    int32_t present_sync;
    char present_mode[24];
    int32_t exact; // present_mode is the one the graphics layer logged
};

// The launch placement; true with *x, *y when one was resolved.
bool display_choose(int32_t launcher_active, uint32_t width, uint32_t height, int32_t* x,
                    int32_t* y);
// Moves the new window to the launch placement.
void window_place_after_create(void);
// Takes the boot vsync choice and registers the "vsync" console command.
void vsync_command_register(int32_t boot_vsync);
// The "vsync" console command; the words begin with the command name.
void vsync_command(int argc, const char* const* argv);
void present_sync_set(bool on);
bool present_sync_on(void);
// The present mode the graphics layer reported choosing.
void present_mode_learned(const char* text);
// Live settings, then a pending swapchain follow; once per event drain.
void present_sync_follow_tick(void);
// Display-changed and window-moved events (the swapchain follow).
void window_event_display(const SDL3_Event* event);
// A display-changed event for the window: a new display runs the swapchain follow.
void window_display_changed(uint32_t display);
// The last position a window-moved event reported; false when none came.
bool window_last_moved(int32_t* x, int32_t* y);
void swapchain_follow(uint32_t from, uint32_t to, const char* reason);
// The second step of a pending follow: restores the requested present sync.
void swapchain_follow_finish(void);
int32_t swapchain_follow_count(void);
bool display_status(display_status_record* out);
bool display_pick_by_name(const char* name);
int display_index_by_name(const uint32_t* displays, int count, const char* name);
uint32_t display_refresh_mhz(const display_mode_info* mode);

// Back to the start-up state; for tests.
void display_choice_reset(void);
}
