// The model record's accessors: transform, attributes, layer, cameras and the rest.
#include "src/game/scene3d/scene_state.h"

#include <cstring>

namespace {
// Keeps the caster count equal to the live models with attribute 0x4.
void attr_store(KY3DMODEL& m, uint32_t attr) {
    bool was = m.attr & KY3D_ATTR_SHADOW, is = attr & KY3D_ATTR_SHADOW;
    Ky3DShadowCasterNum = static_cast<int16_t>(Ky3DShadowCasterNum + (is ? 1 : 0) - (was ? 1 : 0));
    m.attr = attr;
}
} // namespace

#define LIVE(op)                                                                                   \
    KY3DMODEL* m = Ky3DModelLive(op, id);                                                          \
    if (!m)                                                                                        \
    return

extern "C" {
void Ky3DModelPosSet(int16_t id, float x, float y, float z) {
    LIVE("Ky3DModelPosSet");
    m->pos = {x, y, z};
}
void Ky3DModelPosSetV(int16_t id, const Vec3* v) {
    LIVE("Ky3DModelPosSetV");
    m->pos = *v;
}
void Ky3DModelPosGet(int16_t id, Vec3* out) {
    LIVE("Ky3DModelPosGet");
    *out = m->pos;
}
void Ky3DModelRotSet(int16_t id, float x, float y, float z) {
    LIVE("Ky3DModelRotSet");
    m->rot = {x, y, z};
}
void Ky3DModelRotSetV(int16_t id, const Vec3* v) {
    LIVE("Ky3DModelRotSetV");
    m->rot = *v;
}
void Ky3DModelRotGet(int16_t id, Vec3* out) {
    LIVE("Ky3DModelRotGet");
    *out = m->rot;
}
void Ky3DModelScaleSet(int16_t id, float x, float y, float z) {
    LIVE("Ky3DModelScaleSet");
    m->scale = {x, y, z};
}
void Ky3DModelScaleSetV(int16_t id, const Vec3* v) {
    LIVE("Ky3DModelScaleSetV");
    m->scale = *v;
}
void Ky3DModelScaleGet(int16_t id, Vec3* out) {
    LIVE("Ky3DModelScaleGet");
    *out = m->scale;
}
void Ky3DModelMtxSet(int16_t id, const Mtx34 mtx) {
    LIVE("Ky3DModelMtxSet");
    memcpy(m->baseMtx, mtx, sizeof(Mtx34));
}
void Ky3DModelMtxGet(int16_t id, Mtx34 out) {
    LIVE("Ky3DModelMtxGet");
    memcpy(out, m->baseMtx, sizeof(Mtx34));
}
void Ky3DModelAttrSet(int16_t id, uint32_t bits) {
    LIVE("Ky3DModelAttrSet");
    if (bits & KY3D_ATTR_MOTION_SEL) {
        m->motAttr |= bits & ~KY3D_ATTR_MOTION_SEL;
        m->attr |= KY3D_ATTR_OBJ_UPDATE;
    } else {
        attr_store(*m, m->attr | bits);
    }
}
void Ky3DModelAttrReset(int16_t id, uint32_t bits) {
    LIVE("Ky3DModelAttrReset");
    if (bits & KY3D_ATTR_MOTION_SEL)
        m->motAttr &= ~bits;
    else
        attr_store(*m, m->attr & ~bits);
}
uint32_t Ky3DModelAttrGet(int16_t id) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelAttrGet", id);
    return m ? m->attr : 0;
}
uint32_t Ky3DModelMotAttrGet(int16_t id) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelMotAttrGet", id);
    return m ? m->motAttr | KY3D_ATTR_MOTION_SEL : KY3D_ATTR_MOTION_SEL;
}
void Ky3DModelClusterAttrSet(int16_t id, int16_t channel, uint16_t bits) {
    LIVE("Ky3DModelClusterAttrSet");
    if (Ky3DRangeCheck("Ky3DModelClusterAttrSet", "channel", channel, 4))
        m->clusterAttr[channel] |= bits;
}
void Ky3DModelClusterAttrReset(int16_t id, int16_t channel, uint16_t bits) {
    LIVE("Ky3DModelClusterAttrReset");
    if (Ky3DRangeCheck("Ky3DModelClusterAttrReset", "channel", channel, 4))
        m->clusterAttr[channel] &= static_cast<uint16_t>(~bits);
}
void Ky3DModelSubAttrSet(int16_t id, int16_t channel, uint16_t bits) {
    Ky3DModelClusterAttrSet(id, channel, bits);
}
void Ky3DModelSubAttrReset(int16_t id, int16_t channel, uint16_t bits) {
    Ky3DModelClusterAttrReset(id, channel, bits);
}
void Ky3DModelCameraSet(int16_t id, uint16_t mask) {
    LIVE("Ky3DModelCameraSet");
    m->camBit = mask;
}
void Ky3DModelLayerSet(int16_t id, uint16_t layer) {
    LIVE("Ky3DModelLayerSet");
    if (!Ky3DRangeCheck("Ky3DModelLayerSet", "layer", layer, KY3D_LAYER_MAX))
        return;
    --layerNum[m->layer];
    m->layer = layer;
    ++layerNum[layer];
}
void Ky3DModelFactorSet(int16_t id, float r, float g, float b) {
    LIVE("Ky3DModelFactorSet");
    m->factor[0] = r, m->factor[1] = g, m->factor[2] = b;
}
void Ky3DModelUserPtrSet(int16_t id, void* ptr) {
    LIVE("Ky3DModelUserPtrSet");
    m->userWork = ptr;
}
void Ky3DModelProjMaskSet(int16_t id, int16_t bit) {
    LIVE("Ky3DModelProjMaskSet");
    if (Ky3DRangeCheck("Ky3DModelProjMaskSet", "bit", bit, 8))
        m->projMask |= static_cast<uint8_t>(1u << bit);
}
void Ky3DModelProjMaskReset(int16_t id, int16_t bit) {
    LIVE("Ky3DModelProjMaskReset");
    if (Ky3DRangeCheck("Ky3DModelProjMaskReset", "bit", bit, 8))
        m->projMask &= static_cast<uint8_t>(~(1u << bit));
}
void Ky3DModelReflectTexSet(int16_t id, int16_t index) {
    LIVE("Ky3DModelReflectTexSet");
    m->reflectTex = static_cast<int8_t>(index);
}
void Ky3DModelShadowAttrSet(int16_t id) {
    LIVE("Ky3DModelShadowAttrSet");
    attr_store(*m, m->attr | KY3D_ATTR_SHADOW);
}
void Ky3DModelShadowAttrReset(int16_t id) {
    LIVE("Ky3DModelShadowAttrReset");
    attr_store(*m, m->attr & ~KY3D_ATTR_SHADOW);
}
}
