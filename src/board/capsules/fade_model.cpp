// The fade model: one board model drawn as a mix of its single-texture materials and a copy
// of the screen behind it, by an alpha of 0..255 (0 shows only the screen).
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/board.h"
#include "src/board/scene/model.h"
#include "src/game/gx_enums.h"
#include "src/game/objman.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/memory/game_heaps.h"

#include <cstring>

namespace {
enum : uint32_t { kHookFlag = 0x2000, kTexFmtRGB565 = 4 };

struct FadeRecord {
    void* buffer;
    uint32_t bufferSize;
    int32_t filter;
    float alpha;
    int32_t copied;
    OMOBJECT* object;
    int32_t srcWidth;
    int32_t srcHeight;
    int32_t texWidth;
    int32_t texHeight;
};

FadeRecord* s_fade;
// The model the record is on, so that a second create can take it off first.
int32_t s_model = -1;

KY3DMODEL* engine_model(int32_t model) {
    const int16_t id = tqModelIdGet(static_cast<int16_t>(model));
    return id >= 0 && id < KY3D_MODEL_MAX && Ky3DModel && Ky3DModel[id].vxm ? &Ky3DModel[id]
                                                                            : nullptr;
}

void materials_hook(KY3DMODEL* m, bool on) {
    VXMData* d = m->vxm;
    for (int16_t i = 0; d && d->material && i < d->materialNum; ++i) {
        if (on)
            d->material[i].flags |= kHookFlag;
        else
            d->material[i].flags &= ~kHookFlag;
    }
}

void record_free(void) {
    if (!s_fade)
        return;
    if (s_fade->buffer)
        KyMemDirectFree(s_fade->buffer);
    KyMemDirectFree(s_fade);
    s_fade = nullptr;
}

void screen_copy(FadeRecord* r) {
    r->srcWidth = widescreen_render_width();
    GXDrawDone();
    framescope_tex_copy_src(0, 0, static_cast<uint16_t>(r->srcWidth), 480);
    framescope_tex_copy_dst(static_cast<uint16_t>(r->texWidth), static_cast<uint16_t>(r->texHeight),
                            kTexFmtRGB565, static_cast<uint8_t>(r->filter));
    framescope_copy_tex(r->buffer, 0);
    GXPixModeSync();
    r->copied = 1;
}

uint32_t light_flags(const VXMMaterial* m) {
    const bool unlit = m->vtxMode == 0 || m->vtxMode == 5;
    return (m->vtxMode == 5 ? 1u : 0u) | (unlit ? 2u : 0u);
}

void draw_hook(Ky3DDrawEntry* e, VXMMaterial* m) {
    FadeRecord* r = s_fade;
    if (!r)
        return;
    if (!r->copied)
        screen_copy(r);
    if (m->attrNum == 0) {
        Ky3DMaterialLightSet(e, m);
        return;
    }
    if (m->attrNum >= 2) {
        Ky3DMaterialSet(e, m, 0);
        return;
    }
    GXSetNumTexGens(2);
    framescope_num_tev_stages(2);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevKAlphaSel(0, GX_TEV_KASEL_1);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    Ky3DLightChanSet(e->model, light_flags(m), 0.0f);
    const KY3DCAMERA& cam = Ky3DCamera[Ky3DCameraNo >= 0 ? Ky3DCameraNo : 0];
    const float fov = cam.fov > 0.0f ? cam.fov : 30.0f;
    const float aspect = cam.aspect > 0.0f ? cam.aspect : 1.2f;
    Mtx34 proj, inv, t;
    MTXLightPerspective(proj, fov, aspect, 0.5f, -0.5f, 0.5f, 0.5f);
    if (!PSMTXInverse(Ky3DCameraMtx, inv))
        PSMTXIdentity(inv);
    PSMTXConcat(inv, e->matrix, t);
    PSMTXConcat(Ky3DCameraMtx, t, t);
    PSMTXConcat(proj, t, t);
    GXLoadTexMtxImm(t, GX_TEXMTX1, GX_MTX3x4);
    Ky3DTexGen(1, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX1);
    GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, static_cast<uint8_t>(static_cast<int32_t>(r->alpha))});
    Ky3DTevOrder(1, uint32_t{1}, GX_TEXMAP1, GX_COLOR0A0);
    Ky3DTevCol(1, GX_CC_TEXC, GX_CC_CPREV, GX_CC_A2, GX_CC_ZERO);
    GXSetTevKAlphaSel(1, GX_TEV_KASEL_1);
    Ky3DTevAlp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXTexObj obj;
    GXInitTexObj(&obj, r->buffer, static_cast<uint16_t>(r->texWidth),
                 static_cast<uint16_t>(r->texHeight), kTexFmtRGB565, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    GXLoadTexObj(&obj, GX_TEXMAP1);
}
} // namespace

extern "C" {
void tqFadeModelCreate(int32_t model) {
    KY3DMODEL* m = engine_model(model);
    if (!m)
        return;
    // One record at a time: a second create kills the first rather than leaking it and
    // leaving its model pointing at it.
    if (s_fade)
        tqFadeModelKill(s_model);
    m->userWork = reinterpret_cast<void*>(static_cast<Ky3DMaterialHook>(draw_hook));
    materials_hook(m, true);
    const uint32_t tag = (m->attr & KY3D_ATTR_DUPLICATED) ? m->dupTag : m->tag;
    auto* r = static_cast<FadeRecord*>(tqMemAllocZeroH2(sizeof(FadeRecord), tag));
    r->alpha = 255.0f;
    r->filter = 1;
    r->srcWidth = 640;
    r->srcHeight = 480;
    r->texWidth = 320;
    r->texHeight = 240;
    r->bufferSize = GXGetTexBufferSize(320, 240, kTexFmtRGB565, 0, 0);
    r->object = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, tqFadeModelObjFunc);
    r->buffer = tqMemAllocZeroH2(r->bufferSize, tag);
    s_fade = r;
    s_model = model;
}

void tqFadeModelAlphaSet(float alpha) {
    if (s_fade)
        s_fade->alpha = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
}

void tqFadeModelKill(int32_t model) {
    if (KY3DMODEL* m = engine_model(model)) {
        m->userWork = nullptr;
        materials_hook(m, false);
    }
    record_free();
    s_model = -1;
}

void tqFadeModelObjFunc(OMOBJECT* object) {
    if (tqBoardClosing() && s_fade && s_fade->object == object) {
        // The record and its buffer carry the model's tag and go with the board's models.
        s_fade = nullptr;
        s_model = -1;
    }
    if (tqBoardClosing() || !s_fade || s_fade->object != object) {
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    s_fade->copied = 0;
}
}
