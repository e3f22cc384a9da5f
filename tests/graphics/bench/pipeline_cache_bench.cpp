// Two runs of the program's pipeline start-up on one cache folder: run 1 starts cold and
// asks for every configuration it can build, one new one per frame as the game's first
// frames would; run 2, a new process, repeats the lookups while the stored
// configurations are pre-built. Prints how many first uses found their pipeline ready
// in run 2, how many of Dawn's blob lookups hit, and both runs' times from the cache's
// start to its last pipeline built (run 1 waits a 60 Hz frame for each new one).
#include "graphics/config.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tests/graphics/cpu_adapter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace gfx = prism::gfx;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<uint32_t> g_blob_queries{0}, g_blob_hits{0};

size_t counting_load(const void* key, size_t key_size, void* value, size_t value_size,
                     void* userdata) {
    const size_t size = prism::gpu::cache::load_data(key, key_size, value, value_size, userdata);
    if (!value) { // Dawn asks for the size first
        g_blob_queries.fetch_add(1);
        if (size)
            g_blob_hits.fetch_add(1);
    }
    return size;
}

// Every clear configuration: both sample counts, every switch set.
std::vector<gfx::clear::PipelineConfig> configurations() {
    std::vector<gfx::clear::PipelineConfig> all;
    for (uint32_t samples : {1u, 4u})
        for (uint8_t bits = 0; bits < 8; ++bits) {
            gfx::clear::PipelineConfig c;
            c.sample_count = samples;
            c.color_write = bits & 1;
            c.alpha_write = (bits >> 1) & 1;
            c.depth_write = (bits >> 2) & 1;
            all.push_back(c);
        }
    return all;
}

int run(const std::string& dir) {
    prism::set_log_level(3);
    jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
    WGPUDawnCacheDeviceDescriptor cache = WGPU_DAWN_CACHE_DEVICE_DESCRIPTOR_INIT;
    cache.loadDataFunction = counting_load;
    cache.storeDataFunction = prism::gpu::cache::store_data;
    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    jbx_test::HeadlessDevice gpu;
    if (!gpu.create(jbx_test::CpuAdapter::Vulkan, &cache.chain, &limits)) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    gfx::FrameDevice device;
    device.instance = gpu.instance;
    device.device = gpu.device;
    device.queue = gpu.queue;
    device.backend_type = WGPUBackendType_Vulkan;
    gfx::recording().window.fb_width = 64;
    gfx::recording().window.fb_height = 48;

    const auto configs = configurations();
    // The frame pipeline starts without a cache folder, so its cache start is an empty
    // one; the timed start is the real one.
    gfx::initialize_with(device);
    gfx::shutdown_pipeline_cache();
    prism::config().cache_dir = dir.c_str();
    prism::config().base_dir = dir.c_str();
    std::atomic<bool> done{false};
    Clock::time_point last_built;
    const auto start = Clock::now();
    gfx::initialize_pipeline_cache();
    std::thread watcher([&] {
        for (;;) {
            uint32_t queued = 0, created = 0;
            gfx::pipeline_stats(queued, created);
            if (queued == 0 && created >= configs.size()) {
                last_built = Clock::now();
                done = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    uint32_t first_use_hits = 0;
    auto next_frame = Clock::now();
    for (const gfx::clear::PipelineConfig& c : configs) {
        next_frame += std::chrono::microseconds(16667);
        gfx::begin_frame();
        wgpu::RenderPipeline ready;
        const uint64_t id = gfx::pipeline_id(gfx::ShaderType::Clear, &c, sizeof c);
        if (gfx::get_pipeline(id, ready) && ready)
            ++first_use_hits;
        gfx::find_clear_pipeline(c);
        gfx::finish();
        gfx::end_frame({});
        std::this_thread::sleep_until(next_frame);
    }
    watcher.join();
    const double ms = std::chrono::duration<double, std::milli>(last_built - start).count();
    gfx::shutdown();
    gpu.flush();
    gpu.device = nullptr;
    prism::gpu::cache::shutdown();
    std::printf("RESULT %u %zu %u %u %.2f\n", first_use_hits, configs.size(), g_blob_hits.load(),
                g_blob_queries.load(), ms);
    return 0;
}

struct Result {
    unsigned hits = 0, total = 0, blob_hits = 0, blob_total = 0;
    double ms = 0;
};

bool child(const std::string& self, const std::string& dir, Result& r) {
    const std::string cmd = "'" + self + "' --run '" + dir + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    char line[256];
    bool ok = false;
    while (std::fgets(line, sizeof line, p))
        ok |= std::sscanf(line, "RESULT %u %u %u %u %lf", &r.hits, &r.total, &r.blob_hits,
                          &r.blob_total, &r.ms) == 5;
    return pclose(p) == 0 && ok;
}

double pct(unsigned a, unsigned b) {
    return b ? 100.0 * a / b : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0)
        return run(argv[2]);
    char tmpl[] = "/tmp/pipeline_cache_bench_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Result first, second;
    const bool ok = child(self, dir, first) && child(self, dir, second);
    std::filesystem::remove_all(dir);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("second run: first-use hits %u/%u (%.1f%%, goal 99%%); Dawn blob loads %u/%u hit "
                "(%.1f%%)\n",
                second.hits, second.total, pct(second.hits, second.total), second.blob_hits,
                second.blob_total, pct(second.blob_hits, second.blob_total));
    std::printf("initialize_pipeline_cache to the last pipeline built: run 1 %.1f ms, run 2 "
                "%.1f ms\n",
                first.ms, second.ms);
    std::printf("run 1: first-use hits %u/%u; Dawn blob loads %u/%u hit\n", first.hits, first.total,
                first.blob_hits, first.blob_total);
    return 0;
}
