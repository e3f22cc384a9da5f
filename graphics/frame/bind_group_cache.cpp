#include "graphics/frame/bind_group_cache.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/log.h"

#include <xxhash.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

static_assert(sizeof(WGPUBindGroupEntry) == 56);
constexpr size_t kSamplerKeyBegin = offsetof(WGPUSamplerDescriptor, addressModeU);
constexpr size_t kSamplerKeyBytes =
    offsetof(WGPUSamplerDescriptor, maxAnisotropy) + sizeof(uint16_t) - kSamplerKeyBegin;
static_assert(kSamplerKeyBytes == 38);

struct BindGroupEntry {
    wgpu::BindGroup group;
    uint32_t last_used;
};

struct Caches {
    std::mutex bind_group_mutex;
    std::unordered_map<uint64_t, BindGroupEntry> bind_groups;
    std::atomic<uint64_t> generation{0};
    std::mutex sampler_mutex;
    std::unordered_map<uint64_t, wgpu::Sampler> samplers;
};

Caches& caches() {
    static Caches* c = new Caches;
    return *c;
}

// Marks the group under `key` used this frame, creating it on first use; `out`, when
// given, receives a reference (a draw that only needs the id takes none).
std::atomic<uint64_t> g_created{0};
std::atomic<uint64_t> g_create_ns{0};

void get_or_create(const WGPUBindGroupDescriptor& descriptor, uint64_t key, wgpu::BindGroup* out) {
    Caches& c = caches();
    const uint32_t frame = get_frame_counter();
    {
        std::lock_guard lock(c.bind_group_mutex);
        auto it = c.bind_groups.find(key);
        if (it != c.bind_groups.end()) {
            it->second.last_used = frame;
            if (out)
                *out = it->second.group;
            return;
        }
    }
    // Made without the cache lock: the worker takes that lock while it holds the device
    // context, so waiting for the context under the lock could wait forever.
    const auto start = std::chrono::steady_clock::now();
    DeviceContextScope context;
    wgpu::BindGroup group = wgpu::BindGroup::Acquire(
        wgpuDeviceCreateBindGroup(frame_device().device.Get(), &descriptor));
    g_created.fetch_add(1, std::memory_order_relaxed);
    g_create_ns.fetch_add(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::steady_clock::now() - start)
                                                    .count()),
                          std::memory_order_relaxed);
    std::lock_guard lock(c.bind_group_mutex);
    auto it = c.bind_groups.try_emplace(key, BindGroupEntry{group, frame}).first;
    // Another thread made it meanwhile: theirs is kept, this one goes (with the context).
    it->second.last_used = frame;
    if (out)
        *out = it->second.group;
}

} // namespace

uint64_t bind_group_key(const WGPUBindGroupDescriptor& d) {
    struct {
        const void* layout;
        uint64_t count;
    } head{d.layout, d.entryCount};
    static_assert(sizeof head == 16);
    const uint64_t seed = XXH3_64bits(&head, sizeof head);
    // Each entry is hashed as its 56 bytes with the padding after `binding` zeroed:
    // callers' padding is whatever their stack held, and equal entries must give one key.
    // The entries are gathered into one block and hashed at once, which gives the same
    // hash as feeding them one by one and costs a fraction of it.
    constexpr size_t kInlineEntries = 16;
    WGPUBindGroupEntry inline_entries[kInlineEntries];
    std::vector<WGPUBindGroupEntry> more;
    WGPUBindGroupEntry* entries = inline_entries;
    if (d.entryCount > kInlineEntries) {
        more.resize(d.entryCount);
        entries = more.data();
    }
    const size_t bytes = d.entryCount * sizeof(WGPUBindGroupEntry);
    std::memset(static_cast<void*>(entries), 0, bytes);
    for (size_t i = 0; i < d.entryCount; ++i) {
        WGPUBindGroupEntry& e = entries[i];
        const WGPUBindGroupEntry& from = d.entries[i];
        e.nextInChain = from.nextInChain;
        e.binding = from.binding;
        e.buffer = from.buffer;
        e.offset = from.offset;
        e.size = from.size;
        e.sampler = from.sampler;
        e.textureView = from.textureView;
    }
    return XXH3_64bits_withSeed(entries, bytes, seed);
}

