// The asynchronous pipeline cache with a builder that counts its calls and makes real
// pipelines on a headless SwiftShader device, with and without the build thread.
#include "graphics/config.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/rmlui.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/graphics/log_capture.h"
#include "tests/graphics/sqlite_query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;
namespace gfx = prism::gfx;
using gfx::PipelinePriority;
using gfx::ShaderType;
using namespace std::chrono_literals;

namespace {

// Stored as a clear row of the wrong size, so a later start never pre-builds it.
struct TestConfig {
    uint32_t version = 2;
    uint32_t tag = 0;
    uint32_t reserved[2] = {};
};

constexpr uint32_t kBlocker = 0xB10C;

// What the builder saw, and a gate that holds the build of the blocker configuration.
struct Builds {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<uint32_t> order;
    bool gate_open = true;
    bool blocker_entered = false;
};
Builds& builds() {
    static Builds b;
    return b;
}
WGPUDevice g_device = nullptr;

wgpu::RenderPipeline make_pipeline() {
    static const char* kWgsl = "@vertex fn vs() -> @builtin(position) vec4f { return vec4f(0); }\n"
                               "@fragment fn fs() -> @location(0) vec4f { return vec4f(1); }\n";
    WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
    source.code = {kWgsl, WGPU_STRLEN};
    WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    md.nextInChain = &source.chain;
    auto module = wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(g_device, &md));
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = WGPUTextureFormat_RGBA8Unorm;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = module.Get();
    fragment.entryPoint = {"fs", WGPU_STRLEN};
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPURenderPipelineDescriptor pd = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    pd.vertex.module = module.Get();
    pd.vertex.entryPoint = {"vs", WGPU_STRLEN};
    pd.fragment = &fragment;
    return wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(g_device, &pd));
}

wgpu::RenderPipeline count_and_build(uint32_t tag) {
    Builds& b = builds();
    {
        std::unique_lock lock(b.mutex);
        b.order.push_back(tag);
        if (tag == kBlocker) {
            b.blocker_entered = true;
            b.cv.notify_all();
            b.cv.wait(lock, [&] { return b.gate_open; });
        }
    }
    return make_pipeline();
}

wgpu::RenderPipeline build_test(const TestConfig& c) {
    return count_and_build(c.tag);
}
wgpu::RenderPipeline build_gx(const prism::gx::PipelineConfig& c) {
    return count_and_build(c.shader_config.num_tev_stages);
}

uint64_t lookup(uint32_t tag, PipelinePriority priority,
                std::optional<uint32_t> first_frame = std::nullopt) {
    TestConfig c;
    c.tag = tag;
    return gfx::find_pipeline_impl(ShaderType::Clear, c, build_test, priority, first_frame);
}
uint64_t id_of(uint32_t tag) {
    TestConfig c;
    c.tag = tag;
    return gfx::pipeline_id(ShaderType::Clear, &c, sizeof c);
}

using jbx_test::query;

