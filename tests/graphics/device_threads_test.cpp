// Threads that share the device, on both CPU adapters in a window under Xvfb: who waits
// for the device's context, and the readbacks' hold on it. (Who lets go of the surface:
// the present tests.)
#include "graphics/frame/debug_capture.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "tests/graphics/layer_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {
using jbx_test::CpuAdapter;
namespace gfx = prism::gfx;
namespace gpu = prism::gpu;
namespace render_worker = gfx::render_worker;
using namespace std::chrono_literals;

class DeviceThreads : public jbx_test::LayerTest, public testing::WithParamInterface<CpuAdapter> {
  protected:
    void start_small() {
        prism_init_config config{};
        config.msaa_samples = 1;
        config.ssaa_factor = 1;
        config.window_width = 320;
        config.window_height = 240;
        start(GetParam(), true, config);
    }
    // Frames until n have been presented (bounded).
    void present_frames(int n) {
        const uint64_t until = prism::present::present_count() + n;
        for (int i = 0; i < 200 && prism::present::present_count() < until; ++i) {
            prism_update();
            if (prism_begin_frame())
                prism_end_frame();
            render_worker::sync();
        }
    }
    bool gles() const { return GetParam() == CpuAdapter::OpenGLES; }
};

// Under OpenGL ES one context serves every thread, so device users take turns; every
// other backend's device synchronises itself and nobody waits for another's hold.
TEST_P(DeviceThreads, OnlyAnOpenGlesContextMakesDeviceUsersTakeTurns) {
    start_small();
    std::promise<void> took;
    std::future<void> taken = took.get_future();
    std::thread other;
    {
        gfx::DeviceContextScope held;
        other = std::thread([&] {
            gfx::DeviceContextScope mine;
            took.set_value();
        });
        if (gles())
            EXPECT_EQ(taken.wait_for(200ms), std::future_status::timeout)
                << "took the context while this thread held it";
        else
            EXPECT_EQ(taken.wait_for(10s), std::future_status::ready)
                << "waited for a hold the device does not need";
    }
    EXPECT_EQ(taken.wait_for(10s), std::future_status::ready);
    other.join();
}

// A readback holds the context on the worker and lets go of it, also when the caller
// held it: a context left current there would keep every other thread from the device.
TEST_P(DeviceThreads, AReadbackHoldsTheContextAndLetsItGo) {
    start_small();
    present_frames(1);
    uint32_t captured = 0;
    {
        gfx::DeviceContextScope held; // as device work on this thread does
        captured = prism_gx_debug_capture_present_frame(nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr);
        ASSERT_GT(captured, 0u);
        std::vector<uint8_t> picture(captured);
        EXPECT_EQ(prism_gx_debug_capture_present_frame(picture.data(), captured, 0, 0, 0, 0,
                                                       nullptr, nullptr, nullptr, nullptr,
                                                       nullptr),
                  captured);
    }
    bool current_on_worker = true;
    render_worker::enqueue([&] { current_on_worker = gpu::egl_context_current_here(); });
    render_worker::sync();
    EXPECT_FALSE(current_on_worker);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, DeviceThreads,
                         testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const testing::TestParamInfo<CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

class DeviceThreadsGles : public jbx_test::LayerTest {};

// A taker waits as long as the holder's work takes, past any short give-up, and then has
// the context; device work never runs without it.
TEST_F(DeviceThreadsGles, ATakerWaitsForTheHolderToLetGo) {
    start(CpuAdapter::OpenGLES);
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        gpu::acquire_gl_context();
        holding = true;
        std::this_thread::sleep_for(800ms);
        gpu::release_gl_context();
    });
    while (!holding)
        std::this_thread::yield();
    gpu::acquire_gl_context();
    EXPECT_TRUE(gpu::egl_context_current_here());
    gpu::release_gl_context();
    holder.join();
}

// Asked before any OpenGL device exists (as a Vulkan run's check asks), the answer must
// not stick: the device made afterwards still hands its context between threads.
TEST_F(DeviceThreadsGles, AQuestionBeforeTheLibraryIsLoadedLeavesTheHandOverWorking) {
    (void)gpu::egl_context_current_here();
    start(CpuAdapter::OpenGLES);
    bool current_on_worker = false;
    render_worker::enqueue([&] {
        gfx::DeviceContextScope context;
        current_on_worker = gpu::egl_context_current_here();
    });
    render_worker::sync();
    EXPECT_TRUE(current_on_worker);
}

// A holder that never lets go ends the run with a line that names it.
TEST_F(DeviceThreadsGles, AHolderThatNeverLetsGoIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            start(CpuAdapter::OpenGLES);
            render_worker::enqueue([] { gpu::acquire_gl_context(); });
            render_worker::sync();
            gpu::acquire_egl_context_within(200ms);
        },
        "The OpenGL ES context is still held by thread [0-9]+ \\(the render worker\\) after "
        "200 ms; thread [0-9]+ cannot do its device work without it");
}

} // namespace
