// One frame presented into a real window under Xvfb on both CPU adapters: the GX copy
// clear colour fills the picture, letterboxed when the window is wider than 4:3.
#include "graphics/frame/debug_capture.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_recording.h"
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

// Starts the layer on the adapter in a w x h window at (0, 0) on the test's Xvfb, with no
// anti-aliasing and its files in dir (none when empty). False when no window opened.
bool start_layer(jbx_test::CpuAdapter adapter, const char* title, uint32_t w, uint32_t h,
                 const fs::path& dir = {}) {
    const std::string display = xvfb_display();
    if (display.empty())
        return false;
    setenv("DISPLAY", display.c_str(), 1);
    jbx_test::select_cpu_adapter(adapter);
    static std::string folder;
    folder = dir.string();
    prism_init_config config{};
    config.app_name = title;
    if (!folder.empty())
        config.config_dir = config.cache_dir = folder.c_str();
    config.backend = adapter == jbx_test::CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = w;
    config.window_height = h;
    config.window_x = config.window_y = 0;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    return info.window != nullptr;
}

class PresentGpu : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(PresentGpu, OneFrameShowsTheCopyClearColour) {
    const Case& c = GetParam();
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "present" /
                         (std::string(c.adapter_name) + "-" + c.name);
    fs::create_directories(dir);
    static constexpr char kTitle[] = "PresentGpu";
    ASSERT_TRUE(start_layer(c.adapter, kTitle, c.window_width, c.window_height, dir));
    const std::string display = xvfb_display();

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
    // Unfiltered at the surface's own size, the picture is copied where the surface allows.
    const bool copies =
        (prism::gpu::graphics_config().surface.usage & WGPUTextureUsage_CopyDst) != 0;
    EXPECT_EQ(prism::present::last_present_was_copied(), copies && !c.letterbox);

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
    // The picture's alpha never reaches the window, copied or drawn.
    prism::gx::draw_state.clear_color[3] = 0.0f;
    for (int i = 0; i < 2; ++i) {
        prism_update();
        if (prism_begin_frame())
            prism_end_frame();
    }
    prism::gfx::render_worker::sync();
    const Picture clear = screenshot(display, dir, kTitle, c.window_width, c.window_height);
    ASSERT_EQ(clear.width, c.window_width) << "no screenshot of the window";
    std::string first;
    EXPECT_EQ(jbx_test::mismatches(clear, left, 0, right, clear.height, "200,100,50", &first), 0)
        << first;
    prism_shutdown();
}

