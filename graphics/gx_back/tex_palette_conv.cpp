#include "graphics/gx_back/tex_palette_conv.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/log.h"
#include "graphics/webgpu/gpu_prof.h"

#include <fmt/format.h>

#include <string>

namespace prism::gfx::tex_palette_conv {
namespace {

constexpr LogModule Log("prism::gfx::tex_palette_conv");

// A destination has its source's size, so uv falls on the centre of the source texel
// under the pixel: the nearest sampler reads the texel a load at floor (uv x size) reads,
// at less cost per pixel. Integer textures cannot be sampled and are loaded.
constexpr char kLoadTexel[] = R"(let size = vec2i(textureDimensions(src, 0));
    let texel = clamp(vec2i(floor(in.uv * vec2f(size))), vec2i(0), size - vec2i(1));
    let t = textureLoad(src, texel, 0);)";
constexpr char kSampleTexel[] = "let t = textureSampleLevel(src, src_samp, in.uv, 0.0);";

struct VariantInfo {
    const char* label;
    WGPUTextureSampleType source_type;
    const char* source_texture; // the WGSL type of `src`
    const char* index;          // the index from the texel t
    const char* texel;          // reads t
};
constexpr VariantInfo kVariants[] = {
    {"TexPaletteConv Direct", WGPUTextureSampleType_Sint, "texture_2d<i32>", "t.r", kLoadTexel},
    {"TexPaletteConv FromFloat8", WGPUTextureSampleType_UnfilterableFloat, "texture_2d<f32>",
     "i32(t.r * 255.0)", kSampleTexel},
    {"TexPaletteConv FromFloat4", WGPUTextureSampleType_UnfilterableFloat, "texture_2d<f32>",
     "i32(t.r * 15.0)", kSampleTexel},
};
constexpr uint32_t kVariantCount = 3;

// Robustness is off: neither the source coordinate nor the palette index may leave
// their textures, so both are bounded here (a sampled source by the sampler's clamp).
constexpr char kFragment[] = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: {0};
@group(0) @binding(2) var tlut: texture_2d<f32>;

fn map_uv(uv: vec2f) -> vec2f {{
    return uv;
}}

// Unused by the variants; kept beside the copy conversions' definition.
fn intensity(rgb: vec3f) -> f32 {{
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}}

@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {{
    {2}
    let index = {1};
    let entries = i32(textureDimensions(tlut, 0).x);
    if (index < 0 || index >= entries) {{
        return vec4f(0.0);
    }}
    return textureLoad(tlut, vec2i(index, 0), 0);
}}
)";

// The compute form for small targets: the same reads at the same texel centres, the
// entry stored instead of returned.
constexpr char kCompute[] = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: {0};
@group(0) @binding(2) var tlut: texture_2d<f32>;
@group(0) @binding(3) var dst: texture_storage_2d<rgba8unorm, write>;

@compute @workgroup_size(8, 8)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {{
    let dst_size = textureDimensions(dst);
    if (id.x >= dst_size.x || id.y >= dst_size.y) {{
        return;
    }}
    let uv = (vec2f(id.xy) + vec2f(0.5)) / vec2f(dst_size);
    {2}
    let index = {1};
    let entries = i32(textureDimensions(tlut, 0).x);
    if (index < 0 || index >= entries) {{
        textureStore(dst, id.xy, vec4f(0.0));
        return;
    }}
    textureStore(dst, id.xy, textureLoad(tlut, vec2i(index, 0), 0));
}}
)";
// The compute shader's reads: a load of the texel under the target texel (the render
// form finds the same one from the interpolated coordinate), or the same nearest sample.
constexpr char kComputeLoad[] = "let t = textureLoad(src, vec2i(id.xy), 0);";
constexpr char kComputeSample[] = "let t = textureSampleLevel(src, src_samp, uv, 0.0);";

struct State {
    wgpu::Device device;
    bool core = false;
    wgpu::BindGroupLayout layouts[kVariantCount];
    wgpu::RenderPipeline pipelines[kVariantCount];
    wgpu::Sampler sampler;
    // Made on first use on core devices.
    bool compute_tried = false;
    wgpu::BindGroupLayout compute_layouts[kVariantCount];
    wgpu::ComputePipeline compute_pipelines[kVariantCount];
};

State& state() {
    static State* s = new State;
    return *s;
}

// From the cache: a palette converted every frame keeps its group. The compute form
// binds its target as the fourth entry.
wgpu::BindGroup bind_group(const State& s, const PaletteConversion& c, WGPUBindGroupLayout layout,
                           WGPUTextureView storage) {
    WGPUBindGroupEntry entries[4] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                     WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].sampler = s.sampler.Get();
    entries[1].binding = 1;
    entries[1].textureView = c.source->sampleView.Get();
    entries[2].binding = 2;
    entries[2].textureView = c.palette->sampleView.Get();
    entries[3].binding = 3;
    entries[3].textureView = storage;
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = layout;
    d.entryCount = storage ? 4 : 3;
    d.entries = entries;
    return get_bind_group(d);
}

