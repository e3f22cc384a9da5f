// GPU pass timing: the statistics over readbacks the test delivers, and the queries on a
// SwiftShader device.
#include "graphics/webgpu/gpu_prof.h"
#include "tests/graphics/cpu_adapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gp = prism::webgpu::gpu_prof;

namespace {

constexpr uint64_t kMs = 1'000'000;
// Timestamps count from an arbitrary origin; zero is never a valid one.
constexpr uint64_t kBase = 1'000'000'000;

struct Zone {
    std::string name;
    uint64_t begin, end; // ns
};

class GpuTiming : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv("JBX_GPU_TIMINGS");
        start(true);
    }
    void TearDown() override {
        unsetenv("JBX_GPU_TIMINGS");
        gp::set_enabled(false);
        gp::shutdown();
    }
    // Starts afresh with capture off (the state word outlives a shutdown).
    void start(bool timestamps) {
        gp::shutdown();
        gp::detail::initialize_headless(timestamps);
        gp::set_enabled(false);
        gp::begin_frame();
    }
    // One measured frame whose readback arrives before the next frame begins.
    void frame(const std::vector<Zone>& zones, bool deliver = true) {
        gp::begin_frame();
        std::vector<uint64_t> pairs;
        for (const Zone& z : zones) {
            gp::push_zone(z.name);
            pairs.push_back(z.begin);
            pairs.push_back(z.end);
        }
        gp::resolve(nullptr);
        gp::after_submit();
        if (deliver)
            gp::detail::complete_readback(pairs.data(), zones.size());
    }
    gp::Snapshot snapshot() {
        gp::begin_frame(); // collects and publishes
        gp::Snapshot s;
        gp::get_snapshot(&s);
        return s;
    }
    static const gp::PassEntry* entry(const gp::Snapshot& s, const std::string& name) {
        for (uint32_t i = 0; i < s.passes; ++i)
            if (name == s.pass[i].name)
                return &s.pass[i];
        return nullptr;
    }
};

Zone ms(const char* name, double from, double to) {
    return {name, kBase + uint64_t(from * kMs), kBase + uint64_t(to * kMs)};
}

} // namespace

TEST_F(GpuTiming, WithoutTimestampsEverythingIsOff) {
    start(false);
    gp::set_enabled(true);
    gp::begin_frame();
    EXPECT_EQ(gp::push_zone("Scene"), nullptr);
    gp::Snapshot s;
    std::memset(&s, 0xAB, sizeof s);
    gp::get_snapshot(&s);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.frames, 0u);
    gp::get_snapshot(nullptr);
}

TEST_F(GpuTiming, CaptureIsOffUntilSwitchedOn) {
    gp::Snapshot s = snapshot();
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.passes, 0u);
    gp::begin_frame();
    EXPECT_EQ(gp::push_zone("Scene"), nullptr);
    gp::set_enabled(true);
    gp::begin_frame();
    const WGPUPassTimestampWrites* w = gp::push_zone("Scene");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->beginningOfPassWriteIndex, 0u);
    EXPECT_EQ(w->endOfPassWriteIndex, 1u);
    w = gp::push_zone("Present resample");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->beginningOfPassWriteIndex, 2u);
    EXPECT_EQ(w->endOfPassWriteIndex, 3u);
}

TEST_F(GpuTiming, OnlyALeadingOneInTheEnvironmentTurnsCaptureOn) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"1yes", true}, {"0", false},
                 {"", false}, {"yes", false}, {" 1", false}};
    for (const auto& c : cases) {
        setenv("JBX_GPU_TIMINGS", c.value, 1);
        testing::internal::CaptureStdout();
        gp::shutdown();
        gp::detail::initialize_headless(true);
        const std::string out = testing::internal::GetCapturedStdout();
        gp::begin_frame();
        EXPECT_EQ(gp::push_zone("Scene") != nullptr, c.on) << "'" << c.value << "'";
        EXPECT_EQ(out, c.on ? "[JBX-GPU] timestamps=supported\n" : "") << "'" << c.value << "'";
        unsetenv("JBX_GPU_TIMINGS");
        start(true);
    }
}

