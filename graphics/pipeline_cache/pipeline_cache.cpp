#include "graphics/pipeline_cache/pipeline_cache.h"

#include "graphics/config.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache_db.h"
#include "graphics/rmlui/rmlui.h"

#include <xxhash.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace prism::gfx {
namespace {

using namespace pipeline_cache_detail;

constexpr LogModule Log("prism::gfx::pipeline_cache");

// Builds beyond those a draw needs now, per frame, when there is no build thread.
constexpr uint64_t kSyncBuildsPerFrame = 5;

struct CachedPipeline {
    wgpu::RenderPipeline pipeline;
    uint32_t first_frame_used = 0;
    std::optional<prism::gx::ShaderInfo> shader_info;
    uint32_t shader_info_alignment = 0;
};

struct PipelineBuildRequest {
    uint64_t pipeline_id = 0;
    uint32_t first_frame_used = 0;
    std::function<wgpu::RenderPipeline()> build;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<uint64_t, CachedPipeline> pipelines;
    std::deque<PipelineBuildRequest> high_queue, low_queue;
    std::unordered_set<uint64_t> queued_ids;
    std::condition_variable pipeline_built, work_available;
    std::thread build_thread;
    std::atomic<bool> async_builds{false};
    std::atomic<bool> stop_builds{false};
    uint64_t sync_builds = 0;
    std::atomic<uint32_t> queued_count{0}, created_count{0};
    std::atomic<bool> preloading{false};
    // Shortens repeated lookups of one configuration by callers that do not wait; the
    // build thread and the main thread both look up, hence atomic.
    std::atomic<uint64_t> last_id{UINT64_MAX};
    // Advanced whenever entries are dropped: what a thread remembers of one is then stale.
    std::atomic<uint64_t> generation{1};
};

Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

using Record = std::optional<PipelineCacheWrite>;

Record make_record(const Lookup& l, uint64_t id, uint32_t first_frame) {
    PipelineCacheWrite w;
    w.type = static_cast<uint8_t>(l.type);
    w.hash = id;
    std::memcpy(&w.config_version, l.config, sizeof w.config_version);
    w.config = std::make_unique<uint8_t[]>(l.size);
    std::memcpy(w.config.get(), l.config, l.size);
    w.config_size = l.size;
    w.first_frame_used = first_frame;
    return w;
}

// Called with the cache mutex released: the writer's mutex comes after it.
void hand_over(Record& record) {
    if (record)
        queue_pipeline_cache_write(std::move(*record));
}

bool wants_shader_info(const Lookup& l) {
    return l.shader_info && l.type == ShaderType::GX;
}

const prism::gx::ShaderConfig& shader_config_of(const Lookup& l) {
    return static_cast<const prism::gx::PipelineConfig*>(l.config)->shader_config;
}

void make_shader_info_current(CachedPipeline& entry, const Lookup& l) {
    if (!wants_shader_info(l))
        return;
    const uint32_t alignment = align_uniform(1);
    if (!entry.shader_info || entry.shader_info_alignment != alignment) {
        entry.shader_info = gx::build_shader_info(shader_config_of(l));
        entry.shader_info_alignment = alignment;
    }
    *l.shader_info = *entry.shader_info;
}

// Device work on a thread that does not hold the device's context between uses.
wgpu::RenderPipeline run_build(const std::function<wgpu::RenderPipeline()>& build) {
    DeviceContextScope context;
    return build();
}

std::function<wgpu::RenderPipeline()> make_build(const Lookup& l) {
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(l.config),
                              static_cast<const uint8_t*>(l.config) + l.size);
    return [copy = std::move(copy), thunk = l.thunk, builder = l.builder] {
        return thunk(builder, copy.data());
    };
}

// Inserts a finished build; an entry made meanwhile is kept and the new pipeline goes.
CachedPipeline& insert_built(Cache& c, uint64_t id, wgpu::RenderPipeline&& pipeline,
                             uint32_t first_frame) {
    auto [it, inserted] = c.pipelines.try_emplace(id);
    if (inserted) {
        it->second.pipeline = std::move(pipeline);
        it->second.first_frame_used = first_frame;
    }
    return it->second;
}

