// The device objects the frame pipeline records and submits with, set when the pipeline
// starts (from the layer's device, or from a test's headless device).
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

// The EFB render targets the frame's passes draw into.
struct EfbTargets {
    wgpu::Texture color_texture;
    wgpu::TextureView color_view;
    wgpu::Texture resolve_texture; // multisampled targets only
    wgpu::TextureView resolve_view;
    wgpu::TextureView depth_view;
    uint32_t width = 0, height = 0, layers = 1;
    uint32_t msaa_samples = 1;
};

struct FrameDevice {
    wgpu::Instance instance;
    wgpu::Device device;
    wgpu::Queue queue;
    // The adapter's backend; the pipeline cache builds on a thread of its own on all but
    // WebGPU.
    WGPUBackendType backend_type = WGPUBackendType_Undefined;
    // The EFB's formats: the surface's colour format and the depth format.
    WGPUTextureFormat color_format = WGPUTextureFormat_RGBA8Unorm;
    WGPUTextureFormat depth_format = WGPUTextureFormat_Depth32Float;
    // Powers of two from the device limits.
    uint32_t uniform_alignment = 256;
    uint32_t storage_alignment = 256;
    // Sides of offscreen passes the device accepts.
    uint32_t max_texture_dimension_2d = 8192;
    EfbTargets targets;
    // Reads the current targets when set (the device layer rebuilds them on resizes);
    // otherwise `targets` holds them.
    EfbTargets (*current_targets)() = nullptr;
    // Lets go of a context the backend made current on this thread (OpenGL ES: one
    // thread at a time), so the other side can use the device next.
    void (*release_context)() = nullptr;
    void (*acquire_context)() = nullptr;
};

// The device's context belongs to one thread at a time. Taking it waits, without a
// time limit, while another thread holds it; on the holding thread it is a no-op and
// answers false. Letting go on the holding thread (or on one that holds nothing but may
// have had the context made current by the library) frees it for the next taker.
bool acquire_device_context();
void release_device_context();
// Holds the context for a piece of device work. A scope inside another one on the same
// thread (or inside a plain take) keeps it: only the scope that took it lets go.
struct DeviceContextScope {
    DeviceContextScope() : took_(acquire_device_context()) {}
    ~DeviceContextScope() {
        if (took_)
            release_device_context();
    }
    DeviceContextScope(const DeviceContextScope&) = delete;
    DeviceContextScope& operator=(const DeviceContextScope&) = delete;

  private:
    bool took_;
};

// How often, and how long, the calling thread has waited for another thread's hold on
// the context since it started.
struct ContextWaits {
    uint64_t count = 0;
    uint64_t nanoseconds = 0;
};
ContextWaits context_waits_of_this_thread();

FrameDevice& frame_device();

// Lets the library deliver the callbacks of finished GPU work.
void process_instance_events();

} // namespace prism::gfx
