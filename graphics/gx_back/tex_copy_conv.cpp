#include "graphics/gx_back/tex_copy_conv.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/tex_copy_conv_shaders.h"
#include "graphics/log.h"
#include "graphics/webgpu/gpu_prof.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <unordered_map>

namespace prism::gfx::tex_copy_conv {
namespace {

constexpr LogModule Log("prism::gfx::tex_copy_conv");

// GX copy formats are below 64.
constexpr uint32_t kFormatSlots = 64;

struct Conversion {
    uint32_t format;
    const char* label;
};
// In the order they are built.
constexpr Conversion kColorConversions[] = {
    {GX_TF_I4, "TexCopyConv I4"},         {GX_TF_I8, "TexCopyConv I8"},
    {GX_TF_IA4, "TexCopyConv IA4"},       {GX_TF_IA8, "TexCopyConv IA8"},
    {GX_TF_RGB565, "TexCopyConv RGB565"}, {GX_CTF_R4, "TexCopyConv R4"},
    {GX_CTF_RA4, "TexCopyConv RA4"},      {GX_CTF_RA8, "TexCopyConv RA8"},
    {GX_CTF_A8, "TexCopyConv A8"},        {GX_CTF_R8, "TexCopyConv R8"},
    {GX_CTF_G8, "TexCopyConv G8"},        {GX_CTF_B8, "TexCopyConv B8"},
    {GX_CTF_RG8, "TexCopyConv RG8"},      {GX_CTF_GB8, "TexCopyConv GB8"},
};

struct State {
    wgpu::Device device;
    bool core = false;
    wgpu::BindGroupLayout color_layout, depth_layout;
    wgpu::Sampler nearest, linear;
    wgpu::RenderPipeline blit;
    // Written by initialize only; has_pipeline reads it from the main thread. Z16's entry
    // converts unscaled copies; z16_scaled the ones that scale.
    std::array<wgpu::RenderPipeline, kFormatSlots> conversions;
    wgpu::RenderPipeline z16_scaled;
    // Writes alpha 1 over a copied RGB565 rectangle; it binds nothing.
    wgpu::RenderPipeline opaque_alpha;
    wgpu::BindGroupLayout snapshot_layout, snapshot_ms_layout;
    wgpu::RenderPipeline snapshot, snapshot_ms;
    // Grown on the render worker, one pipeline per destination format.
    wgpu::BindGroupLayout mip_layout;
    std::unordered_map<uint32_t, wgpu::RenderPipeline> mip_pipelines;
    // The compute reduction of RGBA8 levels, made on first use on core devices.
    wgpu::BindGroupLayout mip_compute_layout;
    wgpu::ComputePipeline mip_compute;
    bool mip_compute_tried = false;
    wgpu::BindGroupLayout compute_color_layout;
    std::array<wgpu::ComputePipeline, kFormatSlots> compute_conversions;
    bool compute_conversions_tried = false;
    bool opaque_alpha_tried = false;
};


State& state() {
    static State* s = new State;
    return *s;
}

std::atomic<uint64_t> g_depth_skip_warned{0};

wgpu::RenderPipeline build(const State& s, const char* label, const std::string& code,
                           WGPUBindGroupLayout layout, WGPUTextureFormat target) {
    const wgpu::ShaderModule module = make_shader_module(s.device.Get(), label, code);
    return make_covering_pipeline(s.device.Get(), label, layout, module.Get(), target);
}

wgpu::Sampler make_sampler(WGPUDevice device, const char* label, WGPUFilterMode filter) {
    WGPUSamplerDescriptor d = WGPU_SAMPLER_DESCRIPTOR_INIT;
    d.label = {label, strlen(label)};
    d.addressModeU = d.addressModeV = d.addressModeW = WGPUAddressMode_ClampToEdge;
    d.magFilter = d.minFilter = filter;
    d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    d.lodMinClamp = 0;
    d.lodMaxClamp = 32;
    d.maxAnisotropy = 1;
    return wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(device, &d));
}

WGPUBindGroupEntry texture_binding(uint32_t binding, WGPUTextureView view) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = binding;
    e.textureView = view;
    return e;
}

