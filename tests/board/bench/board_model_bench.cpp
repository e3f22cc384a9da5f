// One update pass of the board model table over 511 records in use (cull off) against a
// plain loop making the same engine calls for the same 511 models, in the same run.
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/bench/best_time.h"
#include "tests/board/board_scene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
std::vector<int16_t> s_engine;

void table_pass() {
    tqModelUpdate(nullptr);
}

// What the update does for a shown record without cull or fade.
void plain_pass() {
    for (int16_t e : s_engine) {
        const KY3DMODEL& m = Ky3DModel[e];
        Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
        Ky3DModelPosSet(e, m.pos.x, m.pos.y, m.pos.z);
        Ky3DModelRotSetV(e, &m.rot);
        Ky3DModelScaleSetV(e, &m.scale);
    }
}
} // namespace

int main() {
    if (!tb_scene_boot())
        return 1;
    tb_scene_start();
    // A hidden master and 510 linked instances fill the table.
    for (int i = 2; i < TQ_MODEL_MAX; ++i) {
        int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 1);
        if (h < 0)
            return 1;
    }
    // The hidden master counts as a record in use too; show it.
    tqModelDispSet(1, 1);
    for (int16_t h = 1; h < TQ_MODEL_MAX; ++h) {
        tqModelPosSet(h, float(h), 0, float(-h));
        s_engine.push_back(tqModelIdGet(h));
    }
    const int rounds = 200;
    best_ns(20, table_pass);
    best_ns(20, plain_pass);
    const double table = best_ns(rounds, table_pass);
    const double plain = best_ns(rounds, plain_pass);
    printf("board_model_bench: tqModelUpdate over %zu records %.1f us, plain engine calls %.1f us "
           "(%.2fx engine calls)\n",
           s_engine.size(), table / 1000.0, plain / 1000.0, table / plain);
    tb_scene_stop();
    return 0;
}
