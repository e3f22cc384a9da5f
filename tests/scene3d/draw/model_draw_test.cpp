// Model drawing read back from the front end: the frame's statistics, the capture of
// the engine's GX state calls, the decoded draw state, the deferred order, the konstant
// allocator and the lights.
#include "tests/scene3d/draw/model_fixture.h"
#include "tests/gx_front/gx_decode_fixture.h"

#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/vxm_data.h"

#include "graphics/gx_back/draw_state.h"
#include "runtime/frame/run_state.h"
#include "runtime/gx_bridge/framescope.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace jbx::contentpack;

namespace {
class ModelDraw : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        draw_scene_start();
    }
    void TearDown() override {
        draw_scene_stop();
        unsetenv("JBX_FRAMESCOPE");
        unsetenv("JBX_DRAW_CENSUS_OBJ");
        framescope_reset_for_test();
        Ky3DObjCensusReset();
        gxtest::Decode::TearDown();
    }
    // The capture lines of one frame.
    static std::string captured_frame() {
        // One file a process: ctest runs the tests of this fixture side by side.
        std::string path =
            testing::TempDir() + "model_draw_capture_" + std::to_string(getpid()) + ".txt";
        setenv("JBX_FRAMESCOPE", "1", 1);
        setenv("JBX_FRAMESCOPE_OUT", path.c_str(), 1);
        framescope_reset_for_test();
        testing::internal::CaptureStdout();
        framescope_write();
        draw_frame();
        framescope_write();
        testing::internal::GetCapturedStdout();
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool has(const std::string& text, const std::string& line) {
        return text.find(line) != std::string::npos;
    }
    static Vxm translucent(float transparency) {
        Vxm v = vxm_min();
        v.materials[0].transparency = transparency;
        return v;
    }
};

uint8_t byte_of(float f) {
    return static_cast<uint8_t>(std::lround(f * 255.0f));
}

using ModelDrawLights = ModelDraw;
using ModelDrawKonst = ModelDraw;
using ModelDrawBadInput = ModelDraw;

TEST_F(ModelDraw, MinVxmCountsTwoPolygonsAndOneMaterialChange) {
    ASSERT_GE(draw_model(vxm_min()), 0);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 2);
    EXPECT_EQ(Ky3DMatChgCnt, 1);
}

TEST_F(ModelDraw, MinVxmCaptureShowsTheEngineStateCalls) {
    ASSERT_GE(draw_model(vxm_min()), 0);
    Ky3DLayerHookSet(1, 8, draw_snapshot);
    std::string cap = captured_frame();
    for (const char* line :
         {"BlendMode   type=1 src=4 dst=5", "ZMode       en=1 fn=3 upd=1", "NumTevStages 1",
          "TevColorIn  st0  a=15 b=8 c=10 d=15", "TevAlphaIn  st0  a=7 b=4 c=6 d=7",
          "TexCoordGen coord=0 fn=1 src=4 mtx=60", "LoadTexObj  TEXMAP=0  data=0x"})
        EXPECT_TRUE(has(cap, line)) << line << "\n" << cap;
    EXPECT_TRUE(has(cap, "  8x8 fmt=5")) << cap;

    const prism::gx::DrawState& s = draw_snapshot_state;
    EXPECT_EQ(s.alpha_compare.comp0, 6u);
    EXPECT_EQ(s.alpha_compare.ref0, 1u);
    EXPECT_EQ(s.alpha_compare.op, 0u);
    EXPECT_EQ(s.alpha_compare.comp1, 6u);
    EXPECT_EQ(s.alpha_compare.ref1, 1u);
    EXPECT_EQ(s.cull_mode, 0u);
    EXPECT_FALSE(s.chan_ctrl[0].lighting_enabled);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(byte_of(s.chan_state[0].amb_color[c]), 255) << c;
        EXPECT_EQ(byte_of(s.chan_state[0].mat_color[c]), 255) << c;
    }
}

TEST_F(ModelDraw, HalfTransparencyAddsTheAlphaStageAndDefers) {
    ASSERT_GE(draw_model(translucent(0.5f)), 0);
    Ky3DLayerHookSet(1, 8, draw_snapshot);
    std::string cap = captured_frame();
    for (const char* line :
         {"TevColorIn  st1  a=15 b=15 c=15 d=0", "TevAlphaIn  st1  a=7 b=0 c=1 d=7",
          "ZMode       en=1 fn=3 upd=0", "NumTevStages 2"})
        EXPECT_TRUE(has(cap, line)) << line << "\n" << cap;
    EXPECT_EQ(byte_of(draw_snapshot_state.tev_colors[1][3]), 127);
    EXPECT_EQ(Ky3DDrawListNum, 1);
    EXPECT_EQ(Ky3DDrawList[0].depth, 100.0f - 1000000.0f);
}

