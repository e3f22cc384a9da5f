#include "graphics/frame/efb_clear.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/gpu/gpu.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache.h"

#include <fmt/format.h>

#include <string>

namespace prism::gfx::clear {
namespace {

constexpr LogModule Log("prism::gfx");

constexpr char kWgsl[] = R"(
struct VertexOutput {
    @builtin(position) pos: vec4<f32>,
};

var<private> pos: array<vec2<f32>, 3> = array<vec2<f32>, 3>(
    vec2(-1.0, 1.0),
    vec2(-1.0, -3.0),
    vec2(3.0, 1.0),
);

@vertex
fn vs_main(@builtin(vertex_index) vtxIdx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4<f32>(pos[vtxIdx], 0.0, 1.0);
    return out;
}

@fragment
fn fs_main() -> @location(0) vec4<f32> {
    return vec4<f32>(1.0);
}
)";

WGPUStringView text(const char* s) {
    return {s, WGPU_STRLEN};
}

} // namespace

const char* shader_source() {
    return kWgsl;
}

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config) {
    // Only a stored row can ask for another count; the device would refuse it fatally.
    if (config.sample_count != 1 && config.sample_count != 4) {
        Log.warn("EFB clear pipeline: unsupported sample count {}", config.sample_count);
        return {};
    }
    const FrameDevice& d = frame_device();
    WGPUDevice device = d.device.Get();
    if (!device)
        return {};

    WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
    source.code = text(kWgsl);
    WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    md.nextInChain = &source.chain;
    md.label = text("EFB Clear Module");
    auto module = wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(device, &md));

    WGPUPipelineLayoutDescriptor ld = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    auto layout = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &ld));

    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero};
    blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero};
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = d.color_format;
    target.blend = &blend;
    target.writeMask = (config.color_write ? WGPUColorWriteMask_Red | WGPUColorWriteMask_Green |
                                                 WGPUColorWriteMask_Blue
                                           : WGPUColorWriteMask_None) |
                       (config.alpha_write ? WGPUColorWriteMask_Alpha : WGPUColorWriteMask_None);
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = module.Get();
    fragment.entryPoint = text("fs_main");
    fragment.targetCount = 1;
    fragment.targets = &target;

    WGPUDepthStencilState depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    depth.format = d.depth_format;
    depth.depthWriteEnabled = config.depth_write ? WGPUOptionalBool_True : WGPUOptionalBool_False;
    depth.depthCompare = WGPUCompareFunction_Always;
    depth.stencilReadMask = 0xFFFFFFFF;
    depth.stencilWriteMask = 0xFFFFFFFF;

    const std::string label =
        fmt::format("EFB Clear Pipeline (color {}, alpha {}, depth {})", config.color_write != 0,
                    config.alpha_write != 0, config.depth_write != 0);
    WGPURenderPipelineDescriptor pd = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    pd.label = {label.data(), label.size()};
    pd.layout = layout.Get();
    pd.vertex.module = module.Get();
    pd.vertex.entryPoint = text("vs_main");
    pd.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    pd.depthStencil = &depth;
    pd.multisample.count = config.sample_count;
    pd.multisample.mask = 0xFFFFFFFF;
    pd.fragment = &fragment;
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(device, &pd));
}

void render(const DrawData& draw, WGPURenderPassEncoder pass, uint32_t width, uint32_t height) {
    if (!bind_pipeline(draw.pipeline, pass))
        return;
    const WGPUColor color{draw.r, draw.g, draw.b, draw.a};
    wgpuRenderPassEncoderSetBlendConstant(pass, &color);
    wgpuRenderPassEncoderSetViewport(pass, 0, 0, static_cast<float>(width),
                                     static_cast<float>(height), draw.depth, draw.depth);
    wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, width, height);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
}

} // namespace prism::gfx::clear
