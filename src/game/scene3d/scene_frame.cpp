// The 3D manager's frame: the preparation after the frame begins and the update and
// draw of every camera, layer and model with the sprite layers.
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model_data.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"

#include "src/game/perf.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"

#include "features/features.h"
#include "runtime/frame/run_state.h"
#include "src/null/sdk_stubs.h"

#include <cstdio>

namespace {
// Armed after the shadow passes and after each camera; the next shadow caster drawn
// waits for the GPU first.
bool s_draw_sync;

bool scale_zero(const Vec3& s) {
    return s.x == 0.0f && s.y == 0.0f && s.z == 0.0f;
}

void census_head() {
    printf("[CENSUS] tick=%ld Ky3DExec entry, cameraExistF=%04x\n",
           static_cast<long>(jbx_tick_count), Ky3DCameraExistF);
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i) {
        const KY3DCAMERA& c = Ky3DCamera[i];
        if (c.fov == -1.0f)
            continue;
        printf("[CENSUS]  cam%d fov=%.1f near=%.1f far=%.1f aspect=%.2f vp=(%.0f,%.0f %.0fx%.0f) "
               "pos=(%.1f,%.1f,%.1f) target=(%.1f,%.1f,%.1f)\n",
               i, c.fov, c.near, c.far, c.aspect, c.vp[0], c.vp[1], c.vp[2], c.vp[3], c.pos.x,
               c.pos.y, c.pos.z, c.target.x, c.target.y, c.target.z);
    }
    printf("[CENSUS]  layerNum:");
    for (uint16_t n : layerNum)
        printf(" %d", n);
    printf("\n");
    for (int32_t j = 0; Ky3DModel && j < KY3D_MODEL_MAX; ++j) {
        const KY3DMODEL& m = Ky3DModel[j];
        if (!m.vxm)
            continue;
        bool no_data = m.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL);
        printf("[CENSUS]  model%d layer=%d camBit=%04x attr=%08x motAttr=%08x objN=%d motId=%d "
               "scale=(%.2f,%.2f,%.2f) pos=(%.1f,%.1f,%.1f)\n",
               j, m.layer, m.camBit, m.attr, m.motAttr, no_data ? 0 : Ky3DVxmObjectCount(m.vxm),
               m.motId, m.scale.x, m.scale.y, m.scale.z, m.pos.x, m.pos.y, m.pos.z);
    }
    fflush(stdout);
}

const char* verdict(const KY3DMODEL& m) {
    if (m.attr & KY3D_ATTR_CAMERA_MODEL)
        return "skip:camera-model";
    if (m.attr & KY3D_ATTR_DISPOFF)
        return "skip:dispoff";
    if (m.attr & KY3D_ATTR_REFLECT)
        return "skip:reflect-model";
    if (m.attr & KY3D_ATTR_SHADOW_ONLY)
        return "skip:motion-off";
    if (!(m.camBit & Ky3DCameraBit))
        return "skip:cam-mismatch";
    if (m.attr & KY3D_ATTR_HOOKED)
        return "skip:hook-attr";
    if (scale_zero(m.scale))
        return "skip:zero-scale";
    return "DRAW";
}

// Killed models leave their slots empty; the walks need not pass the empty tail.
void model_end_trim() {
    if (!Ky3DModel) {
        Ky3DModelEnd = 0;
        return;
    }
    while (Ky3DModelEnd > 0 && !Ky3DModel[Ky3DModelEnd - 1].vxm)
        --Ky3DModelEnd;
}

void camera_setup(int32_t camera) {
    Ky3DCameraApply(static_cast<int16_t>(camera), Ky3DCameraMtx);
    PSMTXInvXpose(Ky3DCameraMtx, Ky3DCameraMtxInvT);
}

void hook_call(int32_t camera, int32_t slot) {
    Ky3DLayerHookFunc hook = Ky3DLayerHook[camera][slot];
    if (!hook)
        return;
    camera_setup(camera);
    jbx_fi_set_camera_attached(slot, hook);
    hook(slot);
    jbx_fi_clear_model();
}

