// The 3D manager's tables, cameras, hook-function models and the frame over them.
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/builtin_textures.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/scene_textures.h"
#include "tools/contentpack/vxm_writer.h"

#include "runtime/frame/run_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
render_mode_record s_mode = render_mode_640();

struct Ky3DTest : testing::Test {
    void SetUp() override {
        vxm_heaps();
        KyRenderModeSet(&s_mode);
        KySprInit();
        Ky3DInit();
    }
    void TearDown() override { Ky3DAllKill(); }
};

std::vector<int32_t> s_hook_calls;
void record_hook(int32_t slot) {
    s_hook_calls.push_back(Ky3DCameraNo * 100 + slot);
}
std::vector<int16_t> s_drawn;
void draw_hook(KY3DMODEL* m, Mtx34) {
    s_drawn.push_back(static_cast<int16_t>(m - Ky3DModel));
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

using Ky3DCameras = Ky3DTest;
using Ky3DModels = Ky3DTest;
using Ky3DFrame = Ky3DTest;
using Ky3DBadInput = Ky3DTest;

TEST_F(Ky3DCameras, CreateCopiesTheTemplateAndReports) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[JBX-DIAG-CAM] Ky3DCameraCreate(bit=3) ran; Ky3DCameraExistF=3 "
                       "Ky3DCamera[0].fov=45.000000\n"),
              std::string::npos)
        << out;
    for (int i = 0; i < 2; ++i) {
        const KY3DCAMERA& c = Ky3DCamera[i];
        EXPECT_EQ(c.fov, 45.0f);
        EXPECT_EQ(c.near, 20.0f);
        EXPECT_EQ(c.far, 5000.0f);
        EXPECT_FLOAT_EQ(c.aspect, 1.2f);
        EXPECT_EQ(c.vp[2], 640.0f);
        EXPECT_EQ(c.vp[3], 480.0f);
        EXPECT_EQ(c.scissor[2], 640);
        EXPECT_EQ(c.scissor[3], 480);
        EXPECT_EQ(c.pos.z, 100.0f);
    }
    EXPECT_EQ(Ky3DCamera[2].fov, -1.0f);
}

TEST_F(Ky3DCameras, MasksSelectCamerasAndGettersTheLowest) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x7);
    testing::internal::GetCapturedStdout();
    Ky3DCameraPosSet(0x6, 1, 2, 3, 0, 1, 0, 4, 5, 6);
    Ky3DCameraPosSet(0x4, 7, 8, 9, 0, 1, 0, 0, 0, 0);
    Vec3 p{}, u{}, t{};
    Ky3DCameraPosGet(0x6, &p, &u, &t);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(t.z, 6.0f);
    Vec3 q = {-1, -1, -1};
    Ky3DCameraPosGet(0, &q, &u, &t);
    EXPECT_EQ(q.x, -1.0f);
    // A 240-line render mode halves the viewport height.
    render_mode_record half = s_mode;
    half.xfb_height = 240;
    KyRenderModeSet(&half);
    Ky3DCameraViewportSet(1, 0, 0, 640, 480, 0, 1);
    EXPECT_EQ(Ky3DCamera[0].vp[3], 240.0f);
    KyRenderModeSet(&s_mode);
    Ky3DCameraKill(0x2);
    EXPECT_EQ(Ky3DCamera[1].fov, -1.0f);
    EXPECT_EQ(Ky3DCameraExistF, 0x7);
}