// A queued request has been built. The one that empties the queue after start-up's
// pre-building arms the prune of the GPU blob cache.
void finish_queued_build(Cache& c) {
    if (c.queued_count.fetch_sub(1) == 1 && c.preloading.exchange(false))
        gpu::cache::prune();
}

PipelineBuildRequest* find_queued_build(Cache& c, uint64_t id, PipelinePriority priority) {
    for (PipelineBuildRequest& r : c.high_queue)
        if (r.pipeline_id == id)
            return &r;
    for (auto it = c.low_queue.begin(); it != c.low_queue.end(); ++it) {
        if (it->pipeline_id != id)
            continue;
        if (priority == PipelinePriority::Low)
            return &*it;
        PipelineBuildRequest moved = std::move(*it);
        c.low_queue.erase(it);
        if (priority == PipelinePriority::Immediate) {
            c.high_queue.push_front(std::move(moved));
            return &c.high_queue.front();
        }
        c.high_queue.push_back(std::move(moved));
        return &c.high_queue.back();
    }
    return nullptr;
}

std::optional<PipelineBuildRequest> take_queued_build(Cache& c, uint64_t id) {
    for (auto* queue : {&c.high_queue, &c.low_queue})
        for (auto it = queue->begin(); it != queue->end(); ++it) {
            if (it->pipeline_id != id)
                continue;
            PipelineBuildRequest r = std::move(*it);
            queue->erase(it);
            c.queued_ids.erase(id);
            return r;
        }
    return std::nullopt;
}

// Builds queued requests: forever on the build thread; without one, until the queues
// are empty or the frame has used its synchronous builds.
void build_pipelines_worker(bool on_build_thread) {
    Cache& c = cache();
    bool more = false;
    for (;;) {
        std::unique_lock lock(c.mutex);
        if (!on_build_thread && c.sync_builds >= kSyncBuildsPerFrame)
            return;
        if (on_build_thread) {
            if (!more)
                c.work_available.wait(lock, [&] {
                    return !c.high_queue.empty() || !c.low_queue.empty() || c.stop_builds;
                });
        } else if (c.high_queue.empty() && c.low_queue.empty()) {
            return;
        }
        if (c.stop_builds)
            return;
        auto& queue = c.high_queue.empty() ? c.low_queue : c.high_queue;
        if (queue.empty()) { // an Immediate caller took the request meanwhile
            more = false;
            continue;
        }
        PipelineBuildRequest request = std::move(queue.front());
        queue.pop_front();
        lock.unlock();

        wgpu::RenderPipeline pipeline = run_build(request.build);

        lock.lock();
        insert_built(c, request.pipeline_id, std::move(pipeline), request.first_frame_used);
        c.queued_ids.erase(request.pipeline_id);
        more = !c.high_queue.empty() || !c.low_queue.empty();
        if (!on_build_thread)
            ++c.sync_builds;
        lock.unlock();
        c.created_count.fetch_add(1);
        finish_queued_build(c);
        c.pipeline_built.notify_all();
    }
}

// Waits for the build of an Immediate request (step 7 of a lookup).
uint64_t wait_for_build(Cache& c, const Lookup& l, uint64_t id, uint32_t first_frame) {
    Record record;
    std::unique_lock lock(c.mutex);
    c.pipeline_built.wait(lock, [&] { return c.pipelines.contains(id) || c.stop_builds; });
    const auto it = c.pipelines.find(id);
    if (it != c.pipelines.end()) {
        make_shader_info_current(it->second, l);
        if (it->second.first_frame_used > first_frame) {
            it->second.first_frame_used = first_frame;
            record = make_record(l, id, first_frame);
        }
    } else if (wants_shader_info(l)) {
        *l.shader_info = gx::build_shader_info(shader_config_of(l));
    }
    lock.unlock();
    hand_over(record);
    return id;
}

