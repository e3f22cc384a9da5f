// GX pipeline construction: one pipeline layout, triangle lists pulled from storage
// buffers, GX depth, cull and blend state translated to WebGPU.
#include "graphics/gx_back/gx_pipeline.h"

#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/log.h"

#include <atomic>
#include <cmath>
#include <xxhash.h>

namespace prism::gx {
namespace {
const LogModule Log("prism::gx");

// The EFB holds reversed depth: every ordering comparison is mirrored.
constexpr WGPUCompareFunction kDepthCompare[8] = {
    WGPUCompareFunction_Never,        WGPUCompareFunction_Greater, WGPUCompareFunction_Equal,
    WGPUCompareFunction_GreaterEqual, WGPUCompareFunction_Less,    WGPUCompareFunction_NotEqual,
    WGPUCompareFunction_LessEqual,    WGPUCompareFunction_Always};
constexpr WGPUBlendFactor kSourceFactor[8] = {
    WGPUBlendFactor_Zero,     WGPUBlendFactor_One,
    WGPUBlendFactor_Dst,      WGPUBlendFactor_OneMinusDst,
    WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha,
    WGPUBlendFactor_DstAlpha, WGPUBlendFactor_OneMinusDstAlpha};
constexpr WGPUBlendFactor kDestFactor[8] = {
    WGPUBlendFactor_Zero,     WGPUBlendFactor_One,
    WGPUBlendFactor_Src,      WGPUBlendFactor_OneMinusSrc,
    WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha,
    WGPUBlendFactor_DstAlpha, WGPUBlendFactor_OneMinusDstAlpha};

WGPUBlendFactor factor(const WGPUBlendFactor (&table)[8], u32 code) {
    if (code > 7)
        Log.fatal("invalid blend factor {}", code);
    return table[code];
}

bool is_replace(const WGPUBlendComponent& c) {
    return c.operation == WGPUBlendOperation_Add && c.srcFactor == WGPUBlendFactor_One &&
           c.dstFactor == WGPUBlendFactor_Zero;
}

WGPUBlendComponent color_component(const PipelineConfig& config) {
    switch (config.blend_mode) {
    case 0:
        return {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero};
    case 1:
        return {WGPUBlendOperation_Add, factor(kSourceFactor, config.blend_src),
                factor(kDestFactor, config.blend_dst)};
    case 2:
        switch (config.logic_op) {
        case 0:
            return {WGPUBlendOperation_Add, WGPUBlendFactor_Zero, WGPUBlendFactor_Zero};
        case 5:
            return {WGPUBlendOperation_Add, WGPUBlendFactor_Zero, WGPUBlendFactor_One};
        case 3:
            break;
        default:
            if (config.logic_op < 16) {
                // Logic ops the blender cannot express: drawn as copy.
                static std::atomic<u32> warned{0};
                if (!(warned.fetch_or(1u << config.logic_op) >> config.logic_op & 1))
                    Log.warn("unsupported logic op {} drawn as copy", config.logic_op);
            } else {
                Log.warn("unsupported logic op {} drawn as copy", config.logic_op);
            }
            break;
        }
        return {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero};
    case 3:
        return {WGPUBlendOperation_ReverseSubtract, WGPUBlendFactor_One, WGPUBlendFactor_One};
    default:
        Log.fatal("unsupported blend mode {}", config.blend_mode);
    }
}
} // namespace

PipelineTargets& pipeline_targets() {
    static PipelineTargets targets;
    return targets;
}

void fill_pipeline_descriptor(const PipelineConfig& config, const PipelineTargets& targets,
                              PipelineDescriptor& out) {
    out.desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    out.depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    out.fragment = WGPU_FRAGMENT_STATE_INIT;
    out.target = WGPU_COLOR_TARGET_STATE_INIT;
    out.blend = WGPU_BLEND_STATE_INIT;
    WGPURenderPipelineDescriptor& d = out.desc;

    d.vertex.entryPoint = {"vs_main", 7};
    d.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    d.primitive.stripIndexFormat = WGPUIndexFormat_Undefined;
    d.primitive.frontFace = WGPUFrontFace_CW;
    d.primitive.unclippedDepth = false;
    bool writes_nothing = false;
    switch (config.cull_mode) {
    case 0:
        d.primitive.cullMode = WGPUCullMode_None;
        break;
    case 1:
        d.primitive.cullMode = WGPUCullMode_Front;
        break;
    case 2:
        d.primitive.cullMode = WGPUCullMode_Back;
        break;
    case 3: {
        // Cull all: every triangle is dropped, so the pipeline writes nothing.
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true))
            Log.warn("cull mode 3 (cull all): draws write nothing");
        d.primitive.cullMode = WGPUCullMode_None;
        writes_nothing = true;
        break;
    }
    default:
        Log.fatal("unsupported cull mode {}", config.cull_mode);
    }

    out.depth.format = targets.depth;
    out.depth.depthWriteEnabled = config.depth_compare && config.depth_update && !writes_nothing
                                      ? WGPUOptionalBool_True
                                      : WGPUOptionalBool_False;
    if (config.depth_compare) {
        if (config.depth_func > 7)
            Log.fatal("invalid depth fn {}", config.depth_func);
        out.depth.depthCompare = kDepthCompare[config.depth_func];
    } else {
        out.depth.depthCompare = WGPUCompareFunction_Always;
    }
    out.depth.stencilFront = {WGPUCompareFunction_Undefined, WGPUStencilOperation_Undefined,
                              WGPUStencilOperation_Undefined, WGPUStencilOperation_Undefined};
    out.depth.stencilBack = out.depth.stencilFront;
    out.depth.stencilReadMask = 0xFFFFFFFF;
    out.depth.stencilWriteMask = 0xFFFFFFFF;
    // A bias no integer holds (or no number at all) is never converted as it is.
    const f32 bias = std::isfinite(config.depth_bias)
                         ? -std::clamp(config.depth_bias, -kDepthBiasLimit, kDepthBiasLimit)
                         : 0.0f;
    out.depth.depthBias = static_cast<int32_t>(bias < 0 ? std::floor(bias) : std::ceil(bias));
    out.depth.depthBiasSlopeScale = -config.depth_bias_slope;
    out.depth.depthBiasClamp = targets.core_features ? config.depth_bias_clamp : 0.0f;
    d.depthStencil = &out.depth;

    const WGPUBlendComponent color = color_component(config);
    const WGPUBlendComponent alpha =
        config.dst_alpha == 0xFFFFFFFF
            ? color
            : WGPUBlendComponent{WGPUBlendOperation_Add, WGPUBlendFactor_Constant,
                                 WGPUBlendFactor_Zero};
    out.blend.color = color;
    out.blend.alpha = alpha;
    out.target.format = targets.color;
    WGPUColorWriteMask mask = WGPUColorWriteMask_None;
    if (config.color_update)
        mask |= WGPUColorWriteMask_Red | WGPUColorWriteMask_Green | WGPUColorWriteMask_Blue;
    if (config.alpha_update)
        mask |= WGPUColorWriteMask_Alpha;
    out.target.writeMask = writes_nothing ? WGPUColorWriteMask_None : mask;
    const bool blended =
        (config.color_update && !is_replace(color)) || (config.alpha_update && !is_replace(alpha));
    out.target.blend = blended ? &out.blend : nullptr;

    out.fragment.entryPoint = {"fs_main", 7};
    out.fragment.targetCount = 1;
    out.fragment.targets = &out.target;
    d.fragment = &out.fragment;

    d.multisample.count = config.sample_count;
    d.multisample.mask = 0xFFFFFFFF;
    d.multisample.alphaToCoverageEnabled = false;
}

std::string pipeline_label(const PipelineConfig& config) {
    return fmt::format("GX Pipeline {:x} shader {:x}",
                       XXH3_64bits_withSeed(&config, sizeof config, 1),
                       XXH3_64bits_withSeed(&config.shader_config, sizeof config.shader_config, 0));
}

wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, wgpu::ShaderModule module,
                                    const char* label) {
    WGPUDevice device = gfx::frame_device().device.Get();
    WGPUPipelineLayout layout = pipeline_layout();
    if (!device || !layout || !module)
        return {};
    PipelineDescriptor p;
    fill_pipeline_descriptor(config, pipeline_targets(), p);
    p.desc.label = {label, strlen(label)};
    p.desc.layout = layout;
    p.desc.vertex.module = module.Get();
    p.fragment.module = module.Get();
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(device, &p.desc));
}

} // namespace prism::gx
