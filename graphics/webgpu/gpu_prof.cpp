#include "graphics/webgpu/gpu_prof.h"

#include "graphics/gpu/gpu.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace prism::webgpu::gpu_prof {
namespace {

constexpr uint32_t kSlots = 4;
constexpr uint32_t kQueries = 512;
constexpr uint64_t kBufferBytes = 4096;
constexpr uint64_t kImplausibleNs = 5'000'000'000ull;
constexpr char kOtherPasses[] = "Other passes";
constexpr int kNone = -1;

// Written by the map callback, which may run on any thread.
struct Completion {
    std::atomic<int32_t> status{0}; // 0 waiting, 1 mapped, 2 failed
};

struct Slot {
    wgpu::QuerySet query_set;
    wgpu::Buffer resolve_buffer;
    wgpu::Buffer readback;
    std::shared_ptr<Completion> completion;
    char zone_names[kZonesPerSlot][kNameBytes];
    uint32_t zone_count;
    uint64_t state;
    bool overflow;
    // Order of the readbacks in flight, and what a headless readback delivered.
    uint64_t submitted;
    std::vector<uint64_t> delivered;
};

struct FrameRecord {
    double span_ms;
    double gap_ms;
    double pass_ms[kMaxPasses];
};
static_assert(sizeof(FrameRecord) == 272);

struct Profiler {
    std::atomic<bool> supported{false};
    bool env_enabled = false;
    wgpu::Device device;
    uint64_t last_seen = 0;
    Slot slots[kSlots]{};
    int current = kNone, pending = kNone;
    uint64_t submissions = 0;
    uint32_t dropped = 0;
    char names[kMaxPasses][kNameBytes]{};
    uint32_t name_count = 0;
    FrameRecord history[kHistoryFrames]{};
    uint32_t history_index = 0, history_count = 0;
    bool readback_failed = false;
    uint32_t printed_frames = 0;

