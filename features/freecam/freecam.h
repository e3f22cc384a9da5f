// The free camera: mouse, touch, keys and the right stick fly the game's camera 0, and
// switching it off gives the game its own camera back. Host state, main thread only.
#pragma once

#include <cstdint>

extern "C" {
void jbx_freecam_set_enabled(int on);
int jbx_freecam_is_active(void);
// Adds to the pending deltas (degrees and world units) that the next apply uses.
void jbx_freecam_add_input(float yaw, float pitch, float strafe, float up, float forward,
                           float dolly);

// The flying camera's own state, for tests and overlays.
struct jbx_freecam_view {
    float x, y, z;
    float yaw, pitch; // degrees
};
jbx_freecam_view jbx_freecam_view_get(void);
// Degrees a right-stick axis value turns by in one frame (0 within the dead zone).
float jbx_freecam_stick_turn(int16_t axis);
}