class PipelineCache : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
        gpu = new jbx_test::HeadlessDevice;
        ASSERT_TRUE(gpu->create(jbx_test::CpuAdapter::Vulkan)) << "no device";
        g_device = gpu->device.Get();
    }
    static void TearDownTestSuite() {
        g_device = nullptr;
        delete gpu;
    }
    void SetUp() override {
        char tmpl[] = "/tmp/pipeline_cache_run_XXXXXX";
        dir = mkdtemp(tmpl);
        dir_text = dir.string();
        prism::config().cache_dir = dir_text.c_str();
        prism::config().base_dir = dir_text.c_str();
        builds().order.clear();
        builds().gate_open = true;
        builds().blocker_entered = false;
    }
    void TearDown() override {
        open_gate();
        gfx::shutdown_pipeline_cache();
        prism::gpu::cache::shutdown();
        prism::config().cache_dir = nullptr;
        prism::config().base_dir = nullptr;
        gfx::frame_device() = gfx::FrameDevice();
        fs::remove_all(dir);
        if (gpu) {
            EXPECT_TRUE(gpu->errors.empty()) << gpu->errors.front();
        }
    }

    // WebGPU (value 2) is the one backend without a build thread.
    static void start(bool build_thread) {
        gfx::frame_device().backend_type =
            build_thread ? WGPUBackendType_Vulkan : WGPUBackendType_WebGPU;
        gfx::initialize_pipeline_cache();
    }
    static void close_gate() { builds().gate_open = false; }
    static void open_gate() {
        std::lock_guard lock(builds().mutex);
        builds().gate_open = true;
        builds().cv.notify_all();
    }
    // Queues the blocker at priority Low and waits until the build thread is inside it.
    static void occupy_build_thread() {
        close_gate();
        lookup(kBlocker, PipelinePriority::Low);
        std::unique_lock lock(builds().mutex);
        ASSERT_TRUE(builds().cv.wait_for(lock, 10s, [] { return builds().blocker_entered; }));
    }
    static std::vector<uint32_t> order() {
        std::lock_guard lock(builds().mutex);
        return builds().order;
    }
    static size_t count_of(uint32_t tag) {
        const auto o = order();
        return static_cast<size_t>(std::count(o.begin(), o.end(), tag));
    }
    static bool built(uint64_t id) {
        wgpu::RenderPipeline p;
        return gfx::get_pipeline(id, p) && p;
    }
    // Waits (bounded) until every queued request is built.
    static void drain() {
        for (int i = 0; i < 2000; ++i) {
            uint32_t queued = 0, created = 0;
            gfx::pipeline_stats(queued, created);
            if (queued == 0)
                return;
            std::this_thread::sleep_for(5ms);
        }
        FAIL() << "queued builds never finished";
    }
    fs::path db_file() const { return dir / "pipeline_cache.db"; }
    // A stored row's first frame once the writer has stored it (-1 when absent).
    int64_t stored_first_frame(ShaderType type, uint64_t id) const {
        return query(db_file(), "SELECT first_frame_used FROM pipeline_cache WHERE type = " +
                                    std::to_string(static_cast<int>(type)) +
                                    " AND hash = " + std::to_string(static_cast<int64_t>(id)));
    }
    int64_t wait_for_row(ShaderType type, uint64_t id) const {
        for (int i = 0; i < 2000; ++i) {
            const int64_t v = stored_first_frame(type, id);
            if (v >= 0)
                return v;
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

    static jbx_test::HeadlessDevice* gpu;
    fs::path dir;
    std::string dir_text;
};
jbx_test::HeadlessDevice* PipelineCache::gpu = nullptr;

TEST_F(PipelineCache, TwoImmediateLookupsOfEqualConfigurationsBuildOnePipeline) {
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "build thread" : "calling thread");
        start(thread);
        builds().order.clear();
        const uint64_t a = lookup(7, PipelinePriority::Immediate);
        EXPECT_TRUE(built(a)) << "an Immediate caller returns with its pipeline";
        EXPECT_EQ(lookup(7, PipelinePriority::Immediate), a);
        EXPECT_EQ(a, id_of(7));
        EXPECT_EQ(order(), std::vector<uint32_t>{7});
        gfx::shutdown_pipeline_cache();
        EXPECT_FALSE(built(a)) << "shutdown releases every pipeline";
    }
}

TEST_F(PipelineCache, ALowLookupEqualToThePreviousOneNeverReachesTheMap) {
    start(false);
    gfx::pipeline_cache_begin_frame();
    for (uint32_t tag = 1; tag <= 5; ++tag)
        lookup(tag, PipelinePriority::Low, 5);
    // The frame's five builds are used: this one is queued, first needed in frame 50.
    lookup(6, PipelinePriority::Low, 50);
    // Equal to the previous lookup: returns before the queue sees its earlier frame.
    lookup(6, PipelinePriority::Low, 10);
    ASSERT_EQ(gfx::pipeline_queues().low, std::vector<uint64_t>{id_of(6)});
    // Needed in frame 30: earlier than the request's 50, so it is reported.
    lookup(6, PipelinePriority::Immediate, 30);
    EXPECT_EQ(wait_for_row(ShaderType::Clear, id_of(6)), 30);
    EXPECT_EQ(stored_first_frame(ShaderType::Clear, id_of(1)), -1) << "Low is never reported";
}