    std::mutex published_mutex;
    Snapshot published{};
    uint64_t published_state = 0;
    // Nothing published yet: state 0 is also the state word's start, whose zeroed
    // snapshot would read as "unsupported".
    bool have_published = false;
};

// Bit 0 capture on; every change adds 2.
std::atomic<uint64_t> g_state{0};

Profiler& prof() {
    static Profiler* p = new Profiler;
    return *p;
}

// One record handed to every pass; it holds a reference to its query set.
struct SharedWrites {
    WGPUPassTimestampWrites writes = WGPU_PASS_TIMESTAMP_WRITES_INIT;
    wgpu::QuerySet held;
    void point_at(const wgpu::QuerySet& set, uint32_t begin, uint32_t end) {
        held = set;
        writes.querySet = held.Get();
        writes.beginningOfPassWriteIndex = begin;
        writes.endOfPassWriteIndex = end;
    }
    void release() {
        held = nullptr;
        writes.querySet = nullptr;
    }
};
SharedWrites g_writes;

void copy_name(char (&to)[kNameBytes], std::string_view name) {
    const size_t n = std::min<size_t>(name.size(), kNameBytes - 1);
    std::memset(to, 0, kNameBytes);
    std::memcpy(to, name.data(), n);
}

void reset_statistics(Profiler& p) {
    p.dropped = 0;
    p.name_count = 0;
    p.history_index = 0;
    p.history_count = 0;
    p.readback_failed = false;
    std::memset(p.history, 0, sizeof p.history);
    std::memset(p.names, 0, sizeof p.names);
}

// The index a zone's time counts under: its own name while there is room, else the last.
uint32_t name_index(Profiler& p, const char* name) {
    for (uint32_t i = 0; i < p.name_count; ++i) {
        if (std::strncmp(p.names[i], name, kNameBytes) == 0)
            return i;
    }
    if (p.name_count < kMaxPasses - 1) {
        copy_name(p.names[p.name_count], name);
        return p.name_count++;
    }
    if (p.name_count < kMaxPasses) {
        copy_name(p.names[kMaxPasses - 1], kOtherPasses);
        p.name_count = kMaxPasses;
    }
    return kMaxPasses - 1;
}

// Span and the time between the zones (span less the union of the intervals).
void span_and_gap(std::vector<std::pair<uint64_t, uint64_t>> pairs, uint64_t& span, uint64_t& gap) {
    std::sort(pairs.begin(), pairs.end());
    uint64_t earliest = pairs.front().first, latest = 0, busy = 0;
    uint64_t run_begin = pairs.front().first, run_end = pairs.front().second;
    for (const auto& [begin, end] : pairs) {
        latest = std::max(latest, end);
        if (begin > run_end) {
            busy += run_end - run_begin;
            run_begin = begin;
            run_end = end;
        } else {
            run_end = std::max(run_end, end);
        }
    }
    busy += run_end - run_begin;
    span = latest - earliest;
    gap = span - busy;
}

void record_frame(Profiler& p, const Slot& slot, const uint64_t* data) {
    std::vector<std::pair<uint64_t, uint64_t>> pairs(slot.zone_count);
    for (uint32_t z = 0; z < slot.zone_count; ++z) {
        const uint64_t begin = data[2 * z], end = data[2 * z + 1];
        if (begin == 0 || begin > end || end - begin > kImplausibleNs) {
            ++p.dropped;
            return;
        }
        pairs[z] = {begin, end};
    }
    FrameRecord record{};
    for (uint32_t z = 0; z < slot.zone_count; ++z)
        record.pass_ms[name_index(p, slot.zone_names[z])] +=
            double(pairs[z].second - pairs[z].first) * 0.000001;
    uint64_t span = 0, gap = 0;
    span_and_gap(pairs, span, gap);
    if (span > kImplausibleNs) {
        ++p.dropped;
        return;
    }
    record.span_ms = double(span) * 0.000001;
    record.gap_ms = double(gap) * 0.000001;
    p.history[p.history_index] = record;
    p.history_index = (p.history_index + 1) % kHistoryFrames;
    p.history_count = std::min(p.history_count + 1, kHistoryFrames);
    p.readback_failed = false;
    if (!p.env_enabled)
        return;
    if (++p.printed_frames % kHistoryFrames != 0)
        return;
    std::printf("[JBX-GPU] span=%.3f between=%.3f ms passes=%u dropped=%u\n", record.span_ms,
                record.gap_ms, slot.zone_count, p.dropped);
    for (uint32_t i = 0; i < p.name_count; ++i)
        std::printf("[JBX-GPU] %s=%.3f ms\n", p.names[i], record.pass_ms[i]);
    std::fflush(stdout);
}

void collect(Profiler& p) {
    for (Slot& slot : p.slots) {
        if (!slot.completion)
            continue;
        const int32_t status = slot.completion->status.load(std::memory_order_acquire);
        if (status == 0)
            continue;
        if (status == 1) {
            if ((g_state.load() & 1) && slot.state == p.last_seen) {
                const void* range = nullptr;
                if (slot.readback)
                    range = wgpuBufferGetConstMappedRange(slot.readback.Get(), 0, kBufferBytes);
                else if (!slot.delivered.empty())
                    range = slot.delivered.data();
                if (range && slot.zone_count > 0 && !slot.overflow)
                    record_frame(p, slot, static_cast<const uint64_t*>(range));
                else
                    ++p.dropped;
            }
            if (slot.readback)
                wgpuBufferUnmap(slot.readback.Get());
        } else if (slot.state == p.last_seen) {
            ++p.dropped;
            p.readback_failed = true;
        }
        slot.completion.reset();
        slot.delivered.clear();
    }
}

void publish(Profiler& p, uint64_t state) {
    Snapshot s{};
    s.status = p.readback_failed ? 3 : p.history_count ? 2 : 1;
    s.frames = p.history_count;
    s.passes = p.name_count;
    s.dropped = p.dropped;
    for (uint32_t f = 0; f < p.history_count; ++f) {
        const FrameRecord& r = p.history[f];
        s.span_average_ms += r.span_ms;
        s.gap_average_ms += r.gap_ms;
        s.span_maximum_ms = std::max(s.span_maximum_ms, r.span_ms);
        s.gap_maximum_ms = std::max(s.gap_maximum_ms, r.gap_ms);
        for (uint32_t i = 0; i < p.name_count; ++i) {
            s.pass[i].average_ms += r.pass_ms[i];
            s.pass[i].maximum_ms = std::max(s.pass[i].maximum_ms, r.pass_ms[i]);
        }
    }
    if (p.history_count) {
        s.span_average_ms /= p.history_count;
        s.gap_average_ms /= p.history_count;
    }
    for (uint32_t i = 0; i < p.name_count; ++i) {
        std::memcpy(s.pass[i].name, p.names[i], kNameBytes);
        if (p.history_count)
            s.pass[i].average_ms /= p.history_count;
    }
    std::stable_sort(s.pass, s.pass + p.name_count, [](const PassEntry& a, const PassEntry& b) {
        return a.average_ms > b.average_ms;
    });
    std::lock_guard lock(p.published_mutex);
    p.published = s;
    p.published_state = state;
    p.have_published = true;
}

void make_slot_objects(Profiler& p, Slot& slot) {
    if (slot.query_set || !p.device)
        return;
    static constexpr char kSet[] = "Live GPU timestamps";
    WGPUQuerySetDescriptor qd = WGPU_QUERY_SET_DESCRIPTOR_INIT;
    qd.label = {kSet, sizeof kSet - 1};
    qd.type = WGPUQueryType_Timestamp;
    qd.count = kQueries;
    slot.query_set = wgpu::QuerySet::Acquire(wgpuDeviceCreateQuerySet(p.device.Get(), &qd));
    auto buffer = [&](const char* label, WGPUBufferUsage usage) {
        WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
        bd.label = {label, std::strlen(label)};
        bd.size = kBufferBytes;
        bd.usage = usage;
        return wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(p.device.Get(), &bd));
    };
    slot.resolve_buffer =
        buffer("GPU timestamp resolve", WGPUBufferUsage_QueryResolve | WGPUBufferUsage_CopySrc);
    slot.readback =
        buffer("GPU timestamp readback", WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
}

void on_mapped(WGPUMapAsyncStatus status, WGPUStringView, void* userdata1, void*) {
    auto* held = static_cast<std::shared_ptr<Completion>*>(userdata1);
    (*held)->status.store(status == WGPUMapAsyncStatus_Success ? 1 : 2, std::memory_order_release);
    delete held;
}

void clear_slot(Slot& slot) {
    if (slot.readback)
        wgpuBufferDestroy(slot.readback.Get());
    slot.query_set = nullptr;
    slot.resolve_buffer = nullptr;
    slot.readback = nullptr;
    slot.completion.reset();
    std::memset(slot.zone_names, 0, sizeof slot.zone_names);
    slot.zone_count = 0;
    slot.state = 0;
    slot.overflow = false;
    slot.submitted = 0;
    slot.delivered.clear();
}

void start(WGPUDevice device, bool timestamps) {
    Profiler& p = prof();
    p.device = nullptr;
    if (device) {
        wgpuDeviceAddRef(device);
        p.device = wgpu::Device::Acquire(device);
    }
    p.supported.store(timestamps);
    const char* env = std::getenv("JBX_GPU_TIMINGS");
    p.env_enabled = env && env[0] == '1';
    if (p.env_enabled) {
        g_state.exchange(3);
        std::printf("[JBX-GPU] timestamps=%s\n", timestamps ? "supported" : "unsupported");
        std::fflush(stdout);
    }
    p.last_seen = g_state.load();
    p.current = p.pending = kNone;
    reset_statistics(p);
}

} // namespace

