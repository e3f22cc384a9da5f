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

struct State {
    wgpu::Device device;
    wgpu::BindGroupLayout layouts[kVariantCount];
    wgpu::RenderPipeline pipelines[kVariantCount];
    wgpu::Sampler sampler;
};

State& state() {
    static State* s = new State;
    return *s;
}

} // namespace

void initialize() {
    shutdown();
    State& s = state();
    s.device = hold_frame_device();
    const WGPUDevice device = s.device.Get();
    if (!device)
        return;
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
    }
    s.sampler = nullptr;
    s.device = nullptr;
}

void convert(WGPUCommandEncoder encoder, const PaletteConversion& c) {
    if (c.variant >= kVariantCount)
        Log.fatal("invalid palette conv variant {}", c.variant);
    const State& s = state();
    // Textures the device could not make leave nothing to convert.
    if (!s.device || !c.source || !c.destination || !c.palette || !c.source->sampleView ||
        !c.destination->renderView || !c.palette->sampleView)
        return;
    WGPUBindGroupEntry entries[3] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                     WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].sampler = s.sampler.Get();
    entries[1].binding = 1;
    entries[1].textureView = c.source->sampleView.Get();
    entries[2].binding = 2;
    entries[2].textureView = c.palette->sampleView.Get();
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = s.layouts[c.variant].Get();
    d.entryCount = 3;
    d.entries = entries;
    // From the cache: a palette converted every frame keeps its group.
    const wgpu::BindGroup group = get_bind_group(d);
    draw_covering_pass(encoder, "TexPaletteConv Pass", c.destination->renderView.Get(),
                       webgpu::gpu_prof::push_zone("Palette convert"), s.pipelines[c.variant].Get(),
                       group.Get());
}

} // namespace prism::gfx::tex_palette_conv
