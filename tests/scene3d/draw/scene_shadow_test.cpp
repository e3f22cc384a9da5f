// Shadows, the reflection model, texture projections and screen captures, read back from
// the front end's decoded state, the frame packet and the copy log.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/scene3d/draw/model_fixture.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tools/contentpack/anm_writer.h"

#include "src/game/anm_native.h"
#include "src/game/scene3d/effects.h"

#include "graphics/gx_back/draw_state.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <string>

using namespace jbx::contentpack;

namespace {
// The decoded state while the shadow pass draws its casters.
prism::gx::DrawState s_in_pass;
int s_pass_draws;

prism::gx::DrawState s_after_layer;
void after_layer(int32_t) {
    prism::gx::fifo::flush();
    s_after_layer = prism::gx::draw_state;
}

void in_pass(KY3DMODEL*, Mtx34) {
    if (!Ky3DShadowPassF)
        return;
    prism::gx::fifo::flush();
    s_in_pass = prism::gx::draw_state;
    ++s_pass_draws;
}

class SceneShadow : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        draw_scene_start();
        framescope_reset_for_test();
        s_pass_draws = 0;
    }
    void TearDown() override {
        draw_scene_stop();
        framescope_reset_for_test();
        gxtest::Decode::TearDown();
    }
    // One frame; its copy log.
    static std::string frame() {
        testing::internal::CaptureStdout();
        draw_frame();
        prism::gx::fifo::flush();
        return testing::internal::GetCapturedStdout();
    }
    static int16_t caster() {
        int16_t id = draw_model(vxm_min());
        Ky3DModelShadowSet(id);
        return id;
    }
    static int16_t probe_caster() {
        int16_t id = Ky3DHookFuncCreate(in_pass);
        Ky3DModelAttrSet(id, KY3D_ATTR_SHADOW);
        return id;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

using SceneShadowProjection = SceneShadow;
using SceneShadowCapture = SceneShadow;
using SceneShadowBadInput = SceneShadow;

TEST_F(SceneShadow, OneCasterRendersTheSlotAndFillsTheFrameWithTheBackground) {
    ASSERT_GE(caster(), 0);
    ASSERT_GE(probe_caster(), 0);
    Ky3DBGColorSet(10, 20, 30);
    Ky3DShadowCreate(15, 20, 5000);
    std::string log = frame();

    EXPECT_EQ(prism::gx::draw_state.clear_color[0], 0.0f);
    EXPECT_EQ(prism::gx::draw_state.clear_color[3], 1.0f);
    ASSERT_EQ(s_pass_draws, 1);
    Mtx44 p;
    MTXPerspective(p, 15, 1.2f, 20, 5000);
    EXPECT_EQ(s_in_pass.proj_type, 0u);
    EXPECT_FLOAT_EQ(s_in_pass.proj[0][0], p[0][0]);
    EXPECT_FLOAT_EQ(s_in_pass.proj[1][1], p[1][1]);
    EXPECT_EQ(s_in_pass.viewport.w, 384.0f);
    EXPECT_EQ(s_in_pass.viewport.h, 384.0f);
    EXPECT_EQ(s_in_pass.viewport.x, 0.0f);
    EXPECT_EQ(s_in_pass.scissor.x, 2);
    EXPECT_EQ(s_in_pass.scissor.y, 2);
    EXPECT_EQ(s_in_pass.scissor.w, 380);
    EXPECT_EQ(s_in_pass.scissor.h, 380);

    char dest[64];
    snprintf(dest, sizeof dest, "dest=%p src=0,0 384x384 dst=192x192 fmt=40 clear=1  <-- NOVEL DEST",
             Ky3DShadowSlot[0].tex);
    EXPECT_TRUE(has(log, "[FRAMESCOPE] CopyTex #1 frame=")) << log;
    EXPECT_TRUE(has(log, dest)) << log;

    // After the copy: the render mode's viewport and one quad in the background colour.
    const auto& passes = packet().passes;
    size_t copied = 0;
    while (copied < passes.size() && !passes[copied].pending_copy.destination)
        ++copied;
    ASSERT_LT(copied + 1, passes.size());
    const auto& after = passes[copied + 1].commands;
    ASSERT_FALSE(after.empty());
    bool viewport = false, quad = false;
    for (const prism::gfx::Command& c : after) {
        if (c.type == prism::gfx::CommandType::SetViewport && !quad)
            viewport = c.payload.viewport.width == 640.0f && c.payload.viewport.height == 480.0f;
        if (c.type == prism::gfx::CommandType::Draw && viewport && !quad)
            quad = c.payload.draw.gx.vertex_count == 4;
    }
    EXPECT_TRUE(viewport);
    EXPECT_TRUE(quad);

    // The state the pass leaves: the render mode's viewport and scissor, the fill's colour.
    testing::internal::CaptureStdout();
    Ky3DShadowExec();
    prism::gx::fifo::flush();
    testing::internal::GetCapturedStdout();
    const prism::gx::DrawState& s = prism::gx::draw_state;
    EXPECT_EQ(s.viewport.w, 640.0f);
    EXPECT_EQ(s.viewport.h, 480.0f);
    EXPECT_EQ(s.scissor.w, 640);
    EXPECT_EQ(s.scissor.h, 480);
    EXPECT_EQ(s.proj_type, 1u);
    EXPECT_FLOAT_EQ(s.tev_colors[1][0], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.tev_colors[1][2], 30.0f / 255.0f);
    EXPECT_FALSE(s.depth_compare);
    EXPECT_EQ(s.num_tev_stages, 1);
}

TEST_F(SceneShadow, NoCasterOrTheSwitchOffRunsNoPass) {
    Ky3DBGColorSet(10, 20, 30);
    for (bool with_caster : {false, true}) {
        SCOPED_TRACE(with_caster);
        int16_t id = -1;
        if (with_caster)
            id = probe_caster();
        Ky3DShadowCreate(15, 20, 5000);
        if (with_caster)
            Ky3DShadowSwitch = 0;
        std::string log = frame();
        EXPECT_FALSE(has(log, "CopyTex")) << log;
        EXPECT_EQ(s_pass_draws, 0);
        EXPECT_FLOAT_EQ(prism::gx::draw_state.clear_color[0], 10.0f / 255.0f);
        if (id >= 0)
            Ky3DModelKill(id);
    }
}

TEST_F(SceneShadow, SizesAbove240RenderAtTheirOwnSizeAndAbove480AreClamped) {
    ASSERT_GE(probe_caster(), 0);
    Ky3DShadowCreate(15, 20, 5000);
    struct Case {
        int32_t size;
        float viewport;
        int32_t scissor;
        const char* copy;
    } cases[] = {
        {240, 480, 476, "src=0,0 480x480 dst=240x240 fmt=40 clear=1"},
        {241, 241, 239, "src=0,0 241x241 dst=241x241 fmt=40 clear=1"},
        {600, 480, 478, "src=0,0 480x480 dst=480x480 fmt=40 clear=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Ky3DShadowSizeSet(c.size);
        EXPECT_EQ(Ky3DShadowSlot[0].size, c.size > 480 ? 480 : c.size);
        EXPECT_GE(jbx_heap_block_size(Ky3DShadowSlot[0].tex),
                  uint32_t(Ky3DShadowSlot[0].size) * Ky3DShadowSlot[0].size);
        framescope_reset_for_test();
        std::string log = frame();
        EXPECT_EQ(s_in_pass.viewport.w, c.viewport);
        EXPECT_EQ(s_in_pass.scissor.w, c.scissor);
        EXPECT_TRUE(has(log, c.copy)) << log;
    }
}

TEST_F(SceneShadowBadInput, ASlotInTheMaskThatWasNeverCreatedRendersNothing) {
    ASSERT_GE(probe_caster(), 0);
    Ky3DShadowCreate(15, 20, 5000);
    Ky3DShadowSlot[0].size = 0;
    std::string log = frame();
    EXPECT_EQ(s_pass_draws, 0);
    EXPECT_FALSE(has(log, "CopyTex")) << log;
}

TEST_F(SceneShadow, CreateKeepsATextureAndSetsTheSizeBack) {
    Ky3DShadowCreate(15, 20, 5000);
    Ky3DShadowSizeSet(300);
    void* tex = Ky3DShadowSlot[0].tex;
    Ky3DShadowCreate(20, 30, 4000);
    EXPECT_EQ(Ky3DShadowSlot[0].tex, tex);
    EXPECT_EQ(Ky3DShadowSlot[0].size, 192);
    EXPECT_EQ(Ky3DShadowSlot[0].color[3], 128);
    EXPECT_EQ(Ky3DShadowSlot[0].fov, 20.0f);
    EXPECT_EQ(Ky3DShadowSlotMask, 1);
    EXPECT_EQ(Ky3DShadowSwitch, 1);
    Mtx34 t;
    MTXLightPerspective(t, 20, 1.2f, 0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(Ky3DShadowSlot[0].texMtx[1][1], t[1][1]);
}

TEST_F(SceneShadow, MaskOperationsTouchOnlySlotsInUse) {
    Ky3DShadowCreateMask(15, 20, 5000, 0x5);
    uint8_t level1 = Ky3DShadowSlot[1].color[3];
    Ky3DShadowLevelSetMask(0.5f, 0x7);
    Ky3DShadowColorSetMask(1, 2, 3, 0x6);
    EXPECT_EQ(Ky3DShadowSlot[0].color[3], 127);
    EXPECT_EQ(Ky3DShadowSlot[2].color[3], 127);
    EXPECT_EQ(Ky3DShadowSlot[1].color[3], level1);
    EXPECT_EQ(Ky3DShadowSlot[2].color[0], 1);
    EXPECT_EQ(Ky3DShadowSlot[0].color[0], 0);
}

TEST_F(SceneShadow, PerCameraSlotsRenderOnePassEachAndTheLastFillsWithTheBackground) {
    Ky3DCameraCreate(2);
    int16_t id = probe_caster();
    ASSERT_GE(id, 0);
    Ky3DModelCameraSet(id, 3);
    Ky3DShadowCreateMask(15, 20, 5000, 0x3);
    std::string log = frame();
    EXPECT_TRUE(has(log, "CopyTex #1")) << log;
    EXPECT_TRUE(has(log, "CopyTex #2")) << log;
    EXPECT_EQ(Ky3DShadowCur, &Ky3DShadowSlot[1]);
}

TEST_F(SceneShadow, ACasterKeptOutOfTheCameraPassesIsAnimatedByTheShadowPass) {
    int16_t id = caster();
    ASSERT_GE(id, 0);
    Ky3DModelAttrSet(id, KY3D_ATTR_SHADOW_ONLY);
    Ky3DShadowCreate(15, 20, 5000);
    frame();
    EXPECT_TRUE(Ky3DModel[id].attr & KY3D_ATTR_MOT_STEPPED);
    EXPECT_GT(Ky3DPolyCnt, 0);
}

TEST_F(SceneShadowProjection, FourRecordsThenMinusOneAndAKilledRecordIsReused) {
    KYANM* a[6];
    for (KYANM*& p : a)
        p = KySprAnimMake(8, 8, 2);
    EXPECT_EQ(Ky3DProjectionCreate(a[0], 30, 10, 100), 0);
    EXPECT_EQ(Ky3DProjectionCreate(a[1], 30, 10, 100), 1);
    Ky3DProjectionKill(0);
    EXPECT_EQ(Ky3DProjectionCreate(a[2], 30, 10, 100), 0);
    EXPECT_EQ(Ky3DProjectionCreate(a[3], 30, 10, 100), 2);
    EXPECT_EQ(Ky3DProjectionCreate(a[4], 30, 10, 100), 3);
    EXPECT_EQ(Ky3DProjectionCreate(a[5], 30, 10, 100), -1);
    EXPECT_EQ(Ky3DProjectionNum, 5);
    EXPECT_EQ(Ky3DProjection[1].color[3], 128);
    EXPECT_EQ(Ky3DProjection[1].pos.x, 1000.0f);
    Ky3DProjectionLevelSet(1, 1.0f);
    EXPECT_EQ(Ky3DProjection[1].color[3], 255);
    Ky3DProjectionKill(3);
    EXPECT_EQ(Ky3DProjection[3].tex, nullptr);
    KySprAnimKill(a[5]);
}

TEST_F(SceneShadowProjection, TheCameraPassRebuildsTheViewMatrixOfRecordsInUse) {
    KYANM* a = KySprAnimMake(8, 8, 2);
    ASSERT_EQ(Ky3DProjectionCreate(a, 30, 10, 100), 0);
    Vec3 pos = {0, 100, 0}, up = {0, 0, -1}, target = {0, 0, 0};
    Ky3DProjectionPosSet(0, &pos, &up, &target);
    frame();
    Mtx34 v;
    MTXLookAt(v, &pos, &up, &target);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Ky3DProjection[0].viewMtx[r][c], v[r][c]) << r << c;
}

TEST_F(SceneShadowProjection, TheProjectionStageWeighsItsPictureByTheRecordsLevel) {
    int16_t id = draw_model(vxm_min());
    ASSERT_GE(id, 0);
    void* data = vxm_in_heap(write_anm(anm_solid(8, 8, 255, 0, 0, 255)));
    KYANM* picture = KySprAnimRead(data);
    ASSERT_EQ(Ky3DProjectionCreate(picture, 30, 10, 100), 0);
    Ky3DProjectionLevelSet(0, 0.25f);
    Ky3DModelProjMaskSet(id, 0);
    Ky3DLayerHookSet(1, 8, after_layer);
    frame();
    bool found = false;
    for (const auto& k : s_after_layer.konst_colors)
        for (float v : k)
            found = found || std::fabs(v - 63.0f / 255.0f) < 1e-6f;
    EXPECT_TRUE(found);
    Ky3DProjectionKill(0);
    KyMemDirectFree(data);
}

TEST_F(SceneShadowCapture, TheLayerCaptureHookCopiesItsRecord) {
    void* dest = KyMemDirectMalloc(HEAP_MODEL, 320 * 240 * 2);
    Ky3DLayerCaptureSet(3, 0, 0, 640, 480, 4, 1, dest);
    std::string log = frame();
    EXPECT_TRUE(has(log, "src=0,0 640x480 dst=320x240 fmt=4 clear=0")) << log;
    EXPECT_EQ(Ky3DLayerHook[5][3], Ky3DLayerCaptureHook);
    KyMemDirectFree(dest);
}

TEST_F(SceneShadowCapture, AnOddHalfSizeTruncates) {
    static uint8_t buf[64];
    testing::internal::CaptureStdout();
    Ky3DScreenCopyTex(2, 4, 33, 17, 4, 1, buf);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(log, "src=2,4 33x17 dst=16x8 fmt=4 clear=0")) << log;
}

TEST_F(SceneShadow, TheReflectionModelRendersIntoEntryZeroAndLeavesTheCameraPasses) {
    int16_t id = draw_model(vxm_min());
    ASSERT_GE(id, 0);
    Ky3DReflectModelSet(id);
    EXPECT_TRUE(Ky3DModel[id].attr & KY3D_ATTR_REFLECT);
    KYANM* tex = Ky3DReflectTex[0];
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->bmp[0].sizeX, 128);
    EXPECT_GE(jbx_heap_block_size(tex->bmp[0].data), 32768u);
    std::string log = frame();
    char line[96];
    snprintf(line, sizeof line, "dest=%p src=0,0 128x128 dst=128x128 fmt=5 clear=1",
             tex->bmp[0].data);
    EXPECT_TRUE(has(log, line)) << log;
    // Drawn once, into the texture only.
    EXPECT_EQ(Ky3DPolyCnt, 2);
}