void layer_models(int32_t camera, int32_t n, bool census) {
    Ky3DDrawListReset();
    camera_setup(camera);
    int32_t count = 0;
    for (int16_t j = 0; j < Ky3DModelEnd && count < layerNum[n]; ++j) {
        KY3DMODEL& m = Ky3DModel[j];
        if (!m.vxm)
            continue;
        if (census && m.layer == n) {
            printf("[CENSUS]  cam%d layer%d model%d -> %s (layerMdlNum=%d/%d)\n", camera, n, j,
                   verdict(m), count, layerNum[n]);
            fflush(stdout);
        }
        if (m.attr & KY3D_ATTR_CAMERA_MODEL) {
            Ky3DMotionCameraExec(j);
            continue;
        }
        if ((m.attr & KY3D_ATTR_DISPOFF) && (m.attr & KY3D_ATTR_CAMERA_TRACK) && m.motId != -1)
            Ky3DMotionExec(j, m.motId, m.motTime, 0);
        if ((m.attr & (KY3D_ATTR_DISPOFF | KY3D_ATTR_SHADOW_ONLY | KY3D_ATTR_REFLECT)) ||
            !(m.camBit & Ky3DCameraBit) || m.layer != n)
            continue;
        bool half = m.attr & KY3D_ATTR_HALF_RATE;
        if ((!half && !(m.attr & KY3D_ATTR_MOT_STEPPED)) || (half && (m.visitCount & 1)))
            Ky3DModelFrameStep(j);
        if (s_draw_sync && (m.attr & KY3D_ATTR_HOOKFUNC)) {
            GXWaitDrawDone();
            s_draw_sync = false;
        }
        if (!(m.attr & KY3D_ATTR_HOOKED) && !scale_zero(m.scale)) {
            Mtx34 world;
            Ky3DModelMtxBuild(&m, Ky3DCameraMtx, world);
            jbx_fi_set_model(j);
            Ky3DDraw(&m, world, &m.scale);
            jbx_fi_clear_model();
        }
        ++m.visitCount;
        ++count;
    }
    ObjDrawDeferred();
}

void camera_pass(int32_t i, bool census) {
    Ky3DCameraNo = static_cast<int16_t>(i);
    jbx_fi_set_camera(i);
    jbx_ao_depth_token_a(i);
    GXInvalidateVtxCache();
    Ky3DCameraBit = static_cast<uint16_t>(1u << i);
    if (Ky3DShadowSlotMask == 1)
        Ky3DShadowCur = &Ky3DShadowSlot[0];
    else if (Ky3DShadowSlotMask & (1 << i))
        Ky3DShadowCur = &Ky3DShadowSlot[i];
    for (int16_t p = 0; p < KY3D_PROJECTION_MAX; ++p)
        if (Ky3DProjection[p].tex)
            Ky3DProjectionMtxSet(p);
    if (i == 0) {
        KySprDrawSetup();
        KySprLayerDraw(127);
    }
    const KY3DCAMERA& c = Ky3DCamera[i];
    if (Ky3DFog.type != 0)
        GXSetFog(static_cast<uint32_t>(Ky3DFog.type), Ky3DFog.start, Ky3DFog.end, c.near, c.far,
                 Ky3DFog.color);
    for (int32_t n = 0; n < KY3D_LAYER_MAX; ++n) {
        hook_call(i, n);
        if (layerNum[n] != 0)
            layer_models(i, n, census);
        hook_call(i, 8 + n);
    }
    jbx_ao_capture_camera(i);
    if (!Ky3DDrawSyncSkip)
        s_draw_sync = true;
}
} // namespace

void Ky3DModelMtxBuild(const KY3DMODEL* m, const Mtx34 view, Mtx34 out) {
    Mtx34 local;
    KyMtxRotXYZ(local, m->rot.x, m->rot.y, m->rot.z);
    KyMtxScaleApply(local, m->scale.x, m->scale.y, m->scale.z);
    KyMtxTransAdd(local, m->pos.x, m->pos.y, m->pos.z);
    PSMTXConcat(local, m->baseMtx, local);
    PSMTXConcat(view, local, out);
}

