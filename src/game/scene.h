// The 3D scene engine's calls that game code makes.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"
// The matrix helpers the sprites and wipes compose their transforms with.
#include "src/game/scene3d/ky_mtx.h"

#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