void initialize() {
    start(gpu::device(), gpu::timestamps_supported());
}

void shutdown() {
    Profiler& p = prof();
    p.supported.store(false);
    p.current = p.pending = kNone;
    for (Slot& slot : p.slots)
        clear_slot(slot);
    g_writes.release();
    p.device = nullptr;
    p.last_seen = 0;
    p.printed_frames = 0;
    p.submissions = 0;
    reset_statistics(p);
    std::lock_guard lock(p.published_mutex);
    p.published = Snapshot{};
    p.published_state = 0;
    p.have_published = false;
}

void set_enabled(bool on) {
    const uint64_t wanted = on ? 1 : uint64_t{prof().env_enabled};
    uint64_t old = g_state.load();
    while ((old & 1) != wanted) {
        if (g_state.compare_exchange_weak(old, (old & ~uint64_t{1}) + 2 + wanted))
            return;
    }
}

void get_snapshot(Snapshot* out) {
    if (!out)
        return;
    Profiler& p = prof();
    std::lock_guard lock(p.published_mutex);
    std::memset(out, 0, sizeof *out);
    if (!p.supported.load())
        return;
    out->status = 1;
    if (p.have_published && p.published_state == g_state.load())
        *out = p.published;
}

void begin_frame() {
    Profiler& p = prof();
    p.current = kNone;
    const uint64_t state = g_state.load();
    if (state != p.last_seen) {
        p.last_seen = state;
        reset_statistics(p);
    }
    collect(p);
    if (!(state & 1) || !p.supported.load())
        return;
    int free = kNone;
    for (uint32_t i = 0; i < kSlots; ++i) {
        if (!p.slots[i].completion && int(i) != p.pending) {
            free = int(i);
            break;
        }
    }
    if (free == kNone) {
        ++p.dropped;
    } else {
        Slot& slot = p.slots[free];
        make_slot_objects(p, slot);
        slot.zone_count = 0;
        slot.overflow = false;
        slot.state = state;
        p.current = free;
    }
    publish(p, state);
}