TEST_F(ModelDraw, CensusShowsTheWalkThenTheDeferredFarthestFirst) {
    ASSERT_GE(draw_model(vxm_min()), 0);
    int16_t near = draw_model(translucent(0.5f)), far = draw_model(translucent(0.5f));
    Ky3DModelPosSet(near, 0, 0, 50);
    Ky3DModelPosSet(far, 0, 0, -100);
    setenv("JBX_DRAW_CENSUS_OBJ", "1", 1);
    Ky3DObjCensusReset();
    jbx_tick_count = 1;
    testing::internal::CaptureStdout();
    draw_frame();
    std::string out = testing::internal::GetCapturedStdout();
    size_t walk = out.find("mesh mesh -> ObjDraw");
    size_t first = out.find("PostDraw #0 model=" + std::to_string(far) + " obj=mesh z=-999800.0");
    size_t second = out.find("PostDraw #1 model=" + std::to_string(near) + " obj=mesh z=-999950.0");
    ASSERT_NE(walk, std::string::npos) << out;
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_LT(walk, first);
    EXPECT_LT(first, second);
}

TEST_F(ModelDraw, EqualDepthsKeepQueueOrderAndSeventeenEntriesSortFarthestFirst) {
    static const float kDepths[] = {5, 9, 9, 1, 7, 9, 3, 3, 8, 0, 2, 9, 6, 4, 4, 10, 9};
    int16_t hook = Ky3DHookFuncCreate([](KY3DMODEL*, Mtx34) {});
    ASSERT_GE(hook, 0);
    Ky3DDrawListReset();
    for (float d : kDepths) {
        Ky3DDrawList[Ky3DDrawListNum] = {};
        Ky3DDrawList[Ky3DDrawListNum].model = &Ky3DModel[hook];
        Ky3DDrawList[Ky3DDrawListNum].depth = d;
        ++Ky3DDrawListNum;
    }
    setenv("JBX_DRAW_CENSUS_OBJ", "1", 1);
    Ky3DObjCensusReset();
    jbx_tick_count = 1;
    testing::internal::CaptureStdout();
    ObjDrawDeferred();
    std::string out = testing::internal::GetCapturedStdout();
    // Queue indices of depth 9 in order: 1, 2, 5, 11, 16.
    float last = 1e9f;
    size_t at = 0;
    for (int i = 0; i < 17; ++i) {
        char want[64];
        snprintf(want, sizeof want, "PostDraw #%d model=%d HOOKFUNC", i, hook);
        at = out.find(want, at);
        ASSERT_NE(at, std::string::npos) << want << "\n" << out;
        float z = std::stof(out.substr(out.find("z=", at) + 2));
        EXPECT_LE(z, last);
        last = z;
    }
}

TEST_F(ModelDrawKonst, FourValuesFillK0ThenTheFlushLoadsK1) {
    setenv("JBX_FRAMESCOPE", "1", 1);
    std::string path = testing::TempDir() + "konst_capture.txt";
    setenv("JBX_FRAMESCOPE_OUT", path.c_str(), 1);
    framescope_reset_for_test();
    testing::internal::CaptureStdout();
    framescope_write();
    KonstReset();
    const uint8_t values[4] = {10, 20, 30, 40};
    for (uint32_t s = 0; s < 4; ++s)
        KonstValueSet(s, values[s]);
    KonstFlush();
    framescope_write();
    testing::internal::GetCapturedStdout();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string cap = ss.str();
    EXPECT_TRUE(has(cap, "KColor      id=0  rgba=(10,20,30,255)")) << cap;
    EXPECT_TRUE(has(cap, "KColor      id=1  rgba=(40,")) << cap;
    const char* sels[] = {"KColorSel   st0  sel=16", "KColorSel   st1  sel=20",
                          "KColorSel   st2  sel=24", "KColorSel   st3  sel=17"};
    for (const char* s : sels)
        EXPECT_TRUE(has(cap, s)) << s << "\n" << cap;
}

TEST_F(ModelDrawKonst, AValueThenAColourSkipsTheRestOfTheRegister) {
    KonstReset();
    KonstValueSet(0, 7);
    const uint8_t rgba[4] = {1, 2, 3, 4};
    EXPECT_EQ(KonstColorSet(1, rgba), 13u); // K1
    // A fifth colour names K3 again instead of a register GX lacks.
    KonstColorSet(2, rgba);
    KonstColorSet(3, rgba);
    EXPECT_EQ(KonstColorSet(4, rgba), 15u);
}