TEST_F(PipelineCache, AnImmediateLookupMovesAQueuedLowRequestToTheFrontAndWaits) {
    start(true);
    occupy_build_thread();
    lookup(1, PipelinePriority::Low);
    lookup(2, PipelinePriority::Low);
    lookup(1, PipelinePriority::Low);
    gfx::PipelineQueues q = gfx::pipeline_queues();
    EXPECT_TRUE(q.high.empty());
    EXPECT_EQ(q.low, (std::vector<uint64_t>{id_of(1), id_of(2)})) << "a Low request stays put";

    auto waiter =
        std::async(std::launch::async, [] { return lookup(2, PipelinePriority::Immediate); });
    for (int i = 0; i < 2000 && gfx::pipeline_queues().high.empty(); ++i)
        std::this_thread::sleep_for(1ms);
    q = gfx::pipeline_queues();
    EXPECT_EQ(q.high, std::vector<uint64_t>{id_of(2)});
    EXPECT_EQ(q.low, std::vector<uint64_t>{id_of(1)});
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout) << "the caller waits";
    open_gate();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), id_of(2));
    EXPECT_TRUE(built(id_of(2)));
    drain();
    EXPECT_EQ(order(), (std::vector<uint32_t>{kBlocker, 2, 1}));
}

TEST_F(PipelineCache, AnImmediateLookupOfTheBuildInProgressWaitsForItAndQueuesNothing) {
    start(true);
    occupy_build_thread();
    auto waiter = std::async(std::launch::async,
                             [] { return lookup(kBlocker, PipelinePriority::Immediate); });
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    const gfx::PipelineQueues q = gfx::pipeline_queues();
    EXPECT_TRUE(q.high.empty() && q.low.empty());
    open_gate();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(built(waiter.get()));
    EXPECT_EQ(count_of(kBlocker), 1u);
}

TEST_F(PipelineCache, WithoutABuildThreadFiveLowLookupsBuildAndTheSixthWaitsForALaterFrame) {
    start(false);
    gfx::pipeline_cache_begin_frame();
    for (uint32_t tag = 1; tag <= 6; ++tag)
        lookup(tag, PipelinePriority::Low);
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(gfx::pipeline_queues().low, std::vector<uint64_t>{id_of(6)});
    uint32_t queued = 0, created = 0;
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(created, 5u) << "synchronous builds only count as created";
    gfx::pipeline_cache_end_frame();
    EXPECT_FALSE(built(id_of(6))) << "this frame has used its five builds";
    gfx::pipeline_cache_begin_frame();
    gfx::pipeline_cache_end_frame();
    EXPECT_TRUE(built(id_of(6)));
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(created, 6u);
    // Immediate lookups build at once whatever the frame has used.
    lookup(7, PipelinePriority::Immediate);
    EXPECT_TRUE(built(id_of(7)));
}

TEST_F(PipelineCache, WithoutABuildThreadABuildLeavesLookupsFreeAndAnEqualLookupWaitsForIt) {
    start(false);
    lookup(1, PipelinePriority::Immediate);
    close_gate();
    auto first = std::async(std::launch::async,
                            [] { return lookup(kBlocker, PipelinePriority::Immediate); });
    {
        std::unique_lock lock(builds().mutex);
        ASSERT_TRUE(builds().cv.wait_for(lock, 10s, [] { return builds().blocker_entered; }));
    }
    // The worker's lookup of a built pipeline is answered while the build runs.
    auto probe = std::async(std::launch::async, [] { return built(id_of(1)); });
    const bool answered = probe.wait_for(10s) == std::future_status::ready;
    auto second = std::async(std::launch::async,
                             [] { return lookup(kBlocker, PipelinePriority::Immediate); });
    const bool second_waited = second.wait_for(20ms) == std::future_status::timeout;
    open_gate();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(probe.get());
    EXPECT_TRUE(second_waited);
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(built(first.get()));
    EXPECT_EQ(second.get(), id_of(kBlocker));
    EXPECT_EQ(count_of(kBlocker), 1u);
}

