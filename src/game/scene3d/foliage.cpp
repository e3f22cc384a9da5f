// Foliage receivers for ambient occlusion: the translucent and water batches each camera
// drew this tick, recorded while they draw, drawn once more into the receiver pass of
// the enhancement and then forgotten.
#include "src/game/scene3d/effects.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/config/enhancements.h"
#include "runtime/frame/run_state.h"
#include "runtime/gx_bridge/framescope.h"

#include <cstring>

extern "C" {
jbx_ao_foliage_entry jbx_ao_foliage_list[KY3D_FOLIAGE_MAX];
int32_t jbx_ao_foliage_num;
int32_t jbx_ao_foliage_tick;
uint8_t jbx_ao_foliage_redrawing;
int32_t jbx_ao_foliage_kind;
}

namespace {
constexpr uint32_t kLequal = 3;
constexpr uint32_t kKindFlags = 0xF230;
constexpr uint32_t kWaterAttrs = 0x4000010;
constexpr uint32_t kTranslucentAttrs = 0x5400012;

int32_t tick_now() {
    return static_cast<int32_t>(jbx_tick_count);
}

// 1 water, 0 translucent, -1 not a receiver.
int32_t kind_of(const Ky3DDrawEntry* e, const VXMMaterial* m) {
    const KY3DMODEL* model = e->model;
    const VXMObject* root = model->vxm ? model->vxm->root : nullptr;
    if (root && root->name && strcmp(root->name, "mizu3") == 0 && !(model->attr & kWaterAttrs))
        return 1;
    if (!m)
        return -1;
    const VXMConstData* cd = Ky3DConstData(e->object);
    bool translucent = m->transparency != 0.0f || (m->word0 & 0xF) != 0 ||
                       (cd && (cd->flags & KY3D_CONST_BLEND));
    if (!((m->flags | e->object->flags) & kKindFlags) && !(model->attr & kTranslucentAttrs) &&
        translucent)
        return 0;
    return -1;
}

// An entry whose model is still live and has VXM data.
bool drawable(const jbx_ao_foliage_entry& f) {
    const KY3DMODEL* m = f.entry.model;
    if (!Ky3DModel || m < Ky3DModel || m >= Ky3DModel + KY3D_MODEL_MAX || !m->vxm)
        return false;
    return !(m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)) && f.entry.object && f.face;
}

void redraw(int32_t camera) {
    jbx_ao_foliage_redrawing = 1;
    Ky3DCameraApply(static_cast<int16_t>(camera), Ky3DCameraMtx);
    jbx_ao_set_camera_viewport(camera);
    int32_t polys = Ky3DPolyCnt, changes = Ky3DMatChgCnt;
    Ky3DDrawCache& c = Ky3DDrawCacheState;
    const KY3DMODEL* lastModel = nullptr;
    const VXMObject* lastObject = nullptr;
    for (int32_t i = 0; i < jbx_ao_foliage_num; ++i) {
        jbx_ao_foliage_entry& f = jbx_ao_foliage_list[i];
        if (f.camera != camera || !drawable(f))
            continue;
        jbx_ao_foliage_kind = f.kind;
        Ky3DDrawCachesReset();
        c.batch = f.batch;
        Ky3DDrawEntry* e = &f.entry;
        if (e->model != lastModel || e->object != lastObject) {
            const VXMData* d = e->model->vxm;
            int32_t object = d->object ? static_cast<int32_t>(e->object - d->object) : -1;
            jbx_fi_set_model_sub(static_cast<int32_t>(e->model - Ky3DModel), object);
            lastModel = e->model;
            lastObject = e->object;
        }
        Ky3DDrawEntryMtxLoad(e, true);
        FaceDraw(e, f.face);
    }
    Ky3DPolyCnt = polys;
    Ky3DMatChgCnt = changes;
    jbx_fi_clear_model();
    jbx_ao_foliage_redrawing = 0;
    jbx_ao_foliage_kind = 0;
    jbx_ao_foliage_receiver_end(camera);
    Ky3DCameraApply(static_cast<int16_t>(camera), Ky3DCameraMtx);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    Ky3DDrawCachesReset();
}
} // namespace

void Ky3DFoliageRecord(Ky3DDrawEntry* e, VXMFace* face, const VXMMaterial* m, int32_t batch) {
    if (jbx_ao_foliage_redrawing || Ky3DShadowPassF || !jbx_enh_ambient_occlusion())
        return;
    if (jbx_ao_foliage_tick != tick_now()) {
        jbx_ao_foliage_num = 0;
        jbx_ao_foliage_tick = tick_now();
    }
    int32_t kind = kind_of(e, m);
    if (kind < 0 || jbx_ao_foliage_num >= KY3D_FOLIAGE_MAX)
        return;
    jbx_ao_foliage_list[jbx_ao_foliage_num++] = {*e, face, batch, Ky3DCameraNo, kind, 0};
}

void Ky3DFoliageRedrawState(void) {
    if (!jbx_ao_foliage_redrawing)
        return;
    framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(0);
    framescope_zmode(1, kLequal, 0);
    if (jbx_ao_foliage_kind != 1)
        return;
    // Water writes only its coverage into alpha.
    framescope_blend_mode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    framescope_num_tev_stages(1);
    Ky3DTevCol(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    Ky3DTevAlp(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
}

extern "C" {
int32_t jbx_ao_foliage_receiver_redraw(int32_t camera, int32_t draw) {
    if (jbx_ao_foliage_tick != tick_now()) {
        jbx_ao_foliage_num = 0;
        return 0;
    }
    int32_t mine = 0;
    for (int32_t i = 0; i < jbx_ao_foliage_num; ++i)
        mine += jbx_ao_foliage_list[i].camera == camera;
    if (mine == 0)
        return jbx_ao_foliage_num;
    if (draw && camera >= 0 && camera < KY3D_CAMERA_MAX && jbx_ao_foliage_receiver_begin(camera))
        redraw(camera);
    int32_t kept = 0;
    for (int32_t i = 0; i < jbx_ao_foliage_num; ++i)
        if (jbx_ao_foliage_list[i].camera != camera)
            jbx_ao_foliage_list[kept++] = jbx_ao_foliage_list[i];
    jbx_ao_foliage_num = kept;
    return kept;
}

int32_t Ky3DAoDeferredFlush(int32_t camera, int32_t draw) {
    return jbx_ao_foliage_receiver_redraw(camera, draw);
}
}