WGPUBindGroupEntry sampler_binding(uint32_t binding, WGPUSampler sampler) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = binding;
    e.sampler = sampler;
    return e;
}

WGPUBindGroupEntry uniform_binding(uint32_t binding, Range range) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = binding;
    e.buffer = frame_resources().uniform.Get();
    e.offset = range.offset();
    e.size = range.size();
    return e;
}

wgpu::BindGroup cached_group(WGPUBindGroupLayout layout, const WGPUBindGroupEntry* entries,
                             size_t count) {
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = layout;
    d.entryCount = count;
    d.entries = entries;
    return get_bind_group(d);
}

void conversion_pass(WGPUCommandEncoder encoder, const CopyConversion& request,
                     WGPURenderPipeline pipeline) {
    const State& s = state();
    if (!pipeline || !request.source || !request.destination || !request.destination->renderView)
        return;
    wgpu::BindGroup group;
    if (is_depth_format(request.format)) {
        if (!s.core)
            return;
        const WGPUBindGroupEntry entries[] = {texture_binding(0, request.source.Get()),
                                              uniform_binding(1, request.uniform),
                                              sampler_binding(2, s.nearest.Get())};
        group = cached_group(s.depth_layout.Get(), entries, 3);
    } else {
        const WGPUSampler sampler = request.linear ? s.linear.Get() : s.nearest.Get();
        const WGPUBindGroupEntry entries[] = {sampler_binding(0, sampler),
                                              texture_binding(1, request.source.Get()),
                                              uniform_binding(2, request.uniform)};
        group = cached_group(s.color_layout.Get(), entries, 3);
    }
    draw_covering_pass(encoder, "TexCopyConv Pass", request.destination->renderView.Get(),
                       webgpu::gpu_prof::push_zone("EFB copy convert"), pipeline, group.Get());
}

// An RGBA8 target made with storage usage, while compute passes are allowed.
bool writes_by_compute(const TextureRef& t) {
    return compute_passes_allowed() &&
           t.format == WGPUTextureFormat_RGBA8Unorm &&
           (wgpuTextureGetUsage(t.texture.Get()) & WGPUTextureUsage_StorageBinding);
}

// An unscaled RGB565 copy is the rectangle as it is with alpha 1: a plain copy and a pass
// that writes only alpha cost a CPU adapter far less than sampling every texel, except
// for targets so small that a compute pass's lower fixed cost wins. It needs the source
// texture in the target's format, one sample, and the rectangle inside it; false when
// the copy takes another pass.
// The pass that makes a copied rectangle opaque, made on its first use.
WGPURenderPipeline opaque_alpha_pipeline(State& s) {
    if (!s.opaque_alpha_tried && s.device) {
        s.opaque_alpha_tried = true;
        static constexpr char kLabel[] = "TexCopyConv Opaque Alpha";
        const wgpu::ShaderModule module =
            make_shader_module(s.device.Get(), kLabel, opaque_alpha_source());
        s.opaque_alpha = make_covering_pipeline(s.device.Get(), kLabel, nullptr, module.Get(),
                                                WGPUTextureFormat_RGBA8Unorm,
                                                WGPUColorWriteMask_Alpha);
    }
    return s.opaque_alpha.Get();
}