uint64_t sampler_key(const WGPUSamplerDescriptor& d) {
    return XXH3_64bits(reinterpret_cast<const uint8_t*>(&d) + kSamplerKeyBegin, kSamplerKeyBytes);
}

uint64_t get_bind_group_id(const WGPUBindGroupDescriptor& descriptor) {
    const uint64_t key = bind_group_key(descriptor);
    get_or_create(descriptor, key, nullptr);
    return key;
}

wgpu::BindGroup get_bind_group(const WGPUBindGroupDescriptor& descriptor) {
    wgpu::BindGroup group;
    get_or_create(descriptor, bind_group_key(descriptor), &group);
    return group;
}

namespace {
std::atomic<uint64_t> g_lookups{0};
std::atomic<uint64_t> g_unknown{0};
} // namespace

uint64_t bind_group_lookup_count() {
    return g_lookups.load();
}

uint64_t bind_group_created_count() {
    return g_created.load();
}

uint64_t bind_group_create_ns() {
    return g_create_ns.load();
}

uint64_t unknown_bind_group_count() {
    return g_unknown.load();
}

wgpu::BindGroup get_bind_group_by_id(uint64_t id) {
    Caches& c = caches();
    g_lookups.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(c.bind_group_mutex);
        auto it = c.bind_groups.find(id);
        if (it != c.bind_groups.end())
            return it->second.group;
    }
    g_unknown.fetch_add(1, std::memory_order_relaxed);
    Log.error("get_bind_group_by_id: unknown bind group {:#x}", id);
    return {};
}

wgpu::Sampler get_sampler(const WGPUSamplerDescriptor& descriptor) {
    Caches& c = caches();
    const uint64_t key = sampler_key(descriptor);
    {
        std::lock_guard lock(c.sampler_mutex);
        auto it = c.samplers.find(key);
        if (it != c.samplers.end())
            return it->second;
    }
    // As bind groups: made holding the context, but not under the cache's lock.
    DeviceContextScope context;
    auto sampler =
        wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(frame_device().device.Get(), &descriptor));
    std::lock_guard lock(c.sampler_mutex);
    return c.samplers.try_emplace(key, sampler).first->second;
}

bool touch_bind_group(uint64_t id) {
    Caches& c = caches();
    const uint32_t frame = get_frame_counter();
    std::lock_guard lock(c.bind_group_mutex);
    auto it = c.bind_groups.find(id);
    if (it == c.bind_groups.end())
        return false;
    it->second.last_used = frame;
    return true;
}

void age_bind_groups(uint32_t frame_counter) {
    Caches& c = caches();
    std::lock_guard lock(c.bind_group_mutex);
    if (frame_counter % 16 != 0 || c.bind_groups.empty())
        return;
    // The worker reads the counter before it takes the lock, so the game thread may have
    // marked a group in a later frame meanwhile: that group is in use, not 2^32 frames old.
    if (std::erase_if(c.bind_groups, [&](const auto& item) {
            return static_cast<int32_t>(frame_counter - item.second.last_used) >= 33;
        }) != 0)
        c.generation.fetch_add(1, std::memory_order_release);
}

size_t bind_group_count() {
    Caches& c = caches();
    std::lock_guard lock(c.bind_group_mutex);
    return c.bind_groups.size();
}

void clear_bind_group_cache() {
    Caches& c = caches();
    std::lock_guard lock(c.bind_group_mutex);
    c.bind_groups.clear();
    c.generation.fetch_add(1, std::memory_order_release);
}

const std::atomic<uint64_t>& bind_group_generation() {
    return caches().generation;
}

void clear_sampler_cache() {
    Caches& c = caches();
    std::lock_guard lock(c.sampler_mutex);
    c.samplers.clear();
}

} // namespace prism::gfx