TEST_F(PipelineCache, StatsCountARequestAsQueuedUntilItIsBuilt) {
    start(true);
    occupy_build_thread();
    uint32_t queued = 0, created = 0;
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(created, 0u);
    open_gate();
    drain();
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(created, 1u);
}

TEST_F(PipelineCache, EarlierFirstUsesAreReportedAndLaterOnesAreNot) {
    start(true);
    prism::gx::PipelineConfig gx{};
    gx.version = 14;
    gx.shader_config.num_tev_stages = 1;
    prism::gx::ShaderInfo info;
    const uint64_t id = gfx::find_pipeline_impl(ShaderType::GX, gx, build_gx,
                                                PipelinePriority::Immediate, 80u, &info);
    EXPECT_EQ(info.uniform_size, prism::gfx::gx::build_shader_info(gx.shader_config).uniform_size);
    ASSERT_EQ(wait_for_row(ShaderType::GX, id), 80);
    // Take the row away: a report of frame 120 would bring it back.
    query(db_file(), "DELETE FROM pipeline_cache");
    gfx::find_pipeline_impl(ShaderType::GX, gx, build_gx, PipelinePriority::Immediate, 120u, &info);
    gfx::shutdown_pipeline_cache(); // stores what is queued
    EXPECT_EQ(stored_first_frame(ShaderType::GX, id), -1);
    EXPECT_EQ(count_of(1), 1u);
}

TEST_F(PipelineCache, ARepeatedGxLookupAnswersAsTheMapDoesAndHidesNoEarlierUseNorAShutdown) {
    start(true);
    prism::gx::PipelineConfig a{}, b{};
    a.version = b.version = 14;
    a.shader_config.num_tev_stages = 1;
    b.shader_config.num_tev_stages = 2;
    prism::gx::ShaderInfo info;
    const auto find = [&](const prism::gx::PipelineConfig& c, uint32_t frame) {
        info = {};
        info.uniform_size = 0xDEAD;
        return gfx::find_pipeline_impl(ShaderType::GX, c, build_gx, PipelinePriority::Immediate,
                                       frame, &info);
    };
    const uint64_t id = find(a, 80);
    const uint32_t size = info.uniform_size;
    ASSERT_EQ(wait_for_row(ShaderType::GX, id), 80);
    EXPECT_EQ(find(a, 120), id);
    EXPECT_EQ(info.uniform_size, size);
    query(db_file(), "DELETE FROM pipeline_cache");
    EXPECT_EQ(find(a, 40), id);
    EXPECT_EQ(wait_for_row(ShaderType::GX, id), 40) << "an earlier first use is reported";
    EXPECT_EQ(find(b, 120), gfx::pipeline_id(ShaderType::GX, &b, sizeof b));
    EXPECT_EQ(find(a, 120), id);
    EXPECT_EQ(info.uniform_size, size);
    gfx::shutdown_pipeline_cache();
    start(true);
    EXPECT_EQ(find(a, 120), id);
    EXPECT_TRUE(built(id)) << "a lookup after a shutdown builds again";
    EXPECT_EQ(count_of(1), 2u);
    EXPECT_EQ(count_of(2), 1u);
}

