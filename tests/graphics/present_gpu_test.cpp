// One frame presented into a real window under Xvfb on both CPU adapters: the GX copy
// clear colour fills the picture, letterboxed when the window is wider than 4:3.
#include "graphics/frame/debug_capture.h"
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/log.h"
#include "graphics/prism.h"
#include "graphics/window/window.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/graphics/screenshot.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
    jbx_test::CpuAdapter adapter;
    const char* adapter_name;
    const char* name;
    uint32_t window_width, window_height;
    bool letterbox;
};

std::string case_name(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.adapter_name) + "_" + info.param.name;
}

using jbx_test::Picture;
using jbx_test::screenshot;

class PresentGpu : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(PresentGpu, OneFrameShowsTheCopyClearColour) {
    const Case& c = GetParam();
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    setenv("DISPLAY", display.c_str(), 1);
    jbx_test::select_cpu_adapter(c.adapter);
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "present" /
                         (std::string(c.adapter_name) + "-" + c.name);
    fs::create_directories(dir);

    static constexpr char kTitle[] = "PresentGpu";
    prism_init_config config{};
    config.app_name = kTitle;
    config.config_dir = config.cache_dir = dir.c_str();
    config.backend = c.adapter == jbx_test::CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = c.window_width;
    config.window_height = c.window_height;
    config.window_x = config.window_y = 0;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    ASSERT_NE(info.window, nullptr);

    prism::gx::draw_state.clear_color[0] = 200 / 255.0f;
    prism::gx::draw_state.clear_color[1] = 100 / 255.0f;
    prism::gx::draw_state.clear_color[2] = 50 / 255.0f;
    prism::gx::draw_state.clear_color[3] = 1.0f;
    prism::window::set_letterbox(c.letterbox);
    // The first frames may go to configuring the surface at its final size.
    for (int i = 0; i < 4; ++i) {
        prism_update();
        if (prism_begin_frame())
            prism_end_frame();
    }
    prism::gfx::render_worker::sync();
    // A source of the surface's own size and format is resampled straight into it.
    EXPECT_EQ(prism::present::last_present_was_direct(), !c.letterbox);
    EXPECT_EQ(bool(prism::gpu::present_target().view), c.letterbox);

    uint32_t fw = 0, fh = 0, cw = 0, ch = 0;
    int32_t format = 0;
    const uint32_t needed =
        prism_gx_debug_capture_present_frame(nullptr, 0, 0, 0, 0, 0, &fw, &fh, &cw, &ch, &format);
    const uint32_t pw = c.letterbox ? 1440 : 1280, ph = c.letterbox ? 1080 : 960;
    EXPECT_EQ(fw, pw);
    EXPECT_EQ(fh, ph);
    ASSERT_EQ(needed, pw * ph * 4);
    std::vector<uint8_t> capture(needed);
    ASSERT_EQ(prism_gx_debug_capture_present_frame(capture.data(), needed, 0, 0, 0, 0, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr),
              needed);
    {
        std::ofstream(dir / "capture.rgba", std::ios::binary)
            .write(reinterpret_cast<const char*>(capture.data()), capture.size());
        std::ofstream(dir / "capture.txt") << cw << " " << ch << " " << format << "\n";
    }
    const bool bgra = format == 3;
    EXPECT_EQ(format, c.adapter == jbx_test::CpuAdapter::Vulkan ? 3 : 1);
    const uint8_t want[4] = {uint8_t(bgra ? 50 : 200), 100, uint8_t(bgra ? 200 : 50), 255};
    for (size_t i = 0; i < capture.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(capture.begin() + i, capture.begin() + i + 4),
                  std::vector<uint8_t>(want, want + 4))
            << "texel " << i / 4;

