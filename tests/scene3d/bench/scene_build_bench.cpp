// Model creation's display-list build of a 20,000-triangle textured mesh against a
// memcpy of the list bytes it writes, in the same run.
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include "runtime/memory/game_heaps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace jbx::contentpack;

namespace {
using Clock = std::chrono::steady_clock;

double us_since(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

Vxm big_mesh() {
    Vxm v = vxm_min();
    VxmFace f;
    f.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {}}};
    v.faces[0].faces.assign(20000, f);
    return v;
}
} // namespace

int main() {
    vxm_heaps();
    render_mode_record mode = render_mode_640();
    KyRenderModeSet(&mode);
    KySprInit();
    Ky3DInit();
    Bytes file = write_vxm(big_mesh());
    void* image = vxm_in_heap(file);
    const int rounds = 20;
    double best_build = 1e30, best_copy = 1e30, best_create = 1e30;
    uint32_t bytes = 0, batches = 0;
    std::vector<uint8_t> sink;
    for (int r = 0; r < rounds; ++r) {
        Clock::time_point t = Clock::now();
        int16_t id = Ky3DModelCreate(image);
        best_create = std::min(best_create, us_since(t));
        if (id < 0) {
            fprintf(stderr, "model creation refused\n");
            return 1;
        }
        // The build again on the created model: its blocks carry the tag, freed with it.
        t = Clock::now();
        Ky3DModelDLBuild(id, Ky3DModel[id].tag);
        best_build = std::min(best_build, us_since(t));
        const VXMData* d = Ky3DModel[id].vxm;
        const VXMObject* mesh = nullptr;
        for (int32_t i = 0; i < d->objectNum && !mesh; ++i)
            if (d->object[i].type == 2)
                mesh = &d->object[i];
        const VXMConstData* cd = Ky3DConstData(mesh);
        bytes = batches = 0;
        // The batches in draw order: each covers its face count.
        for (int32_t f = 0; f < mesh->node.mesh.face->num; ++batches) {
            bytes += cd->batch[batches].dlSize;
            f += std::max<int32_t>(1, cd->batch[batches].faceNum);
        }
        sink.resize(bytes);
        t = Clock::now();
        memcpy(sink.data(), cd->dl, bytes);
        best_copy = std::min(best_copy, us_since(t));
        Ky3DModelKill(id);
    }
    printf("dl build: %.3f ms, %u bytes in %u batches, memcpy %.1f us, ratio %.1f\n",
           best_build / 1000.0, bytes, batches, best_copy, best_build / std::max(best_copy, 0.001));
    printf("Ky3DModelCreate with the load: %.3f ms, ratio %.1f\n", best_create / 1000.0,
           best_create / std::max(best_copy, 0.001));
    return sink.empty() ? 1 : 0;
}
