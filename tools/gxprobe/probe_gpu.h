// A headless device for GX shader and pipeline work: the limits GX draws need, objects
// made inside error scopes, and GX's three bind group layouts.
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
};

// The EFB formats GX pipelines draw into here.
inline constexpr WGPUTextureFormat kColorFormat = WGPUTextureFormat_RGBA8Unorm;
inline constexpr WGPUTextureFormat kDepthFormat = WGPUTextureFormat_Depth32Float;

// Group 0 storage (vbuf, abuf), group 1 the uniform block, group 2 eight textures and
// their samplers.
struct GxLayouts {
    wgpu::BindGroupLayout storage, uniform, textures;
    wgpu::PipelineLayout pipeline;
};
GxLayouts make_gx_layouts(WGPUDevice device);
wgpu::RenderPipeline make_gx_pipeline(WGPUDevice device, const GxLayouts& layouts,
                                      WGPUShaderModule module, const prism::gx::PipelineConfig& key,
                                      const std::string& label);

} // namespace gxprobe
