// Board models come from the disc: the scene capture walks whatever tree the VXM loader
// accepts (as the main, a further and the noted model at once, with ambient occlusion
// on), and the draw-time hooks then look at every object; nothing may read outside the
// model or leave a patch that does not fit its mesh.
#include "features/ao/ao_scene_capture.h"
#include "features/features.h"
#include "graphics/gx_front/gx_fifo.h"
#include "runtime/config/enhancements.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/scene3d/fuzz/vxm_palette_bound.h"
#include "tests/scene3d/scene_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void check_patches() {
    for (int32_t i = 0; i < jbx_ao_scene.patch_count; ++i) {
        const jbx_ao_scene_patch& p = jbx_ao_scene.patches[i];
        const VXMBuffer* v = p.object->node.mesh.vertex;
        if (!v || p.count == 0 || p.count > JBX_AO_SCENE_PATCH_VERTICES ||
            p.count != static_cast<uint32_t>(v->num))
            abort();
    }
    if (jbx_ao_scene.floor_a_count > JBX_AO_SCENE_FLOOR_MAX ||
        jbx_ao_scene.drop_count > JBX_AO_SCENE_DROP_MAX)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (game_heaps_setup(), scene3d_setup(), setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1),
                         jbx_enh_reset(), true);
    (void)ready;
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    const int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = fuzz_model_block(data, size);
    if (!block)
        return 0;
    const int16_t id = Ky3DModelCreate(block);
    if (id >= 0) {
        jbx_ao_scene_set_board(id);
        jbx_ao_scene_add_model(id);
        jbx_ao_scene_note_model(id);
        check_patches();
        const KY3DMODEL* m = &Ky3DModel[id];
        float mtx[3][4] = {};
        for (int32_t i = 0; m->vxm && i < m->vxm->objectNum; ++i) {
            jbx_ao_scene_object_hook(m, &m->vxm->object[i]);
            jbx_ao_scene_object_offset(m, &m->vxm->object[i], mtx, 1);
        }
        jbx_ao_scene_reset();
        Ky3DModelKill(id);
    }
    prism::gx::fifo::reset();
    KyMemDirectFree(block);
    if (jbx_heap_used(HEAP_MODEL) != before)
        abort();
    return 0;
}
