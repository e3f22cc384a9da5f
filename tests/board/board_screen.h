// What the board's picture tests share: a pixel's text and its check within a tolerance,
// a 3D frame, scheduler passes without one, the two CPU adapters a suite runs on, and the
// dice scene over a device's screen with the board camera's pixel of a world point.
#pragma once

#include "tests/board/dice/dice_scene.h"
#include "tests/graphics/screen_frames.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/gamework.h"

#include <gtest/gtest.h>

#include "runtime/memory/process.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"

#include <array>
#include <cstdlib>
#include <string>

inline std::string text(const jbx_test::ScreenFrames::Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ")";
}

inline bool near(const jbx_test::ScreenFrames::Rgba& c, std::array<int, 3> want, int tol = 0) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(c[i]) - want[i]) > tol)
            return false;
    return true;
}

inline void scene_draw() {
    Ky3DFrameStart();
    Ky3DExec();
}

// Scheduler passes without a 3D frame: objects, the camera and the dim move on.
inline void passes(int n) {
    for (int i = 0; i < n; ++i) {
        ++GameFrameCount;
        KyPrcRunAll(1);
    }
}

inline auto jbx_test_board_adapters() {
    return ::testing::Values(jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES);
}
inline std::string jbx_test_board_adapter(const ::testing::TestParamInfo<jbx_test::CpuAdapter>& i) {
    return jbx_test::cpu_adapter_name(i.param);
}

class BoardScreenGpu : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    static constexpr GXColor kClear{0, 0, 64, 255};
    explicit BoardScreenGpu(const char* shot) : shot_(shot) {}
    static void SetUpTestSuite() { ASSERT_TRUE(ds_boot()); }
    void SetUp() override {
        g_dice = {};
        ASSERT_TRUE(screen.start(GetParam(), kClear)) << "no device";
        ds_start();
        GwSystem.mode = TQ_MODE_PARTY;
        GwSystem.phase = 0;
        GwSystem.curPlayer = 0;
        Ky3DBGColorSet(kClear.r, kClear.g, kClear.b);
        Ky3DPauseSet(0);
        KyRetraceRateSet(1);
        passes(2);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            for (char& c : name)
                c = c == '/' ? '_' : c;
            screen.save_ppm(shot_ + name + ".ppm");
        }
        ds_stop();
        screen.stop();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }
    // The pixel a world point lands on.
    static std::pair<uint32_t, uint32_t> pixel(Vec3 p) {
        Vec3 s;
        tqScreenPosGet(&p, &s);
        return {static_cast<uint32_t>(s.x * 640.0f / 576.0f), static_cast<uint32_t>(s.y)};
    }
    jbx_test::ScreenFrames::Rgba at(Vec3 p) const {
        auto [x, y] = pixel(p);
        return screen.at(x, y);
    }
    jbx_test::ScreenFrames screen;

  private:
    std::string shot_;
};
