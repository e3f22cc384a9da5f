// The frame boundary's steps: the black placeholder screen, the event walk and the pad
// state for port 0.
#pragma once

#include "graphics/prism.h"

#include <cstdint>

extern "C" {
// One opaque black quad over the logical screen (a placeholder screen is up).
void frame_black_screen_draw(void);
// Walks the drained events up to their end record; a window-closed record ends the run.
void frame_events_walk(const prism_event* events);
// Builds this tick's pad state (keys, latch, script, auto-start) and injects it into port 0.
void frame_pad_inject(void);
void frame_input_reset_for_test(void);
}
