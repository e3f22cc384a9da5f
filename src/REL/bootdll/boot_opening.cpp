// The opening's set-up, its run and its end: models, page textures and faces, the book's
// float, and the page camera and page copy hooks.
#include "src/REL/bootdll/boot.h"

#include "src/REL/bootdll/boot_opening.h"
#include "src/REL/modhelper/modhelper.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/gx_enums.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

#include <cmath>
#include <initializer_list>

namespace bootdll {

OpeningState Op;

const char* const kOpFaceTex[OP_FACE_TEX_MAX] = {
    "Dummy_tavo",   "Dummy_Wendle", "Dummy_sorrel", "Dummy_drumo",  "Dummy_grisk",    "Dummy_nimbra",
    "Dummy_pelgar", "Dummy_cobbin", "Dummy_fennet", "Dummy_scrabbet", "guide001",     "guide002"};
const char* const kOpStageObj[OP_STAGE_OBJ_MAX] = {
    "op_stage004-bg_root",  "op_stage011-tavo",   "op_stage011-wendle",  "op_stage011-sorrel",
    "op_stage011-drumo",    "op_stage011-grisk",  "op_stage011-nimbra",  "op_stage011-pelgar",
    "op_stage011-cobbin",   "op_stage011-fennet", "op_stage011-scrabbet", "op_stage011-quorel",
    "op_stage011-imbrae"};

namespace {
constexpr uint32_t kTag = OM_OVL_TAG;
constexpr int32_t kPageW = 640, kPageH = 320;
constexpr uint32_t kPageBytes = kPageW * kPageH * 4, kDarkBytes = kPageW * kPageH;
constexpr uint16_t kPadA = 0x0100, kPadStart = 0x1000;
constexpr uint32_t kTexRgba8 = 6; // the pages: GX RGBA8
constexpr float kBaseRot[3] = {-20, -30, 30};

double rad(double degrees) {
    return degrees * M_PI / 180.0;
}

int16_t model_on(uint32_t num, uint16_t layer) {
    int16_t m = ModelRead(num);
    if (m >= 0) {
        Ky3DModelLayerSet(m, layer);
        Ky3DModelAttrSet(m, KY3D_ATTR_DISPOFF);
    }
    return m;
}

void float_reset() {
    for (int i = 0; i < 3; ++i)
        Op.floatOfs[i] = 0;
    Op.floatBase[0] = 0, Op.floatBase[1] = 0, Op.floatBase[2] = -2000;
    for (int i = 0; i < 3; ++i)
        Op.floatRot[i] = kBaseRot[i];
    Op.floatWeight = 1;
}

// Runs as long as the overlay: every frame the book floats about its base.
void book_float_proc() {
    float a = 0;
    for (;;) {
        KyPrcYield();
        if (Op.book < 0 || (Ky3DModelAttrGet(Op.book) & KY3D_ATTR_DISPOFF))
            continue;
        BookFloatOffset(a, Op.floatWeight, Op.floatOfs);
        Ky3DModelPosSet(Op.book, Op.floatBase[0] + Op.floatOfs[0], Op.floatBase[1] + Op.floatOfs[1],
                        Op.floatBase[2] + Op.floatOfs[2]);
        Ky3DModelRotSet(Op.book, Op.floatRot[0], Op.floatRot[1], Op.floatRot[2]);
        a += 1;
        if (a >= 720)
            a -= 720;
    }
}

// Before layer 0: the stage is drawn with the page camera.
void page_camera(int32_t) {
    Ky3DCameraPerspectiveSet(1, 45, 20, 8000, 1.2f);
    Ky3DCameraViewportSet(1, 0, 0, 640, 480, 0, 1);
    Ky3DCameraPosSet(1, 0, 0, 450, 0, 1, 0, 0, 0, 0);
}

// The sepia picture of the stage faded in over the live one.
void dark_draw() {
    Mtx44 p;
    MTXOrtho(p, 0, 480, 0, 640, 0, 8000);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx34 id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetNumChans(0);
    GXSetNumIndStages(0);
    GXTexObj tex;
    GXInitTexObj(&tex, Op.dark, kPageW, kPageH, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetNumTevStages(2);
    GXSetTevColor(GX_TEVREG0, {154, 112, 86, static_cast<uint8_t>(Op.darkLevel * 255)});
    GXSetTevColor(GX_TEVREG1, {166, 166, 166, 255});
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_TEXC, GX_CC_CPREV, GX_CC_C1, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {0, 640, 640, 0}, ys[4] = {80, 80, 400, 400};
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(xs[i], ys[i], 0);
        GXTexCoord2f32(s[i], t[i]);
    }
    GXEnd();
}

// After layer 0: the real camera back, the stage picture copied into a page.
void page_copy(int32_t) {
    const int32_t width = widescreen_render_width();
    Ky3DCameraPerspectiveSet(1, 30, 20, 15000, 1.2f * widescreen_x_scale());
    Ky3DCameraViewportSet(1, 0, 0, static_cast<float>(width), 480, 0, 1);
    Ky3DCameraPosSet(1, 0, 0, 500, 0, 1, 0, 0, 0, 0);
    switch (Op.copyMode) {
    case OP_COPY_PAGE_A:
        if (Op.page[0])
            Ky3DScreenCopyTex(0, 80, kPageW, kPageH, kTexRgba8, 0, Op.page[0]);
        Op.darkLevel = 0;
        break;
    case OP_COPY_PAGE_B:
        if (Op.page[1])
            Ky3DScreenCopyTex(0, 80, kPageW, kPageH, kTexRgba8, 0, Op.page[1]);
        break;
    case OP_COPY_DARK:
        Op.darkLevel = DarkStep(Op.darkLevel);
        if (Op.dark) {
            Ky3DScreenCopyTex(0, 80, kPageW, kPageH, GX_TF_I8, 0, Op.dark);
            dark_draw();
        }
        if (Op.page[1])
            Ky3DScreenCopyTex(0, 80, kPageW, kPageH, kTexRgba8, 0, Op.page[1]);
        break;
    default:
        break;
    }
    Ky3DCameraRestore(0);
}

// A page picture and the animation that shows it on the book.
void page_make(int32_t i, int32_t heap) {
    Op.page[i] = KyMemDirectMallocNum(heap, kPageBytes, kTag);
    Op.pageAnim[i] = KySprAnimMake(kPageW, kPageH, 0);
    Op.pageTex[i] = -1;
    if (!Op.pageAnim[i])
        return;
    // The animation owns the picture from here: its last kill frees it. The opening holds
    // one count of its own, the book's texture animation another.
    Op.pageAnim[i]->bmp[0].data = Op.page[i];
    KySprAnimLock(Op.pageAnim[i]);
    if (Op.book >= 0)
        Op.pageTex[i] = Ky3DTexAnimSet(Op.pageAnim[i], Op.book, i ? "op_book_dummy2" : "op_book_dummy");
}

void windows_kill() {
    for (int16_t& w : Op.win) {
        if (w >= 0)
            KyWinKill(w);
        w = -1;
    }
}
} // namespace

uint32_t OpeningFaceNum(int32_t i) {
    static const uint32_t kHead[5] = {0xD5001E, 0xD50020, 0xD50022, 0xD50021, 0xD50022};
    if (i < 0 || i >= OP_FACE_MAX)
        return 0;
    if (i < 5)
        return kHead[i];
    if (i < 70) { // 0xD50023..0xD50064 without 0xD50025
        uint32_t n = 0xD50023 + static_cast<uint32_t>(i - 5);
        return n >= 0xD50025 ? n + 1 : n;
    }
    if (i < 74)
        return 0xD50069 + static_cast<uint32_t>(i - 70);
    if (i < 78)
        return 0xD50065 + static_cast<uint32_t>(i - 74);
    return 0xD50025;
}

void BookFloatOffset(float a, float w, float out[3]) {
    out[0] = static_cast<float>(5.0 * w * sin(rad(a)));
    out[1] = static_cast<float>(20.0 * w * cos(rad(2.0 * a)));
    out[2] = 0;
}

void BookApproach(int32_t f, float pos[3], float rot[3], float* mtxX, float* weight) {
    const double s = sin(rad(90.0 * f / 180.0));
    const double from[3] = {0, 0, -2000}, to[3] = {0, 40, -300};
    const double rfrom[3] = {-20, -30, 30}, rto[3] = {-10, 360, 360};
    for (int i = 0; i < 3; ++i) {
        pos[i] = static_cast<float>(from[i] + (to[i] - from[i]) * s);
        rot[i] = static_cast<float>(rfrom[i] + (rto[i] - rfrom[i]) * s);
    }
    *mtxX = static_cast<float>(150.0 * (1.0 - s));
    *weight = static_cast<float>(0.95 * (1.0 - s) + 0.05);
}

void HostPlace(float angle, float* x, float* y) {
    *x = static_cast<float>(450.0 * sin(rad(angle)));
    *y = static_cast<float>(450.0 * cos(rad(angle)));
}

float DarkStep(float level) {
    level += 0.01f;
    return level > 0.9f ? 0.9f : level;
}

void FaceShow(int32_t tex, int32_t face) {
    if (tex < 0 || tex >= OP_FACE_TEX_MAX || face < 0 || face >= OP_FACE_MAX)
        return;
    // A texture the stage lacks has no animation: nothing to swap.
    if (Op.faceTex[tex] >= 0)
        Ky3DTexAnimDataSet(Op.faceTex[tex], Op.face[face]);
}

} // namespace bootdll

