// The GX state the board's draws share.
#include "src/board/scene/board_draw.h"

#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/scene_state.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"

void tq_draw_tex_modulate_state(void) {
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(1, GX_LEQUAL, 1);
    GXSetCurrentMtx(GX_PNMTX0);
}

void tq_draw_ortho_begin(float x0, float x1, float near, float far) {
    const float width = static_cast<float>(widescreen_render_width());
    Mtx44 p;
    MTXOrtho(p, 0.0f, 480.0f, x0, x1, near, far);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx34 id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, width, 481.0f, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(width), 481);
}

void tq_draw_camera_restore(void) {
    if (Ky3DCameraNo < 0 || Ky3DCameraNo >= KY3D_CAMERA_MAX)
        return;
    const KY3DCAMERA& c = Ky3DCamera[Ky3DCameraNo];
    Mtx44 p;
    MTXPerspective(p, c.fov, c.aspect, c.near, c.far);
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(c.vp[0], c.vp[1], c.vp[2], c.vp[3], c.vpNear, c.vpFar);
    GXSetScissor(static_cast<uint32_t>(c.scissor[0]), static_cast<uint32_t>(c.scissor[1]),
                 static_cast<uint32_t>(c.scissor[2]), static_cast<uint32_t>(c.scissor[3]));
}