TEST_F(GpuTiming, TheEnvironmentKeepsCaptureOnAgainstSwitchingOff) {
    setenv("JBX_GPU_TIMINGS", "1", 1);
    testing::internal::CaptureStdout();
    gp::shutdown();
    gp::detail::initialize_headless(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[JBX-GPU] timestamps=unsupported\n");
    gp::shutdown();
    testing::internal::CaptureStdout();
    gp::detail::initialize_headless(true);
    testing::internal::GetCapturedStdout();
    gp::set_enabled(false);
    gp::begin_frame();
    EXPECT_NE(gp::push_zone("Scene"), nullptr);
}

TEST_F(GpuTiming, ZonesOfOneNameAddUpInTheirFrame) {
    gp::set_enabled(true);
    frame({ms("Scene", 0, 1), ms("Offscreen", 1, 2), ms("Scene", 3, 5)});
    const gp::Snapshot s = snapshot();
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.frames, 1u);
    ASSERT_EQ(s.passes, 2u);
    // Largest average first.
    EXPECT_STREQ(s.pass[0].name, "Scene");
    EXPECT_DOUBLE_EQ(s.pass[0].average_ms, 3.0);
    EXPECT_DOUBLE_EQ(s.pass[0].maximum_ms, 3.0);
    EXPECT_STREQ(s.pass[1].name, "Offscreen");
    EXPECT_DOUBLE_EQ(s.pass[1].average_ms, 1.0);
}

TEST_F(GpuTiming, SpanAndGapFollowTheUnionOfTheZones) {
    const struct {
        std::vector<Zone> zones;
        double span, gap;
    } cases[] = {
        {{ms("A", 0, 2), ms("B", 1, 3)}, 3, 0},
        {{ms("A", 0, 1), ms("B", 2, 3)}, 3, 1},
        {{ms("B", 2, 3), ms("A", 0, 1)}, 3, 1},
        {{ms("A", 0, 4), ms("B", 1, 2), ms("C", 5, 6)}, 6, 1},
    };
    for (const auto& c : cases) {
        start(true);
        gp::set_enabled(true);
        frame(c.zones);
        const gp::Snapshot s = snapshot();
        ASSERT_EQ(s.frames, 1u);
        EXPECT_NEAR(s.span_average_ms, c.span, 1e-9);
        EXPECT_NEAR(s.gap_average_ms, c.gap, 1e-9);
        EXPECT_NEAR(s.span_maximum_ms, c.span, 1e-9);
    }
}

TEST_F(GpuTiming, AveragesAndMaximaRunOverTheHistory) {
    gp::set_enabled(true);
    frame({ms("Scene", 0, 1)});
    frame({ms("Scene", 0, 3)});
    const gp::Snapshot s = snapshot();
    EXPECT_EQ(s.frames, 2u);
    EXPECT_DOUBLE_EQ(s.pass[0].average_ms, 2.0);
    EXPECT_DOUBLE_EQ(s.pass[0].maximum_ms, 3.0);
    EXPECT_DOUBLE_EQ(s.span_average_ms, 2.0);
    EXPECT_DOUBLE_EQ(s.span_maximum_ms, 3.0);
}

TEST_F(GpuTiming, TheThirtySecondNameAndLaterCountAsOtherPasses) {
    gp::set_enabled(true);
    std::vector<Zone> zones;
    for (int i = 0; i < 34; ++i) {
        const std::string name = "pass " + std::to_string(i);
        zones.push_back({name, kBase + uint64_t(i) * kMs, kBase + uint64_t(i + 1) * kMs});
    }
    frame(zones);
    const gp::Snapshot s = snapshot();
    ASSERT_EQ(s.passes, 32u);
    const gp::PassEntry* other = entry(s, "Other passes");
    ASSERT_NE(other, nullptr);
    EXPECT_DOUBLE_EQ(other->average_ms, 3.0);
    EXPECT_NE(entry(s, "pass 30"), nullptr);
    EXPECT_EQ(entry(s, "pass 31"), nullptr);
    EXPECT_STREQ(s.pass[0].name, "Other passes");
}