bool measuring() {
    return prof().current != kNone;
}

const WGPUPassTimestampWrites* push_zone(std::string_view name) {
    Profiler& p = prof();
    if (p.current == kNone)
        return nullptr;
    Slot& slot = p.slots[p.current];
    if (slot.zone_count == kZonesPerSlot) {
        slot.overflow = true;
        return nullptr;
    }
    const uint32_t k = slot.zone_count++;
    copy_name(slot.zone_names[k], name);
    g_writes.point_at(slot.query_set, 2 * k, 2 * k + 1);
    return &g_writes.writes;
}

const WGPUPassTimestampWrites* push_zone(const char* name) {
    return push_zone(std::string_view(name ? name : ""));
}

void resolve(WGPUCommandEncoder encoder) {
    Profiler& p = prof();
    const int taken = std::exchange(p.current, kNone);
    if (taken == kNone)
        return;
    Slot& slot = p.slots[taken];
    if (slot.zone_count == 0)
        return;
    if (encoder && slot.query_set) {
        wgpuCommandEncoderResolveQuerySet(encoder, slot.query_set.Get(), 0, 2 * slot.zone_count,
                                          slot.resolve_buffer.Get(), 0);
        wgpuCommandEncoderCopyBufferToBuffer(encoder, slot.resolve_buffer.Get(), 0,
                                             slot.readback.Get(), 0, kBufferBytes);
    }
    p.pending = taken;
}

void after_submit() {
    Profiler& p = prof();
    const int taken = std::exchange(p.pending, kNone);
    if (taken != kNone) {
        Slot& slot = p.slots[taken];
        slot.completion = std::make_shared<Completion>();
        slot.submitted = ++p.submissions;
        if (slot.readback) {
            WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
            info.mode = WGPUCallbackMode_AllowSpontaneous;
            info.callback = on_mapped;
            info.userdata1 = new std::shared_ptr<Completion>(slot.completion);
            wgpuBufferMapAsync(slot.readback.Get(), WGPUMapMode_Read, 0, kBufferBytes, info);
        }
    }
    collect(p);
}

namespace detail {

void initialize_headless(bool timestamps_supported) {
    start(nullptr, timestamps_supported);
}

void initialize_on(WGPUDevice device, bool timestamps_supported) {
    start(device, timestamps_supported);
}

bool complete_readback(const uint64_t* pairs, size_t pair_count) {
    Slot* oldest = nullptr;
    for (Slot& slot : prof().slots) {
        if (slot.completion && slot.completion->status.load() == 0 &&
            (!oldest || slot.submitted < oldest->submitted))
            oldest = &slot;
    }
    if (!oldest)
        return false;
    if (pairs) {
        oldest->delivered.assign(pairs, pairs + 2 * pair_count);
        oldest->delivered.resize(kBufferBytes / sizeof(uint64_t), 0);
    }
    oldest->completion->status.store(pairs ? 1 : 2);
    return true;
}

} // namespace detail

} // namespace prism::webgpu::gpu_prof
