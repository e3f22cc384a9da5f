// A model from the disc as a collision map: the map made from its meshes' triangles, three
// objects dropped onto it and solved for four frames in both solver variants, rays cast
// down through it, and the kills, which give all their memory back.
#include "characters/colman.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/characters/col_maps.h"
#include "tests/scene3d/fuzz/vxm_palette_bound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void Solve(int16_t map, bool solverMode) {
    KyRandState = 1;
    ColManInit();
    ColMapInit(&map, 1, 3);
    if (solverMode)
        ColSolverModeSet();
    for (int32_t i = 0; i < 3; ++i) {
        ColObjDesc d{};
        d.height = 10.0f;
        d.radius = 4.0f + 6.0f * static_cast<float>(i);
        d.mask = -1;
        d.flags = 1;
        ColObjSet(&d, i);
    }
    for (int frame = 0; frame < 4; ++frame) {
        ColFrameReset();
        for (int32_t i = 0; i < 3; ++i) {
            const Vec3 p{-40.0f + 40.0f * static_cast<float>(i), 60.0f - 20.0f * frame, 0.0f};
            ColObjPosSet(&p, i);
        }
        ColMapSolve();
        Vec3 out;
        for (int32_t i = 0; i < 3; ++i)
            ColObjPosGet(&out, i);
        for (float x : {-50.0f, 0.0f, 50.0f}) {
            const Vec3 a{x, 500.0f, 10.0f * frame}, b{x, -500.0f, 10.0f * frame};
            ColRayCheck(&a, &b, -1, &out, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ColManKill();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    col_heaps();
    // The scene prints a line for each model; rejections stay on stderr.
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    const int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = fuzz_model_block(data, size);
    if (!block)
        return 0;
    const int16_t id = Ky3DModelCreate(block);
    if (id >= 0) {
        Solve(id, false);
        Solve(id, true);
        Ky3DModelKill(id);
    }
    KyMemDirectFree(block);
    if (jbx_heap_used(HEAP_MODEL) != before) {
        fprintf(stderr, "col_map_model: the model heap did not get all its memory back\n");
        abort();
    }
    return 0;
}