TEST_F(ModelDrawLights, MaskTwoLoadsTheSecondGlobalLightAsTheFirstId) {
    int16_t m = draw_model(vxm_min());
    ASSERT_GE(m, 0);
    ASSERT_EQ(Ky3DGLightCreate(0, 0, 0, 0, 0, -1, 255, 255, 255), 0);
    ASSERT_EQ(Ky3DGLightCreate(1, 2, 3, 0, 1, 0, 10, 20, 30), 1);
    Ky3DModel[m].lightMask = 0x2;
    prism::gx::fifo::flush();
    Mtx34 id;
    PSMTXIdentity(id);
    EXPECT_EQ(Ky3DModelLightLoad(&Ky3DModel[m], id, id, 0.0f), 0x1);
    prism::gx::fifo::flush();
    const prism::gx::Light& l = prism::gx::draw_state.lights[0];
    EXPECT_FLOAT_EQ(l.pos[0], 1.0f);
    EXPECT_FLOAT_EQ(l.pos[1], 2.0f);
    EXPECT_FLOAT_EQ(l.pos[2], 3.0f);
    EXPECT_EQ(byte_of(l.color[0]), 10);
    // A model without lights loads none.
    Ky3DModel[m].lightMask = 0;
    EXPECT_EQ(Ky3DModelLightLoad(&Ky3DModel[m], id, id, 0.0f), 0);
}

TEST_F(ModelDrawLights, DirectionsFromAnglesAimsAndZero) {
    ASSERT_EQ(Ky3DGLightCreate(0, 0, 0, 0, 0, 0, 255, 255, 255), 0);
    EXPECT_EQ(Ky3DLight[0].dir.z, 1.0f);
    Ky3DGLightPosAngleSet(0, 0, 0, 0, 0, 90);
    EXPECT_NEAR(Ky3DLight[0].dir.x, -1.0f, 1e-6);
    EXPECT_NEAR(Ky3DLight[0].dir.y, 0.0f, 1e-6);
    EXPECT_NEAR(Ky3DLight[0].dir.z, 0.0f, 1e-6);
    // Every setter keeps (0, 0, 0) from becoming NaN.
    Ky3DGLightPosSet(0, 1, 2, 3, 0, 0, 0);
    EXPECT_EQ(Ky3DLight[0].dir.z, 1.0f);
    Vec3 p = {1, 1, 1};
    Ky3DGLightPosAimSetV(0, &p, &p);
    EXPECT_EQ(Ky3DLight[0].dir.z, 1.0f);
    Vec3 dir = {0, 0, 0};
    EXPECT_EQ(Ky3DGLightCreateV(&p, &dir, reinterpret_cast<const uint8_t*>("\1\2\3\4")), 1);
    EXPECT_EQ(dir.z, 1.0f);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(Ky3DGLightCreate(0, 0, 0, 0, 1, 0, 1, 1, 1), i);
    EXPECT_EQ(Ky3DGLightCreate(0, 0, 0, 0, 1, 0, 1, 1, 1), -1);
}

TEST_F(ModelDrawLights, StaticInfiniteLightMovesWithTheCamera) {
    ASSERT_EQ(Ky3DGLightCreate(0, 0, 0, 0, -1, 0, 255, 255, 255), 0);
    Ky3DGLightInfiniteSet(0);
    Ky3DGLightStaticSet(0, 1);
    EXPECT_LT(Ky3DLightState(&Ky3DLight[0]), 0);
    Mtx34 view;
    PSMTXTrans(view, 0, 0, -100);
    prism::gx::fifo::flush();
    Ky3DLightLoad(&Ky3DLight[0], 1, view, view, 0.0f);
    prism::gx::fifo::flush();
    const prism::gx::Light& l = prism::gx::draw_state.lights[0];
    EXPECT_FLOAT_EQ(l.pos[1], 1000000.0f);
    EXPECT_FLOAT_EQ(l.pos[2], -100.0f);
}

TEST_F(ModelDrawLights, LocalLightsBindSlotsAndTheLastKillClearsTheAttribute) {
    int16_t m = draw_model(vxm_min());
    ASSERT_GE(m, 0);
    int16_t s = Ky3DLLightCreateF(m, 0, 0, 0, 0, 1, 0, 9, 9, 9);
    ASSERT_EQ(s, 0);
    EXPECT_TRUE(Ky3DModel[m].attr & KY3D_ATTR_LOCAL_LIGHT);
    EXPECT_EQ(Ky3DLight[8 + Ky3DModel[m].localLight[0]].color[3], 255);
    Ky3DLLightKill(m, s);
    EXPECT_FALSE(Ky3DModel[m].attr & KY3D_ATTR_LOCAL_LIGHT);
}

