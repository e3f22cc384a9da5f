// What a model from the disc feeds once a scene holds it: the model made from the bytes
// (its display lists built, its own motion registered), three frames of the 3D manager
// playing that motion and drawing it, and the kill, which gives all its memory back.
#include "graphics/gx_front/gx_fifo.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/scene3d/fuzz/vxm_palette_bound.h"
#include "tests/scene3d/scene_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (game_heaps_setup(), scene3d_setup(), true);
    (void)ready;
    // The scene prints a line for each model and motion; rejections stay on stderr.
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    const int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = fuzz_model_block(data, size);
    if (!block)
        return 0;
    const int16_t id = Ky3DModelCreate(block);
    for (int frame = 0; id >= 0 && frame < 3; ++frame) {
        Ky3DFrameStart();
        Ky3DExec();
        // No device takes the commands: each frame's are dropped as the frame ends.
        prism::gx::fifo::reset();
    }
    if (id >= 0)
        Ky3DModelKill(id);
    KyMemDirectFree(block);
    if (jbx_heap_used(HEAP_MODEL) != before)
        abort();
    return 0;
}
