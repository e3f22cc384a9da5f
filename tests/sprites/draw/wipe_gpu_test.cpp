// The fade drawn through the whole road into a 640 x 480 EFB on both CPU adapters: its
// cover is every pixel of the frame, in the wipe colour at the step's alpha.
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "tests/sprites/draw/screen_fixture.h"

#include <cmath>

using drawtest::Rgba;

namespace {
class WipeGpu : public drawtest::Screen {
  protected:
    void SetUp() override {
        drawtest::Screen::SetUp();
        omSysExitReq = 0;
        KyWipeInit();
    }
    // Pixels whose colour is more than `tolerance` from `want` in any of red, green and
    // blue (the fade leaves the EFB's alpha alone), reported up to eight.
    int count_off(const double want[3], double tolerance) {
        int wrong = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Rgba got = screen.at(x, y);
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same &= std::fabs(got[c] - want[c]) <= tolerance;
                if (!same && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << text(got) << ", want ("
                                  << want[0] << ", " << want[1] << ", " << want[2] << ")";
            }
        return wrong;
    }
};

TEST_P(WipeGpu, AfterBootTheHoldCoversTheWholeFrameInOpaqueBlack) {
    ASSERT_TRUE(screen.draw([] { KyWipeExec(); })) << "no whole frame";
    const double black[3] = {0, 0, 0};
    EXPECT_EQ(count_off(black, 0), 0);
    EXPECT_EQ(KyWipeWork.mode, KYWIPE_MODE_HOLD);
}

// Frame 15 of a 30-frame white fade-out: alpha trunc(15 / 30 x 255) = 127 over the frame.
TEST_P(WipeGpu, AFadeOutStepBlendsItsColourOverEveryPixel) {
    KyWipeWork.mode = KYWIPE_MODE_IDLE;
    KyWipeColorSet(255, 255, 255);
    KyWipeCreate(KYWIPE_MODE_OUT, 0, 30);
    // Each frame repeats step 15 until its pipeline has been built.
    ASSERT_TRUE(screen.draw([] {
        KyWipeWork.frame = 14.0f;
        KyWipeExec();
    })) << "no whole frame";
    const double a = 127 / 255.0;
    const double want[3] = {255 * a + kClear.r * (1 - a), 255 * a + kClear.g * (1 - a),
                            255 * a + kClear.b * (1 - a)};
    EXPECT_EQ(count_off(want, 2.0), 0);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, WipeGpu,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         drawtest::adapter_name);

} // namespace
