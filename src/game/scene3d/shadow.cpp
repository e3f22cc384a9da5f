// Projected shadows: the shadow slots' settings and the passes that render the casters
// from each slot's light camera into its texture before the cameras are drawn.
#include "src/game/scene3d/effects.h"

#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/scene_state.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

namespace {
constexpr uint32_t kCopyR8 = 0x28;
constexpr uint32_t kLequal = 3;
constexpr uint32_t kCasterMask = KY3D_ATTR_DISPOFF | KY3D_ATTR_SHADOW | KY3D_ATTR_HOOKED |
                                 KY3D_ATTR_REFLECT;
constexpr uint16_t kBaseSize = 192;
// Below this edge the pass's scissor would be empty.
constexpr int32_t kSizeMin = 4;

// The slots a mask operation touches: set in the mask and in use.
template <typename F> void each_used(uint16_t mask, F f) {
    for (int32_t i = 0; i < KY3D_SHADOW_SLOT_MAX; ++i)
        if (mask & Ky3DShadowSlotMask & (1 << i))
            f(Ky3DShadowSlot[i]);
}


void* texture_make(int32_t edge) {
    void* tex = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(edge * edge));
    if (!tex) {
        sdk_report_printf("Error: shadow texture of %d x %d not allocated\n", edge, edge);
        return nullptr;
    }
    jbx_shadow_note_texture(tex, edge);
    return tex;
}

void pass(KY3DSHADOW& S, bool last) {
    // A slot in the mask that was never created has no edge to render at.
    if (S.size < kSizeMin)
        return;
    Ky3DDrawListReset();
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    Mtx44 p;
    MTXPerspective(p, S.fov, 1.2f, S.near, S.far);
    GXSetProjection(p, GX_PERSPECTIVE);

    int32_t size = S.size;
    int32_t b = jbx_shadow_track_texture(S.tex, size);
    int32_t e = b > 2 * size ? 2 * b : 0;
    int32_t v;
    if (size > 240) {
        GXSetScissor(1, 1, static_cast<uint32_t>(size - 2), static_cast<uint32_t>(size - 2));
        v = size;
    } else if (e != 0) {
        jbx_shadow_copy_size(e);
        int32_t f = b / size;
        int32_t g = (2 * size - 4) * f;
        jbx_shadow_copy_src(2 * f, 2 * f, g, g);
        v = e;
    } else {
        GXSetScissor(2, 2, static_cast<uint32_t>(2 * size - 4), static_cast<uint32_t>(2 * size - 4));
        v = 2 * size;
    }
    GXSetViewport(0.0f, 0.0f, static_cast<float>(v), static_cast<float>(v), 0.0f, 1.0f);

    MTXLookAt(Ky3DCameraMtx, &S.pos, &S.up, &S.target);
    PSMTXInvXpose(Ky3DCameraMtx, Ky3DCameraMtxInvT);
    PSMTXCopy(Ky3DCameraMtx, S.viewMtx);
    Ky3DShadowPassF = 1;
    GXInvalidateTexAll();
    GXSetFog(0, 0.0f, 0.0f, 0.0f, 0.0f, Ky3DBGColor);

    for (int16_t j = 0; Ky3DModel && j < KY3D_MODEL_MAX; ++j) {
        KY3DMODEL& m = Ky3DModel[j];
        if (!m.vxm || (m.attr & kCasterMask) != KY3D_ATTR_SHADOW)
            continue;
        if (Ky3DShadowSlotMask != 1 && !(m.camBit & Ky3DCameraBit))
            continue;
        if (m.attr & KY3D_ATTR_SHADOW_ONLY)
            Ky3DModelFrameStep(j);
        Mtx34 world;
        Ky3DModelMtxBuild(&m, Ky3DCameraMtx, world);
        Ky3DDraw(&m, world, &m.scale);
    }
    ObjDrawDeferred();
    Ky3DShadowPassF = 0;

    if (size > 240) {
        framescope_tex_copy_src(0, 0, static_cast<uint16_t>(size), static_cast<uint16_t>(size));
        framescope_tex_copy_dst(static_cast<uint16_t>(size), static_cast<uint16_t>(size), kCopyR8, 0);
    } else {
        int32_t E = e != 0 ? e : 2 * size;
        framescope_tex_copy_src(0, 0, static_cast<uint16_t>(E), static_cast<uint16_t>(E));
        framescope_tex_copy_dst(static_cast<uint16_t>(b), static_cast<uint16_t>(b), kCopyR8, 1);
    }
    if (S.tex)
        framescope_copy_tex(S.tex, 1);
    if (e != 0)
        jbx_shadow_copy_end();
    Ky3DFrameRestore();
    Ky3DFrameFill(last ? Ky3DBGColor : GXColor{0, 0, 0, 255});
}
} // namespace

