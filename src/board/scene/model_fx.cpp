// The three model effect records: their create, kill and setter calls, and the material
// set-up every hook starts with, with the TEV stages and coordinates that set-up used.
#include "src/board/scene/model_fx.h"

#include "src/board/board.h"
#include "src/board/lang.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "runtime/memory/game_heaps.h"

#include <algorithm>
#include <cstring>

const uint32_t TQ_FX_TAG_VTQT = [] {
    uint32_t t;
    std::memcpy(&t, "VTQT", 4);
    return t;
}();

namespace {
KY3DMODEL* engine_of(int16_t model) {
    const int16_t id = tqModelIdGet(model);
    return id >= 0 && Ky3DModel[id].vxm ? &Ky3DModel[id] : nullptr;
}

uint32_t tag_of(const KY3DMODEL* m) {
    return m && m->hookData ? *static_cast<const uint32_t*>(m->hookData) : 0;
}

template <typename R> R* record(int16_t model, uint32_t tag) {
    KY3DMODEL* m = engine_of(model);
    return tag_of(m) == tag ? static_cast<R*>(m->hookData) : nullptr;
}

void materials_flag(KY3DMODEL* m, bool on) {
    VXMData* d = m->vxm;
    if (!d || !d->material)
        return;
    for (int16_t i = 0; i < d->materialNum; ++i) {
        if (on)
            d->material[i].flags |= TQ_FX_MAT_HOOK;
        else
            d->material[i].flags &= ~TQ_FX_MAT_HOOK;
    }
}

KYANM* texture_read(uint32_t num) {
    void* data = KyDataSelHeapReadNum(tqDataNumMap(num), TQ_MEM_TAG, 2);
    return data ? KySprAnimRead(data) : nullptr;
}

void texture_release(KYANM* anim) {
    if (anim)
        KySprAnimKill(anim);
}

void record_free(KY3DMODEL* m) {
    switch (tag_of(m)) {
    case TQ_FX_TAG_TV01: {
        auto* r = static_cast<tqModelFxTv01*>(m->hookData);
        texture_release(r->sphere);
        texture_release(r->hilite);
        break;
    }
    case TQ_FX_TAG_TV02:
        break;
    default:
        if (tag_of(m) == TQ_FX_TAG_VTQT)
            texture_release(static_cast<tqModelFxVtqt*>(m->hookData)->tex);
        break;
    }
    if (m->hookData)
        KyMemDirectFree(m->hookData);
    m->hookData = nullptr;
    m->userWork = nullptr;
    materials_flag(m, false);
}

// A zeroed record on the model heap with the model data's tag; the slot holds one record,
// so one already there is released first.
void* attach(KY3DMODEL* m, uint32_t size, uint32_t tag, Ky3DMaterialHook hook) {
    if (m->hookData)
        record_free(m);
    const uint32_t memTag = (m->attr & KY3D_ATTR_DUPLICATED) ? m->dupTag : m->tag;
    void* r = tqMemAllocZeroH2(size, memTag);
    if (!r)
        return nullptr;
    std::memcpy(r, &tag, 4);
    m->hookData = r;
    m->userWork = reinterpret_cast<void*>(hook);
    materials_flag(m, true);
    return r;
}

void color_unpack(uint32_t c, uint8_t* out) {
    out[0] = static_cast<uint8_t>(c);
    out[1] = static_cast<uint8_t>(c >> 8);
    out[2] = static_cast<uint8_t>(c >> 16);
    out[3] = static_cast<uint8_t>(c >> 24);
}

bool shadow_receiving(const Ky3DDrawEntry* e) {
    const VXMConstData* cd = Ky3DConstData(e->object);
    return Ky3DShadowSwitch && Ky3DShadowCasterNum != 0 && cd &&
           (cd->flags & KY3D_CONST_SHADOW_RECV) && Ky3DShadowCur && Ky3DShadowCur->tex;
}

// The stages and coordinate the engine's set-up appends after the layers: reflection,
// doubling, shadow, the specular or transparency stage and the projections.
struct Counts {
    uint32_t s = 0, t = 0;
};

bool specular(const VXMMaterial* m) {
    return m->vtxMode == 2 || m->vtxMode == 3;
}
bool hilite(const Ky3DDrawEntry* e, const VXMMaterial* m) {
    return (m->flags & 0x100) || (e->model->attr & KY3D_ATTR_HILITE);
}

void shadow_add(const Ky3DDrawEntry* e, Counts& n) {
    if (!shadow_receiving(e))
        return;
    const VXMConstData* cd = Ky3DConstData(e->object);
    n.s += (cd->flags & KY3D_CONST_SHADOW_LEVEL) ? 2 : 1;
    n.t += 1;
}

void specular_add(const Ky3DDrawEntry* e, const VXMMaterial* m, bool mask, Counts& n) {
    if (specular(m) && !hilite(e, m)) {
        n.s += 1;
        n.t += mask ? 1 : 0;
    } else if (specular(m)) {
        n.s += mask ? 2 : 1;
        n.t += mask ? 2 : 1;
    } else if (m->transparency != 0.0f) {
        n.s += 1;
    }
}

void passes_add(const Ky3DDrawEntry* e, Counts& n) {
    for (int32_t b = 0; b < KY3D_PROJECTION_MAX; ++b)
        if (e->model->projMask & (1u << b))
            n.s += 2, n.t += 1;
}

bool doubling(const Ky3DDrawEntry* e, const VXMMaterial* m) {
    const uint32_t mode = m->vtxMode;
    return (Ky3DAlphaLightF == 1 && mode != 0 && mode != 3 && mode != 5) ||
           (Ky3DAlphaLightF == 0 && (e->model->attr & 0x10000000) && mode != 0 && mode != 2 &&
            mode != 5);
}

void finish(Counts n, uint32_t* stages, uint32_t* coords) {
    if (stages)
        *stages = std::min<uint32_t>(n.s, KY3D_TEV_STAGE_MAX);
    if (coords)
        *coords = std::min<uint32_t>(n.t, KY3D_TEXCOORD_MAX);
}

const VXMAttribute* layer(const Ky3DDrawEntry* e, const VXMMaterial* m, int32_t k) {
    const VXMMesh& mesh = e->object->node.mesh;
    if (!mesh.attributes || !m->attr || k >= m->attrNum)
        return nullptr;
    const int32_t index = m->attr[k];
    if (index < 0 || index >= e->model->vxm->attributeNum)
        return nullptr;
    return &mesh.attributes[index];
}

uint8_t map_kind(uint32_t map) {
    return map < KY3D_TEXMAP_MAX ? Ky3DDrawCacheState.map[map].kind : 0;
}

Counts one_layer(const Ky3DDrawEntry* e, const VXMMaterial* m, const VXMAttribute* a) {
    Counts n;
    const bool toon = (e->model->attr & 0x200) != 0;
    if (a->blendWeight != 1.0f)
        n.s = 1;
    else if (a->bytes8[2] == 0)
        n.s = 2;
    else if (toon)
        n.s = 1;
    else
        n.s = map_kind(0) == 1 || map_kind(0) == 2 ? 2 : 1;
    n.t = 1;
    if (toon)
        n.s += 1, n.t += 1;
    if (m->reflection != 0.0f)
        n.s += 1, n.t += 1;
    if (doubling(e, m))
        n.s += 1;
    shadow_add(e, n);
    specular_add(e, m, a->blendWeight != 1.0f && !hilite(e, m), n);
    passes_add(e, n);
    return n;
}

Counts layers(const Ky3DDrawEntry* e, const VXMMaterial* m, int32_t count) {
    Counts n;
    bool mask = false, bump = false, afterBump = false;
    for (int32_t j = 0; j < count; ++j) {
        const VXMAttribute* a = layer(e, m, j);
        if (!a)
            continue;
        if (a->bumpScale != 0.0f) {
            n.s += 2, n.t += 1;
            bump = afterBump = true;
            continue;
        }
        if (a->blendWeight != 1.0f) {
            mask = true;
            continue;
        }
        const uint8_t kind = map_kind(static_cast<uint32_t>(j));
        const bool blended = a->bytes8[2] != 0;
        if (j == 0)
            n.s += kind == 1 || kind == 2 ? 2 : 1;
        else if (afterBump)
            n.s += 1, afterBump = false;
        else if (blended)
            n.s += kind == 1 || kind == 2 ? 2 : 1;
        else
            n.s += 2;
        n.t += 1;
    }
    if (e->model->attr & 0x200)
        n.s += 1, n.t += 1;
    if (m->reflection != 0.0f)
        n.s += mask ? 2 : 1, n.t += mask ? 2 : 1;
    if (doubling(e, m))
        n.s += 1;
    shadow_add(e, n);
    specular_add(e, m, mask, n);
    passes_add(e, n);
    if (bump)
        n.t += 1;
    return n;
}
} // namespace

