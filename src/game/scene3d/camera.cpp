// Cameras: the table's operations by mask, the set-up the passes use and the
// camera-restore layer hook.
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/game_main.h"
#include "src/game/gx_enums.h"

#include "features/features.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"

#include <cmath>
#include <cstdio>

namespace {
KY3DCAMERA s_template = {45.0f,
                         20.0f,
                         5000.0f,
                         1.2f,
                         0.0f,
                         {0, 0, 100.0f},
                         {0, 1.0f, 0},
                         {0, 0, 0},
                         {0, 0, 640, 480},
                         {0, 0, 640, 480},
                         0.0f,
                         1.0f};

template <typename F> void each(uint16_t mask, F f) {
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (mask & (1u << i))
            f(Ky3DCamera[i]);
}

// The lowest camera of the mask, or null for mask 0.
KY3DCAMERA* first(uint16_t mask) {
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (mask & (1u << i))
            return &Ky3DCamera[i];
    return nullptr;
}

void projection(const KY3DCAMERA& c) {
    Mtx44 p;
    MTXPerspective(p, c.fov, c.aspect, c.near, c.far);
    GXSetProjection(p, GX_PERSPECTIVE);
}

void scissor(const KY3DCAMERA& c) {
    GXSetScissor(static_cast<uint32_t>(c.scissor[0]), static_cast<uint32_t>(c.scissor[1]),
                 static_cast<uint32_t>(c.scissor[2]), static_cast<uint32_t>(c.scissor[3]));
}
} // namespace

extern "C" {
void Ky3DCameraCreate(uint16_t mask) {
    const render_mode_record* mode = KyRenderModeGet();
    if (mode) {
        s_template.vp[2] = mode->fb_width;
        s_template.vp[3] = mode->efb_height;
        s_template.scissor[2] = static_cast<int16_t>(mode->fb_width);
        s_template.scissor[3] = static_cast<int16_t>(mode->efb_height);
    }
    s_template.aspect = widescreen_x_scale() * 1.2f;
    Ky3DCameraExistF |= mask;
    each(mask, [](KY3DCAMERA& c) { c = s_template; });
    printf("[JBX-DIAG-CAM] Ky3DCameraCreate(bit=%d) ran; Ky3DCameraExistF=%d "
           "Ky3DCamera[0].fov=%f\n",
           mask, Ky3DCameraExistF, Ky3DCamera[0].fov);
    fflush(stdout);
}

void Ky3DCameraPerspectiveSet(uint16_t mask, float fov, float near, float far, float aspect) {
    each(mask, [&](KY3DCAMERA& c) { c.fov = fov, c.near = near, c.far = far, c.aspect = aspect; });
}

void Ky3DCameraViewportSet(uint16_t mask, float x, float y, float w, float h, float nearZ,
                           float farZ) {
    const render_mode_record* mode = KyRenderModeGet();
    if (mode && mode->xfb_height == 240)
        h *= 0.5f;
    each(mask, [&](KY3DCAMERA& c) {
        c.vp[0] = x, c.vp[1] = y, c.vp[2] = w, c.vp[3] = h;
        c.vpNear = nearZ, c.vpFar = farZ;
    });
}

void Ky3DCameraScissorSet(uint16_t mask, int32_t x, int32_t y, int32_t w, int32_t h) {
    each(mask, [&](KY3DCAMERA& c) {
        c.scissor[0] = static_cast<int16_t>(x), c.scissor[1] = static_cast<int16_t>(y);
        c.scissor[2] = static_cast<int16_t>(w), c.scissor[3] = static_cast<int16_t>(h);
    });
}

void Ky3DCameraPosSet(uint16_t mask, float px, float py, float pz, float ux, float uy, float uz,
                      float tx, float ty, float tz) {
    each(mask, [&](KY3DCAMERA& c) {
        c.pos = {px, py, pz}, c.up = {ux, uy, uz}, c.target = {tx, ty, tz};
    });
}

void Ky3DCameraPosSetV(uint16_t mask, const Vec3* pos, const Vec3* up, const Vec3* target) {
    Ky3DCameraPosSet(mask, pos->x, pos->y, pos->z, up->x, up->y, up->z, target->x, target->y,
                     target->z);
}

void Ky3DCameraPosGet(uint16_t mask, Vec3* pos, Vec3* up, Vec3* target) {
    if (const KY3DCAMERA* c = first(mask)) {
        *pos = c->pos;
        *up = c->up;
        *target = c->target;
    }
}

void Ky3DCameraPerspectiveGet(uint16_t mask, float* fov, float* near, float* far) {
    if (const KY3DCAMERA* c = first(mask)) {
        *fov = c->fov;
        *near = c->near;
        *far = c->far;
    }
}

void Ky3DCameraKill(uint16_t mask) {
    each(mask, [](KY3DCAMERA& c) { c.fov = -1.0f; });
}

void Ky3DCameraApply(int16_t camera, Mtx34 out) {
    if (!Ky3DRangeCheck("Ky3DCameraApply", "camera", camera, KY3D_CAMERA_MAX))
        return;
    const KY3DCAMERA& c = Ky3DCamera[camera];
    projection(c);
    const render_mode_record* mode = KyRenderModeGet();
    if (mode && mode->field_rendering)
        GXSetViewportJitter(c.vp[0], c.vp[1], c.vp[2], c.vp[3], c.vpNear, c.vpFar,
                            vi_field_parity());
    else
        GXSetViewport(c.vp[0], c.vp[1], c.vp[2], c.vp[3], c.vpNear, c.vpFar);
    scissor(c);
    MTXLookAt(out, &c.pos, &c.up, &c.target);
}

void Ky3DCameraSetup(int16_t camera, Mtx34 out) {
    Ky3DCameraApply(camera, out);
}

// Writes the far plane's depth over the whole view, so that the layers after this hook
// draw in front of everything drawn before.
void Ky3DCameraRestore(int32_t) {
    int16_t camera = Ky3DCameraNo;
    if (!Ky3DRangeCheck("Ky3DCameraRestore", "camera", camera, KY3D_CAMERA_MAX))
        return;
    const KY3DCAMERA& c = Ky3DCamera[camera];
    projection(c);
    scissor(c);
    GXSetViewport(c.vp[0], c.vp[1], c.vp[2], c.vp[3], c.vpNear, c.vpFar);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    framescope_num_tev_stages(1);
    framescope_tev_order(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    framescope_tev_color_in(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE);
    framescope_tev_alpha_in(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    framescope_tev_color_op(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    framescope_tev_alpha_op(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetNumTexGens(0);
    GXSetNumChans(0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_GEQUAL, 0);
    framescope_zmode(1, GX_ALWAYS, 1);
    GXSetColorUpdate(0);

    Mtx34 view;
    Vec3 eye = {0, 0, 0}, up = {0, 1.0f, 0}, at = {0, 0, -100.0f};
    MTXLookAt(view, &eye, &up, &at);
    gx_load_pos_mtx_bridge(view, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    float d = c.far - 1.0f;
    float h = tanf(c.fov * 0.5f * static_cast<float>(M_PI) / 180.0f) * d;
    float w = h * c.aspect;
    gx_begin_bridge(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(-w, -h, -d);
    GXPosition3f32(w, -h, -d);
    GXPosition3f32(w, h, -d);
    GXPosition3f32(-w, h, -d);
    gx_end_bridge();
    jbx_ao_depth_token_b(camera);
    GXSetColorUpdate(1);
}

void Ky3DLayerCameraRestoreSet(int16_t slot) {
    Ky3DLayerHookAllSet(slot, Ky3DCameraRestore);
}
}
