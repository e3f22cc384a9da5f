// Sprite and wipe drawing on the game's 640 x 480 screen on each CPU adapter, over a
// clear colour no picture under test uses.
#pragma once

#include "tests/graphics/screen_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace drawtest {

using Rgba = jbx_test::ScreenFrames::Rgba;

class Screen : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    static constexpr uint32_t kWidth = jbx_test::ScreenFrames::kWidth;
    static constexpr uint32_t kHeight = jbx_test::ScreenFrames::kHeight;
    static constexpr GXColor kClear{32, 64, 96, 255};
    static constexpr Rgba kClearRgba{kClear.r, kClear.g, kClear.b, kClear.a};

    void SetUp() override { ASSERT_TRUE(screen.start(GetParam(), kClear)) << "no device"; }
    void TearDown() override {
        screen.stop();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }

    static std::string text(const Rgba& c) {
        return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
               std::to_string(c[2]) + ", " + std::to_string(c[3]) + ")";
    }

    jbx_test::ScreenFrames screen;
};

inline std::string adapter_name(const ::testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
    return jbx_test::cpu_adapter_name(info.param);
}

} // namespace drawtest