void make_compute_pipelines(State& s) {
    s.compute_tried = true;
    for (uint32_t v = 0; v < kVariantCount; ++v) {
        const VariantInfo& info = kVariants[v];
        const WGPUBindGroupLayoutEntry entries[] = {
            sampler_entry(0, WGPUSamplerBindingType_NonFiltering, WGPUShaderStage_Compute),
            texture_entry(1, info.source_type, false, WGPUShaderStage_Compute),
            texture_entry(2, WGPUTextureSampleType_Float, false, WGPUShaderStage_Compute),
            storage_entry(3, WGPUTextureFormat_RGBA8Unorm),
        };
        const std::string label = fmt::format("{} Compute", info.label);
        s.compute_layouts[v] = make_bind_group_layout(
            s.device.Get(), fmt::format("{} Bind Group Layout", label), entries, 4);
        const bool loads = info.texel == kLoadTexel;
        const std::string code = fmt::format(kCompute, info.source_texture, info.index,
                                             loads ? kComputeLoad : kComputeSample);
        const wgpu::ShaderModule module = make_shader_module(s.device.Get(), label, code);
        s.compute_pipelines[v] = make_compute_pipeline(s.device.Get(), label,
                                                       s.compute_layouts[v].Get(), module.Get());
    }
}

// A small conversion into a target of its source's size, with storage usage, takes a
// compute pass, whose fixed cost is lower than a render pass's; false when it takes the
// render pass.
bool compute_convert(WGPUCommandEncoder encoder, State& s, const PaletteConversion& c) {
    const TextureRef& dst = *c.destination;
    if (!compute_passes_allowed() || !s.core || dst.format != WGPUTextureFormat_RGBA8Unorm ||
        dst.width != c.source->width || dst.height != c.source->height ||
        uint64_t{dst.width} * dst.height > kComputeTargetTexels ||
        !(wgpuTextureGetUsage(dst.texture.Get()) & WGPUTextureUsage_StorageBinding))
        return false;
    if (!s.compute_tried)
        make_compute_pipelines(s);
    const WGPUComputePipeline pipeline = s.compute_pipelines[c.variant].Get();
    if (!pipeline)
        return false;
    const wgpu::BindGroup group =
        bind_group(s, c, s.compute_layouts[c.variant].Get(), dst.renderView.Get());
    dispatch_covering_pass(encoder, "TexPaletteConv Compute Pass", pipeline, group.Get(),
                           dst.width, dst.height);
    return true;
}

} // namespace

void initialize() {
    shutdown();
    State& s = state();
    s.device = hold_frame_device();
    const WGPUDevice device = s.device.Get();
    if (!device)
        return;
    s.core = wgpuDeviceHasFeature(device, WGPUFeatureName_CoreFeaturesAndLimits);
    for (uint32_t v = 0; v < kVariantCount; ++v) {
        const VariantInfo& info = kVariants[v];
        const WGPUBindGroupLayoutEntry entries[] = {
            sampler_entry(0, WGPUSamplerBindingType_NonFiltering),
            texture_entry(1, info.source_type),
            texture_entry(2, WGPUTextureSampleType_Float),
        };
        s.layouts[v] = make_bind_group_layout(
            device, fmt::format("{} Bind Group Layout", info.label), entries, 3);
        const std::string code = std::string(kCoveringVertexWgsl) +
                                 fmt::format(kFragment, info.source_texture, info.index, info.texel);
        const wgpu::ShaderModule module = make_shader_module(device, info.label, code);
        s.pipelines[v] = make_covering_pipeline(device, info.label, s.layouts[v].Get(),
                                                module.Get(), WGPUTextureFormat_RGBA8Unorm);
    }
    static constexpr char kSampler[] = "TexPaletteConv Sampler";
    WGPUSamplerDescriptor d = WGPU_SAMPLER_DESCRIPTOR_INIT;
    d.label = {kSampler, sizeof kSampler - 1};
    d.magFilter = d.minFilter = WGPUFilterMode_Nearest;
    d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    d.lodMinClamp = 0;
    d.lodMaxClamp = 32;
    d.maxAnisotropy = 1;
    s.sampler = wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(device, &d));
}

void shutdown() {
    State& s = state();
    for (uint32_t v = 0; v < kVariantCount; ++v) {
        s.pipelines[v] = nullptr;
        s.layouts[v] = nullptr;
        s.compute_pipelines[v] = nullptr;
        s.compute_layouts[v] = nullptr;
    }
    s.compute_tried = false;
    s.core = false;
    s.sampler = nullptr;
    s.device = nullptr;
}

void convert(WGPUCommandEncoder encoder, const PaletteConversion& c) {
    if (c.variant >= kVariantCount)
        Log.fatal("invalid palette conv variant {}", c.variant);
    State& s = state();
    // Textures the device could not make leave nothing to convert.
    if (!s.device || !c.source || !c.destination || !c.palette || !c.source->sampleView ||
        !c.destination->renderView || !c.palette->sampleView)
        return;
    if (compute_convert(encoder, s, c))
        return;
    const wgpu::BindGroup group = bind_group(s, c, s.layouts[c.variant].Get(), nullptr);
    draw_covering_pass(encoder, "TexPaletteConv Pass", c.destination->renderView.Get(),
                       webgpu::gpu_prof::push_zone("Palette convert"), s.pipelines[c.variant].Get(),
                       group.Get());
}

} // namespace prism::gfx::tex_palette_conv