bool copy_and_make_opaque(WGPUCommandEncoder encoder, const CopyConversion& request) {
    State& s = state();
    if (request.format != GX_TF_RGB565 || request.linear || !copy_passes_allowed() ||
        !request.source_texture || !request.destination)
        return false;
    const TextureRef& dst = *request.destination;
    if (writes_by_compute(dst) && uint64_t{dst.width} * dst.height <= kComputeTargetTexels / 4)
        return false;
    const WGPUTexture src = request.source_texture.Get();
    if (!dst.texture || !dst.renderView || wgpuTextureGetFormat(src) != dst.format ||
        wgpuTextureGetSampleCount(src) != 1 ||
        !(wgpuTextureGetUsage(src) & WGPUTextureUsage_CopySrc) ||
        !(wgpuTextureGetUsage(dst.texture.Get()) & WGPUTextureUsage_CopyDst) ||
        uint64_t{request.x} + dst.width > wgpuTextureGetWidth(src) ||
        uint64_t{request.y} + dst.height > wgpuTextureGetHeight(src) || !opaque_alpha_pipeline(s))
        return false;
    WGPUTexelCopyTextureInfo from = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    from.texture = src;
    from.origin = {request.x, request.y, 0};
    WGPUTexelCopyTextureInfo to = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    to.texture = dst.texture.Get();
    const WGPUExtent3D extent{dst.width, dst.height, 1};
    wgpuCommandEncoderCopyTextureToTexture(encoder, &from, &to, &extent);
    draw_covering_pass(encoder, "TexCopyConv Opaque Pass", dst.renderView.Get(),
                       webgpu::gpu_prof::push_zone("EFB copy convert"), s.opaque_alpha.Get(),
                       nullptr);
    return true;
}

// The compute conversions, made on first use on core devices; null for formats without
// one or where the device could not make it.
WGPUComputePipeline compute_conversion(State& s, uint32_t format) {
    if (!s.compute_conversions_tried && s.core) {
        s.compute_conversions_tried = true;
        const WGPUBindGroupLayoutEntry entries[] = {
            texture_entry(0, WGPUTextureSampleType_Float, false, WGPUShaderStage_Compute),
            uniform_entry(1, WGPUShaderStage_Compute),
            storage_entry(2, WGPUTextureFormat_RGBA8Unorm),
        };
        s.compute_color_layout = make_bind_group_layout(
            s.device.Get(), "TexCopyConv Compute Bind Group Layout", entries, 3);
        for (const Conversion& c : kColorConversions) {
            const wgpu::ShaderModule module =
                make_shader_module(s.device.Get(), c.label, color_conversion_compute_source(c.format));
            s.compute_conversions[c.format] = make_compute_pipeline(
                s.device.Get(), c.label, s.compute_color_layout.Get(), module.Get());
        }
    }
    return format < kFormatSlots ? s.compute_conversions[format].Get() : nullptr;
}

// A small unscaled colour copy is converted in a compute pass, whose fixed cost is
// lower than a render pass's; false when it takes the render pass.
bool compute_convert(WGPUCommandEncoder encoder, const CopyConversion& request) {
    State& s = state();
    if (request.linear || is_depth_format(request.format) || !request.source ||
        !request.destination || !writes_by_compute(*request.destination) ||
        uint64_t{request.destination->width} * request.destination->height > kComputeTargetTexels)
        return false;
    const WGPUComputePipeline pipeline = compute_conversion(s, request.format);
    if (!pipeline)
        return false;
    const WGPUBindGroupEntry entries[] = {texture_binding(0, request.source.Get()),
                                          uniform_binding(1, request.uniform),
                                          texture_binding(2, request.destination->renderView.Get())};
    const wgpu::BindGroup group = cached_group(s.compute_color_layout.Get(), entries, 3);
    dispatch_covering_pass(encoder, "TexCopyConv Compute Pass", pipeline, group.Get(),
                           request.destination->width, request.destination->height);
    return true;
}