// Builds with the lock released: the worker's draws look pipelines up under it, and a
// build takes tens of milliseconds on a CPU adapter. Meanwhile the id counts as queued,
// so another lookup of it waits for this build instead of starting its own.
uint64_t build_now(Cache& c, std::unique_lock<std::mutex>& lock, const Lookup& l, uint64_t id,
                   const std::function<wgpu::RenderPipeline()>& build, uint32_t first_frame,
                   Record& record) {
    c.queued_ids.insert(id);
    ++c.sync_builds;
    lock.unlock();
    wgpu::RenderPipeline pipeline = run_build(build);
    lock.lock();
    c.queued_ids.erase(id);
    CachedPipeline& entry = insert_built(c, id, std::move(pipeline), first_frame);
    make_shader_info_current(entry, l);
    lock.unlock();
    hand_over(record);
    c.created_count.fetch_add(1);
    c.pipeline_built.notify_all();
    return id;
}

// The last GX lookup of this thread that found its pipeline: consecutive draws mostly
// share a configuration, and comparing its bytes costs a sixth of hashing them, before
// the lock and the map lookup. Such a lookup has no other effect while the entry stays
// (its first frame of use only ever moves earlier).
struct LastFound {
    uint64_t generation = 0; // 0: nothing remembered
    uint64_t id = 0;
    uint32_t frame = 0; // the entry was first used at or before this frame
    uint32_t alignment = 0;
    prism::gx::ShaderInfo info;
    alignas(8) uint8_t config[sizeof(prism::gx::PipelineConfig)] = {};
};
// Initial-exec and constant-initialised (no guard to test): the library is loaded with
// the program, and every draw reads this.
constinit thread_local LastFound t_last_found __attribute__((tls_model("initial-exec")));

bool found_last(const Cache& c, const Lookup& l, uint32_t first_frame) {
    const LastFound& m = t_last_found;
    return m.generation == c.generation.load(std::memory_order_relaxed) &&
           l.size == sizeof m.config && first_frame >= m.frame &&
           m.alignment == align_uniform(1) && std::memcmp(l.config, m.config, l.size) == 0;
}

void remember_found(const Cache& c, const Lookup& l, uint64_t id, uint32_t first_frame) {
    LastFound& m = t_last_found;
    if (l.size != sizeof m.config)
        return;
    m.generation = c.generation.load(std::memory_order_relaxed);
    m.id = id;
    m.frame = first_frame;
    m.alignment = align_uniform(1);
    m.info = *l.shader_info;
    std::memcpy(m.config, l.config, l.size);
}

// Draw after draw names the same pipeline: the locked store is made only for a change.
void note_last_id(Cache& c, uint64_t id) {
    if (c.last_id.load(std::memory_order_relaxed) != id)
        c.last_id.store(id);
}

} // namespace

uint64_t pipeline_id(ShaderType type, const void* config, size_t size) {
    return XXH3_64bits_withSeed(config, size, static_cast<uint64_t>(type));
}