TEST_F(ModelDrawBadInput, LightIndicesOutsideTheTableAreRefused) {
    testing::internal::CaptureStdout();
    Ky3DGLightColorSet(8, 1, 2, 3, 4);
    Ky3DGLightKill(-1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: Ky3DGLightColorSet: light 8 out of range"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: Ky3DGLightKill: light -1 out of range"), std::string::npos) << out;
}

TEST_F(ModelDrawBadInput, AHighlightLightOutsideTheTableGivesTheZeroMatrix) {
    int16_t m = draw_model(vxm_min());
    ASSERT_GE(m, 0);
    Ky3DModel[m].hiliteLight = 200;
    Ky3DDrawEntry e{};
    e.model = &Ky3DModel[m];
    PSMTXIdentity(e.matrix);
    e.scale = {1, 1, 1};
    Ky3DDrawCacheState.hiliteMtx[0][0] = 5.0f;
    HiliteMtxSet(&e);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Ky3DDrawCacheState.hiliteMtx[i][j], 0.0f);
}

TEST_F(ModelDrawBadInput, TheDeferredListDropsEntriesPast512) {
    int16_t id = Ky3DHookFuncCreate([](KY3DMODEL*, Mtx34) {});
    ASSERT_GE(id, 0);
    Ky3DDrawListReset();
    Mtx34 m;
    PSMTXTrans(m, 0, 0, -10);
    Vec3 one = {1, 1, 1};
    testing::internal::CaptureStdout();
    for (int i = 0; i < 513; ++i)
        Ky3DDraw(&Ky3DModel[id], m, &one);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Ky3DDrawListNum, 512);
    EXPECT_NE(out.find("Error: DrawObjIdx Over\n"), std::string::npos);
}

TEST_F(ModelDrawBadInput, NineLayersSetUpEightOnceReported) {
    Vxm v = vxm_min();
    v.materials[0].attrs.assign(9, 0);
    ASSERT_GE(draw_model(v), 0);
    testing::internal::CaptureStdout();
    draw_frame();
    draw_frame();
    std::string out = testing::internal::GetCapturedStdout();
    std::string line = "Error: FaceDraw: material 0 has 9 layers, 8 used\n";
    size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos);
}

TEST_F(ModelDrawBadInput, CensusLeverOfAnyValueIsHarmless) {
    ASSERT_GE(draw_model(vxm_min()), 0);
    jbx_tick_count = 100;
    for (const char* v : {"", "-5", "abc", "99999999999999999999", "0", "7x"}) {
        setenv("JBX_DRAW_CENSUS_OBJ", v, 1);
        Ky3DObjCensusReset();
        testing::internal::CaptureStdout();
        draw_frame();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("[CENSUS-OBJ]"), std::string::npos) << v;
        EXPECT_EQ(Ky3DPolyCnt, 2);
    }
}

// min.vxm with a second quad mesh under the first: the walk's observable is the
// polygon count.
Vxm nested() {
    Vxm v = vxm_min();
    VxmObject child = v.objects[1];
    child.name = "child";
    child.parent = 1;
    v.objects[1].children = {2};
    v.objects.push_back(child);
    v.motions.clear();
    return v;
}

TEST_F(ModelDraw, AZeroScaleMeshHidesOnlyItselfAndAZeroScaleNodeItsSubtree) {
    Vxm v = nested();
    v.objects[1].xform.scale = {0, 0, 0};
    ASSERT_GE(draw_model(v), 0);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 2);
    draw_scene_stop();
    draw_scene_start();
    Vxm w = nested();
    w.objects[0].xform.scale = {0, 0, 0};
    ASSERT_GE(draw_model(w), 0);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 0);
}

TEST_F(ModelDraw, AKindFiveNodeNamedEIsSkippedWithItsSubtree) {
    for (const char* name : {"eyes", "face"}) {
        Vxm v = vxm_min();
        v.objects[0].type = 5;
        v.objects[0].name = name;
        v.motions.clear();
        ASSERT_GE(draw_model(v), 0);
        draw_frame();
        EXPECT_EQ(Ky3DPolyCnt, name[0] == 'e' ? 0 : 2) << name;
        draw_scene_stop();
        draw_scene_start();
    }
}

TEST_F(ModelDraw, AHookedModelDrawsInPlaceOfTheMesh) {
    Vxm v = vxm_min();
    v.motions.clear();
    int16_t parent = draw_model(v);
    int16_t hooked = draw_model(nested());
    ASSERT_GE(hooked, 0);
    HookSet(parent, "mesh", hooked);
    draw_frame();
    // The parent's mesh is replaced by the hooked model's two; the hooked model itself is
    // not drawn on its own.
    EXPECT_EQ(Ky3DPolyCnt, 4);
    Ky3DModelAttrSet(hooked, KY3D_ATTR_DISPOFF);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 0);
}

