// Stand-in for the game's main loop until it is built: each pass runs the process
// list and ends in the frame boundary, which ends the run.
#include "src/game/game_main.h"

#include "runtime/frame_boundary.h"

extern "C" void KyPrcRunAll(int32_t which);

namespace {
int32_t s_render_width = 640;
}

extern "C" void GameMain(void) {
    for (;;) {
        KyPrcRunAll(1);
        jbx_frame_boundary();
    }
}

extern "C" void KyRenderModeWidthSet(int32_t width) {
    if (width > 0)
        s_render_width = width;
}