namespace pipeline_cache_detail {

uint64_t find_pipeline(const Lookup& l) {
    Cache& c = cache();
    const bool immediate = l.priority == PipelinePriority::Immediate;
    const bool low = l.priority == PipelinePriority::Low;
    const bool remembers = immediate && wants_shader_info(l);
    if (remembers) {
        const uint32_t first_frame = l.first_frame ? *l.first_frame : get_frame_counter();
        if (found_last(c, l, first_frame)) {
            note_last_id(c, t_last_found.id);
            *l.shader_info = t_last_found.info;
            return t_last_found.id;
        }
    }
    const uint64_t id = pipeline_id(l.type, l.config, l.size);
    if (!immediate && c.last_id.load() == id)
        return id;
    c.last_id.store(id);
    const uint32_t first_frame = l.first_frame ? *l.first_frame : get_frame_counter();

    Record record;
    std::unique_lock lock(c.mutex);
    if (const auto it = c.pipelines.find(id); it != c.pipelines.end()) {
        make_shader_info_current(it->second, l);
        if (remembers)
            remember_found(c, l, id, first_frame);
        if (low || it->second.first_frame_used <= first_frame)
            return id;
        it->second.first_frame_used = first_frame;
        record = make_record(l, id, first_frame);
        lock.unlock();
        hand_over(record);
        return id;
    }

    if (!c.queued_ids.contains(id)) {
        if (!c.async_builds && (immediate || c.sync_builds < kSyncBuildsPerFrame)) {
            if (!low)
                record = make_record(l, id, first_frame);
            return build_now(c, lock, l, id, make_build(l), first_frame, record);
        }
        PipelineBuildRequest request{id, first_frame, make_build(l)};
        if (immediate)
            c.high_queue.push_front(std::move(request));
        else if (low)
            c.low_queue.push_back(std::move(request));
        else
            c.high_queue.push_back(std::move(request));
        c.queued_ids.insert(id);
        c.queued_count.fetch_add(1);
        if (!low)
            record = make_record(l, id, first_frame);
        lock.unlock();
        hand_over(record);
        c.work_available.notify_one();
        return immediate ? wait_for_build(c, l, id, first_frame) : id;
    }

    if (!c.async_builds && immediate) {
        std::optional<PipelineBuildRequest> request = take_queued_build(c, id);
        if (!request) {
            lock.unlock();
            return wait_for_build(c, l, id, first_frame);
        }
        if (first_frame < request->first_frame_used) {
            request->first_frame_used = first_frame;
            record = make_record(l, id, first_frame);
        }
        build_now(c, lock, l, id, request->build, request->first_frame_used, record);
        finish_queued_build(c);
        return id;
    }

    if (PipelineBuildRequest* request = find_queued_build(c, id, l.priority)) {
        if (first_frame < request->first_frame_used) {
            request->first_frame_used = first_frame;
            if (!low)
                record = make_record(l, id, first_frame);
        }
    } else if (!low) { // being built right now
        record = make_record(l, id, first_frame);
    }
    lock.unlock();
    hand_over(record);
    if (low)
        return id;
    c.work_available.notify_one();
    return immediate ? wait_for_build(c, l, id, first_frame) : id;
}

bool find_remembered_pipeline(uint64_t id, prism::gx::ShaderInfo& info) {
    const Cache& c = cache();
    const LastFound& m = t_last_found;
    if (m.id != id || m.generation != c.generation.load(std::memory_order_relaxed) ||
        get_frame_counter() < m.frame || m.alignment != align_uniform(1))
        return false;
    note_last_id(cache(), id);
    info = m.info;
    return true;
}

} // namespace pipeline_cache_detail

bool get_pipeline(uint64_t id, wgpu::RenderPipeline& pipeline) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const auto it = c.pipelines.find(id);
    if (it == c.pipelines.end())
        return false;
    if (pipeline.Get() != it->second.pipeline.Get())
        pipeline = it->second.pipeline;
    return true;
}

void pipeline_stats(uint32_t& queued, uint32_t& created) {
    queued = cache().queued_count.load();
    created = cache().created_count.load();
}

PipelineQueues pipeline_queues() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    PipelineQueues q;
    for (const PipelineBuildRequest& r : c.high_queue)
        q.high.push_back(r.pipeline_id);
    for (const PipelineBuildRequest& r : c.low_queue)
        q.low.push_back(r.pipeline_id);
    return q;
}

void pipeline_cache_begin_frame() {
    Cache& c = cache();
    if (c.async_builds)
        return;
    std::lock_guard lock(c.mutex);
    c.sync_builds = 0;
}

void pipeline_cache_end_frame() {
    if (!cache().async_builds)
        build_pipelines_worker(false);
}