void create_before_layer(int32_t) {
    draw_model(vxm_min());
}

// The frame's walks over the models end after the last one: killing the last models
// shortens them, and a model made during the frame past that end is still drawn.
TEST_F(ModelDraw, EveryModelIsDrawnWhereverItsSlotLies) {
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_EQ(draw_model(vxm_min()), i);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 6);
    Ky3DModelKill(1);
    Ky3DModelKill(2);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 2);
    Ky3DLayerHookSet(1, 0, create_before_layer);
    draw_frame();
    Ky3DLayerHookSet(1, 0, nullptr);
    EXPECT_EQ(Ky3DPolyCnt, 4);
    ASSERT_EQ(draw_model(vxm_min()), 2);
    draw_frame();
    EXPECT_EQ(Ky3DPolyCnt, 6);
}

TEST_F(ModelDrawBadInput, NullAttributesDrawUntextured) {
    Vxm v = vxm_min();
    v.objects[1].mesh.attr_selector = -1;
    ASSERT_GE(draw_model(v), 0);
    std::string cap = captured_frame();
    EXPECT_FALSE(has(cap, "LoadTexObj  TEXMAP=0")) << cap;
    EXPECT_TRUE(has(cap, "TevColorIn  st0  a=15 b=15 c=15 d=10")) << cap;
    EXPECT_EQ(Ky3DPolyCnt, 2);
}

TEST_F(ModelDrawBadInput, FormatsWithoutATextureObjectSampleWhite) {
    for (uint8_t format : {uint8_t{8}, uint8_t{12}, uint8_t{200}}) {
        // The validator refuses such files; a record changed after loading still draws.
        int16_t id = draw_model(vxm_min());
        ASSERT_GE(id, 0);
        Ky3DModel[id].vxm->bitmap[0].format = format;
        std::string cap = captured_frame();
        EXPECT_TRUE(has(cap, "  1x1 fmt=1")) << int(format) << "\n" << cap;
        draw_scene_stop();
        draw_scene_start();
    }
}

TEST_F(ModelDrawLights, AtMostEightLightsLoad) {
    int16_t m = draw_model(vxm_min());
    ASSERT_GE(m, 0);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Ky3DGLightCreate(0, 0, 0, 0, 1, 0, 1, 1, 1), i);
    Ky3DModel[m].lightMask = 0xFF;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Ky3DLLightCreateF(m, 0, 0, 0, 0, 1, 0, 1, 1, 1), i);
    Mtx34 id;
    PSMTXIdentity(id);
    EXPECT_EQ(Ky3DModelLightLoad(&Ky3DModel[m], id, id, 0.0f), 0xFF);
}

