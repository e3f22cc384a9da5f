#include "graphics/gx_back/conversion_pass.h"

#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"

#include <atomic>

namespace prism::gfx {
namespace {
std::atomic<bool> g_compute_passes{true};
std::atomic<bool> g_copy_passes{true};

WGPUStringView text(std::string_view s) {
    return {s.data(), s.size()};
}

wgpu::PipelineLayout group_0_layout(WGPUDevice device, std::string_view label,
                                    WGPUBindGroupLayout layout) {
    WGPUPipelineLayoutDescriptor pl = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pl.label = text(label);
    pl.bindGroupLayoutCount = layout ? 1 : 0;
    pl.bindGroupLayouts = layout ? &layout : nullptr;
    return wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &pl));
}
} // namespace

const char kCoveringVertexWgsl[] = R"(
struct VertexOut {
    @builtin(position) position: vec4f,
    @location(0) uv: vec2f,
};

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> VertexOut {
    var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    var coords = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));
    var out: VertexOut;
    out.position = vec4f(positions[index], 0.0, 1.0);
    out.uv = map_uv(coords[index]);
    return out;
}
)";

wgpu::Device hold_frame_device() {
    const WGPUDevice device = frame_device().device.Get();
    if (device)
        wgpuDeviceAddRef(device);
    return wgpu::Device::Acquire(device);
}

wgpu::ShaderModule make_shader_module(WGPUDevice device, std::string_view label,
                                      std::string_view code) {
    WGPUShaderSourceWGSL wgsl = WGPU_SHADER_SOURCE_WGSL_INIT;
    wgsl.code = text(code);
    WGPUShaderModuleDescriptor desc = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    desc.nextInChain = &wgsl.chain;
    desc.label = text(label);
    return wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(device, &desc));
}

wgpu::RenderPipeline make_covering_pipeline(WGPUDevice device, std::string_view label,
                                            WGPUBindGroupLayout layout, WGPUShaderModule module,
                                            WGPUTextureFormat target, WGPUColorWriteMask mask) {
    const wgpu::PipelineLayout pipeline_layout = group_0_layout(device, label, layout);

    WGPUColorTargetState color = WGPU_COLOR_TARGET_STATE_INIT;
    color.format = target;
    color.writeMask = mask;
    WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
    fs.module = module;
    fs.entryPoint = text("fs_main");
    fs.targetCount = 1;
    fs.targets = &color;
    WGPURenderPipelineDescriptor d = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    d.label = text(label);
    d.layout = pipeline_layout.Get();
    d.vertex.module = module;
    d.vertex.entryPoint = text("vs_main");
    d.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    d.primitive.cullMode = WGPUCullMode_None;
    d.multisample.count = 1;
    d.fragment = &fs;
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(device, &d));
}

void use_compute_passes(bool on) {
    g_compute_passes.store(on);
}

bool compute_passes_allowed() {
    return g_compute_passes.load(std::memory_order_relaxed);
}

void use_copy_passes(bool on) {
    g_copy_passes.store(on);
}

bool copy_passes_allowed() {
    return g_copy_passes.load(std::memory_order_relaxed);
}

wgpu::ComputePipeline make_compute_pipeline(WGPUDevice device, std::string_view label,
                                            WGPUBindGroupLayout layout, WGPUShaderModule module) {
    const wgpu::PipelineLayout pipeline_layout = group_0_layout(device, label, layout);
    WGPUComputePipelineDescriptor d = WGPU_COMPUTE_PIPELINE_DESCRIPTOR_INIT;
    d.label = text(label);
    d.layout = pipeline_layout.Get();
    d.compute.module = module;
    d.compute.entryPoint = text("cs_main");
    return wgpu::ComputePipeline::Acquire(gpu::create_compute_pipeline(device, &d));
}

wgpu::BindGroupLayout make_bind_group_layout(WGPUDevice device, std::string_view label,
                                             const WGPUBindGroupLayoutEntry* entries,
                                             size_t count) {
    WGPUBindGroupLayoutDescriptor d = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    d.label = text(label);
    d.entryCount = count;
    d.entries = entries;
    return wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &d));
}

WGPUBindGroupLayoutEntry sampler_entry(uint32_t binding, WGPUSamplerBindingType type,
                                       WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = visibility;
    e.sampler.type = type;
    return e;
}

WGPUBindGroupLayoutEntry texture_entry(uint32_t binding, WGPUTextureSampleType type,
                                       bool multisampled, WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = visibility;
    e.texture.sampleType = type;
    e.texture.viewDimension = WGPUTextureViewDimension_2D;
    e.texture.multisampled = multisampled;
    return e;
}

WGPUBindGroupLayoutEntry uniform_entry(uint32_t binding, WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = visibility;
    e.buffer.type = WGPUBufferBindingType_Uniform;
    return e;
}

WGPUBindGroupLayoutEntry storage_entry(uint32_t binding, WGPUTextureFormat format) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = WGPUShaderStage_Compute;
    e.storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
    e.storageTexture.format = format;
    e.storageTexture.viewDimension = WGPUTextureViewDimension_2D;
    return e;
}

void dispatch_covering_pass(WGPUCommandEncoder encoder, std::string_view label,
                            WGPUComputePipeline pipeline, WGPUBindGroup group, uint32_t width,
                            uint32_t height) {
    WGPUComputePassDescriptor d = WGPU_COMPUTE_PASS_DESCRIPTOR_INIT;
    d.label = text(label);
    auto pass = wgpu::ComputePassEncoder::Acquire(wgpuCommandEncoderBeginComputePass(encoder, &d));
    wgpuComputePassEncoderSetPipeline(pass.Get(), pipeline);
    wgpuComputePassEncoderSetBindGroup(pass.Get(), 0, group, 0, nullptr);
    wgpuComputePassEncoderDispatchWorkgroups(pass.Get(), (width + 7) / 8, (height + 7) / 8, 1);
    wgpuComputePassEncoderEnd(pass.Get());
}

void draw_covering_pass(WGPUCommandEncoder encoder, std::string_view label, WGPUTextureView target,
                        const WGPUPassTimestampWrites* timestamps, WGPURenderPipeline pipeline,
                        WGPUBindGroup group) {
    WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    color.view = target;
    color.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    // The triangle writes every pixel: a clear first would be a whole extra pass over
    // the target on a CPU adapter.
    color.loadOp = WGPULoadOp_Load;
    color.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDescriptor d = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    d.label = text(label);
    d.colorAttachmentCount = 1;
    d.colorAttachments = &color;
    d.timestampWrites = timestamps;
    auto pass = wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder, &d));
    wgpuRenderPassEncoderSetPipeline(pass.Get(), pipeline);
    if (group)
        wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, group, 0, nullptr);
    wgpuRenderPassEncoderDraw(pass.Get(), 3, 1, 0, 0);
    wgpuRenderPassEncoderEnd(pass.Get());
}

} // namespace prism::gfx