using namespace bootdll;

extern "C" void BootOpeningCreate(void) {
    Op = {};
    Op.pageTex[0] = Op.pageTex[1] = Op.help = -1;
    for (int16_t& w : Op.win)
        w = -1;
    Op.bg = model_on(0xD50016, 1);
    if (Op.bg >= 0) {
        Ky3DMotionSpeedSet(Op.bg, 0.015f);
        Ky3DModelPosSet(Op.bg, 0, 0, -4500);
        jbx_ws_track_model_boot(Op.bg);
    }
    Op.book = model_on(0xD50017, 1);
    if (Op.book >= 0) {
        Ky3DMotionSpeedSet(Op.book, 0.5f);
        Ky3DSubMotionSpeedSet(Op.book, 0, 0.5f);
        Ky3DModelPosSet(Op.book, 0, 0, -2000);
        Ky3DModelRotSet(Op.book, kBaseRot[0], kBaseRot[1], kBaseRot[2]);
    }
    Op.stage = model_on(0xD50018, 0);
    if (Op.stage >= 0)
        Ky3DModelPosSet(Op.stage, 0, -330, 0);
    static const uint32_t kProps[OP_PROP_MAX] = {0xD50019, 0xD5001A, 0xD5001C, 0xD5001D};
    for (int i = 0; i < OP_PROP_MAX; ++i)
        Op.prop[i] = model_on(kProps[i], 1);
    if (Op.prop[3] >= 0)
        Ky3DModelAttrSet(Op.prop[3], kMotLoop);
    Op.finale = model_on(0xD5001B, 1);
    if (Op.finale >= 0) {
        Ky3DMotionSpeedSet(Op.finale, 2);
        Ky3DModelScaleSet(Op.finale, 2, 2, 2);
    }

    // Page A lies in the disc heap beyond a block held while it is made.
    void* hold = KyMemDirectMallocNum(HEAP_DVD, 1u << 20, kTag);
    page_make(0, HEAP_DVD);
    if (hold)
        KyMemDirectFree(hold);
    page_make(1, HEAP_HEAP);
    Op.dark = KyMemDirectMallocNum(HEAP_HEAP, kDarkBytes, kTag);

    for (int32_t i = 0; i < OP_FACE_MAX; ++i)
        Op.face[i] = AnimRead(OpeningFaceNum(i));
    for (int32_t i = 0; i < OP_FACE_TEX_MAX; ++i)
        Op.faceTex[i] = Op.stage >= 0 ? Ky3DTexAnimSet(Op.face[0], Op.stage, kOpFaceTex[i]) : -1;
    Op.copyMode = OP_COPY_NONE;
    float_reset();
    KyPrcChildCreate(book_float_proc, 256, 4096, 0, KyPrcSelf());
}