void create_depth_objects(State& s) {
    const WGPUDevice device = s.device.Get();
    const WGPUBindGroupLayoutEntry depth[] = {
        texture_entry(0, WGPUTextureSampleType_Depth),
        uniform_entry(1, WGPUShaderStage_Vertex),
        sampler_entry(2, WGPUSamplerBindingType_NonFiltering),
    };
    s.depth_layout =
        make_bind_group_layout(device, "TexCopyConv Depth Bind Group Layout", depth, 3);
    s.conversions[GX_TF_Z16] = build(s, "TexCopyConv Z16", z16_source(false),
                                     s.depth_layout.Get(), WGPUTextureFormat_RGBA8Unorm);
    s.z16_scaled = build(s, "TexCopyConv Z16 Scaled", z16_source(true), s.depth_layout.Get(),
                         WGPUTextureFormat_RGBA8Unorm);
    const WGPUBindGroupLayoutEntry single = texture_entry(0, WGPUTextureSampleType_Depth);
    const WGPUBindGroupLayoutEntry multi = texture_entry(0, WGPUTextureSampleType_Depth, true);
    s.snapshot_layout =
        make_bind_group_layout(device, "Depth Snapshot Bind Group Layout", &single, 1);
    s.snapshot_ms_layout =
        make_bind_group_layout(device, "Depth Snapshot MS Bind Group Layout", &multi, 1);
    s.snapshot = build(s, "Depth Snapshot", depth_snapshot_source(false), s.snapshot_layout.Get(),
                       WGPUTextureFormat_R32Float);
    s.snapshot_ms = build(s, "Depth Snapshot MS", depth_snapshot_source(true),
                          s.snapshot_ms_layout.Get(), WGPUTextureFormat_R32Float);
}

const wgpu::RenderPipeline& mip_pipeline(State& s, WGPUTextureFormat format) {
    auto it = s.mip_pipelines.find(format);
    if (it != s.mip_pipelines.end())
        return it->second;
    if (!s.mip_layout) {
        const WGPUBindGroupLayoutEntry entries[] = {
            sampler_entry(0, WGPUSamplerBindingType_Filtering),
            texture_entry(1, WGPUTextureSampleType_Float),
        };
        s.mip_layout = make_bind_group_layout(s.device.Get(),
                                              "TexCopyConv MipGen Bind Group Layout", entries, 2);
    }
    // A pipeline the device could not make is kept as it is: nothing is drawn with it.
    return s.mip_pipelines
        .emplace(format,
                 build(s, "TexCopyConv MipGen", mip_gen_source(), s.mip_layout.Get(), format))
        .first->second;
}

// Null where the device has none: the render passes reduce every level.
WGPUComputePipeline mip_compute_pipeline(State& s) {
    if (!s.mip_compute_tried && s.core) {
        s.mip_compute_tried = true;
        const WGPUBindGroupLayoutEntry entries[] = {
            sampler_entry(0, WGPUSamplerBindingType_Filtering, WGPUShaderStage_Compute),
            texture_entry(1, WGPUTextureSampleType_Float, false, WGPUShaderStage_Compute),
            storage_entry(2, WGPUTextureFormat_RGBA8Unorm),
        };
        static constexpr char kLabel[] = "TexCopyConv MipGen Compute";
        s.mip_compute_layout = make_bind_group_layout(
            s.device.Get(), "TexCopyConv MipGen Compute Bind Group Layout", entries, 3);
        const wgpu::ShaderModule module =
            make_shader_module(s.device.Get(), kLabel, mip_gen_compute_source());
        s.mip_compute =
            make_compute_pipeline(s.device.Get(), kLabel, s.mip_compute_layout.Get(), module.Get());
    }
    return s.mip_compute.Get();
}

bool is_power_of_two(uint32_t n) {
    return n && !(n & (n - 1));
}

uint32_t level_side(uint32_t side, uint32_t level) {
    return std::max(side >> level, 1u);
}

// The first level the compute pass reduces: from there on every level is small, with
// sides that are powers of two (where its sampling matches the render pass's to the
// bit). mipCount when the texture takes render passes only.
uint32_t first_compute_level(State& s, const TextureRef& t) {
    if (!writes_by_compute(t) || !mip_compute_pipeline(s))
        return t.mipCount;
    for (uint32_t level = 1; level < t.mipCount; ++level) {
        const uint32_t w = level_side(t.width, level), h = level_side(t.height, level);
        if (is_power_of_two(w) && is_power_of_two(h) && uint64_t{w} * h <= kComputeTargetTexels)
            return level;
    }
    return t.mipCount;
}

