// Creating, duplicating and killing models: loaded VXM scenes, copies sharing another
// model's data, hook-function models and camera models.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/object_dup.h"
#include "src/game/scene3d/particles.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"

#include "src/game/anm_native.h"
#include "src/game/block_allocator.h"

#include "features/features.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>

namespace {
int16_t free_slot() {
    for (int16_t i = 0; i < KY3D_MODEL_MAX; ++i)
        if (!Ky3DModel[i].vxm) {
            if (i >= Ky3DModelEnd)
                Ky3DModelEnd = i + 1;
            return i;
        }
    return -1;
}

void caster_drop(const KY3DMODEL& m) {
    if (m.attr & KY3D_ATTR_SHADOW)
        --Ky3DShadowCasterNum;
}

// The fields every kind of model starts with.
void fields_reset(KY3DMODEL& m, int16_t id) {
    m.visitCount = static_cast<uint8_t>(id);
    m.cameraTrackMask = 0;
    m.projMask = 0;
    m.hiliteLight = 0;
    m.reflectTex = -1;
    m.lightMask = 0xFF;
    m.layer = 0;
    m.motId = m.overlayMotId = m.shiftMotId = m.shapeMotId = -1;
    for (int k = 0; k < 4; ++k) {
        m.clusterMotId[k] = -1;
        m.clusterAttr[k] = 0;
        m.clusterTime[k] = 0.0f;
        m.clusterSpeed[k] = 1.0f;
    }
    m.ownMotId = -1;
    m.camBit = 0xFFFF;
    m.dupSource = -1;
    m.modelLightNum = 0;
    for (int k = 0; k < 8; ++k)
        m.modelLight[k] = m.localLight[k] = -1;
    m.dupTag = 0;
    m.attr = m.motAttr = 0;
    m.factor[0] = m.factor[1] = m.factor[2] = 1.0f;
    m.motTime = 0.0f;
    m.motSpeed = 1.0f;
    m.motStart = m.motEnd = 0.0f;
    m.overlayTime = 0.0f;
    m.overlaySpeed = 1.0f;
    m.shiftElapsed = m.shiftDuration = m.shiftTime = m.shiftStart = m.shiftEnd = 0.0f;
    m.shiftSpeed = 1.0f;
    m.shapeTime = m.shapeStart = m.shapeEnd = 0.0f;
    m.shapeSpeed = 1.0f;
    m.dupData = nullptr;
    m.pos = {0, 0, 0};
    m.rot = {0, 0, 0};
    m.scale = {1.0f, 1.0f, 1.0f};
    PSMTXIdentity(m.baseMtx);
    m.hookData = nullptr;
    m.nowHook = nullptr;
    m.nowObj = nullptr;
    m.nowFrame = 0;
    m.userWork = nullptr;
}

int16_t hook_model(void* marker, uint32_t attr) {
    int16_t id = free_slot();
    if (id < 0)
        return -1;
    KY3DMODEL& m = Ky3DModel[id];
    fields_reset(m, id);
    m.vxmPtr = marker;
    m.tag = uint32_t(id) + 10000;
    m.attr = attr;
    ++layerNum[0];
    jbx_fi_bump_model_generation(id);
    return id;
}

// Models that use the data: owners of it and duplicates of it.
int32_t users(const VXMData* data) {
    int32_t n = 0;
    for (int32_t i = 0; i < KY3D_MODEL_MAX; ++i) {
        const KY3DMODEL& m = Ky3DModel[i];
        if (!m.vxm || (m.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
            continue;
        if (m.dupSource == -1 ? m.vxm == data : m.dupData == data)
            ++n;
    }
    return n;
}

void lights_free(int16_t id, KY3DMODEL& m) {
    for (int32_t k = 0; k < m.modelLightNum && k < 8; ++k)
        if (m.modelLight[k] >= 0)
            Ky3DGLightKill(m.modelLight[k]);
    m.modelLightNum = 0;
    for (int16_t k = 0; k < 8; ++k)
        if (m.localLight[k] >= 0) {
            Ky3DLLightKill(id, k);
            m.localLight[k] = -1;
        }
}

// The stand-in that every camera model's vxm holds: no VXM data.
char s_camera_marker;
} // namespace

extern "C" int16_t Ky3DModelCreate(void* image) {
    int16_t id = free_slot();
    if (id < 0) {
        sdk_report_printf("Error: Create Model Over!\n");
        return -1;
    }
    VXMData* data = LoadVXM(image);
    if (!data) {
        sdk_report_printf("Error: Ky3DModelCreate: no model data\n");
        return -1;
    }
    KY3DMODEL& m = Ky3DModel[id];
    fields_reset(m, id);
    m.vxm = data;
    m.tag = jbx_model_tag(data);
    Ky3DModelDLBuild(id, m.tag);
    if (data->motionNum > 0) {
        m.attr |= KY3D_ATTR_OBJ_UPDATE;
        int16_t mot = Ky3DMotionModelRegister(id);
        m.motId = m.ownMotId = mot;
        if (mot != -1) {
            if (data->cenvNum != 0) {
                Ky3DMotionExec(id, mot, 0.0f, 0);
                Ky3DEnvelopeExec(data);
            }
            if (data->clusterNum > 0)
                Ky3DMotionClusterSet(id, mot);
            if (data->shapeNum > 0)
                Ky3DMotionShapeSet(id, mot);
            m.motStart = 0.0f;
            m.motEnd = Ky3DMotionMaxTimeGet(id);
        }
    }
    ++layerNum[0];
    if (data->scene && data->sceneNum > 0 &&
        (data->scene->fogStart != 0.0f || data->scene->fogEnd != 0.0f)) {
        const VXMScene& s = *data->scene;
        Ky3DFogSet(s.fogStart, s.fogEnd, s.fogColor[0], s.fogColor[1], s.fogColor[2]);
    }
    jbx_fi_bump_model_generation(id);
    return id;
}

extern "C" int16_t Ky3DHookFuncCreate(Ky3DModelHookFunc hook) {
    return hook_model(reinterpret_cast<void*>(hook), KY3D_ATTR_HOOKFUNC);
}

extern "C" int16_t Ky3DCameraModelCreate(int16_t motion, uint16_t mask) {
    int16_t id = hook_model(&s_camera_marker, KY3D_ATTR_CAMERA_MODEL | KY3D_ATTR_CAMERA_TRACK);
    if (id >= 0) {
        Ky3DModel[id].motId = motion;
        Ky3DModel[id].cameraTrackMask = static_cast<uint8_t>(mask);
    }
    return id;
}

extern "C" int16_t Ky3DModelDuplicate(int16_t source) {
    KY3DMODEL* src = Ky3DModelLive("Ky3DModelDuplicate", source);
    if (!src)
        return -1;
    // A hook's or a camera model's vxm is no VXM data; there is nothing to copy.
    if (src->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)) {
        sdk_report_printf("Error: Ky3DModelDuplicate: model %d has no VXM data\n", source);
        return -1;
    }
    int16_t id = free_slot();
    if (id < 0)
        return -1;
    KY3DMODEL& m = Ky3DModel[id];
    fields_reset(m, id);
    VXMData* from = src->vxm;
    auto* copy = static_cast<VXMData*>(KyMemDirectMalloc(HEAP_MODEL, sizeof(VXMData)));
    if (!copy) {
        fprintf(stderr, "[FATAL] VXM duplicate allocation failed\n");
        jbx_exit(1);
    }
    KyMemDataNumSet(copy, KyMemDataNumGet(from) | 0x80000000u);
    memcpy(copy, from, sizeof(VXMData));
    m.vxm = copy;
    m.dupData = from;
    m.dupSource = source;
    m.dupTag = jbx_model_tag(copy);
    Ky3DModelDataDup(copy, from, m.dupTag);

    m.tag = src->tag;
    m.attr = src->attr;
    if (m.attr & KY3D_ATTR_SHADOW)
        ++Ky3DShadowCasterNum;
    src->attr |= KY3D_ATTR_DUPLICATED;
    m.motAttr = src->motAttr;
    m.motId = src->motId;
    if (m.motId != -1) {
        m.motStart = 0.0f;
        m.motEnd = Ky3DMotionLengthGet(m.motId);
    }
    m.shapeMotId = src->shapeMotId;
    m.shapeSpeed = src->shapeSpeed;
    m.shapeStart = src->shapeStart;
    m.shapeEnd = src->shapeEnd;
    m.shapeTime = 0.0f;
    for (int k = 0; k < 4; ++k) {
        m.clusterMotId[k] = src->clusterMotId[k];
        if (m.clusterMotId[k] == -1)
            continue;
        m.clusterTime[k] = 0.0f;
        m.clusterSpeed[k] = src->clusterSpeed[k];
        m.clusterAttr[k] = src->clusterAttr[k];
        m.attr |= KY3D_ATTR_CLUSTER;
        Ky3DModelClusterRebind(id, m.clusterMotId[k]);
    }
    m.motTime = src->motTime;
    m.motSpeed = src->motSpeed;
    ++layerNum[0];
    jbx_fi_bump_model_generation(id);
    return id;
}

extern "C" void Ky3DModelKill(int16_t id) {
    KY3DMODEL* mp = Ky3DModelLive("Ky3DModelKill", id);
    if (!mp)
        return;
    KY3DMODEL& m = *mp;
    --layerNum[m.layer];
    if (m.attr & KY3D_ATTR_HOOKFUNC) {
        // The work lies in a block of the tag: its animation is read before the free.
        KYANM* anim = (m.attr & KY3D_ATTR_PARTICLE) ? Ky3DParticleAnimGet(m.hookData) : nullptr;
        KyMemDirectFreeNum(HEAP_MODEL, m.tag);
        m.hookData = nullptr;
        if (anim)
            KySprAnimKill(anim);
        caster_drop(m);
        m.vxm = nullptr;
        return;
    }
    if (m.attr & KY3D_ATTR_CAMERA_MODEL) {
        if (m.motId != -1)
            Ky3DMotionKill(m.motId);
        KyMemDirectFreeNum(HEAP_MODEL, m.tag);
        caster_drop(m);
        m.vxm = nullptr;
        return;
    }
    if ((m.attr & KY3D_ATTR_SELF_REMOVE) && m.hookData) {
        auto* watcher = static_cast<KYPROCESS*>(m.hookData);
        if (watcher->user)
            KyMemDirectFree(watcher->user);
        KyPrcTerminate(watcher);
    }
    Ky3DTexAnimModelKill(id);
    VXMData* data = m.vxm;
    if (m.dupSource != -1) {
        KyMemDirectFree(m.vxm);
        KyMemDirectFreeNum(HEAP_MODEL, m.dupTag);
        data = m.dupData;
    }
    if (users(data) >= 2) {
        caster_drop(m);
        m.vxm = nullptr;
        if (m.ownMotId != -1) {
            for (int16_t i = 0; i < KY3D_MODEL_MAX; ++i) {
                const KY3DMODEL& d = Ky3DModel[i];
                if (d.vxm && d.dupSource != -1 && d.dupData == data &&
                    !(d.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL))) {
                    // The duplicate owns the slot from now on and kills it with itself.
                    Ky3DMotionOwnerSet(m.ownMotId, i);
                    Ky3DModel[i].ownMotId = m.ownMotId;
                    m.ownMotId = -1;
                    break;
                }
            }
        }
        return;
    }
    lights_free(id, m);
    if (m.ownMotId == -1 || Ky3DMotionKill(m.ownMotId)) {
        KyMemDirectFree(data);
        KyMemDirectFreeNum(HEAP_MODEL, m.tag);
    } else {
        // The motion slot keeps the data with every block of its tag and frees them
        // when it is killed itself.
        Ky3DMotionOwnerSet(m.ownMotId, -1);
    }
    caster_drop(m);
    m.vxm = nullptr;
}