extern "C" void BootOpeningKill(void) {
    for (int i = 0; i < 2; ++i) {
        if (Op.pageTex[i] >= 0)
            Ky3DTexAnimKill(Op.pageTex[i]);
        Op.pageTex[i] = -1;
        if (Op.pageAnim[i])
            KySprAnimKill(Op.pageAnim[i]);
        else if (Op.page[i])
            KyMemDirectFree(Op.page[i]);
        Op.pageAnim[i] = nullptr;
        Op.page[i] = nullptr;
    }
}

extern "C" void BootOpeningExec(int32_t skippable) {
    for (int16_t m : Op.prop)
        ModModelShow(m, false);
    ModModelShow(Op.finale, false);
    ModModelShow(Op.bg, true);
    ModModelShow(Op.book, true);
    ModModelShow(Op.stage, true);
    Ky3DLayerHookSet(1, 0, page_camera);
    Ky3DLayerHookSet(1, 8, page_copy);

    if (Op.prop[2] >= 0)
        Ky3DModelRotSet(Op.prop[2], 0, 0, 0);
    Op.copyMode = OP_COPY_PAGE_A;
    Op.talkStop = Op.talkScaleOff = 0;
    Ky3DMatColorFactorSet(1, 1, 1);
    Ky3DDrawFlagSet(0);
    float_reset();
    if (Op.book >= 0) {
        Ky3DMotionTimeSet(Op.book, 0);
        Ky3DModelAttrSet(Op.book, kMotPause);
        Ky3DSubMotionTimeSet(Op.book, 0, 0);
        Ky3DModelSubAttrSet(Op.book, 0, KY3D_CLUSTER_PAUSE);
        Mtx34 m;
        PSMTXTrans(m, 150, 0, 0);
        Ky3DModelMtxSet(Op.book, m);
    }

    for (int32_t i = 0; i <= 10; ++i)
        FaceShow(i, 7 * i);
    FaceShow(11, 74);
    static const int16_t kFrames[OP_WIN_MAX] = {0, 4, 3, 5};
    for (int i = 0; i < OP_WIN_MAX; ++i) {
        Op.win[i] = KyWinCreateEx(-10000, 364, 544, 68, -1, kFrames[i]);
        KyWinAttrSet(Op.win[i], KYWIN_ATTR_CENTER);
    }
    Op.hostAngle[0] = -225, Op.hostAngle[1] = -135;
    HostSet(0, Op.hostAngle[0]);
    HostSet(1, Op.hostAngle[1]);
    Op.help = KyWinCreate(16, 326, 544, 42, 0);
    KyWinAttrSet(Op.help, KYWIN_ATTR_CENTER);
    KyWinPriSet(Op.help, 100);
    KyWinBGTPLvlSet(Op.help, 0);
    KyWinSpeedSet(Op.help, 0);
    KyWinMesSet(Op.help, 0x10005);
    KyWinDispOff(Op.help);

    Vec3 dir = {-0.3f, -1, -1};
    PSVECNormalize(&dir, &dir);
    Ky3DGLightPosSet(BootLightA, 300, 1000, 1000, dir.x, dir.y, dir.z);
    Ky3DGLightColorSet(BootLightA, 255, 255, 255, 255);
    Ky3DGLightColorSet(BootLightB, 0, 0, 0, 255);

    KyAudStreamPlayMain(0);
    Wipe(KYWIPE_MODE_IN, 30);
    Op.done = 0;
    Op.stageProc = KyPrcChildCreate(reinterpret_cast<KYPROCESS_FUNC>(StageProc), 256, 0x3000, 0,
                                    KyPrcSelf());
    for (;;) {
        KyPrcYield();
        if (Op.done)
            break;
        uint16_t pressed = KyPadState.pressed[0];
        if (skippable && ((pressed & kPadStart) || ((pressed & kPadA) && omCurrentOvlGet() == 1)))
            break;
    }
    KyWinDispOff(Op.help);
    KyAudStreamAllStop(1000);
    Wipe(KYWIPE_MODE_OUT, 30);
    KyWinRemove(Op.help);
    Op.help = -1;
    if (Op.stageProc)
        KyPrcTerminate(Op.stageProc);
    Op.stageProc = nullptr;
    Ky3DLayerHookCamReset(1, 0);
    Ky3DLayerHookCamReset(1, 8);
    windows_kill();
    for (int16_t m : {Op.bg, Op.book, Op.stage, Op.prop[0], Op.prop[1], Op.prop[2], Op.prop[3],
                      Op.finale})
        ModModelShow(m, false);
}
