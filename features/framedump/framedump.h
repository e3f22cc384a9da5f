// Frame dumps (bursts of presented frames as raw files with a CSV index) and shadow dumps
// (the current shadow texture as grey PNG files). Host state, main thread only.
#pragma once

#include <cstdint>

extern "C" {
// The frame-dump settings, read once from the environment.
struct jbx_framedump_settings {
    char dir[900];
    int32_t count, delay, stride, downscale;
    int32_t crop_x, crop_y, crop_w, crop_h; // 0,0,0,0: the whole frame
    char trigger[96];                       // empty: arms at the first present
};
// Fills the settings from the environment, printing a line for each bad value and
// creating the output folder; 1 when frame dumps are on.
int32_t jbx_framedump_read_settings(jbx_framedump_settings* out);

// Reads the settings at the first call; 1 while capture is on and the console lever
// "framedump" leaves it on.
int32_t jbx_framedump_config(void);
void jbx_framedump_finish(const char* reason);
int32_t jbx_framedump_active(void);

// The graphics layer's capture of the last presented frame (its signature), replaceable
// so that the writer can be tested without a device; null puts the graphics layer's back.
typedef uint32_t (*jbx_framedump_capture_fn)(uint8_t* destination, uint32_t capacity, uint32_t x,
                                             uint32_t y, uint32_t width, uint32_t height,
                                             uint32_t* frame_width, uint32_t* frame_height,
                                             uint32_t* captured_width,
                                             uint32_t* captured_height, int32_t* format);
void jbx_framedump_set_capture(jbx_framedump_capture_fn capture);
// Forgets the settings and the burst (closing the index), for tests.
void jbx_framedump_reset_for_test(void);
// Forgets the shadow-dump switch and its count, for tests.
void jbx_shadow_dump_reset_for_test(void);
}
