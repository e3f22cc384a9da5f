// The ambient-occlusion tests' scene: a grey floor 10 below the eye and a wall 60 ahead of
// it, drawn with its depth by a custom draw into the pass it is pushed to.
#pragma once

#include "features/features.h"

#include <cstdint>

// The draw type; push it with no payload. The pipeline is made for the first pass's
// formats and size and kept until unregistered.
uint64_t ao_scene_register();
void ao_scene_unregister(uint64_t type);
// The scene's camera: fov 60, aspect 4:3, near 1, far 1000, the whole viewport.
jbx_ao_frame_params ao_scene_camera();