TEST_F(GpuTiming, LongNamesAreCutTo63Bytes) {
    gp::set_enabled(true);
    const std::string name(80, 'n');
    frame({{name, kBase, kBase + kMs}});
    const gp::Snapshot s = snapshot();
    ASSERT_EQ(s.passes, 1u);
    EXPECT_EQ(std::string(s.pass[0].name), name.substr(0, 63));
}

TEST_F(GpuTiming, AStateChangeStartsTheStatisticsAgain) {
    gp::set_enabled(true);
    frame({ms("Scene", 0, 1)});
    EXPECT_EQ(snapshot().frames, 1u);
    gp::set_enabled(false);
    gp::Snapshot s;
    gp::get_snapshot(&s);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.frames, 0u);
    gp::set_enabled(true);
    s = snapshot();
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.passes, 0u);
}

TEST_F(GpuTiming, AReadbackOfAnEarlierStateCountsForNothing) {
    gp::set_enabled(true);
    frame({ms("Scene", 0, 1)}, false);
    gp::set_enabled(false);
    gp::set_enabled(true);
    gp::begin_frame();
    const uint64_t pair[2] = {kBase, kBase + kMs};
    gp::detail::complete_readback(pair, 1);
    const gp::Snapshot s = snapshot();
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.dropped, 0u);
}

TEST_F(GpuTiming, FourSlotsBusyDropTheFrame) {
    gp::set_enabled(true);
    for (int i = 0; i < 4; ++i)
        frame({ms("Scene", 0, 1)}, false);
    gp::begin_frame();
    EXPECT_EQ(gp::push_zone("Scene"), nullptr);
    gp::Snapshot s;
    gp::get_snapshot(&s);
    EXPECT_EQ(s.dropped, 1u);
    // A slot comes free once its readback is collected.
    gp::detail::complete_readback(nullptr, 0);
    gp::begin_frame();
    EXPECT_NE(gp::push_zone("Scene"), nullptr);
}

TEST_F(GpuTiming, ImplausibleFramesAreDropped) {
    std::vector<Zone> too_many;
    for (int i = 0; i < 257; ++i)
        too_many.push_back(ms("Scene", i, i + 1));
    const struct {
        const char* what;
        std::vector<Zone> zones;
    } cases[] = {
        {"257 zones", too_many},
        {"zero begin", {ms("A", 0, 1), {"B", 0, 5 * kMs}}},
        {"reversed", {{"A", kBase + 2 * kMs, kBase + kMs}}},
        {"over 5 s", {{"A", kBase, kBase + 5'000'000'001ull}}},
        {"span over 5 s",
         {{"A", kBase, kBase + kMs},
          {"B", kBase + 6'000'000'000ull, kBase + 6'000'000'000ull + kMs}}},
    };
    for (const auto& c : cases) {
        start(true);
        gp::set_enabled(true);
        frame(c.zones);
        const gp::Snapshot s = snapshot();
        EXPECT_EQ(s.frames, 0u) << c.what;
        EXPECT_EQ(s.dropped, 1u) << c.what;
        EXPECT_EQ(s.status, 1) << c.what;
    }
}

TEST_F(GpuTiming, AFailedReadbackShowsUntilAFrameIsRecorded) {
    gp::set_enabled(true);
    frame({ms("Scene", 0, 1)});
    gp::begin_frame();
    gp::push_zone("Scene");
    gp::resolve(nullptr);
    gp::after_submit();
    gp::detail::complete_readback(nullptr, 0);
    gp::Snapshot s = snapshot();
    EXPECT_EQ(s.status, 3);
    EXPECT_EQ(s.dropped, 1u);
    frame({ms("Scene", 0, 1)});
    s = snapshot();
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.frames, 2u);
}

TEST_F(GpuTiming, AFrameWithoutZonesIsNotReadBack) {
    gp::set_enabled(true);
    gp::begin_frame();
    gp::resolve(nullptr);
    gp::after_submit();
    EXPECT_FALSE(gp::detail::complete_readback(nullptr, 0));
}

TEST_F(GpuTiming, TheEnvironmentPrintsEvery120RecordedFrames) {
    setenv("JBX_GPU_TIMINGS", "1", 1);
    testing::internal::CaptureStdout();
    gp::shutdown();
    gp::detail::initialize_headless(true);
    for (int i = 0; i < 119; ++i)
        frame({ms("Scene", 0, 1), ms("Present + touch UI", 2, 3)});
    gp::begin_frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[JBX-GPU] timestamps=supported\n");
    testing::internal::CaptureStdout();
    frame({ms("Scene", 0, 1.5), ms("Present + touch UI", 2, 3)});
    gp::begin_frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-GPU] span=3.000 between=0.500 ms passes=2 dropped=0\n"
              "[JBX-GPU] Scene=1.500 ms\n"
              "[JBX-GPU] Present + touch UI=1.000 ms\n");
}