uint8_t Ky3DLevelOf(float x) {
    float v = x * 255.0f;
    // The level is a byte: values outside it are held at its ends.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

void Ky3DFrameRestore(void) {
    const render_mode_record* mode = KyRenderModeGet();
    float w = mode ? mode->fb_width : 640.0f;
    float xh = mode ? mode->xfb_height : 480.0f;
    uint32_t eh = mode ? mode->efb_height : 480u;
    GXSetViewport(0.0f, 0.0f, w, xh, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(w), eh);
}

void Ky3DFrameFill(GXColor color) {
    Mtx44 p;
    MTXOrtho(p, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetNumTexGens(0);
    framescope_num_tev_stages(1);
    Ky3DTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    Ky3DTevCol(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    Ky3DTevAlp(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    GXSetTevColor(GX_TEVREG0, color);
    GXSetNumChans(0);
    Mtx34 id;
    PSMTXIdentity(id);
    gx_load_pos_mtx_bridge(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    framescope_zmode(0, kLequal, 1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetCullMode(GX_CULL_NONE);
    gx_begin_bridge(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, 0.0f, 0.0f);
    GXPosition3f32(1.0f, 0.0f, 0.0f);
    GXPosition3f32(1.0f, 1.0f, 0.0f);
    GXPosition3f32(0.0f, 1.0f, 0.0f);
    gx_end_bridge();
}

extern "C" {
void Ky3DShadowExec(void) {
    GXInvalidateVtxCache();
    if (Ky3DShadowSlotMask == 1) {
        Ky3DShadowCur = &Ky3DShadowSlot[0];
        pass(*Ky3DShadowCur, true);
        return;
    }
    int32_t lastCamera = -1;
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (Ky3DCamera[i].fov != -1.0f && (Ky3DShadowSlotMask & (1 << i)))
            lastCamera = i;
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i) {
        if (Ky3DCamera[i].fov == -1.0f)
            continue;
        Ky3DCameraBit = static_cast<uint16_t>(1u << i);
        if (!(Ky3DShadowSlotMask & (1 << i)))
            continue;
        Ky3DShadowCur = &Ky3DShadowSlot[i];
        pass(*Ky3DShadowCur, i == lastCamera);
    }
}

void Ky3DShadowCreate(float fov, float near, float far) {
    Ky3DShadowCreateMask(fov, near, far, 1);
}

void Ky3DShadowCreateMask(float fov, float near, float far, uint16_t mask) {
    Vec3 up = {-1.0f, 1.0f, 0.0f};
    PSVECNormalize(&up, &up);
    for (int32_t i = 0; i < KY3D_SHADOW_SLOT_MAX; ++i) {
        if (!(mask & (1 << i)))
            continue;
        KY3DSHADOW& s = Ky3DShadowSlot[i];
        s.size = kBaseSize;
        if (!s.tex)
            s.tex = texture_make(jbx_shadow_scaled_size(kBaseSize));
        s.fov = fov, s.near = near, s.far = far;
        s.pos = {300.0f, 300.0f, 0.0f};
        s.target = {0.0f, 0.0f, 0.0f};
        s.up = up;
        MTXLightPerspective(s.texMtx, fov, 1.2f, 0.5f, -0.5f, 0.5f, 0.5f);
        s.color[0] = s.color[1] = s.color[2] = 0;
        s.color[3] = 128;
    }
    Ky3DShadowSlotMask = static_cast<int16_t>(mask);
    Ky3DShadowSwitch = 1;
}

void Ky3DShadowPosSet(const Vec3* pos, const Vec3* up, const Vec3* target) {
    Ky3DShadowPosSetMask(pos, up, target, 1);
}

void Ky3DShadowPosSetMask(const Vec3* pos, const Vec3* up, const Vec3* target, uint16_t mask) {
    if (!pos || !up || !target) {
        sdk_report_printf("Error: Ky3DShadowPosSet: vector missing\n");
        return;
    }
    each_used(mask, [&](KY3DSHADOW& s) {
        s.pos = *pos;
        s.up = *up;
        s.target = *target;
    });
}

void Ky3DShadowLevelSet(float x) {
    Ky3DShadowLevelSetMask(x, 1);
}

void Ky3DShadowLevelSetMask(float x, uint16_t mask) {
    uint8_t level = Ky3DLevelOf(x);
    each_used(mask, [&](KY3DSHADOW& s) { s.color[3] = level; });
}

void Ky3DShadowSizeSet(int32_t size) {
    Ky3DShadowSizeSetMask(size, 1);
}

void Ky3DShadowSizeSetMask(int32_t size, uint16_t mask) {
    if (size < kSizeMin) {
        sdk_report_printf("Error: Ky3DShadowSizeSet: size %d out of range\n", size);
        return;
    }
    // Edges above 240 are rendered at their own size: a larger one would leave the EFB.
    if (size > KY3D_SHADOW_SIZE_MAX)
        size = KY3D_SHADOW_SIZE_MAX;
    int32_t edge = jbx_shadow_scaled_size(size);
    each_used(mask, [&](KY3DSHADOW& s) {
        s.size = static_cast<uint16_t>(size);
        if (s.tex) {
            jbx_shadow_forget_texture(s.tex);
            KyMemDirectFree(s.tex);
        }
        s.tex = texture_make(edge);
    });
}

void Ky3DShadowColorSet(uint8_t r, uint8_t g, uint8_t b) {
    Ky3DShadowColorSetMask(r, g, b, 1);
}

void Ky3DShadowColorSetMask(uint8_t r, uint8_t g, uint8_t b, uint16_t mask) {
    each_used(mask, [&](KY3DSHADOW& s) {
        s.color[0] = r;
        s.color[1] = g;
        s.color[2] = b;
    });
}
}