// Allowed to, a frame whose last pass draws goes straight into the surface where the
// present would only copy it there, and the window shows the same picture.
TEST_P(PresentGpu, ADrawnFrameGoesStraightIntoTheSurfaceWhereItWouldBeCopied) {
    const Case& c = GetParam();
    static constexpr char kTitle[] = "PresentGpuSurface";
    ASSERT_TRUE(start_layer(c.adapter, kTitle, c.window_width, c.window_height));
    const std::string display = xvfb_display();
    const float colour[4] = {30 / 255.0f, 160 / 255.0f, 90 / 255.0f, 1.0f};
    std::copy(colour, colour + 4, prism::gx::draw_state.clear_color);
    prism::window::set_letterbox(c.letterbox);
    prism_set_draw_to_surface(true);
    prism::gfx::clear::PipelineConfig config;
    config.color_write = config.alpha_write = 1;
    for (int i = 0; i < 6; ++i) {
        prism_update();
        if (!prism_begin_frame())
            continue;
        // A draw keeps the pass from being a bare clear (which is filled, not drawn).
        prism::gfx::ClearDraw draw;
        draw.pipeline = prism::gfx::find_clear_pipeline(config);
        draw.r = colour[0], draw.g = colour[1], draw.b = colour[2], draw.a = colour[3];
        prism::gfx::push_efb_copy_draw(draw);
        prism_end_frame();
    }
    prism::gfx::render_worker::sync();
    const bool copies =
        (prism::gpu::graphics_config().surface.usage & WGPUTextureUsage_CopyDst) != 0;
    EXPECT_EQ(prism::present::last_present_was_drawn_in_surface(), copies && !c.letterbox);
    EXPECT_FALSE(prism::present::last_present_was_copied());
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "present" /
                         (std::string(c.adapter_name) + "-surface-" + c.name);
    fs::create_directories(dir);
    const Picture shot = screenshot(display, dir, kTitle, c.window_width, c.window_height);
    ASSERT_EQ(shot.width, c.window_width) << "no screenshot of the window";
    const uint32_t left = c.letterbox ? 240 : 0, right = c.letterbox ? 1680 : c.window_width;
    std::string first;
    EXPECT_EQ(jbx_test::mismatches(shot, left, 0, right, shot.height, "30,160,90", &first), 0)
        << first;
    prism_set_draw_to_surface(false);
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
    ASSERT_TRUE(start_layer(jbx_test::CpuAdapter::Vulkan, "PresentLiveAa", 640, 480));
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
    // FXAA is the process's own setting: left on, it would filter the next test's frames.
    prism_set_fxaa(0);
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

namespace {
std::vector<std::pair<uint32_t, std::string>> g_status_log;
void capture_status(uint32_t level, const char* module, const char* message, size_t length) {
    if (std::string(module) == "prism")
        g_status_log.emplace_back(level, std::string(message, length));
}
bool status_logged(uint32_t level, const std::string& text) {
    return std::find(g_status_log.begin(), g_status_log.end(), std::make_pair(level, text)) !=
           g_status_log.end();
}
} // namespace

// Every acquisition status a frame can meet leaves the program presenting: the surface is
// reconfigured, released or dropped, and a later frame makes it again.
TEST(PresentAcquisition, FailedStatusesNeverStopThePresents) {
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "present" / "acquisition";
    fs::create_directories(dir);
    static constexpr char kTitle[] = "PresentAcquisition";
    const bool started = start_layer(jbx_test::CpuAdapter::Vulkan, kTitle, 640, 480, dir);
    const std::string display = xvfb_display();
    struct Stop {
        ~Stop() {
            prism::set_log_callback(nullptr);
            prism::set_log_level(1);
            prism_shutdown();
        }
    } stop;
    ASSERT_TRUE(started);
    prism::set_log_callback(capture_status);
    prism::set_log_level(0);

    struct Status {
        WGPUSurfaceGetCurrentTextureStatus status;
        uint32_t level;
        const char* line;
        bool surface_kept;
        uint8_t r, g, b; // the colour the frames after it show
    } statuses[] = {
        {WGPUSurfaceGetCurrentTextureStatus_Timeout, prism::LOG_WARNING,
         "Surface texture acquisition timed out", true, 10, 20, 30},
        {WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal, prism::LOG_INFO,
         "Surface texture is SuccessSuboptimal, reconfiguring swapchain", true, 40, 50, 60},
        {WGPUSurfaceGetCurrentTextureStatus_Outdated, prism::LOG_INFO,
         "Surface texture is Outdated, reconfiguring swapchain", true, 70, 80, 90},
        {WGPUSurfaceGetCurrentTextureStatus_Lost, prism::LOG_WARNING,
         "Surface texture is Lost, releasing surface", false, 100, 110, 120},
        {WGPUSurfaceGetCurrentTextureStatus_Error, prism::LOG_WARNING,
         "Surface texture is Error, dropping surface", false, 130, 140, 150},
        {static_cast<WGPUSurfaceGetCurrentTextureStatus>(0x7F), prism::LOG_ERROR,
         "Failed to get surface texture: ", true, 160, 170, 180},
    };
    for (const Status& s : statuses) {
        SCOPED_TRACE(s.line);
        g_status_log.clear();
        const WGPUSurface before = prism::gpu::surface();
        prism::gfx::render_worker::enqueue(
            [&] { prism::present::handle_failed_acquisition(s.status); });
        prism::gfx::render_worker::sync();
        EXPECT_TRUE(status_logged(s.level, s.line));
        // The worker only asks: the main thread, which reads the surface without a lock,
        // lets it go at its next frame start.
        EXPECT_EQ(prism::gpu::presentable_surface() != nullptr, s.surface_kept);
        EXPECT_EQ(prism::gpu::surface(), before) << "changed under the main thread";

        prism::gx::draw_state.clear_color[0] = s.r / 255.0f;
        prism::gx::draw_state.clear_color[1] = s.g / 255.0f;
        prism::gx::draw_state.clear_color[2] = s.b / 255.0f;
        prism::gx::draw_state.clear_color[3] = 1.0f;
        for (int i = 0; i < 3; ++i) {
            prism_update();
            if (prism_begin_frame())
                prism_end_frame();
        }
        prism::gfx::render_worker::sync();
        EXPECT_NE(prism::gpu::surface(), nullptr) << "a later frame makes the surface again";
        const Picture shot = screenshot(display, dir, kTitle, 640, 480);
        ASSERT_EQ(shot.width, 640u) << "no screenshot of the window";
        for (uint32_t y = 0; y < shot.height; y += 40)
            for (uint32_t x = 0; x < shot.width; x += 40) {
                const uint8_t* px = shot.at(x, y);
                ASSERT_TRUE(px[0] == s.r && px[1] == s.g && px[2] == s.b)
                    << "pixel " << x << ", " << y << " is " << int(px[0]) << " " << int(px[1])
                    << " " << int(px[2]);
            }
    }
}

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The resample pass on a known picture: the picture is written into the present source
// and the present step run on the worker with the given viewport; what the pass drew
// into `present_target` is read back as RGB.
class PresentResample : public testing::TestWithParam<Case> {
  protected:
    static constexpr uint32_t kW = 640, kH = 480;
    void SetUp() override {
        started = true;
        ASSERT_TRUE(start_layer(GetParam().adapter, "PresentResample", kW, kH));
        for (int i = 0; i < 2; ++i) {
            prism_update();
            if (prism_begin_frame())
                prism_end_frame();
        }
        prism::gfx::render_worker::sync();
        ASSERT_EQ(prism::gpu::present_source().width, kW);
        ASSERT_EQ(prism::gpu::present_source().height, kH);
    }
    void TearDown() override {
        prism::present::set_sampler_mode(0);
        prism::present::set_post_aa_mode(0);
        if (started)
            prism_shutdown();
    }

    template <class F>
    std::vector<Rgb> resample(F picture, prism::present::Viewport viewport, uint32_t sampler,
                              uint32_t post_aa) {
        const prism::gpu::RenderTexture& source = prism::gpu::present_source();
        const bool bgra = source.format == WGPUTextureFormat_BGRA8Unorm ||
                          source.format == WGPUTextureFormat_BGRA8UnormSrgb;
        std::vector<uint8_t> texels(size_t{kW} * kH * 4);
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const Rgb c = picture(x, y);
                uint8_t* t = &texels[(size_t{y} * kW + x) * 4];
                t[0] = bgra ? c.b : c.r;
                t[1] = c.g;
                t[2] = bgra ? c.r : c.b;
                t[3] = 255;
            }
        prism::present::set_sampler_mode(sampler);
        prism::present::set_post_aa_mode(post_aa);
        prism::gfx::Readback back;
        const uint32_t w = viewport.width, h = viewport.height;
        prism::gfx::render_worker::enqueue([&] {
            prism::gfx::DeviceContextScope context;
            WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
            dst.texture = source.texture.Get();
            WGPUTexelCopyBufferLayout layout{0, kW * 4, kH};
            const WGPUExtent3D size{kW, kH, 1};
            wgpuQueueWriteTexture(prism::gpu::queue(), &dst, texels.data(), texels.size(), &layout,
                                  &size);
            WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
            auto encoder = wgpu::CommandEncoder::Acquire(
                wgpuDeviceCreateCommandEncoder(prism::gpu::device(), &ed));
            prism::present::present(encoder, 0, false, viewport, {});
            const prism::gpu::RenderTexture& target = prism::gpu::present_target();
            if (target.texture && target.width == w && target.height == h)
                back = prism::gfx::read_texture(target.texture.Get(), 0, 0, w, h, "Resample test");
        });
        prism::gfx::render_worker::sync();
        EXPECT_FALSE(prism::present::last_present_was_direct());
        std::vector<Rgb> out;
        if (back.bytes.empty())
            return out;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* t = &back.bytes[size_t{y} * back.pitch + x * 4];
                out.push_back({bgra ? t[2] : t[0], t[1], bgra ? t[0] : t[2]});
            }
        return out;
    }

    bool started = false;
};

