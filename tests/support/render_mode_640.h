#pragma once

#include "graphics/gx_front/gx.h"

// The 640 x 480 render mode the 3D layer's tests give the game; the video side of the
// record is not read by them and stays zero.
constexpr render_mode_record render_mode_640() {
    render_mode_record m{};
    m.fb_width = 640;
    m.efb_height = 480;
    m.xfb_height = 480;
    return m;
}