namespace {

// Stored pipelines first used in these frames are built before the first frame is
// recorded, for at most kEarlyBuildWait; the rest build in the background.
constexpr uint32_t kEarlyFrames = 2;
constexpr auto kEarlyBuildWait = std::chrono::milliseconds(500);

// Queues a stored configuration at low priority; its id, or 0 when it is skipped.
template <typename Config>
uint64_t prebuild(const uint8_t* bytes, uint32_t first_frame, ShaderType type,
                  wgpu::RenderPipeline (*builder)(const Config&)) {
    Config config;
    std::memcpy(static_cast<void*>(&config), bytes, sizeof config);
    if constexpr (std::is_same_v<Config, prism::gx::PipelineConfig>) {
        if (!prism::gx::validate_pipeline_config(config)) {
            Log.warn("Skipping stored GX pipeline {:x}: the key holds codes this program "
                     "cannot build",
                     pipeline_id(type, &config, sizeof config));
            return 0;
        }
    }
    return find_pipeline_impl(type, config, builder, PipelinePriority::Low, first_frame);
}

// Builds the early pipelines on the calling thread, while the build thread takes the
// rest; one that thread is building already is waited for, within the same deadline.
void build_early_pipelines(Cache& c, const std::vector<uint64_t>& ids) {
    const auto deadline = std::chrono::steady_clock::now() + kEarlyBuildWait;
    for (uint64_t id : ids) {
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::unique_lock lock(c.mutex);
        std::optional<PipelineBuildRequest> request = take_queued_build(c, id);
        if (!request) {
            c.pipeline_built.wait_until(lock, deadline,
                                        [&] { return c.pipelines.contains(id) || c.stop_builds; });
            continue;
        }
        lock.unlock();
        wgpu::RenderPipeline pipeline = run_build(request->build);
        lock.lock();
        insert_built(c, id, std::move(pipeline), request->first_frame_used);
        lock.unlock();
        c.created_count.fetch_add(1);
        finish_queued_build(c);
        c.pipeline_built.notify_all();
    }
}

} // namespace

void initialize_pipeline_cache() {
    Cache& c = cache();
    enable_pipeline_cache_db();
    c.stop_builds = false;
    c.preloading = false;
    c.last_id = UINT64_MAX;
    if (frame_device().backend_type == WGPUBackendType_WebGPU) {
        c.async_builds = false;
    } else {
        c.async_builds = true;
        c.build_thread = std::thread(build_pipelines_worker, true);
    }
    // Programs always have a cache folder; tests that start the frame pipeline on a
    // headless device without one run without the database.
    const char* dir = prism::config().cache_dir;
    if (!dir || !*dir || !open_pipeline_cache_db() || !prune_pipeline_cache_db())
        return;
    // Set before the rows are queued: a build thread may finish them all before the
    // loading returns, and that last build must see it.
    c.preloading = true;
    std::vector<uint64_t> early;
    const size_t requested =
        load_pipeline_cache_db([&](ShaderType type, const uint8_t* bytes, uint32_t first_frame) {
            uint64_t id = 0;
            switch (type) {
            case ShaderType::Clear:
                id = prebuild(bytes, first_frame, type, clear::create_pipeline);
                break;
            case ShaderType::GX:
                id = prebuild(bytes, first_frame, type, prism::gx::create_pipeline);
                break;
            case ShaderType::RmlUi:
                id = prebuild(bytes, first_frame, type, rmlui::create_pipeline);
                break;
            }
            if (id && first_frame < kEarlyFrames)
                early.push_back(id);
        });
    if (requested == 0)
        c.preloading = false;
    else if (c.queued_count.load() == 0 && c.preloading.exchange(false))
        gpu::cache::prune(); // every row was built while loading
    build_early_pipelines(c, early);
    if (!open_pipeline_cache_db())
        return; // loading switched the database off
    start_pipeline_cache_writer();
}

void shutdown_pipeline_cache() {
    Cache& c = cache();
    if (c.build_thread.joinable()) {
        {
            std::lock_guard lock(c.mutex);
            c.stop_builds = true;
        }
        c.work_available.notify_all();
        c.pipeline_built.notify_all();
        c.build_thread.join();
    }
    c.async_builds = false;
    stop_pipeline_cache_writer();
    std::lock_guard lock(c.mutex);
    c.sync_builds = 0;
    c.preloading = false;
    c.generation.fetch_add(1);
    c.pipelines.clear();
    c.high_queue.clear();
    c.low_queue.clear();
    c.queued_ids.clear();
    c.queued_count = 0;
    c.created_count = 0;
}

} // namespace prism::gfx
