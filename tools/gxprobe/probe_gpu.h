// A headless device for GX shader and pipeline work: the limits GX draws need, objects
// made inside error scopes, and the GX back end started on it.
#pragma once

#include "graphics/gx_back/pipeline_config.h"
#include "tests/graphics/cpu_adapter.h"

#include <functional>
#include <string>
#include <vector>

namespace gxprobe {

bool parse_adapter(const std::string& name, jbx_test::CpuAdapter& out);

struct ProbeGpu : jbx_test::HeadlessDevice {
    // A device that reads two storage buffers in the vertex stage.
    bool open(jbx_test::CpuAdapter adapter);
    // Runs `make` inside a validation error scope: the first line of the first error, or
    // empty when there was none.
    std::string scoped(const std::function<void()>& make);
    wgpu::Buffer buffer(const void* data, uint64_t size, WGPUBufferUsage usage);
    // The RGBA8 bytes of a 2D texture level, rows top first.
    std::vector<uint8_t> read_rgba8(const wgpu::Texture& texture, uint32_t width, uint32_t height);
    WGPUBackendType backend = WGPUBackendType_Undefined;
};

// The RGBA8 bytes of a 2D texture level of the device, rows top first.
std::vector<uint8_t> read_rgba8(jbx_test::HeadlessDevice& gpu, const wgpu::Texture& texture,
                                uint32_t width, uint32_t height);

// The EFB formats GX pipelines draw into here.
inline constexpr WGPUTextureFormat kColorFormat = WGPUTextureFormat_RGBA8Unorm;
inline constexpr WGPUTextureFormat kDepthFormat = WGPUTextureFormat_Depth32Float;

// The frame pipeline's layouts and the GX back end's objects on a probe device, without
// targets or frames: what create_pipeline builds with.
void start_gx_pipelines(ProbeGpu& gpu);
void stop_gx_pipelines();

} // namespace gxprobe
