// The camera arithmetic of the ambient-occlusion hooks.
#pragma once

#include "features/features.h"
#include "src/game/scene3d/camera.h"

#include <cstdint>

// The camera's AO record over an EFB of the given size; false for a camera the passes
// cannot use (fov outside (0, 179), near not positive or not below far, an empty
// viewport, a depth range that does not grow).
bool jbx_ao_frame_params_of(const KY3DCAMERA& c, uint32_t camera, float efb_width,
                            float efb_height, jbx_ao_frame_params* out);

// The camera's viewport and scissor in the pixels of a W x H receiver; the scissor is
// rounded outward and kept inside the receiver.
struct jbx_ao_receiver_rect {
    float viewport[4];
    float depth_near, depth_far;
    uint32_t scissor[4];
};
jbx_ao_receiver_rect jbx_ao_receiver_rect_of(const KY3DCAMERA& c, float efb_width,
                                             float efb_height, uint32_t width, uint32_t height);
