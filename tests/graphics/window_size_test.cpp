// The framebuffer the game renders at, from the window's pixel size, the render scale
// and the letterbox over the game's render mode.
#include "graphics/window/window.h"
#include "tests/support/param_names.h"

#include <gtest/gtest.h>

namespace {
using prism::window::framebuffer_size;

struct Case {
    const char* what;
    int32_t pixel_w, pixel_h;
    float scale;
    bool letterbox;
    int64_t mode_w, mode_h;
    int32_t want_w, want_h;
};

class WindowSize : public testing::TestWithParam<Case> {};

TEST_P(WindowSize, FramebufferFollowsTheRules) {
    const Case& c = GetParam();
    auto fb = framebuffer_size(c.pixel_w, c.pixel_h, c.scale, c.letterbox, c.mode_w, c.mode_h);
    EXPECT_EQ(fb.width, c.want_w) << c.what;
    EXPECT_EQ(fb.height, c.want_h) << c.what;
}

const Case kCases[] = {
    {"plain window: the pixel size", 1920, 1080, 0.0f, false, 640, 480, 1920, 1080},
    {"letterbox 1920x1080 over 640x480", 1920, 1080, 0.0f, true, 640, 480, 1440, 1080},
    {"letterbox on a tall window cuts the height", 1000, 1000, 0.0f, true, 640, 480, 1000, 750},
    {"letterbox without a render mode does nothing", 1920, 1080, 0.0f, true, 0, 0, 1920, 1080},
    {"render scale 2 on a wide window keeps its aspect", 1920, 1080, 2.0f, false, 640, 480, 1707,
     960},
    {"render scale 1 on a tall window", 800, 1200, 1.0f, false, 640, 480, 640, 960},
    {"render scale without a mode height gives the mode", 1920, 1080, 1.0f, false, 640, 0, 640, 1},
    {"render scale with a negative mode width gives 1 x height", 1920, 1080, 1.0f, false, -5, 480,
     1, 480},
    {"render scale on a zero-height window gives the mode", 100, 0, 1.0f, false, 640, 480, 640,
     480},
    {"a tiny scale rounds to at least 1", 1920, 1080, 0.0001f, false, 640, 480, 2, 1},
    {"render scale then letterbox", 1920, 1080, 1.0f, true, 640, 480, 640, 480},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowSize, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) {
                             return jbx_test::case_name(i.param.what);
                         });

} // namespace
