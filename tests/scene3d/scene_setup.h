// The 3D manager as a game scene starts it, over the game's heaps: processes cleared, a
// 640 x 480 render mode at 60 Hz, sprites, the scene tables and camera 0.
#pragma once

#include "runtime/memory/process.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "tests/support/render_mode_640.h"

inline void scene3d_setup() {
    static render_mode_record mode = render_mode_640();
    KyPrcListReset();
    KyRenderModeSet(&mode);
    KyRetraceRateSet(1);
    KySprInit();
    Ky3DInit();
    Ky3DCameraCreate(1);
}