// One pass for the levels from `first` on: each dispatch reads the level the one
// before wrote.
void compute_mips(WGPUCommandEncoder encoder, const State& s, const TextureRef& t,
                  uint32_t first) {
    static constexpr char kLabel[] = "TexCopyConv MipGen Compute Pass";
    WGPUComputePassDescriptor d = WGPU_COMPUTE_PASS_DESCRIPTOR_INIT;
    d.label = {kLabel, sizeof kLabel - 1};
    auto pass = wgpu::ComputePassEncoder::Acquire(wgpuCommandEncoderBeginComputePass(encoder, &d));
    wgpuComputePassEncoderSetPipeline(pass.Get(), s.mip_compute.Get());
    for (uint32_t level = first; level < t.mipCount && level < t.levelViews.size(); ++level) {
        const WGPUBindGroupEntry entries[] = {sampler_binding(0, s.linear.Get()),
                                              texture_binding(1, t.levelViews[level - 1].Get()),
                                              texture_binding(2, t.levelViews[level].Get())};
        const wgpu::BindGroup group = cached_group(s.mip_compute_layout.Get(), entries, 3);
        wgpuComputePassEncoderSetBindGroup(pass.Get(), 0, group.Get(), 0, nullptr);
        wgpuComputePassEncoderDispatchWorkgroups(pass.Get(), (level_side(t.width, level) + 31) / 32,
                                                 (level_side(t.height, level) + 7) / 8, 1);
    }
    wgpuComputePassEncoderEnd(pass.Get());
}

void make_level_views(TextureRef& t) {
    for (uint32_t level = 0; level < t.mipCount; ++level) {
        static constexpr char kLabel[] = "MipGen level view";
        WGPUTextureViewDescriptor d = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
        d.label = {kLabel, sizeof kLabel - 1};
        d.format = static_cast<WGPUTextureFormat>(t.format);
        d.dimension = WGPUTextureViewDimension_2D;
        d.baseMipLevel = level;
        d.mipLevelCount = 1;
        d.baseArrayLayer = 0;
        d.arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
        t.levelViews.push_back(
            wgpu::TextureView::Acquire(wgpuTextureCreateView(t.texture.Get(), &d)));
    }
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

    const WGPUBindGroupLayoutEntry color[] = {
        sampler_entry(0, WGPUSamplerBindingType_Filtering),
        texture_entry(1, WGPUTextureSampleType_Float),
        uniform_entry(2, WGPUShaderStage_Vertex),
    };
    s.color_layout = make_bind_group_layout(device, "TexCopyConv Bind Group Layout", color, 3);
    s.blit = build(s, "TexCopyConv Blit", blit_source(), s.color_layout.Get(),
                   texture_device().surface_format);
    for (const Conversion& c : kColorConversions) {
        s.conversions[c.format] = build(s, c.label, color_conversion_source(c.format),
                                        s.color_layout.Get(), WGPUTextureFormat_RGBA8Unorm);
        // Copy textures of a converting format are render textures: they must be made
        // in the format the pass writes.
        if (gpu_format(c.format, texture_device().caps) != WGPUTextureFormat_RGBA8Unorm)
            Log.fatal("Output format mismatch for {}", static_cast<GXTexFmt>(c.format));
    }
    if (s.core)
        create_depth_objects(s);
    s.nearest = make_sampler(device, "TexCopyConv Nearest Sampler", WGPUFilterMode_Nearest);
    s.linear = make_sampler(device, "TexCopyConv Linear Sampler", WGPUFilterMode_Linear);
}

void shutdown() {
    State& s = state();
    s.mip_pipelines.clear();
    s.mip_compute = nullptr;
    s.mip_compute_layout = nullptr;
    s.mip_compute_tried = false;
    for (wgpu::ComputePipeline& p : s.compute_conversions)
        p = nullptr;
    s.compute_color_layout = nullptr;
    s.compute_conversions_tried = false;
    s.opaque_alpha_tried = false;
    for (wgpu::RenderPipeline& p : s.conversions)
        p = nullptr;
    s.blit = s.z16_scaled = s.opaque_alpha = s.snapshot = s.snapshot_ms = nullptr;
    s.color_layout = s.depth_layout = s.snapshot_layout = s.snapshot_ms_layout = nullptr;
    s.mip_layout = nullptr;
    s.nearest = s.linear = nullptr;
    s.core = false;
    s.device = nullptr;
    g_depth_skip_warned.store(0);
}