TEST_F(SceneShadowBadInput, NumbersOutsideTheTablesAreReportedAndNothingIsDone) {
    static uint8_t buf[64];
    testing::internal::CaptureStdout();
    Ky3DProjectionKill(4);
    Ky3DProjectionLevelSet(-1, 0.5f);
    Ky3DProjectionPosSet(7, nullptr, nullptr, nullptr);
    Ky3DLayerCaptureSet(16, 0, 0, 640, 480, 4, 1, buf);
    Ky3DLayerCaptureHook(-2);
    Ky3DShadowSizeSet(0);
    Ky3DScreenCopyTex(0, 0, 0, 480, 4, 1, buf);
    Ky3DScreenCopyTex(-1, 0, 640, 480, 4, 1, buf);
    Ky3DScreenCopyTex(0, 0, 640, 480, 4, 1, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* line :
         {"Error: Ky3DProjectionKill: record 4 out of range",
          "Error: Ky3DProjectionLevelSet: record -1 out of range",
          "Error: Ky3DProjectionPosSet: record 7 out of range",
          "Error: Ky3DLayerCaptureSet: slot 16 out of range",
          "Error: Ky3DLayerCaptureHook: slot -2 out of range",
          "Error: Ky3DShadowSizeSet: size 0 out of range",
          "Error: Ky3DScreenCopyTex: width 0 out of range",
          "Error: Ky3DScreenCopyTex: x -1 out of range"})
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    EXPECT_FALSE(has(out, "CopyTex #")) << out;
    EXPECT_EQ(Ky3DShadowSlot[0].tex, nullptr);
}
} // namespace
