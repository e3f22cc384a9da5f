// The pipeline cache's builder for UI configurations.
#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/rmlui/draw_command.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/rmlui/ui_shaders.h"

#include <fmt/format.h>

#include <string>

namespace prism::rmlui {
namespace {

WGPUStringView text(const char* s) {
    return {s, WGPU_STRLEN};
}

WGPUStencilFaceState stencil_face(uint32_t mode) {
    WGPUStencilFaceState f = WGPU_STENCIL_FACE_STATE_INIT;
    f.failOp = WGPUStencilOperation_Keep;
    f.depthFailOp = WGPUStencilOperation_Keep;
    switch (mode) {
    case STENCIL_TEST_EQUAL:
        f.compare = WGPUCompareFunction_Equal;
        f.passOp = WGPUStencilOperation_Keep;
        break;
    case STENCIL_REPLACE:
        f.compare = WGPUCompareFunction_Always;
        f.passOp = WGPUStencilOperation_Replace;
        break;
    case STENCIL_INTERSECT:
        f.compare = WGPUCompareFunction_Equal;
        f.passOp = WGPUStencilOperation_IncrementClamp;
        break;
    default: // Keep, and anything above Intersect
        f.compare = WGPUCompareFunction_Always;
        f.passOp = WGPUStencilOperation_Keep;
        break;
    }
    return f;
}

} // namespace

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config) {
    WGPUDevice device = gfx::frame_device().device.Get();
    const DrawResources& r = draw_resources();
    if (!device || !r.common_layout)
        return {};
    const wgpu::ShaderModule vertex = gfx::make_shader_module(
        device, "RmlUi Vertex Shader", vertex_shader_source(config.vertex_kind));
    const wgpu::ShaderModule fragment = gfx::make_shader_module(
        device, "RmlUi Fragment Shader", fragment_shader_source(config.shader));

    WGPUVertexAttribute attributes[3] = {};
    attributes[0] = {nullptr, WGPUVertexFormat_Float32x2, 0, 0};
    attributes[1] = {nullptr, WGPUVertexFormat_Unorm8x4, 8, 2};
    attributes[2] = {nullptr, WGPUVertexFormat_Float32x2, 12, 1};
    WGPUVertexBufferLayout vertex_layout = WGPU_VERTEX_BUFFER_LAYOUT_INIT;
    vertex_layout.stepMode = WGPUVertexStepMode_Vertex;
    vertex_layout.arrayStride = 20;
    vertex_layout.attributeCount = 3;
    vertex_layout.attributes = attributes;

    WGPUBlendState premultiplied = WGPU_BLEND_STATE_INIT;
    premultiplied.color = {WGPUBlendOperation_Add, WGPUBlendFactor_One,
                           WGPUBlendFactor_OneMinusSrcAlpha};
    premultiplied.alpha = premultiplied.color;
    WGPUBlendState unspecified = WGPU_BLEND_STATE_INIT;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = static_cast<WGPUTextureFormat>(config.color_format);
    target.writeMask = config.write_mask;
    target.blend = config.blend_mode == 0   ? nullptr
                   : config.blend_mode == 1 ? &premultiplied
                                            : &unspecified;
    WGPUFragmentState fragment_state = WGPU_FRAGMENT_STATE_INIT;
    fragment_state.module = fragment.Get();
    fragment_state.entryPoint = text("main");
    fragment_state.targetCount = 1;
    fragment_state.targets = &target;

    WGPUDepthStencilState stencil = WGPU_DEPTH_STENCIL_STATE_INIT;
    stencil.format = static_cast<WGPUTextureFormat>(config.depth_stencil_format);
    stencil.stencilFront = stencil.stencilBack = stencil_face(config.stencil_mode);
    stencil.stencilReadMask = 0xFF;
    stencil.stencilWriteMask = 0xFF;

    // [common, texture] unless the variant reads a block or a second texture.
    WGPUBindGroupLayout layouts[3] = {r.common_layout.Get(), r.texture_layout.Get(),
                                      r.block_layout.Get()};
    size_t layout_count = 2;
    if (config.shader == static_cast<uint32_t>(FragmentShader::Gradient)) {
        layouts[1] = r.block_layout.Get();
    } else if (config.shader >= static_cast<uint32_t>(FragmentShader::Seed) &&
               config.shader <= static_cast<uint32_t>(FragmentShader::DropShadow)) {
        layout_count = 3;
    } else if (config.shader == static_cast<uint32_t>(FragmentShader::Mask)) {
        layouts[2] = r.texture_layout.Get();
        layout_count = 3;
    }
    WGPUPipelineLayoutDescriptor ld = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    ld.bindGroupLayoutCount = layout_count;
    ld.bindGroupLayouts = layouts;
    const auto layout =
        wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &ld));

    const std::string label = fmt::format("RmlUi Pipeline {}", config.shader);
    WGPURenderPipelineDescriptor pd = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    pd.label = {label.data(), label.size()};
    pd.layout = layout.Get();
    pd.vertex.module = vertex.Get();
    pd.vertex.entryPoint = text("main");
    if (config.vertex_kind == VERTEX_GEOMETRY) {
        pd.vertex.bufferCount = 1;
        pd.vertex.buffers = &vertex_layout;
    }
    pd.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    pd.primitive.frontFace = WGPUFrontFace_CW;
    pd.primitive.cullMode = WGPUCullMode_None;
    pd.depthStencil = config.stencil_mode == STENCIL_NONE ? nullptr : &stencil;
    pd.multisample.count = config.sample_count;
    pd.multisample.mask = 0xFFFFFFFF;
    pd.fragment = &fragment_state;
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(device, &pd));
}

} // namespace prism::rmlui