// A value every block of the picture has of its own, so that a block read from its
// neighbour's texels shows.
uint8_t block_value(uint32_t bx, uint32_t by) {
    return static_cast<uint8_t>((bx * 7 + by * 13) % 251);
}

} // namespace

TEST_P(PresentResample, AreaSamplingAveragesExactlyTheTwoByTwoTexelsOfA2xSource) {
    auto picture = [](uint32_t x, uint32_t y) {
        static constexpr uint8_t r[4] = {0, 100, 200, 100}, g[4] = {40, 80, 120, 160};
        const uint32_t i = (y & 1) * 2 + (x & 1);
        return Rgb{r[i], g[i], block_value(x / 2, y / 2)};
    };
    const std::vector<Rgb> out = resample(picture, {0, 0, kW / 2, kH / 2}, 1, 0);
    ASSERT_EQ(out.size(), size_t{kW / 2} * (kH / 2));
    for (uint32_t y = 0; y < kH / 2; ++y)
        for (uint32_t x = 0; x < kW / 2; ++x) {
            const Rgb p = out[size_t{y} * (kW / 2) + x];
            ASSERT_TRUE(p.r == 100 && p.g == 100 && p.b == block_value(x, y))
                << "pixel " << x << ", " << y << " is " << int(p.r) << " " << int(p.g) << " "
                << int(p.b);
        }
}

