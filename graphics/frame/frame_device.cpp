#include "graphics/frame/frame_device.h"

#include "graphics/frame/frame_resources.h"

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

void acquire_device_context() {
    if (auto acquire = frame_device().acquire_context)
        acquire();
}

void release_device_context() {
    if (auto release = frame_device().release_context)
        release();
}

} // namespace prism::gfx