// The queries on a device: one measured pass read back through a real mapping.
TEST(GpuTimingDevice, APassIsMeasuredOnSwiftShader) {
    jbx_test::HeadlessDevice gpu;
    gpu.required_features = {WGPUFeatureName_TimestampQuery};
    ASSERT_TRUE(gpu.create(jbx_test::CpuAdapter::Vulkan));
    unsetenv("JBX_GPU_TIMINGS");
    gp::detail::initialize_on(gpu.device.Get(), true);
    gp::set_enabled(true);

    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {64, 64, 1};
    td.format = WGPUTextureFormat_RGBA8Unorm;
    td.usage = WGPUTextureUsage_RenderAttachment;
    auto texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(gpu.device.Get(), &td));
    auto view = wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));

    gp::Snapshot s{};
    for (int frame = 0; frame < 200 && s.status != 2; ++frame) {
        gp::begin_frame();
        auto encoder = wgpu::CommandEncoder::Acquire(
            wgpuDeviceCreateCommandEncoder(gpu.device.Get(), nullptr));
        WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
        color.view = view.Get();
        color.loadOp = WGPULoadOp_Clear;
        color.storeOp = WGPUStoreOp_Store;
        WGPURenderPassDescriptor desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
        desc.colorAttachmentCount = 1;
        desc.colorAttachments = &color;
        desc.timestampWrites = gp::push_zone("Clear");
        auto pass = wgpu::RenderPassEncoder::Acquire(
            wgpuCommandEncoderBeginRenderPass(encoder.Get(), &desc));
        wgpuRenderPassEncoderEnd(pass.Get());
        gp::resolve(encoder.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
        gp::after_submit();
        // Once the GPU is through, the mapping completes at the next event processing.
        WGPUQueueWorkDoneCallbackInfo done = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
        done.mode = WGPUCallbackMode_WaitAnyOnly;
        done.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
        ASSERT_TRUE(gpu.wait(wgpuQueueOnSubmittedWorkDone(gpu.queue.Get(), done)));
        gpu.flush();
        gp::get_snapshot(&s);
    }
    EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
    ASSERT_EQ(s.status, 2) << "dropped " << s.dropped;
    EXPECT_GE(s.frames, 1u);
    ASSERT_EQ(s.passes, 1u);
    EXPECT_STREQ(s.pass[0].name, "Clear");
    EXPECT_GE(s.pass[0].average_ms, 0.0);
    EXPECT_LE(s.span_maximum_ms, 5000.0);
    gp::set_enabled(false);
    gp::shutdown();
}
