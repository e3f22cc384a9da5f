// A board's model table and camera over the real 3D manager without the rest of the
// board: the game heaps, a content folder holding the test models, an object manager
// standing in for the board's, the sine table, tqCameraInit and tqModelInit.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "runtime/memory/process.h"

#include <cstdint>
#include <string>

// Directory of the test models.
enum : uint32_t { TB_MODEL_DIR = 0x20 };
enum : uint32_t {
    TB_TWO_MESHES = TB_MODEL_DIR << 16 | 0, // two meshes ("left", "right") and a 30-frame motion
    TB_NO_GEOMETRY = TB_MODEL_DIR << 16 | 1, // a root alone
    TB_MOTION = TB_MODEL_DIR << 16 | 2,      // a 20-frame motion file
    TB_BROKEN = TB_MODEL_DIR << 16 | 3,      // bytes no loader accepts
    TB_EYES = TB_MODEL_DIR << 16 | 4,        // materials over an "eye1" and a "skin" texture
    TB_MISSING = TB_MODEL_DIR << 16 | 9,     // no such file
};

// Heaps, content (in a fresh temporary folder), loader and 3D manager, once a process;
// false when the content cannot be written.
bool tb_scene_boot();
// A fresh model table and camera on a fresh object manager.
void tb_scene_start();
void tb_scene_stop();
// One pass of the object manager: the model update and the camera object.
void tb_scene_frame();
// One frame of the 3D manager (layer hooks and draws).
void tb_scene_draw();
KYPROCESS* tb_scene_man();

