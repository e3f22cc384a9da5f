// Stand-ins for the widescreen services the file select calls, until the enhancements
// provide them.
#pragma once

#include <cstdint>

extern "C" {
// Perspective with the aspect widened for widescreen, viewport and scissor of the
// logical width; here the plain 4:3 set-up.
void jbx_ws_setup_camera(uint16_t mask, float fov, float near, float far, float aspect,
                         float height);
// Widens the file-select background for widescreen; nothing here.
void jbx_ws_track_model_filesel(int16_t model);
}
