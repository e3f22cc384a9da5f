// Self-removing models: the watcher kills its model when the main motion ends, and only
// that model.
#include "tests/scene3d/motion_fixture.h"

#include "runtime/memory/process.h"
#include "src/game/block_allocator.h"

using namespace jbx::contentpack;

namespace {
using MotionAutoKill = MotionScene;

void tick(MotionScene& s) {
    KyPrcRunAll(1);
    s.frame();
}

TEST_F(MotionAutoKill, TheWatcherKillsTheModelAfterItsMotionEnds) {
    int16_t id = Ky3DModelCreateAutoKill(image(vxm_min()));
    ASSERT_GE(id, 0);
    EXPECT_TRUE(Ky3DModel[id].attr & KY3D_ATTR_SELF_REMOVE);
    EXPECT_EQ(KyPrcCount(), 1);
    int f = 0;
    for (; f < 40 && Ky3DModel[id].vxm; ++f)
        tick(*this);
    // The time reaches 30 in the 30th frame's step; the watcher sees it in the next run.
    EXPECT_EQ(f, 31);
    EXPECT_EQ(Ky3DModel[id].vxm, nullptr);
    KyPrcRunAll(1);
    EXPECT_EQ(KyPrcCount(), 0);
}

TEST_F(MotionAutoKill, KillingTheModelEndsItsWatcher) {
    int16_t src = model(vxm_min());
    int16_t id = Ky3DModelDuplicateAutoKill(src);
    ASSERT_GE(id, 0);
    tick(*this);
    Ky3DModelKill(id);
    KyPrcRunAll(1);
    EXPECT_EQ(KyPrcCount(), 0);
    // The slot taken again by another model is left alone.
    int16_t again = model(vxm_min());
    EXPECT_EQ(again, id);
    for (int f = 0; f < 40; ++f)
        tick(*this);
    EXPECT_NE(Ky3DModel[again].vxm, nullptr);
}

// The model's data carries its file's number: the watcher records it and the dump prints it.
TEST_F(MotionAutoKill, TheWatcherRecordsTheNumberOfTheModelsFile) {
    void* a = image(vxm_min());
    void* b = image(vxm_min());
    KyMemDataNumSet(a, 0x00d50013);
    KyMemDataNumSet(b, 0x00d50014);
    int16_t first = Ky3DModelCreateAutoKill(a);
    int16_t second = Ky3DModelCreate(b);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    EXPECT_EQ(KyMemDataNumGet(Ky3DModel[first].vxm), 0x00d50013u);
    EXPECT_EQ(KyMemDataNumGet(Ky3DModel[second].vxm), 0x00d50014u);
    struct Record {
        int16_t model;
        uint32_t dataNum;
    };
    const auto* w =
        static_cast<const Record*>(static_cast<KYPROCESS*>(Ky3DModel[first].hookData)->user);
    EXPECT_EQ(w->dataNum, 0x00d50013u);
    testing::internal::CaptureStdout();
    Ky3DModelMotionDump();
    const std::string dump = captured_output();
    EXPECT_NE(dump.find("  0:00d5: 19 motionNo"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  1:00d5: 20 motionNo"), std::string::npos) << dump;
}

TEST_F(MotionAutoKill, NoModelStartsNoWatcher) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DModelDuplicateAutoKill(-1), -1);
    captured_output();
    EXPECT_EQ(KyPrcCount(), 0);
}
} // namespace

#include "graphics/gx_front/gx_shadow.h"
#include "src/game/gx_enums.h"

namespace {
// Magnification bit 4, minification code bits 5-7 of the map's mode word.
TEST(MotionTexObj, TheLinearFlagPicksTheFilters) {
    GXInit(nullptr, 0);
    static uint16_t texels[16 * 16];
    const uint32_t kRgb565 = 4;
    Ky3DTexObjLoad(texels, 16, 16, kRgb565, GX_CLAMP, GX_CLAMP, 0, GX_TEXMAP0);
    uint32_t mode = prism::gx::shadow_state.tex_mode0[0];
    EXPECT_EQ((mode >> 4) & 1, 0u);
    EXPECT_EQ((mode >> 5) & 7, 0u);
    Ky3DTexObjLoad(texels, 16, 16, kRgb565, GX_CLAMP, GX_CLAMP, 1, GX_TEXMAP1);
    mode = prism::gx::shadow_state.tex_mode0[1];
    EXPECT_EQ((mode >> 4) & 1, 1u);
    EXPECT_EQ((mode >> 5) & 7, 4u);
    // No data: nothing is loaded.
    uint32_t before = prism::gx::shadow_state.tex_mode0[2];
    Ky3DTexObjLoad(nullptr, 16, 16, kRgb565, GX_CLAMP, GX_CLAMP, 1, 2u);
    EXPECT_EQ(prism::gx::shadow_state.tex_mode0[2], before);
}
} // namespace
