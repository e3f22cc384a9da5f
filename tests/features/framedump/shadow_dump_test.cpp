// The shadow dump's switch and pace: off for "0", one attempt every 180 ticks while the
// current shadow slot has a texture, and its line when no resolved copy exists yet.
#include "runtime/frame/run_state.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/features/framedump/framedump_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ShadowDump : public testing::Test {
  protected:
    void SetUp() override {
        framedump_test::clear_levers();
        saved_ = Ky3DShadowCur;
        slot_ = {};
        slot_.size = 192;
        Ky3DShadowCur = &slot_;
    }
    void TearDown() override {
        Ky3DShadowCur = saved_;
        framedump_test::clear_levers();
    }
    std::string dump_at(uint32_t tick) {
        jbx_tick_count = tick;
        testing::internal::CaptureStdout();
        jbx_shadow_dump();
        return testing::internal::GetCapturedStdout();
    }
    KY3DSHADOW* saved_ = nullptr;
    KY3DSHADOW slot_{};
    alignas(32) uint8_t texture_[64] = {};
};

TEST_F(ShadowDump, ZeroOrUnsetLeavesItOff) {
    slot_.tex = texture_;
    EXPECT_EQ(dump_at(1000), "");
    jbx_shadow_dump_reset_for_test();
    setenv("JBX_SHADOW_DUMP", "0", 1);
    EXPECT_EQ(dump_at(2000), "");
}

TEST_F(ShadowDump, AttemptsComeOnlyWithATextureAndAtLeast180TicksApart) {
    setenv("JBX_SHADOW_DUMP", "1", 1);
    EXPECT_EQ(dump_at(400), "") << "no shadow texture yet";
    slot_.tex = texture_;
    char line[160];
    snprintf(line, sizeof line,
             "[SHADOWDUMP] tick=500 dest=%p: no resolved copy yet (or PNG write failed)\n",
             static_cast<void*>(texture_));
    EXPECT_EQ(dump_at(500), line);
    EXPECT_EQ(dump_at(501), "");
    EXPECT_EQ(dump_at(679), "");
    EXPECT_NE(dump_at(680), "");
}

} // namespace