TEST_F(Ky3DModels, LayersCountLiveModelsAndKillFreesTheLowestSlot) {
    int16_t a = Ky3DHookFuncCreate(draw_hook), b = Ky3DHookFuncCreate(draw_hook);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Ky3DModelLayerSet(1, 3);
    Ky3DModelLayerSet(1, 3);
    const uint16_t want[8] = {1, 0, 0, 1, 0, 0, 0, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(layerNum[n], want[n]) << n;
    EXPECT_EQ(Ky3DModel[a].tag, 10000u);
    Ky3DModelKill(0);
    EXPECT_EQ(layerNum[0], 0);
    EXPECT_EQ(Ky3DHookFuncCreate(draw_hook), 0);
}

TEST_F(Ky3DModels, MotionAttributeSelectorAddressesMotAttr) {
    int16_t id = Ky3DHookFuncCreate(draw_hook);
    Ky3DFrameStart();
    Ky3DModelAttrSet(id, 0x40000001);
    EXPECT_EQ(Ky3DModel[id].motAttr, 0x1u);
    EXPECT_EQ(Ky3DModel[id].attr & 0x1, 0u);
    EXPECT_NE(Ky3DModel[id].attr & 0x2000000, 0u);
    EXPECT_EQ(Ky3DModelMotAttrGet(id), 0x40000001u);
    Ky3DModelAttrReset(id, 0x40000001);
    EXPECT_EQ(Ky3DModelMotAttrGet(id), 0x40000000u);
}

TEST_F(Ky3DModels, CasterCountFollowsTheLiveModelsWithAttributeFour) {
    int16_t a = Ky3DHookFuncCreate(draw_hook), b = Ky3DHookFuncCreate(draw_hook);
    Ky3DModelAttrSet(a, 0x4);
    Ky3DModelAttrSet(a, 0x4);
    Ky3DModelShadowAttrSet(b);
    EXPECT_EQ(Ky3DShadowCasterNum, 2);
    Ky3DModelShadowAttrReset(b);
    Ky3DModelShadowAttrReset(b);
    EXPECT_EQ(Ky3DShadowCasterNum, 1);
    Ky3DModelKill(a);
    EXPECT_EQ(Ky3DShadowCasterNum, 0);
}

TEST_F(Ky3DModels, TheTableHolds512Models) {
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(Ky3DHookFuncCreate(draw_hook), i);
    EXPECT_EQ(Ky3DHookFuncCreate(draw_hook), -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DModelCreate(nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Create Model Over!\n");
}

TEST_F(Ky3DModels, DuplicatingAHookModelIsRefused) {
    int16_t a = Ky3DHookFuncCreate(draw_hook);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DModelDuplicate(a), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Ky3DModelDuplicate: model 0 has no VXM data\n");
    EXPECT_EQ(Ky3DModel[1].vxm, nullptr);
}

TEST_F(Ky3DFrame, WithoutACameraOnlyTheFrontSpritesAndTheSteps) {
    s_hook_calls.clear();
    Ky3DLayerHookAllSet(0, record_hook);
    Ky3DHookFuncCreate(draw_hook);
    // A model with a motion and a texture animation on its layer "tex0".
    const int16_t m =
        Ky3DModelCreate(vxm_in_heap(jbx::contentpack::write_vxm(jbx::contentpack::vxm_min())));
    ASSERT_GE(m, 0);
    jbx::contentpack::Anm a = jbx::contentpack::anm_solid(8, 8, 1, 2, 3, 255);
    a.banks[0].frames = {{0, 1}, {0, 1}, {0, 1}, {0, -1}};
    const int16_t anim = Ky3DTexAnimSet(vxm_in_heap(jbx::contentpack::write_anm(a)), m, "tex0");
    ASSERT_GE(anim, 0);
    KyRetraceRateSet(1);
    const float motion = Ky3DModel[m].motTime, texture = Ky3DTexAnim[anim].time;
    s_drawn.clear();
    Ky3DFrameStart();
    Ky3DExec();
    EXPECT_TRUE(s_hook_calls.empty());
    EXPECT_TRUE(s_drawn.empty());
    // Nothing was visited, yet the motion's time and the texture animation went on.
    EXPECT_EQ(Ky3DModel[m].attr & 0x800, 0u);
    EXPECT_GT(Ky3DModel[m].motTime, motion);
    EXPECT_TRUE(Ky3DTexAnim[anim].time != texture || Ky3DTexAnim[anim].frame != 0);
}

TEST_F(Ky3DFrame, HooksRunAroundEveryLayerOfEveryCamera) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x5);
    testing::internal::GetCapturedStdout();
    s_hook_calls.clear();
    Ky3DLayerHookSet(0x4, 2, record_hook);
    Ky3DLayerHookAllSet(8 + 7, record_hook);
    Ky3DLayerHookSet(0x1, 0, record_hook);
    Ky3DFrameStart();
    Ky3DExec();
    std::vector<int32_t> want = {0, 15, 202, 215};
    EXPECT_EQ(s_hook_calls, want);
    Ky3DLayerHookReset(15);
    EXPECT_EQ(Ky3DLayerHook[2][15], nullptr);
}

TEST_F(Ky3DFrame, HalfRateModelsStepOnOddVisitsAndVisitsCountEveryCamera) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x3);
    testing::internal::GetCapturedStdout();
    int16_t a = Ky3DHookFuncCreate(draw_hook);
    int16_t b = Ky3DHookFuncCreate(draw_hook);
    int16_t c = Ky3DHookFuncCreate(draw_hook);
    Ky3DModelAttrSet(b, 0x100);
    Ky3DModelAttrSet(c, 0x100);
    Ky3DModelCameraSet(a, 0x2);
    Ky3DModelCameraSet(c, 0x1);
    s_drawn.clear();
    Ky3DFrameStart();
    Ky3DExec();
    // a: camera 1 only; b: both cameras, stepped on its odd visit (visitCount starts at 1);
    // c: camera 0 only, its one visit even (visitCount 2), so not stepped.
    EXPECT_EQ(Ky3DModel[a].visitCount, 1);
    EXPECT_EQ(Ky3DModel[b].visitCount, 3);
    EXPECT_EQ(Ky3DModel[c].visitCount, 3);
    EXPECT_NE(Ky3DModel[a].attr & 0x800, 0u);
    EXPECT_NE(Ky3DModel[b].attr & 0x800, 0u);
    EXPECT_EQ(Ky3DModel[c].attr & 0x800, 0u);
    Ky3DFrameStart();
    EXPECT_EQ(Ky3DModel[b].attr & 0x800, 0u);
    // The next frame's visit of c is odd: it steps.
    Ky3DExec();
    EXPECT_NE(Ky3DModel[c].attr & 0x800, 0u);
}