    const Picture shot = screenshot(display, dir, kTitle, c.window_width, c.window_height);
    ASSERT_EQ(shot.width, c.window_width) << "no screenshot of the window";
    const uint32_t left = c.letterbox ? 240 : 0, right = c.letterbox ? 1680 : c.window_width;
    for (uint32_t y = 0; y < shot.height; y += 7) {
        for (uint32_t x = 0; x < shot.width; x += 3) {
            const uint8_t* px = shot.at(x, y);
            const bool inside = x >= left && x < right;
            const uint8_t r = inside ? 200 : 0, g = inside ? 100 : 0, b = inside ? 50 : 0;
            ASSERT_TRUE(px[0] == r && px[1] == g && px[2] == b)
                << "pixel " << x << ", " << y << " is " << int(px[0]) << " " << int(px[1]) << " "
                << int(px[2]);
        }
    }
    prism_shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, PresentGpu,
    testing::Values(
        Case{jbx_test::CpuAdapter::Vulkan, "swiftshader", "full", 1280, 960, false},
        Case{jbx_test::CpuAdapter::Vulkan, "swiftshader", "letterbox", 1920, 1080, true},
        Case{jbx_test::CpuAdapter::OpenGLES, "llvmpipe", "full", 1280, 960, false},
        Case{jbx_test::CpuAdapter::OpenGLES, "llvmpipe", "letterbox", 1920, 1080, true}),
    case_name);

namespace {
std::vector<std::string> g_info;
void capture_info(uint32_t level, const char* module, const char* message, size_t length) {
    if (level == prism::LOG_INFO && std::string(module) == "prism")
        g_info.push_back(std::string(message, length));
}
} // namespace

TEST(PresentLiveAa, OneModeWinsAndTheTargetsFollow) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    setenv("DISPLAY", display.c_str(), 1);
    jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
    prism_init_config config{};
    config.app_name = "PresentLiveAa";
    config.backend = 4;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = 640;
    config.window_height = 480;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    ASSERT_NE(info.window, nullptr);
    prism::set_log_callback(capture_info);

    struct Choice {
        int32_t msaa;
        float ssaa;
        uint32_t fxaa;
        uint32_t samples;
        float factor;
        uint32_t post_aa;
        const char* line;
    } choices[] = {
        {4, 2.0f, 1, 4, 1.0f, 0, "Live AA: MSAA 4, SSAA 1, FXAA 0"},
        {1, 1.5f, 1, 1, 1.5f, 0, "Live AA: MSAA 1, SSAA 1.5, FXAA 0"},
        {1, 3.0f, 1, 1, 1.0f, 1, "Live AA: MSAA 1, SSAA 1, FXAA 1"},
    };
    for (const Choice& c : choices) {
        g_info.clear();
        prism_set_live_aa(c.msaa, c.ssaa, c.fxaa);
        EXPECT_EQ(prism::gpu::graphics_config().msaa_samples, c.samples) << c.line;
        EXPECT_EQ(prism::gpu::ssaa_scale(), c.factor) << c.line;
        EXPECT_EQ(prism::present::post_aa_mode(), c.post_aa) << c.line;
        EXPECT_NE(std::find(g_info.begin(), g_info.end(), c.line), g_info.end()) << c.line;
        prism_update();
        if (prism_begin_frame())
            prism_end_frame();
    }
    prism::set_log_callback(nullptr);
    prism_shutdown();
}

TEST(PresentFit, ViewportsKeepTheSourceAspect) {
    struct Fit {
        uint32_t sw, sh, w, h;
        prism::present::Viewport want;
    } fits[] = {
        {1920, 1080, 1280, 960, {240, 0, 1440, 1080}},
        {1280, 1024, 1920, 1080, {0, 152, 1280, 720}},
        {1280, 960, 1280, 960, {0, 0, 1280, 960}},
        {0, 960, 1280, 960, {0, 0, 0, 0}},
    };
    for (const Fit& f : fits) {
        const auto v = prism::present::fit(f.sw, f.sh, f.w, f.h);
        EXPECT_EQ(v.x, f.want.x);
        EXPECT_EQ(v.y, f.want.y);
        EXPECT_EQ(v.width, f.want.width);
        EXPECT_EQ(v.height, f.want.height);
    }
}
