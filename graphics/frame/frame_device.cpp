#include "graphics/frame/frame_device.h"

#include "graphics/frame/frame_resources.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace prism::gfx {

FrameDevice& frame_device() {
    static FrameDevice* d = new FrameDevice;
    return *d;
}

FrameResources& frame_resources() {
    static FrameResources* r = new FrameResources;
    return *r;
}

void process_instance_events() {
    if (WGPUInstance instance = frame_device().instance.Get())
        wgpuInstanceProcessEvents(instance);
}

namespace {
// Which thread holds the context. The backend's own hand-off only retries for a while
// when the context is still current elsewhere: a thread must not take it before the
// holder let go, however long the holder's work takes.
struct ContextOwner {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
};
ContextOwner& context_owner() {
    static ContextOwner* o = new ContextOwner;
    return *o;
}
thread_local ContextWaits t_waits;
} // namespace

ContextWaits context_waits_of_this_thread() {
    return t_waits;
}

bool acquire_device_context() {
    auto acquire = frame_device().acquire_context;
    if (!acquire)
        return false;
    ContextOwner& o = context_owner();
    std::unique_lock lock(o.mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (o.owner == self)
        return false;
    if (o.owner != std::thread::id()) {
        const auto start = std::chrono::steady_clock::now();
        o.released.wait(lock, [&] { return o.owner == std::thread::id(); });
        t_waits.count += 1;
        t_waits.nanoseconds += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                 start)
                .count());
    }
    o.owner = self;
    acquire();
    return true;
}

void release_device_context() {
    auto release = frame_device().release_context;
    if (!release)
        return;
    ContextOwner& o = context_owner();
    std::lock_guard lock(o.mutex);
    // The library makes the context current by itself on a thread that uses the device
    // outside any take: let go of whatever is current here, owner or not.
    release();
    const std::thread::id self = std::this_thread::get_id();
    if (o.owner != self && o.owner != std::thread::id())
        return;
    o.owner = std::thread::id();
    o.released.notify_all();
}

} // namespace prism::gfx
