// The WebGPU device, adapter and surface on both CPU adapters, in a window under Xvfb.
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/log.h"
#include "graphics/window/window.h"
#include "tests/graphics/layer_fixture.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
using jbx_test::CpuAdapter;
namespace gpu = prism::gpu;
namespace render_worker = prism::gfx::render_worker;

class GpuDevice : public jbx_test::LayerTest, public testing::WithParamInterface<CpuAdapter> {};

// Clears the surface to one colour and presents it, on the render worker.
void present_colour(double r, double g, double b) {
    render_worker::enqueue([=] {
        WGPUSurfaceTexture current = WGPU_SURFACE_TEXTURE_INIT;
        wgpuSurfaceGetCurrentTexture(gpu::surface(), &current);
        auto texture = wgpu::Texture::Acquire(current.texture);
        ASSERT_TRUE(texture);
        auto view = wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
        WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
        auto encoder =
            wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(gpu::device(), &ed));
        WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
        color.view = view.Get();
        color.loadOp = WGPULoadOp_Clear;
        color.storeOp = WGPUStoreOp_Store;
        color.clearValue = {r, g, b, 1.0};
        WGPURenderPassDescriptor pd = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
        pd.colorAttachmentCount = 1;
        pd.colorAttachments = &color;
        auto pass =
            wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pd));
        wgpuRenderPassEncoderEnd(pass.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu::queue(), 1, &list);
        wgpuSurfacePresent(gpu::surface());
        WGPUQueueWorkDoneCallbackInfo done = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
        done.mode = WGPUCallbackMode_WaitAnyOnly;
        done.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
        WGPUFutureWaitInfo wait{wgpuQueueOnSubmittedWorkDone(gpu::queue(), done), false};
        wgpuInstanceWaitAny(gpu::instance(), 1, &wait, 5'000'000'000ull);
        gpu::release_gl_context();
    });
    render_worker::sync();
}

TEST_P(GpuDevice, StartsOnTheAdapterAndPresentsIntoTheWindow) {
    bool vulkan = GetParam() == CpuAdapter::Vulkan;
    start(GetParam());
    EXPECT_TRUE(
        logged(vulkan ? "Attempting to initialize Vulkan" : "Attempting to initialize OpenGLES"));
    EXPECT_TRUE(logged(vulkan ? "  API: Vulkan" : "  API: OpenGLES"));
    EXPECT_TRUE(logged(vulkan ? "Using surface format BGRA8Unorm, present mode Mailbox"
                              : "Using surface format RGBA8Unorm, present mode Immediate"));
    EXPECT_TRUE(logged("Using framebuffer size 1280x960 scale 1"));
    EXPECT_EQ(info.backend, vulkan ? 4u : 6u);
    EXPECT_EQ(gpu::color_target().width, 1280u);
    EXPECT_EQ(gpu::depth_target().format, WGPUTextureFormat_Depth32Float);
    // Three threads use the device at once (main, render worker, pipeline builds).
    EXPECT_TRUE(wgpuDeviceHasFeature(gpu::device(), WGPUFeatureName_ImplicitDeviceSynchronization));

    // 0.2, 0.4 and 0.6 of 255 are exact: 51, 102, 153 on the screen.
    for (int round = 0; round < 3; ++round)
        present_colour(0.2, 0.4, 0.6);
    int x = 0, y = 0;
    SDL_GetWindowPosition(prism::window::get_sdl_window(), &x, &y);
    EXPECT_EQ(screen_pixel(x + 640, y + 480), 0x336699u);
    EXPECT_EQ(screen_pixel(x + 1, y + 1), 0x336699u);
}

TEST_P(GpuDevice, ValidationErrorWarnsDuringStartAndIsFatalAfter) {
    WGPUStringView msg{"made up", WGPU_STRLEN};
    gpu::on_uncaptured_error(2, msg); // not started: a warning
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back().level, prism::LOG_WARNING);
    EXPECT_EQ(lines().back().text, "WebGPU error 2: made up");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            start(GetParam());
            wgpuDeviceInjectError(gpu::device(), WGPUErrorType_Validation, msg);
            wgpuInstanceProcessEvents(gpu::instance());
        },
        "WebGPU error 2: made up");
}

// The orderly end of a run destroys the device itself: no loss is reported, and a loss
// outside shutdown still is.
TEST_P(GpuDevice, AnOrderlyShutdownIsNoDeviceLoss) {
    start(GetParam());
    ASSERT_TRUE(gpu::device());
    present_colour(0.2, 0.4, 0.6);
    prism_shutdown();
    started = false;
    for (const jbx_test::LogLine& l : lines())
        EXPECT_FALSE(l.level >= prism::LOG_WARNING && l.text.find("Device lost") != std::string::npos)
            << l.text;
    lines().clear();
    gpu::on_device_lost(WGPUDeviceLostReason_Destroyed, WGPUStringView{"gone", WGPU_STRLEN});
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back().level, prism::LOG_WARNING);
    EXPECT_EQ(lines().back().text, "Device lost: gone");
}

TEST_P(GpuDevice, ResizeWithFramesQueuedWaitsForTheWorker) {
    start(GetParam());
    std::atomic<bool> ran{false};
    render_worker::enqueue([&] {
        // Long enough that a resize that did not wait would come first.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ran = true;
    });
    prism::window::set_letterbox(true); // the measured size now differs
    prism::window::check_size_change();
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(gpu::color_target().width, 1280u);
}

// Mesa's OpenGL ES reports an unknown adapter type, so it needs no lever. (SwiftShader
// calls itself a CPU adapter: its refusal is a program test, GpuProgram below, because
// the SDL renderer of the Null backend cannot follow Mesa's EGL in one process.)
class GpuDeviceGles : public jbx_test::LayerTest {};

