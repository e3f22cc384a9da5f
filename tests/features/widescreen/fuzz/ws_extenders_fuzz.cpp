// VXM data comes from the disc: every extender and adapter runs over each tree the
// loader accepts, at a wide and a narrow factor, and writes nothing outside the model's
// arrays; killing the model frees all the growth (the model heap returns to where it was).
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"
#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_validate.h"
#include "src/game/sprite.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/support/render_mode_640.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
render_mode_record s_mode = render_mode_640();

bool setup() {
    game_heaps_setup();
    KyRenderModeSet(&s_mode);
    KySprInit();
    Ky3DInit();
    setenv("JBX_WIDESCREEN", "1", 1);
    setenv("JBX_WS_VXM_DIAG", "1", 1);
    // Every refusal and load prints a line.
    return freopen("/dev/null", "w", stdout) != nullptr;
}

int any_name(const char*) {
    return 1;
}

// The largest |x| of the mesh's vertices: the half width its strips would need.
float half_width(const VXMObject& o) {
    const VXMBuffer* v = o.node.mesh.vertex;
    float h = 0;
    for (int32_t i = 0; v && v->data && i < v->num; ++i)
        h = std::fmax(h, std::fabs(static_cast<const float*>(v->data)[3 * i]));
    return h;
}

void run_all(int16_t id) {
    const VXMData* d = Ky3DModel[id].vxm;
    std::vector<std::pair<std::string, float>> meshes;
    for (int32_t i = 0; i < d->objectNum && meshes.size() < 32; ++i)
        if (d->object[i].type == VXM_OBJ_MESH && d->object[i].name)
            meshes.push_back({d->object[i].name, half_width(d->object[i])});
    jbx_ws_track_model(id, 0);
    jbx_ws_stretch_objects(id, any_name, 2, 10, 50);
    for (const auto& [name, h] : meshes) {
        const char* n = name.c_str();
        jbx_ws_extend_group_mdsel(id, n);
        jbx_ws_tile_strip(id, n, h, 512, 93, 95, 4);
        jbx_ws_mirror_tile_strip(id, n, h);
        jbx_ws_fan_extend(id, n);
        jbx_ws_pillar_extend(id, n);
        jbx_ws_widen_object(id, n);
        jbx_ws_diag_verts(id, n, "fuzz");
    }
    jbx_ws_results_border(id);
    jbx_ws_scale_model(id);
    jbx_ws_stretch_meshes(id, any_name);
    jbx_ws_spread_model_depth(id, 2, 3);
    jbx_ws_diag_model(id, "fuzz");
    jbx_ws_diag_world_box(id, "fuzz");
    for (float f : {1.7f, 0.5f, 4.0f}) {
        jbx::ws::tracked_apply(f);
        jbx::ws::scaled_apply(f);
        jbx::ws::meshes_apply(f);
        jbx::ws::spread_apply(f);
        jbx::ws::widened_apply(f);
        jbx::ws::stretched_apply(f);
        jbx::ws::extensions_relayout(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    (void)ready;
    // A matrix palette may ask the loader for gigabytes; the loader's own target covers it.
    if (size < 176 || size > 0x100000 || jbx_be32(data + 12 + 8 * 18) != 0)
        return 0;
    const int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(size));
    if (!block)
        return 0;
    memcpy(block, data, size);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    if (VXMValidate(block, jbx_heap_block_size(block), &r, reason)) {
        const int16_t id = Ky3DModelCreate(block);
        if (id >= 0) {
            run_all(id);
            Ky3DModelKill(id);
        }
    }
    KyMemDirectFree(block);
    jbx_ws_tables_reset();
    if (jbx_heap_used(HEAP_MODEL) != before)
        abort();
    return 0;
}