tqModelFxVtqt* tq_model_fx_vtqt(int16_t model) {
    return record<tqModelFxVtqt>(model, TQ_FX_TAG_VTQT);
}
tqModelFxTv01* tq_model_fx_tv01(int16_t model) {
    return record<tqModelFxTv01>(model, TQ_FX_TAG_TV01);
}
tqModelFxTv02* tq_model_fx_tv02(int16_t model) {
    return record<tqModelFxTv02>(model, TQ_FX_TAG_TV02);
}
uint32_t tq_model_fx_tag(int16_t model) {
    return tag_of(engine_of(model));
}

uint32_t tq_model_fx_tv01_sel(float k) {
    const int32_t i = static_cast<int32_t>((1.0f - k) * 7.9f);
    return static_cast<uint32_t>(std::clamp(i, 0, 7));
}

extern "C" {
KYANM* tqModelFxVtqtCreate(int16_t model, const float* origin) {
    KY3DMODEL* m = engine_of(model);
    if (!m)
        return nullptr;
    auto* r = static_cast<tqModelFxVtqt*>(
        attach(m, sizeof(tqModelFxVtqt), TQ_FX_TAG_VTQT, tqModelFxVtqtHook));
    if (!r)
        return nullptr;
    if (origin)
        std::memcpy(r->origin, origin, sizeof r->origin);
    r->length = 1.0f;
    r->color[0] = r->color[1] = r->color[2] = 255;
    r->color[3] = 0;
    r->tex = texture_read(TQ_FX_RAMP_TEX);
    return r->tex;
}

void tqModelFxVtqtKill(int16_t model) {
    if (tq_model_fx_vtqt(model))
        record_free(engine_of(model));
}

void tqModelFxVtqtPosSet(int16_t model, const float* origin, const float* rot) {
    tqModelFxVtqt* r = tq_model_fx_vtqt(model);
    if (!r)
        return;
    if (origin)
        std::memcpy(r->origin, origin, sizeof r->origin);
    if (rot)
        std::memcpy(r->rot, rot, sizeof r->rot);
}

void tqModelFxVtqtColorSet(int16_t model, uint8_t cr, uint8_t cg, uint8_t cb, float length) {
    tqModelFxVtqt* r = tq_model_fx_vtqt(model);
    if (!r)
        return;
    r->color[0] = cr;
    r->color[1] = cg;
    r->color[2] = cb;
    r->length = length;
}

KYANM* tqModelFxTv01Create(int16_t model) {
    KY3DMODEL* m = engine_of(model);
    if (!m)
        return nullptr;
    auto* r = static_cast<tqModelFxTv01*>(
        attach(m, sizeof(tqModelFxTv01), TQ_FX_TAG_TV01, tqModelFxTv01Hook));
    if (!r)
        return nullptr;
    r->k = 1.0f;
    const uint8_t c1[4] = {129, 255, 174, 0}, c2[4] = {202, 87, 255, 0};
    std::memcpy(r->color1, c1, 4);
    std::memcpy(r->color2, c2, 4);
    r->sphere = texture_read(TQ_FX_SPHERE_TEX);
    r->hilite = texture_read(TQ_FX_HILITE_TEX);
    return r->hilite;
}

int32_t tqModelFxTv01Kill(int16_t model) {
    if (!tq_model_fx_tv01(model))
        return 0;
    record_free(engine_of(model));
    return 1;
}

void tqModelFxTv01ParamSet(int16_t model, float k) {
    if (tqModelFxTv01* r = tq_model_fx_tv01(model))
        r->k = k;
}

void tqModelFxTv01ValueSet(int16_t model, uint32_t colour1, uint32_t colour2) {
    if (tqModelFxTv01* r = tq_model_fx_tv01(model)) {
        color_unpack(colour1, r->color1);
        color_unpack(colour2, r->color2);
    }
}

void tqModelFxTv02Create(int16_t model) {
    KY3DMODEL* m = engine_of(model);
    if (!m)
        return;
    auto* r = static_cast<tqModelFxTv02*>(
        attach(m, sizeof(tqModelFxTv02), TQ_FX_TAG_TV02, tqModelFxTv02Hook));
    if (r)
        std::memset(r->color, 255, sizeof r->color);
}

int32_t tqModelFxTv02Kill(int16_t model) {
    if (!tq_model_fx_tv02(model))
        return 0;
    record_free(engine_of(model));
    return 1;
}

tqModelFxTv02* tqModelFxTv02ParamSet(int16_t model, int32_t mode, float k, int32_t colour) {
    tqModelFxTv02* r = tq_model_fx_tv02(model);
    if (!r)
        return nullptr;
    r->mode = mode;
    r->k = k;
    color_unpack(static_cast<uint32_t>(colour), r->color);
    return r;
}

void tqModelFxMatSet(Ky3DDrawEntry* e, VXMMaterial* m, uint32_t* stages, uint32_t* coords) {
    if (m->attrNum > 0) {
        Ky3DMaterialSet(e, m, std::min<int32_t>(m->attrNum, KY3D_TEXMAP_MAX));
        tqModelFxStageCountTex(e, m, stages, coords);
    } else {
        Ky3DMaterialLightSet(e, m);
        tqModelFxStageCountLit(e, m, stages, coords);
    }
}

void tqModelFxStageCountLit(const Ky3DDrawEntry* e, const VXMMaterial* m, uint32_t* stages,
                            uint32_t* coords) {
    Counts n;
    const uint32_t extra = m->reflection != 0.0f ? 1 : 0;
    n.t = extra + ((e->model->attr & 0x200) ? 1 : 0);
    n.s = 1 + extra;
    shadow_add(e, n);
    specular_add(e, m, false, n);
    passes_add(e, n);
    finish(n, stages, coords);
}

void tqModelFxStageCountTex(const Ky3DDrawEntry* e, const VXMMaterial* m, uint32_t* stages,
                            uint32_t* coords) {
    const int32_t count = std::min<int32_t>(m->attrNum, KY3D_TEXMAP_MAX);
    const VXMAttribute* only = count == 1 ? layer(e, m, 0) : nullptr;
    finish(only ? one_layer(e, m, only) : layers(e, m, std::max(count, 0)), stages, coords);
}
}
