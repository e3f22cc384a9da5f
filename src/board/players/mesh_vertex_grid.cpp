#include "src/board/players/mesh_vertex_grid.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstring>

namespace {
VXMData* data_of(int16_t engineModel) {
    if (engineModel < 0 || engineModel >= KY3D_MODEL_MAX)
        return nullptr;
    return Ky3DModel[engineModel].vxm;
}

int32_t vertices_of(const VXMObject& o) {
    if (o.type != 2 || !o.node.mesh.vertex || !o.node.mesh.vertex->data)
        return 0;
    return o.node.mesh.vertex->num > 0 ? o.node.mesh.vertex->num : 0;
}

int32_t axis_cell(float v, float lo, float hi) {
    auto c = static_cast<int32_t>((v - lo) * 5.0f / (hi - lo + 1.0f));
    return c < 0 ? 0 : c > 4 ? 4 : c;
}
} // namespace

VXMObject* tq_vertex_grid_mesh(int16_t engineModel, int16_t mesh) {
    VXMData* d = data_of(engineModel);
    if (!d || mesh < 0 || mesh >= d->objectNum)
        return nullptr;
    return &d->object[mesh];
}

tqVertexGrid* tq_vertex_grid_build(int16_t engineModel, int16_t* mesh, int16_t* cellNum) {
    auto* g = static_cast<tqVertexGrid*>(tqMemAllocZero(sizeof(tqVertexGrid)));
    *mesh = -1;
    *cellNum = 0;
    VXMData* d = data_of(engineModel);
    int32_t best = 0;
    for (int16_t i = 0; d && i < d->objectNum; ++i)
        if (int32_t n = vertices_of(d->object[i]); n > best) {
            best = n;
            *mesh = i;
        }
    if (*mesh < 0)
        return g;
    const VXMMesh& m = d->object[*mesh].node.mesh;
    const auto* v = static_cast<const float*>(m.vertex->data);
    int32_t seen[TQ_GRID_CELLS] = {};
    for (int32_t i = 0; i < best; ++i) {
        int32_t c = 25 * axis_cell(v[3 * i + 2], m.bboxMin[2], m.bboxMax[2]) +
                    5 * axis_cell(v[3 * i + 1], m.bboxMin[1], m.bboxMax[1]) +
                    axis_cell(v[3 * i], m.bboxMin[0], m.bboxMax[0]);
        // Reservoir sampling: every vertex of the cell has the same chance to be kept.
        if (seen[c] < TQ_GRID_KEEP) {
            g->index[c][seen[c]] = static_cast<int16_t>(i);
        } else {
            uint32_t r = tqRand(static_cast<uint32_t>(seen[c] + 1));
            if (r < TQ_GRID_KEEP)
                g->index[c][r] = static_cast<int16_t>(i);
        }
        ++seen[c];
    }
    for (int32_t c = 0; c < TQ_GRID_CELLS; ++c) {
        g->count[c] = static_cast<int16_t>(seen[c] < TQ_GRID_KEEP ? seen[c] : TQ_GRID_KEEP);
        if (seen[c] > 0)
            g->cells[(*cellNum)++] = static_cast<int16_t>(c);
    }
    return g;
}

void tq_vertex_grid_free(tqVertexGrid* grid) {
    if (grid)
        KyMemDirectFree(grid);
}

bool tq_vertex_grid_pick(const tqVertexGrid* grid, int16_t cellNum, int16_t* vertex) {
    if (!grid || cellNum <= 0)
        return false;
    int16_t c = grid->cells[tqRand(static_cast<uint32_t>(cellNum))];
    *vertex = grid->index[c][tqRand(static_cast<uint32_t>(grid->count[c]))];
    return true;
}
