// Test controls of the graphics-layer stand-in.
#pragma once

#include "graphics/prism.h"

extern "C" {
// Queues a record for the next prism_update.
void prism_standin_queue_event(const prism_event* ev);
// Whether prism_begin_frame reports a frame begun (default: no, as without a window).
void prism_standin_set_frames_drawable(bool drawable);
void prism_standin_counts(int* begun, int* ended, int* shutdowns);
// The configuration record the last prism_initialize received.
const prism_init_config* prism_standin_config(void);
uint32_t prism_standin_fxaa(void);
}