TEST_F(GpuDeviceGles, AcceptedWithoutTheCpuLever) {
    start(CpuAdapter::OpenGLES, false);
    EXPECT_FALSE(logged("Ignoring CPU adapter"));
    EXPECT_TRUE(logged("  Device: llvmpipe"));
    EXPECT_TRUE(logged("(Unknown)"));
    EXPECT_EQ(info.backend, 6u);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, GpuDevice,
                         testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const testing::TestParamInfo<CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

TEST(GpuSurfaceSource, WindowWithoutNativeHandlesGetsNone) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_EQ(gpu::surface_source_from_window(w), nullptr);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

#ifdef JBX_PROGRAM_PATH
process_result run_jbx(std::vector<std::string> env, std::vector<std::string> unset = {}) {
    // The layer's cases set SDL's video and render drivers in this process for their own
    // restarts; the program starts without them, as a user starts it, unless a case names
    // one, whichever cases ran before.
    for (const std::string name : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"})
        if (std::none_of(env.begin(), env.end(),
                         [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; }))
            unset.push_back(name);
    process_options opt;
    opt.cwd = make_temp_dir("gpu_program");
    opt.env = std::move(env);
    opt.unset_env = std::move(unset);
    return run_process(JBX_PROGRAM_PATH, {"60"}, opt);
}

TEST(GpuProgram, SwiftShaderWithTheLeverRunsToTheBudget) {
    process_result r = run_jbx({"JBX_ALLOW_CPU_ADAPTER=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* line :
         {"[BOOT] JBX_ALLOW_CPU_ADAPTER set -- software graphics adapters are accepted",
          "Attempting to initialize Vulkan", "Graphics adapter information\n  API: Vulkan",
          "Using surface format BGRA8Unorm, present mode Mailbox",
          "Using framebuffer size 1280x960 scale 1"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // The report comes before SDL and the GPU start.
    EXPECT_LT(r.out.find("Prism initializing"), r.out.find("CPU model: "));
    EXPECT_LT(r.out.find("Detected GPU: ") == std::string::npos ? r.out.find("OS: ")
                                                                : r.out.find("Detected GPU: "),
              r.out.find("Creating WebGPU instance"));
}

// Where a driver is refused it is unloaded again, and what it kept is then reported as
// a leak from an unknown module that no suppression can name: the leak check is off
// for these runs.
const char kDriverUnloads[] = "ASAN_OPTIONS=detect_leaks=0";

TEST(GpuProgram, WithoutTheLeverTheNullBackendStillRuns) {
    process_result r = run_jbx({kDriverUnloads}, {"JBX_ALLOW_CPU_ADAPTER"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Ignoring CPU adapter: SwiftShader Device (Subzero)"), std::string::npos);
    EXPECT_NE(r.out.find("  API: Null"), std::string::npos);
}

// The null backend shows nothing: without a display it runs on SDL's offscreen video
// driver, and with a driver that has no native windows it draws without a surface.
TEST(GpuProgram, TheNullBackendNeedsNoDisplay) {
    struct Case {
        const char* what;
        std::vector<std::string> env;
        bool offscreen_line;
    } cases[] = {
        {"no display", {"JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy"}, true},
        {"the dummy driver", {"JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy",
                              "SDL_VIDEODRIVER=dummy"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        process_result r = run_jbx(c.env, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("No display: the null backend runs on SDL's offscreen video "
                             "driver") != std::string::npos,
                  c.offscreen_line)
            << r.out;
        EXPECT_NE(r.out.find("The window has no native surface: the null backend draws "
                             "without presenting"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("  API: Null"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Skipping present"), std::string::npos) << "said every frame";
        EXPECT_NE(r.out.find("[BOOT] reached 60 VIWaitForRetrace ticks"), std::string::npos)
            << r.out;
    }
}

TEST(GpuProgram, OpenGlesChosenByName) {
    process_result r = run_jbx({"JBX_GPU_BACKEND=opengles", "JBX_ALLOW_CPU_ADAPTER=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("[BOOT] JBX_GPU_BACKEND=opengles -- backend 6 requested"),
              std::string::npos);
    EXPECT_NE(r.out.find("  API: OpenGLES"), std::string::npos);
    EXPECT_NE(r.out.find("Using surface format RGBA8Unorm, present mode Immediate"),
              std::string::npos);
}

TEST(GpuProgram, UnknownBackendNameIsReportedAndIgnored) {
    process_result r = run_jbx({"JBX_GPU_BACKEND=glide", "JBX_ALLOW_CPU_ADAPTER=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("[BOOT] JBX_GPU_BACKEND=\"glide\" -- unknown backend name, ignoring"),
              std::string::npos);
    EXPECT_NE(r.out.find("  API: Vulkan"), std::string::npos);
}

TEST(GpuProgram, BrokenVulkanDriverFileFallsThrough) {
    std::string dir = make_temp_dir("broken_icd");
    write_file(dir + "/icd.json", "{ not json");
    process_result r = run_jbx({"VK_ICD_FILENAMES=" + dir + "/icd.json", "JBX_ALLOW_CPU_ADAPTER=1",
                                "JBX_GPU_BACKEND=vulkan", kDriverUnloads});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("  API: Vulkan"), std::string::npos);
    EXPECT_NE(r.out.find("Graphics adapter information"), std::string::npos);
}

TEST(GpuProgram, WithoutAnyDisplayStartUpStops) {
    process_result r = run_jbx({"SDL_VIDEODRIVER="}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("[PRISM FATAL: prism] Error initializing window"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("[JBX-CRASH]"), std::string::npos);
    EXPECT_EQ(r.err.find("[JBX-CRASH]"), std::string::npos);
}
#endif

} // namespace
