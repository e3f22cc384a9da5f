// The frame pipeline on a headless CPU-adapter device with small EFB targets: tools and
// tests record real frames, which the render worker executes on that device. Under
// OpenGL ES the worker and the caller take turns with the device's one EGL context.
#pragma once

#include "tests/graphics/cpu_adapter.h"

#include <cstdint>
#include <functional>

namespace gxprobe {

class HeadlessFrames {
  public:
    // Makes the device and starts the pipeline on it; false without a device.
    bool start(jbx_test::CpuAdapter adapter, uint32_t width = 64, uint32_t height = 64);
    // One frame: `record` runs while it is open; returns once the worker ran it.
    void frame(const std::function<void()>& record);
    // Stops the pipeline; the device stays for reading back.
    void stop();
    ~HeadlessFrames() { stop(); }

    jbx_test::HeadlessDevice gpu;
    const wgpu::Texture& color() const { return color_; }

  private:
    wgpu::Texture color_, depth_;
    bool started_ = false;
};

} // namespace gxprobe