void Ky3DModelDeformExec(int16_t id) {
    KY3DMODEL& m = Ky3DModel[id];
    Ky3DDeformCountReset(m.vxm);
    if (m.shapeMotId != -1)
        Ky3DShapeExec(m.vxm);
    if (m.attr & KY3D_ATTR_CLUSTER)
        Ky3DModelClusterApply(id);
    if (Ky3DVxmHasEnvelopes(m.vxm))
        Ky3DEnvelopeExec(m.vxm);
}

void Ky3DModelFrameStep(int16_t id) {
    KY3DMODEL& m = Ky3DModel[id];
    bool changed = false;
    m.motAttr &= ~KY3D_ATTR_MOTION_SEL;
    if (m.motId != -1)
        Ky3DMotionExec(id, m.motId, m.motTime, 0);
    if (m.shiftMotId != -1)
        Ky3DMotionShiftExec(id);
    if (m.overlayMotId != -1)
        Ky3DMotionExec(id, m.overlayMotId, m.overlayTime, 1);
    if (m.attr & KY3D_ATTR_CLUSTER) {
        Ky3DModelClusterExec(id);
        changed = true;
    }
    if (m.shapeMotId != -1) {
        Ky3DMotionExec(id, m.shapeMotId, m.shapeTime, m.motId != -1 ? 1 : 0);
        changed = true;
    }
    bool hook = m.attr & KY3D_ATTR_HOOKFUNC;
    if (!(m.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_NO_OBJ_UPDATE)) ||
        (m.attr & KY3D_ATTR_OBJ_UPDATE)) {
        if (!hook)
            Ky3DModelDeformExec(id);
        GXInvalidateVtxCache();
    } else if (changed) {
        GXInvalidateVtxCache();
    }
    m.attr |= KY3D_ATTR_MOT_STEPPED;
}

extern "C" void Ky3DFrameStart(void) {
    GXColor clear = Ky3DShadowSwitch && Ky3DShadowCasterNum ? GXColor{0, 0, 0, 255} : Ky3DBGColor;
    GXSetCopyClear(clear, 0xFFFFFF);
    for (int32_t j = 0; Ky3DModel && j < Ky3DModelEnd; ++j)
        if (Ky3DModel[j].vxm)
            Ky3DModel[j].attr &= ~(KY3D_ATTR_MOT_STEPPED | KY3D_ATTR_OBJ_UPDATE);
    Ky3DPolyCntPrev = Ky3DPolyCnt;
    Ky3DMatChgCntPrev = Ky3DMatChgCnt;
    Ky3DPolyCnt = Ky3DMatChgCnt = 0;
    GXSetAlphaUpdate(1);
}

extern "C" void Ky3DExec(void) {
    KyPerfBegin(3);
    jbx_freecam_apply();
    jbx_fi_clear_identity();
    bool census = Ky3DCensusActive();
    if (census)
        census_head();
    GXSetCurrentMtx(0);
    Ky3DShadowPassF = 0;
    KySprOrderBuild();
    model_end_trim();
    if (Ky3DReflectModel != -1)
        Ky3DReflectModelExec();
    s_draw_sync = false;
    if (Ky3DShadowCasterNum != 0 && Ky3DShadowSwitch) {
        Ky3DShadowExec();
        if (!Ky3DDrawSyncSkip)
            s_draw_sync = true;
    }
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (Ky3DCamera[i].fov != -1.0f)
            camera_pass(i, census);
    jbx_fi_clear_identity();
    KySprDrawSetup();
    KySprLayerDraw(0);
    for (int16_t j = 0; Ky3DModel && j < Ky3DModelEnd; ++j) {
        const KY3DMODEL& m = Ky3DModel[j];
        if (!m.vxm || (m.motId == -1 && m.shapeMotId == -1 && !(m.attr & KY3D_ATTR_CLUSTER)))
            continue;
        if (Ky3DPauseF == 0 || (m.attr & KY3D_ATTR_PAUSE_MOVE))
            Ky3DMotionAdvance(j);
    }
    KySprExec();
    Ky3DTexAnimExec();
    KyPerfEnd(3);
}
