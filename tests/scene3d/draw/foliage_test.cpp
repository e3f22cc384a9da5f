// Foliage receivers: what the draw records for the ambient-occlusion receiver pass, and
// what the redraw call leaves of it.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/scene3d/draw/model_fixture.h"

#include "src/game/scene3d/effects.h"

#include "graphics/gx_back/draw_state.h"
#include "runtime/config/enhancements.h"
#include "runtime/frame/run_state.h"

#include <cstdlib>

using namespace jbx::contentpack;

// The cameras' capture at the end of their layers consumes their entries; these draws are
// read after the frame, so the capture is left out of this binary.
extern "C" void jbx_ao_capture_camera(int32_t) {}

namespace {
class Foliage : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1);
        jbx_enh_reset();
        draw_scene_start();
        jbx_tick_count = 40;
    }
    void TearDown() override {
        draw_scene_stop();
        unsetenv("JBX_ENH_AMBIENT_OCCLUSION");
        jbx_enh_reset();
        jbx_ao_foliage_num = 0;
        gxtest::Decode::TearDown();
    }
    static Vxm translucent(uint32_t flags) {
        Vxm v = vxm_min();
        v.materials[0].transparency = 0.5f;
        v.materials[0].flags |= flags;
        return v;
    }
};

TEST_F(Foliage, OnlyTranslucentBatchesWithoutExcludedFlagsAreRecorded) {
    struct {
        Vxm model;
        int32_t recorded;
    } cases[] = {{vxm_min(), 0}, {translucent(0x10), 0}, {translucent(0), 1}};
    for (auto& c : cases) {
        int16_t id = draw_model(c.model);
        ASSERT_GE(id, 0);
        ++jbx_tick_count;
        draw_frame();
        EXPECT_EQ(jbx_ao_foliage_num, c.recorded);
        Ky3DModelKill(id);
    }
    const jbx_ao_foliage_entry& f = jbx_ao_foliage_list[0];
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.camera, 0);
    EXPECT_EQ(f.batch, 0);
    EXPECT_EQ(jbx_ao_foliage_tick, static_cast<int32_t>(jbx_tick_count));
}

TEST_F(Foliage, ARedrawOfAnotherCameraLeavesTheEntryAndTheFlagZeroOnlyRemovesIt) {
    ASSERT_GE(draw_model(translucent(0)), 0);
    draw_frame();
    ASSERT_EQ(jbx_ao_foliage_num, 1);
    int32_t polys = Ky3DPolyCnt;
    EXPECT_EQ(jbx_ao_foliage_receiver_redraw(1, 0), 1);
    EXPECT_EQ(jbx_ao_foliage_num, 1);
    EXPECT_EQ(Ky3DAoDeferredFlush(0, 0), 0);
    EXPECT_EQ(jbx_ao_foliage_num, 0);
    EXPECT_EQ(Ky3DPolyCnt, polys);
}

TEST_F(Foliage, EntriesOfAnEarlierTickAreDropped) {
    ASSERT_GE(draw_model(translucent(0)), 0);
    draw_frame();
    ASSERT_EQ(jbx_ao_foliage_num, 1);
    ++jbx_tick_count;
    EXPECT_EQ(jbx_ao_foliage_receiver_redraw(0, 1), 0);
    EXPECT_EQ(jbx_ao_foliage_num, 0);
}

TEST_F(Foliage, AWaterModelIsRecordedAsKindOneAndNothingWithTheSettingOff) {
    Vxm water = vxm_min();
    water.objects[0].name = "mizu3";
    ASSERT_GE(draw_model(water), 0);
    draw_frame();
    ASSERT_EQ(jbx_ao_foliage_num, 1);
    EXPECT_EQ(jbx_ao_foliage_list[0].kind, 1);
    setenv("JBX_ENH_AMBIENT_OCCLUSION", "0", 1);
    ++jbx_tick_count;
    jbx_ao_foliage_num = 0;
    draw_frame();
    EXPECT_EQ(jbx_ao_foliage_num, 0);
}

TEST_F(Foliage, TheReceiverPassDrawsWaterIntoAlphaOnly) {
    struct {
        int32_t kind;
        bool color, alpha;
        uint32_t src, dst;
    } cases[] = {{0, true, false, 4, 5}, {1, false, true, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        jbx_ao_foliage_redrawing = 1;
        jbx_ao_foliage_kind = c.kind;
        Ky3DFoliageRedrawState();
        jbx_ao_foliage_redrawing = 0;
        jbx_ao_foliage_kind = 0;
        prism::gx::fifo::flush();
        const prism::gx::DrawState& s = prism::gx::draw_state;
        EXPECT_EQ(s.color_update, c.color);
        EXPECT_EQ(s.alpha_update, c.alpha);
        EXPECT_EQ(s.blend_src, c.src);
        EXPECT_EQ(s.blend_dst, c.dst);
        EXPECT_TRUE(s.depth_compare);
        EXPECT_FALSE(s.depth_update);
        EXPECT_EQ(s.depth_func, 3u);
    }
    EXPECT_EQ(prism::gx::draw_state.alpha_compare.comp0, 7u);
    EXPECT_EQ(prism::gx::draw_state.num_tev_stages, 1);
}
} // namespace
