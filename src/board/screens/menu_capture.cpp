// The option menu's frozen background: the first draw of its hook copies the picture at
// half size into a texture, every later draw puts that texture over the whole screen.
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/board_wipe.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

#include <algorithm>

namespace {
constexpr uint32_t kRgb565 = 4;

struct MenuCapture {
    void* tex; // RGB565, half the render width x 240
    int16_t hook;
    int32_t copied;
    uint16_t width; // texels of the copy
    int32_t shown[4];
} s_cap{nullptr, -1, 0, 0, {}};

int32_t copy_width() {
    return std::min<int32_t>(widescreen_render_width(), TQ_WIPE_CAPTURE_WIDTH_MAX);
}

void capture_copy() {
    const int32_t width = copy_width();
    Ky3DScreenCopyTex(0, 0, width, 480, kRgb565, 1, s_cap.tex);
    GXPixModeSync();
    s_cap.width = static_cast<uint16_t>(width / 2);
    s_cap.copied = 1;
}

void capture_draw() {
    const float width = static_cast<float>(widescreen_render_width());
    tq_draw_ortho_begin(0.0f, width, 0.0f, 100.0f);
    GXTexObj obj;
    GXInitTexObj(&obj, s_cap.tex, s_cap.width, 240, kRgb565, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevKAlphaSel(0, GX_TEV_KASEL_1);
    GXSetNumChans(0);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, 0.0f, -50.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(width, 0.0f, -50.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(width, 480.0f, -50.0f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(0.0f, 480.0f, -50.0f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
    tq_draw_camera_restore();
}

void menu_capture_hook(KY3DMODEL*, Mtx34) {
    if (!s_cap.tex || tqBoardClosing())
        return;
    if (!s_cap.copied)
        capture_copy();
    else
        capture_draw();
}
} // namespace

extern "C" {
void tqMenuCaptureCreate(void) {
    // A capture left by a board that ended under the menu went with the board's heaps.
    s_cap = MenuCapture{nullptr, -1, 0, 0, {}};
    // Sized for the widest copy, not the 320 x 240 the console's frame gave.
    s_cap.tex = tqMemAllocFlushH2(
        GXGetTexBufferSize(TQ_WIPE_CAPTURE_WIDTH_MAX / 2, 240, kRgb565, 0, 0));
    s_cap.copied = 0;
    s_cap.hook = Ky3DHookFuncCreate(menu_capture_hook);
    if (s_cap.hook >= 0) {
        Ky3DModelCameraSet(s_cap.hook, 4);
        Ky3DModelLayerSet(s_cap.hook, 2);
    }
    KyPrcYield();
    for (int32_t i = 0; i < 4; ++i) {
        s_cap.shown[i] = tqPlayerDispGet(i);
        tqPlayerDispSet(i, 0);
    }
}

void tqMenuCaptureKill(void) {
    if (s_cap.hook < 0 && !s_cap.tex)
        return;
    if (s_cap.tex)
        KyMemDirectFree(s_cap.tex);
    s_cap.tex = nullptr;
    if (s_cap.hook >= 0)
        Ky3DModelKill(s_cap.hook);
    s_cap.hook = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (s_cap.shown[i])
            tqPlayerDispSet(i, 1);
    s_cap.copied = 0;
}
}