TEST_F(ModelDraw, ABillboardKeepsItsParentsTranslationAndScaleButNotItsRotation) {
    Vxm v = vxm_min();
    v.motions.clear();
    v.objects[0].xform.rot = {0, 0, 90};
    v.objects[0].xform.scale = {2, 2, 2};
    v.objects[0].xform.pos = {5, 0, 0};
    v.objects[1].flags = 0x1;
    int16_t id = draw_model(v);
    ASSERT_GE(id, 0);
    draw_frame();
    const VXMObject* mesh = Ky3DModel[id].vxm->root->node.child[0];
    const Mtx34& w = Ky3DConstData(mesh)->worldMtx;
    // Camera 0 views from z 100: the root's translation lands at (5, 0, -100).
    EXPECT_NEAR(w[0][3], 5.0f, 1e-4);
    EXPECT_NEAR(w[1][3], 0.0f, 1e-4);
    EXPECT_NEAR(w[2][3], -100.0f, 1e-4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(w[i][j], i == j ? 2.0f : 0.0f, 1e-5) << i << "," << j;
}

// An object drawn again at another matrix records what its whole set-up records, for a
// material the repeat serves and for ones it sets up again (a reflection reads the entry's
// matrix, a missing bitmap reports).
TEST_F(ModelDraw, AnObjectDrawnAgainRecordsWhatItsWholeSetUpRecords) {
    Vxm reflective = vxm_min();
    reflective.materials[0].reflection = 0.5f;
    const struct {
        const char* name;
        Vxm v;
        const char* mesh;
    } cases[] = {{"textured", vxm_min(), "mesh"},
                 {"lit", draw_sphere(2.0f, 200, 100, 50), "sphere"},
                 {"translucent", translucent(0.5f), "mesh"},
                 {"reflective", reflective, "mesh"},
                 {"missing bitmap", vxm_min(), "mesh"}};
    struct Run {
        prism::gfx::GxDraw draw;
        gxtest::Bytes vertices, uniforms;
        std::string out;
        int32_t changes;
    };
    for (const auto& k : cases) {
        const int16_t id = draw_model(k.v);
        ASSERT_GE(id, 0) << k.name;
        VXMObject* mesh = Ky3DModelObjPtrGet(id, k.mesh);
        ASSERT_NE(mesh, nullptr) << k.name;
        if (std::string(k.name) == "missing bitmap")
            mesh->node.mesh.attributes[0].bitmap = nullptr;
        Mtx34 at, turned;
        PSMTXTrans(at, 0.0f, 0.0f, -10.0f);
        PSMTXRotRad(turned, 'y', 0.5f);
        turned[2][3] = -20.0f;
        const auto run = [&](bool again) {
            // A frame of its own, so that both runs' draws land at the same offsets.
            prism::gx::fifo::flush();
            prism::gfx::finish();
            prism::gfx::end_frame();
            prism::gfx::begin_frame();
            Ky3DDrawCacheReset();
            const int32_t changes = Ky3DMatChgCnt;
            testing::internal::CaptureStdout();
            Ky3DObjDrawMtx(id, mesh, at);
            if (again)
                Ky3DObjDrawMtxAgain(id, mesh, turned);
            else
                Ky3DObjDrawMtx(id, mesh, turned);
            prism::gx::fifo::flush();
            Run r;
            r.out = testing::internal::GetCapturedStdout();
            r.changes = Ky3DMatChgCnt - changes;
            const std::vector<prism::gfx::GxDraw> all = draws();
            EXPECT_FALSE(all.empty()) << k.name;
            if (all.empty())
                return r;
            r.draw = all.back();
            r.vertices = vertex_bytes(r.draw);
            const uint8_t* u = packet().uniforms.data() + r.draw.uniform_range.offset();
            r.uniforms = gxtest::Bytes(u, u + r.draw.uniform_range.size());
            return r;
        };
        run(false); // the once-only lines of the first draws
        const Run whole = run(false), again = run(true);
        EXPECT_EQ(again.draw.pipeline, whole.draw.pipeline) << k.name;
        EXPECT_EQ(again.draw.bind_group, whole.draw.bind_group) << k.name;
        EXPECT_EQ(again.draw.vertex_format, whole.draw.vertex_format) << k.name;
        EXPECT_EQ(again.draw.constant_alpha, whole.draw.constant_alpha) << k.name;
        EXPECT_EQ(again.draw.vertex_count, whole.draw.vertex_count) << k.name;
        EXPECT_EQ(again.draw.index_count, whole.draw.index_count) << k.name;
        EXPECT_EQ(again.vertices, whole.vertices) << k.name;
        EXPECT_EQ(again.uniforms, whole.uniforms) << k.name;
        EXPECT_EQ(again.out, whole.out) << k.name;
        EXPECT_EQ(again.changes, whole.changes) << k.name;
    }
}

// vxm_min whose material draws the given layers, all over its one bitmap unless a layer
// names another.
Vxm layered(const std::vector<VxmAttribute>& layers) {
    Vxm v = vxm_min();
    v.attributes = layers;
    v.materials[0].attrs.clear();
    for (uint32_t i = 0; i < layers.size(); ++i)
        v.materials[0].attrs.push_back(i);
    return v;
}

VxmAttribute layer(uint8_t mode = 1, float alpha = 1.0f) {
    VxmAttribute a;
    a.layer_mode = mode;
    a.layer_alpha = alpha;
    a.bitmap = 0;
    return a;
}

VxmAttribute bump_layer(float scale) {
    VxmAttribute a = layer();
    a.bump_scale = scale;
    return a;
}

VxmAttribute mask_layer() {
    VxmAttribute a = layer();
    a.blend_weight = 0.5f;
    return a;
}

// Colours on the corners; an alpha below 255 marks the mesh as vertex-alpha.
Vxm coloured(Vxm v, uint8_t alpha) {
    v.colors = {vxm_colors({{255, 255, 255, alpha}})};
    v.objects[1].mesh.color = 0;
    for (VxmFace& f : v.faces[0].faces)
        for (int k = 0; k < ((f.type & 7) == 3 ? 4 : 3); ++k)
            f.corners[k].col = 0;
    return v;
}

// The second bitmap: an intensity one with a tint, or one of two palettes.
Vxm with_bitmap(Vxm v, const VxmBitmap& b, std::vector<VxmPalette> palettes = {}) {
    v.bitmaps = {b};
    v.palettes = std::move(palettes);
    return v;
}

VxmBitmap tinted() {
    VxmBitmap b = vxm_bitmap("i8", 1, 8, 8, 4);
    b.tint = {10, 20, 30, 0};
    return b;
}

VxmBitmap two_palettes() {
    VxmBitmap b = vxm_bitmap("c4ia", 11, 4, 8, 8);
    b.palette = 0;
    b.palette_entries = 20;
    return b;
}

std::vector<VxmPalette> two_palette_data() {
    std::vector<uint16_t> ramp(52);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint16_t>(0x8000 | i);
    return {{"palia8", ramp}};
}

struct MaterialCase {
    const char* what;
    Vxm model;
    uint32_t modelAttr; // set on the model after creation
    int stages;
    std::vector<const char*> lines; // captured lines the set-up must give
};

// Texture coordinates, stage orders and stage inputs of the material set-up, as the
// layer rules give them for each kind of layer and material.
TEST_F(ModelDraw, MaterialSetUpsGiveTheirStages) {
    Vxm specular_mask = layered({layer(), mask_layer()});
    specular_mask.materials[0].vtx_mode = 2;
    Vxm reflect_mask = layered({layer(), mask_layer()});
    reflect_mask.materials[0].reflection = 0.5f;
    Vxm mask_only = layered({mask_layer()});
    mask_only.materials[0].vtx_mode = 2;
    Vxm vertex_alpha = coloured(vxm_min(), 128);
    vertex_alpha.materials[0].vtx_mode = 5;
    Vxm opaque_colours = coloured(vxm_min(), 255);
    opaque_colours.materials[0].vtx_mode = 5;
    const std::vector<MaterialCase> cases = {
        {"a blended second layer at half",
         layered({layer(), layer(1, 0.5f)}),
         0,
         2,
         {"TevOrder    st0  texcoord=0 TEXMAP=0 chan=4", "TevColorIn  st0  a=15 b=8 c=10 d=15",
          "TevAlphaIn  st0  a=7 b=4 c=6 d=7", "TexCoordGen coord=1 fn=1 src=4 mtx=60",
          "TevOrder    st1  texcoord=1 TEXMAP=1 chan=4", "TevColorIn  st1  a=0 b=8 c=14 d=15",
          "TevAlphaIn  st1  a=7 b=4 c=0 d=7"}},
        {"a decal second layer",
         layered({layer(), layer(0)}),
         0,
         3,
         {"TevColorIn  st1  a=15 b=8 c=10 d=15", "TevColorOp  st1  op=0 out=3",
          "TevAlphaIn  st1  a=7 b=7 c=7 d=7", "TevOrder    st2  texcoord=1 TEXMAP=1 chan=4",
          "TevColorIn  st2  a=0 b=6 c=9 d=15", "TevAlphaIn  st2  a=7 b=7 c=7 d=0"}},
        {"a bump layer under an ordinary one",
         layered({bump_layer(0.5f), layer()}),
         0,
         3,
         {"TevColorIn  st0  a=15 b=8 c=14 d=10", "TevColorIn  st1  a=15 b=8 c=5 d=0",
          "TevColorOp  st1  op=1 out=0", "TevColorIn  st2  a=15 b=0 c=8 d=15",
          "TevAlphaIn  st2  a=7 b=7 c=7 d=4", "TexCoordGen coord=2 fn=2 src=12 mtx=60",
          "TevOrder    st1  texcoord=2 TEXMAP=0 chan=4"}},
        {"a specular mask layer",
         specular_mask,
         0,
         2,
         {"TexCoordGen coord=1 fn=1 src=4 mtx=60", "TevOrder    st1  texcoord=1 TEXMAP=1 chan=5",
          "TevColorIn  st1  a=15 b=8 c=10 d=0", "TevAlphaIn  st1  a=7 b=0 c=1 d=7"}},
        {"a reflection through a mask layer",
         reflect_mask,
         0,
         3,
         {"TevOrder    st1  texcoord=1 TEXMAP=1 chan=4", "TevColorIn  st1  a=15 b=8 c=14 d=15",
          "TevColorOp  st1  op=0 out=3", "TexCoordGen coord=2 fn=1 src=1 mtx=54",
          "TevOrder    st2  texcoord=2 TEXMAP=2 chan=4", "TevColorIn  st2  a=0 b=8 c=6 d=15",
          "TevAlphaIn  st2  a=7 b=7 c=7 d=0"}},
        {"toon shading after two layers",
         layered({layer(), layer()}),
         0x200,
         3,
         {"TexCoordGen coord=2 fn=10 src=19 mtx=60", "TevOrder    st2  texcoord=2 TEXMAP=2 chan=4",
          "TevColorIn  st2  a=15 b=8 c=0 d=15", "TevAlphaIn  st2  a=7 b=6 c=0 d=7"}},
        {"vertex alpha", vertex_alpha, 0, 1, {"TevAlphaIn  st0  a=7 b=4 c=5 d=7"}},
        {"opaque vertex colours", opaque_colours, 0, 1, {"TevAlphaIn  st0  a=7 b=4 c=6 d=7"}},
        {"a tinted intensity map",
         with_bitmap(vxm_min(), tinted()),
         0,
         2,
         {"TevColorIn  st0  a=15 b=8 c=14 d=15", "TevAlphaIn  st0  a=7 b=4 c=6 d=7",
          "TevOrder    st1  texcoord=255 TEXMAP=255 chan=0", "TevColorIn  st1  a=15 b=0 c=10 d=15",
          "TevAlphaIn  st1  a=7 b=0 c=6 d=7"}},
        {"a map of two palettes",
         with_bitmap(vxm_min(), two_palettes(), two_palette_data()),
         0,
         2,
         {"TevOrder    st0  texcoord=0 TEXMAP=0 chan=255", "TevColorIn  st0  a=15 b=8 c=14 d=15",
          "TevOrder    st1  texcoord=0 TEXMAP=1 chan=255", "TevColorIn  st1  a=15 b=8 c=14 d=0",
          "TevAlphaIn  st1  a=7 b=6 c=4 d=7"}},
        // The only layer a mask: the rasterised colour, the layer kept for the highlight.
        {"a lone mask layer",
         mask_only,
         0,
         2,
         {"TevColorIn  st0  a=15 b=15 c=15 d=10", "TexCoordGen coord=1 fn=1 src=4 mtx=60",
          "TevOrder    st1  texcoord=1 TEXMAP=0 chan=5", "TevColorIn  st1  a=15 b=8 c=10 d=0"}},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t id = draw_model(c.model);
        ASSERT_GE(id, 0);
        if (c.modelAttr)
            Ky3DModelAttrSet(id, c.modelAttr);
        const std::string cap = captured_frame();
        EXPECT_TRUE(has(cap, "NumTevStages " + std::to_string(c.stages) + "\n")) << cap;
        for (const char* line : c.lines)
            EXPECT_TRUE(has(cap, line)) << line << "\n" << cap;
        draw_scene_stop();
        draw_scene_start();
    }
}

// A second material on the same layer loads nothing again unless its bitmap is larger
// than a texture map's cache holds; a repeated material sets up nothing.
TEST_F(ModelDraw, ALayerReusedByTheNextMaterialIsLoadedOnceUpToTheCachedSize) {
    struct Case {
        uint16_t width; // of an I4 bitmap 128 high
        size_t loads;
    };
    for (const Case& c : {Case{512, 1}, Case{520, 2}}) {
        SCOPED_TRACE(c.width);
        Vxm v = with_bitmap(vxm_min(), vxm_bitmap("big", 0, 4, c.width, 128));
        VxmMaterial second = v.materials[0];
        second.name = "mat1";
        second.amb = {1, 2, 3};
        v.materials.push_back(second);
        v.faces[0].faces[1].material = 1;
        ASSERT_GE(draw_model(v), 0);
        const std::string cap = captured_frame();
        size_t loads = 0;
        for (size_t at = cap.find("LoadTexObj  TEXMAP=0"); at != std::string::npos;
             at = cap.find("LoadTexObj  TEXMAP=0", at + 1))
            ++loads;
        EXPECT_EQ(loads, c.loads) << cap;
        EXPECT_EQ(Ky3DMatChgCnt, 2);
        draw_scene_stop();
        draw_scene_start();
    }
    // Two batches (a triangle, then a quad) of one material: one set-up.
    Vxm v = vxm_min();
    VxmFace quad;
    quad.type = 3;
    quad.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {3, 3, -1, 3}}};
    v.faces[0].faces = {v.faces[0].faces[0], quad};
    ASSERT_GE(draw_model(v), 0);
    const std::string cap = captured_frame();
    EXPECT_EQ(Ky3DMatChgCnt, 1);
    EXPECT_EQ(Ky3DPolyCnt, 3); // both batches drew: the triangle and the quad's two
    EXPECT_EQ(cap.find("BlendMode"), cap.rfind("BlendMode")) << cap;
}

TEST_F(ModelDraw, AlphaTestAtHalfForMaterialFlag0x1000) {
    Vxm v = vxm_min();
    v.materials[0].flags |= 0x1000;
    ASSERT_GE(draw_model(v), 0);
    Ky3DLayerHookSet(1, 8, draw_snapshot);
    draw_frame();
    const prism::gx::DrawState& s = draw_snapshot_state;
    EXPECT_EQ(s.alpha_compare.comp0, 6u); // GEQUAL
    EXPECT_EQ(s.alpha_compare.ref0, 128u);
    EXPECT_EQ(s.alpha_compare.op, 1u); // OR
    EXPECT_EQ(s.alpha_compare.comp1, 6u);
    EXPECT_EQ(s.alpha_compare.ref1, 128u);
}

} // namespace
