// Window placement, display choice and present sync.
#pragma once

#include "graphics/sdl3_adapter/sdl3_events.h"

#include <cstdint>

extern "C" {
// The launch placement; true with *x, *y when one was resolved.
bool display_choose(int32_t launcher_active, uint32_t width, uint32_t height, int32_t* x,
                    int32_t* y);
// Moves the new window to the launch placement.
void window_place_after_create(void);
// Takes the boot vsync choice and registers the "vsync" console command.
void vsync_command_register(int32_t boot_vsync);
// The present mode the graphics layer reported choosing.
void present_mode_learned(const char* text);
// Live settings, then a pending swapchain follow; once per event drain.
void present_sync_follow_tick(void);
// Display-changed and window-moved events (the swapchain follow).
void window_event_display(const SDL3_Event* event);
}