TEST_F(PipelineCache, AGxLookupIsRepeatedOnlyForTheIdItFoundWhileTheCacheKeepsIt) {
    start(false);
    prism::gx::PipelineConfig a{}, b{};
    a.version = b.version = 14;
    a.shader_config.num_tev_stages = 1;
    b.shader_config.num_tev_stages = 2;
    prism::gx::ShaderInfo info;
    const auto find = [&](const prism::gx::PipelineConfig& c) {
        return gfx::find_pipeline_impl(ShaderType::GX, c, build_gx, PipelinePriority::Immediate,
                                       gfx::get_frame_counter(), &info);
    };
    const uint64_t id = find(a);
    EXPECT_FALSE(prism::gx::find_pipeline_again(id, info)) << "built, not yet found";
    EXPECT_EQ(find(a), id);
    const uint32_t size = info.uniform_size;
    info = {};
    ASSERT_TRUE(prism::gx::find_pipeline_again(id, info));
    EXPECT_EQ(info.uniform_size, size);
    const uint64_t other = find(b);
    EXPECT_EQ(find(b), other);
    EXPECT_FALSE(prism::gx::find_pipeline_again(id, info)) << "another configuration came after";
    EXPECT_TRUE(prism::gx::find_pipeline_again(other, info));
    gfx::shutdown_pipeline_cache();
    EXPECT_FALSE(prism::gx::find_pipeline_again(other, info)) << "the cache dropped it";
}

TEST_F(PipelineCache, UiConfigurationsAreReportedAsNeededFromFrameZero) {
    start(true);
    prism::rmlui::PipelineConfig ui;
    ui.shader = 3;
    const uint64_t id = gfx::find_rmlui_pipeline(ui);
    EXPECT_EQ(id, gfx::pipeline_id(ShaderType::RmlUi, &ui, sizeof ui));
    gfx::shutdown_pipeline_cache();
    EXPECT_EQ(stored_first_frame(ShaderType::RmlUi, id), 0);
}

TEST_F(PipelineCache, ShutdownWakesAWaitingCallerWhichReturnsItsIdWithoutAPipeline) {
    start(true);
    occupy_build_thread();
    auto waiter =
        std::async(std::launch::async, [] { return lookup(3, PipelinePriority::Immediate); });
    for (int i = 0; i < 2000 && gfx::pipeline_queues().high.empty(); ++i)
        std::this_thread::sleep_for(1ms);
    // The build thread is held inside the blocker's build, so the waiter can only wake
    // through the stop.
    auto stopper = std::async(std::launch::async, [] { gfx::shutdown_pipeline_cache(); });
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), id_of(3));
    open_gate();
    ASSERT_EQ(stopper.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(built(id_of(3)));
    EXPECT_EQ(count_of(3), 0u);
}

// Run 1 needs two clear configurations; run 2 pre-builds them from the database.
TEST_F(PipelineCache, ThePreBuildingThatEndsArmsTheBlobCachePruneOnce) {
    jbx_test::LogCapture log("prism::gpu::cache");
    const std::string skip = "warning: Skipping Dawn cache prune because no cache keys were used";
    start(true);
    for (uint8_t alpha : {0, 1}) {
        gfx::clear::PipelineConfig c;
        c.color_write = 1;
        c.alpha_write = alpha;
        gfx::find_clear_pipeline(c);
    }
    gfx::shutdown_pipeline_cache();
    prism::gpu::cache::shutdown();
    EXPECT_FALSE(log.has(skip)) << "nothing was pre-built, so nothing prunes";

    start(true);
    drain();
    uint32_t queued = 0, created = 0;
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(created, 2u);
    gfx::shutdown_pipeline_cache();
    prism::gpu::cache::shutdown(); // the armed prune runs here
    EXPECT_TRUE(log.has(skip));
    log.clear();
    prism::gpu::cache::shutdown();
    EXPECT_FALSE(log.has(skip)) << "armed once";
}

TEST_F(PipelineCache, StoredRowsArePreBuiltWithTheirFirstFrames) {
    start(false);
    gfx::clear::PipelineConfig c;
    c.color_write = 1;
    const uint64_t id = gfx::find_clear_pipeline(c);
    gfx::shutdown_pipeline_cache();
    start(false); // five builds a frame: the one row is built while loading
    uint32_t queued = 0, created = 0;
    gfx::pipeline_stats(queued, created);
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(created, 1u);
    wgpu::RenderPipeline p;
    EXPECT_TRUE(gfx::get_pipeline(id, p)) << "the entry exists, with the stand-in's null pipeline";
}

} // namespace