TEST_F(Ky3DFrame, ZeroScaleAndHookedModelsAreCountedButNotDrawn) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x1);
    testing::internal::GetCapturedStdout();
    int16_t a = Ky3DHookFuncCreate(draw_hook);
    int16_t b = Ky3DHookFuncCreate(draw_hook);
    int16_t c = Ky3DHookFuncCreate(draw_hook);
    Ky3DModelScaleSet(a, 0, 0, 0);
    Ky3DModelAttrSet(b, 0x8000);
    s_drawn.clear();
    Ky3DExec();
    EXPECT_EQ(Ky3DModel[a].visitCount, a + 1);
    EXPECT_EQ(Ky3DModel[b].visitCount, b + 1);
    EXPECT_EQ(Ky3DModel[c].visitCount, c + 1);
    // All three stepped; only c was drawn.
    for (int16_t m : {a, b, c})
        EXPECT_NE(Ky3DModel[m].attr & 0x800, 0u) << m;
    EXPECT_EQ(s_drawn, std::vector<int16_t>{c});
}

TEST_F(Ky3DFrame, FrameStartRollsTheDrawCounters) {
    Ky3DPolyCnt = 7;
    Ky3DMatChgCnt = 3;
    Ky3DFrameStart();
    EXPECT_EQ(Ky3DPolyCntPrev, 7);
    EXPECT_EQ(Ky3DMatChgCntPrev, 3);
    EXPECT_EQ(Ky3DPolyCnt, 0);
    EXPECT_EQ(Ky3DMatChgCnt, 0);
}

TEST_F(Ky3DFrame, CensusPrintsCamerasLayersAndVerdicts) {
    setenv("JBX_DRAW_CENSUS", "5", 1);
    Ky3DCensusReset();
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x1);
    int16_t a = Ky3DHookFuncCreate(draw_hook);
    Ky3DModelAttrSet(a, 0x1);
    uint32_t tick = jbx_tick_count;
    jbx_tick_count = 5;
    Ky3DExec();
    jbx_tick_count = 7;
    Ky3DExec();
    jbx_tick_count = tick;
    std::string out = testing::internal::GetCapturedStdout();
    unsetenv("JBX_DRAW_CENSUS");
    Ky3DCensusReset();
    EXPECT_NE(out.find("[CENSUS] tick=5 Ky3DExec entry, cameraExistF=0001\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("[CENSUS]  cam0 fov=45.0 near=20.0 far=5000.0 aspect=1.20 vp=(0,0 640x480) "
                       "pos=(0.0,0.0,100.0) target=(0.0,0.0,0.0)\n"),
              std::string::npos);
    EXPECT_NE(out.find("[CENSUS]  layerNum: 1 0 0 0 0 0 0 0\n"), std::string::npos);
    EXPECT_NE(out.find("objN=0"), std::string::npos);
    EXPECT_NE(out.find("[CENSUS]  cam0 layer0 model0 -> skip:dispoff (layerMdlNum=0/1)\n"),
              std::string::npos);
    EXPECT_EQ(count(out, "Ky3DExec entry"), 1);
}