bool has_pipeline(uint32_t gx_format) {
    return gx_format < kFormatSlots && state().conversions[gx_format];
}

std::vector<uint32_t> conversion_formats() {
    std::vector<uint32_t> formats;
    for (uint32_t f = 0; f < kFormatSlots; ++f)
        if (has_pipeline(f))
            formats.push_back(f);
    return formats;
}

bool has_depth_snapshot() {
    return static_cast<bool>(state().snapshot);
}

void convert(WGPUCommandEncoder encoder, const CopyConversion& request) {
    if (!has_pipeline(request.format))
        Log.fatal("No copy conversion pipeline for format {}", request.format);
    const State& s = state();
    if (copy_and_make_opaque(encoder, request) || compute_convert(encoder, request))
        return;
    const bool scaled_depth = request.format == GX_TF_Z16 && request.linear;
    conversion_pass(encoder, request,
                    scaled_depth ? s.z16_scaled.Get() : s.conversions[request.format].Get());
}

void blit(WGPUCommandEncoder encoder, const CopyConversion& request) {
    if (skips_depth_copy(request.format))
        return;
    conversion_pass(encoder, request, state().blit.Get());
}

bool skips_depth_copy(uint32_t gx_format) {
    if (!is_depth_format(gx_format) || has_pipeline(gx_format))
        return false;
    const uint64_t bit = uint64_t{1} << (gx_format % kFormatSlots);
    if (!(g_depth_skip_warned.fetch_or(bit) & bit))
        Log.warn("EFB copy in depth format {} skipped: no depth conversion on this device",
                 static_cast<GXTexFmt>(gx_format));
    return true;
}

void generate_mips(WGPUCommandEncoder encoder, TextureRef& t) {
    State& s = state();
    if (t.mipCount <= 1 || !t.texture || !s.device)
        return;
    const uint32_t first_compute = first_compute_level(s, t);
    const WGPURenderPipeline pipeline =
        first_compute > 1 ? mip_pipeline(s, static_cast<WGPUTextureFormat>(t.format)).Get()
                          : nullptr;
    if (first_compute > 1 && !pipeline)
        return;
    if (t.levelViews.empty())
        make_level_views(t);
    for (uint32_t level = 1; level < first_compute && level < t.levelViews.size(); ++level) {
        const WGPUBindGroupEntry entries[] = {sampler_binding(0, s.linear.Get()),
                                              texture_binding(1, t.levelViews[level - 1].Get())};
        const wgpu::BindGroup group = cached_group(s.mip_layout.Get(), entries, 2);
        draw_covering_pass(encoder, "TexCopyConv MipGen Pass", t.levelViews[level].Get(), nullptr,
                           pipeline, group.Get());
    }
    if (first_compute < t.mipCount)
        compute_mips(encoder, s, t, first_compute);
}

void snapshot_depth(WGPUCommandEncoder encoder, WGPUTextureView source, uint32_t sample_count,
                    WGPUTextureView destination) {
    const State& s = state();
    const bool ms = sample_count > 1;
    const wgpu::RenderPipeline& pipeline = ms ? s.snapshot_ms : s.snapshot;
    if (!pipeline || !source || !destination)
        return;
    const WGPUBindGroupEntry entry = texture_binding(0, source);
    const wgpu::BindGroup group =
        cached_group(ms ? s.snapshot_ms_layout.Get() : s.snapshot_layout.Get(), &entry, 1);
    draw_covering_pass(encoder, "Depth Snapshot Pass", destination,
                       webgpu::gpu_prof::push_zone("Depth snapshot"), pipeline.Get(), group.Get());
}

} // namespace prism::gfx::tex_copy_conv