// With 4 x 4 texels a pixel the area average and the bilinear sample differ: the area
// weighs the rim of twelve texels, the bilinear sample sees only the four at the centre.
TEST_P(PresentResample, AreaSamplingWeighsEveryTexelTheBilinearSampleSkips) {
    auto picture = [](uint32_t x, uint32_t y) {
        const bool centre = (x % 4 == 1 || x % 4 == 2) && (y % 4 == 1 || y % 4 == 2);
        return Rgb{uint8_t(centre ? 200 : 40), block_value(x / 4, y / 4), 0};
    };
    for (uint32_t mode : {1u, 0u}) {
        SCOPED_TRACE(mode ? "area" : "bilinear");
        const uint8_t want = mode ? (4 * 200 + 12 * 40) / 16 : 200;
        const std::vector<Rgb> out = resample(picture, {0, 0, kW / 4, kH / 4}, mode, 0);
        ASSERT_EQ(out.size(), size_t{kW / 4} * (kH / 4));
        for (uint32_t y = 0; y < kH / 4; ++y)
            for (uint32_t x = 0; x < kW / 4; ++x) {
                const Rgb p = out[size_t{y} * (kW / 4) + x];
                ASSERT_TRUE(p.r == want && p.g == block_value(x, y) && p.b == 0)
                    << "pixel " << x << ", " << y << " is " << int(p.r) << " " << int(p.g);
            }
    }
}

// FXAA at one texel a pixel. Flat areas and a straight edge keep their texels (the
// direction runs along the edge, every sample on one side of it); a 45-degree staircase
// (white where x > y) is blended. On a black step (k, k) one diagonal neighbour is
// white: direction (-1, -1) / (1 + 1/32) texels, taps at 1/6 of it 0.13550 white (A),
// at 1/2 of it 0.24977, B = A / 2 + 2 x 0.24977 / 4 = 0.19264 inside the lumas: 49 of
// 255. On the white step (k + 1, k) three are white: reduce 3/32, direction
// (-1, -1) / (1 + 3/32), A = 0.87084, taps 0.75184, B = 0.81134: 207.
TEST_P(PresentResample, FxaaKeepsFlatAreasAndStraightEdgesAndBlendsAStaircase) {
    const prism::present::Viewport one_to_one{1, 0, kW, kH}; // not direct
    auto edge = [](uint32_t x, uint32_t) {
        const uint8_t v = x >= kW / 2 ? 255 : 0;
        return Rgb{v, v, v};
    };
    std::vector<Rgb> out = resample(edge, one_to_one, 0, 1);
    ASSERT_EQ(out.size(), size_t{kW} * kH);
    for (uint32_t y = 8; y < kH - 8; y += 5)
        for (uint32_t x = kW / 2 - 12; x < kW / 2 + 12; ++x) {
            const Rgb p = out[size_t{y} * kW + x];
            ASSERT_EQ(p.r, x >= kW / 2 ? 255 : 0) << "pixel " << x << ", " << y;
        }

    auto stairs = [](uint32_t x, uint32_t y) {
        const uint8_t v = x > y ? 255 : 0;
        return Rgb{v, v, v};
    };
    for (uint32_t post_aa : {0u, 1u}) {
        SCOPED_TRACE(post_aa ? "FXAA" : "no FXAA");
        out = resample(stairs, one_to_one, 0, post_aa);
        ASSERT_EQ(out.size(), size_t{kW} * kH);
        auto at = [&](uint32_t x, uint32_t y) { return out[size_t{y} * kW + x]; };
        for (uint32_t k = 16; k < kH - 16; k += 7) {
            const int below = at(k, k).r, above = at(k + 1, k).r;
            if (post_aa) {
                EXPECT_NEAR(below, 49, 2) << "step " << k;
                EXPECT_NEAR(above, 207, 2) << "step " << k;
                EXPECT_EQ(at(k, k).g, at(k, k).r) << "grey stays grey";
            } else {
                EXPECT_EQ(below, 0) << "step " << k;
                EXPECT_EQ(above, 255) << "step " << k;
            }
            EXPECT_EQ(at(k + 8, k).r, 255) << "flat white, step " << k;
            EXPECT_EQ(at(k, k + 8).r, 0) << "flat black, step " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, PresentResample,
    testing::Values(Case{jbx_test::CpuAdapter::Vulkan, "swiftshader", "resample", 640, 480, false},
                    Case{jbx_test::CpuAdapter::OpenGLES, "llvmpipe", "resample", 640, 480, false}),
    case_name);