TEST_F(Ky3DFrame, AllKillResetsTablesButKeepsPause) {
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x1);
    testing::internal::GetCapturedStdout();
    Ky3DHookFuncCreate(draw_hook);
    Ky3DPauseSet(1);
    Ky3DBGColorSet(1, 2, 3);
    Ky3DFogSet(10, 20, 4, 5, 6);
    Ky3DFactorSet(2, 2, 2);
    Ky3DLayerHookAllSet(3, record_hook);
    Ky3DAllKill();
    EXPECT_EQ(Ky3DModel[0].vxm, nullptr);
    EXPECT_EQ(Ky3DCamera[0].fov, -1.0f);
    EXPECT_EQ(Ky3DCameraExistF, 0);
    EXPECT_EQ(Ky3DPauseF, 1);
    EXPECT_EQ(Ky3DBGColor.r, 0);
    EXPECT_EQ(Ky3DFog.type, 0);
    EXPECT_EQ(Ky3DFactor[0], 1.0f);
    EXPECT_EQ(Ky3DLayerHook[5][3], nullptr);
    EXPECT_EQ(layerNum[0], 0);
    Ky3DPauseSet(0);
}

TEST_F(Ky3DBadInput, OutOfRangeArgumentsAreReportedAndChangeNothing) {
    struct Case {
        void (*call)();
        const char* line;
    } cases[] = {
        {[] { Ky3DModelPosSet(512, 1, 2, 3); }, "Error: Ky3DModelPosSet: model 512 out of range\n"},
        {[] { Ky3DModelKill(-1); }, "Error: Ky3DModelKill: model -1 out of range\n"},
        {[] { Ky3DModelRotSet(7, 1, 2, 3); }, "Error: Ky3DModelRotSet: model 7 is not in use\n"},
        {[] { Ky3DModelLayerSet(0, 8); }, "Error: Ky3DModelLayerSet: layer 8 out of range\n"},
        {[] { Ky3DLayerHookAllSet(16, record_hook); },
         "Error: Ky3DLayerHookAllSet: slot 16 out of range\n"},
        {[] { Ky3DLayerHookSet(1, -1, record_hook); },
         "Error: Ky3DLayerHookSet: slot -1 out of range\n"},
        {[] {
             Mtx34 m;
             Ky3DCameraApply(16, m);
         },
         "Error: Ky3DCameraApply: camera 16 out of range\n"},
    };
    Ky3DHookFuncCreate(draw_hook);
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    EXPECT_EQ(layerNum[0], 1);
    EXPECT_EQ(Ky3DModel[0].layer, 0);
}

TEST(Ky3DBuiltinTextures, TenPlainPicturesOfTheTableSizesLoad) {
    vxm_heaps();
    const uint32_t sizes[10] = {4672, 4352, 8320, 8320, 8320, 2176, 1152, 1152, 1152, 1152};
    for (int i = 0; i < KY3D_BUILTIN_IMAGE_MAX; ++i)
        EXPECT_EQ(Ky3DBuiltinImage[i].size, sizes[i]) << i;
    EXPECT_EQ(jbx::contentpack::scene_builtin_textures().size(), 10u);
    KyRenderModeSet(&s_mode);
    testing::internal::CaptureStderr();
    Ky3DInit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (KYANM* a : Ky3DReflectTex)
        ASSERT_NE(a, nullptr);
    EXPECT_EQ(Ky3DReflectTex[0]->bmp[0].sizeX, 64);
    EXPECT_EQ(Ky3DBuiltinTex[4]->bmp[0].sizeX, 32);
}
