// A menu screen's 2D frame at 1280 x 960 through the whole frame pipeline, against the
// same work recorded with raw WebGPU into one pass, on both CPU adapters in a window on
// a private Xvfb: 256 textured quads (4 textures, a uniform block each, 16-bit
// indices), one 256 x 256 texture upload, one 64 x 64 EFB copy, then the present.
// Each adapter runs in a process of its own (the driver is chosen before the first
// WebGPU instance). Then the empty frame (nothing drawn: the EFB cleared and presented)
// in process CPU time, the driver's threads included, against a raw clear + present of
// the surface, the two in turns.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/prism.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <time.h>
#include <vector>

namespace gfx = prism::gfx;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 960, kQuads = 256, kTextures = 4;
constexpr int kWarmUp = 30, kFrames = 300;

constexpr char kQuadWgsl[] = R"(
@group(0) @binding(0) var<storage, read> verts: array<f32>;
struct Block { color: vec4f, base: u32 };
@group(1) @binding(0) var<uniform> block: Block;
@group(2) @binding(0) var tex: texture_2d<f32>;
@group(2) @binding(1) var samp: sampler;
struct Out { @builtin(position) pos: vec4f, @location(0) uv: vec2f };
@vertex fn vs(@builtin(vertex_index) i: u32) -> Out {
    let at = block.base + 4u * i;
    return Out(vec4f(verts[at], verts[at + 1u], 0.0, 1.0), vec2f(verts[at + 2u], verts[at + 3u]));
}
@fragment fn fs(in: Out) -> @location(0) vec4f { return textureSample(tex, samp, in.uv) * block.color; }
)";

constexpr char kBlitWgsl[] = R"(
@group(0) @binding(0) var tex: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;
struct Out { @builtin(position) pos: vec4f, @location(0) uv: vec2f };
@vertex fn vs(@builtin(vertex_index) i: u32) -> Out {
    let p = vec2f(f32((i << 1u) & 2u), f32(i & 2u));
    return Out(vec4f(p * 2.0 - 1.0, 0.0, 1.0), vec2f(p.x, 1.0 - p.y));
}
@fragment fn fs(in: Out) -> @location(0) vec4f { return textureSample(tex, samp, in.uv); }
)";

WGPUStringView text(const char* s) {
    return {s, WGPU_STRLEN};
}

WGPUDevice device() {
    return gfx::frame_device().device.Get();
}

wgpu::ShaderModule module(const char* wgsl) {
    WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
    source.code = text(wgsl);
    WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    md.nextInChain = &source.chain;
    return wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(device(), &md));
}

wgpu::BindGroupLayout texture_layout() {
    static wgpu::BindGroupLayout layout = [] {
        WGPUBindGroupLayoutEntry e[2] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                         WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
        e[0].binding = 0;
        e[0].visibility = WGPUShaderStage_Fragment;
        e[0].texture.sampleType = WGPUTextureSampleType_Float;
        e[0].texture.viewDimension = WGPUTextureViewDimension_2D;
        e[1].binding = 1;
        e[1].visibility = WGPUShaderStage_Fragment;
        e[1].sampler.type = WGPUSamplerBindingType_Filtering;
        WGPUBindGroupLayoutDescriptor ld = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
        ld.entryCount = 2;
        ld.entries = e;
        return wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device(), &ld));
    }();
    return layout;
}

wgpu::RenderPipeline make_pipeline(const char* wgsl, const std::vector<WGPUBindGroupLayout>& groups,
                                   WGPUTextureFormat format, bool depth) {
    auto m = module(wgsl);
    WGPUPipelineLayoutDescriptor ld = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    ld.bindGroupLayoutCount = groups.size();
    ld.bindGroupLayouts = groups.data();
    auto layout = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device(), &ld));
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha,
                   WGPUBlendFactor_OneMinusSrcAlpha};
    blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero};
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = format;
    target.blend = &blend;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = m.Get();
    fragment.entryPoint = text("fs");
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPUDepthStencilState ds = WGPU_DEPTH_STENCIL_STATE_INIT;
    ds.format = gfx::frame_device().depth_format;
    ds.depthWriteEnabled = WGPUOptionalBool_False;
    ds.depthCompare = WGPUCompareFunction_Always;
    WGPURenderPipelineDescriptor pd = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    pd.layout = layout.Get();
    pd.vertex.module = m.Get();
    pd.vertex.entryPoint = text("vs");
    pd.depthStencil = depth ? &ds : nullptr;
    pd.fragment = &fragment;
    return wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(device(), &pd));
}

// The bench pipeline's configuration, built through the pipeline cache.
struct BenchConfig {
    uint32_t version = 14;
    uint32_t kind = 0xBE7C;
};
wgpu::RenderPipeline build_bench(const BenchConfig&) {
    const gfx::FrameResources& res = gfx::frame_resources();
    return make_pipeline(
        kQuadWgsl, {res.static_layout.Get(), res.uniform_layout.Get(), texture_layout().Get()},
        gfx::frame_device().color_format, true);
}

wgpu::Texture texture(uint32_t w, uint32_t h, WGPUTextureFormat format, WGPUTextureUsage usage) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {w, h, 1};
    td.format = format;
    td.usage = usage;
    return wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device(), &td));
}
wgpu::TextureView view(const wgpu::Texture& t) {
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(t.Get(), nullptr));
}

wgpu::BindGroup texture_group(const wgpu::TextureView& v, const wgpu::Sampler& s,
                              WGPUBindGroupLayout layout) {
    WGPUBindGroupEntry e[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    e[0].binding = 0;
    e[0].textureView = v.Get();
    e[1].binding = 1;
    e[1].sampler = s.Get();
    WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    bd.layout = layout;
    bd.entryCount = 2;
    bd.entries = e;
    return wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device(), &bd));
}

struct Scene {
    std::vector<uint8_t> upload = std::vector<uint8_t>(256 * 256 * 4);
    wgpu::Texture textures[kTextures];
    wgpu::TextureView views[kTextures];
    wgpu::Texture upload_target;
    wgpu::Sampler sampler;
    // Quad q: vertices (x, y, u, v) x 4; indices 0 1 2 2 3 0.
    float verts[kQuads][16];
    float colors[kQuads][4];
    uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
};

void make_scene(Scene& s) {
    for (size_t i = 0; i < s.upload.size(); ++i)
        s.upload[i] = static_cast<uint8_t>(i * 7);
    const WGPUTextureUsage usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
    for (uint32_t t = 0; t < kTextures; ++t) {
        s.textures[t] = texture(64, 64, WGPUTextureFormat_RGBA8Unorm, usage);
        s.views[t] = view(s.textures[t]);
    }
    s.upload_target = texture(256, 256, WGPUTextureFormat_RGBA8Unorm, usage);
    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.magFilter = sd.minFilter = WGPUFilterMode_Linear;
    s.sampler = gfx::get_sampler(sd);
    for (uint32_t q = 0; q < kQuads; ++q) {
        const float x = -1.0f + 2.0f * float(q % 16) / 16.0f,
                    y = 1.0f - 2.0f * float(q / 16) / 16.0f;
        const float w = 1.8f / 16.0f;
        const float v[16] = {x, y, 0, 0, x + w, y, 1, 0, x + w, y - w, 1, 1, x, y - w, 0, 1};
        std::memcpy(s.verts[q], v, sizeof v);
        const float c[4] = {1, 1, 1, 0.5f + float(q % 8) / 16.0f};
        std::memcpy(s.colors[q], c, sizeof c);
    }
}

double wait_gpu() {
    WGPUQueueWorkDoneCallbackInfo info = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    WGPUFutureWaitInfo wait{wgpuQueueOnSubmittedWorkDone(prism::gpu::queue(), info), false};
    wgpuInstanceWaitAny(prism::gpu::instance(), 1, &wait, UINT64_MAX);
    return 0;
}

struct Times {
    double mean = 0, p95 = 0;
};
Times summarise(std::vector<double> ms) {
    Times t;
    t.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    t.p95 = ms[static_cast<size_t>(double(ms.size() - 1) * 0.95)];
    return t;
}

// One frame through the layer: GX draw records, the upload, the copy, the present.
// The bind-group id of texture t, requested every frame as the GX back end does.
uint64_t group_id(const Scene& s, uint32_t t) {
    WGPUBindGroupEntry e[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    e[0].binding = 0;
    e[0].textureView = s.views[t].Get();
    e[1].binding = 1;
    e[1].sampler = s.sampler.Get();
    WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    bd.layout = texture_layout().Get();
    bd.entryCount = 2;
    bd.entries = e;
    return gfx::get_bind_group_id(bd);
}

void layer_frame(Scene& s, uint64_t pipeline, const gfx::TextureHandle& copy_target,
                 bool wait = true) {
    prism_update();
    while (!prism_begin_frame())
        prism_update();
    uint64_t groups[kTextures];
    for (uint32_t t = 0; t < kTextures; ++t)
        groups[t] = group_id(s, t);
    gfx::TexelCopyTexture dst;
    dst.texture = s.upload_target;
    gfx::queue_texture_upload(s.upload.data(), 256 * 4, 256, std::move(dst), {256, 256, 1});
    for (uint32_t q = 0; q < kQuads; ++q) {
        gfx::GxDraw d;
        d.pipeline = pipeline;
        d.vertex_range = gfx::push_verts(s.verts[q], sizeof s.verts[q], 4);
        d.vertex_count = 4;
        d.index_range = gfx::push_indices(s.indices, sizeof s.indices, 4);
        d.index_count = 6;
        gfx::UniformWriter w = gfx::begin_uniform(32);
        std::memcpy(w.data, s.colors[q], 16);
        const uint32_t base = d.vertex_range.offset() / 4;
        std::memcpy(w.data + 16, &base, 4);
        d.uniform_range = gfx::Range(w.offset, 32);
        d.bind_group = groups[(q / 8) % kTextures];
        gfx::push_draw(d);
    }
    gfx::queue_efb_copy(copy_target, {0, 0, 64, 64}, false, false, false, nullptr, 0.0f, 6);
    prism_end_frame();
    if (!wait)
        return;
    gfx::render_worker::sync();
    gfx::DeviceContextScope context;
    wait_gpu();
}

// The same work recorded by hand into one pass, then drawn onto the surface.
struct Raw {
    wgpu::Buffer verts, uniforms, indices, storage;
    wgpu::BindGroup static_group, uniform_group, groups[kTextures], blit_group;
    wgpu::RenderPipeline quads, blit;
    wgpu::Texture efb, depth, copy_target;
    wgpu::TextureView efb_view, depth_view;
    uint32_t stride = 256;
};

wgpu::Buffer buffer(uint64_t size, WGPUBufferUsage usage) {
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = size;
    bd.usage = usage | WGPUBufferUsage_CopyDst;
    return wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device(), &bd));
}

void make_raw(Raw& r, Scene& s) {
    const gfx::FrameResources& res = gfx::frame_resources();
    const WGPUTextureFormat format = gfx::frame_device().color_format;
    r.stride = gfx::align_uniform(32);
    r.verts = buffer(sizeof s.verts, WGPUBufferUsage_Storage);
    r.storage = buffer(256, WGPUBufferUsage_Storage);
    r.uniforms = buffer(uint64_t{r.stride} * kQuads, WGPUBufferUsage_Uniform);
    r.indices = buffer(sizeof s.indices * kQuads, WGPUBufferUsage_Index);
    WGPUBindGroupEntry se[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    se[0].binding = 0;
    se[0].buffer = r.verts.Get();
    se[0].size = sizeof s.verts;
    se[1].binding = 1;
    se[1].buffer = r.storage.Get();
    se[1].size = 256;
    WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    bd.layout = res.static_layout.Get();
    bd.entryCount = 2;
    bd.entries = se;
    r.static_group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device(), &bd));
    WGPUBindGroupEntry ue = WGPU_BIND_GROUP_ENTRY_INIT;
    ue.buffer = r.uniforms.Get();
    ue.size = 32;
    bd.layout = res.uniform_layout.Get();
    bd.entryCount = 1;
    bd.entries = &ue;
    r.uniform_group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device(), &bd));
    for (uint32_t t = 0; t < kTextures; ++t)
        r.groups[t] = texture_group(s.views[t], s.sampler, texture_layout().Get());
    r.quads = make_pipeline(
        kQuadWgsl, {res.static_layout.Get(), res.uniform_layout.Get(), texture_layout().Get()},
        format, true);
    r.blit = make_pipeline(kBlitWgsl, {texture_layout().Get()}, format, false);
    r.efb = texture(kWidth, kHeight, format,
                    WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding |
                        WGPUTextureUsage_CopySrc);
    r.efb_view = view(r.efb);
    r.depth = texture(kWidth, kHeight, gfx::frame_device().depth_format,
                      WGPUTextureUsage_RenderAttachment);
    r.depth_view = view(r.depth);
    r.copy_target =
        texture(64, 64, format, WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    r.blit_group = texture_group(r.efb_view, s.sampler, texture_layout().Get());
}

void raw_frame(Raw& r, Scene& s) {
    gfx::DeviceContextScope context;
    WGPUQueue queue = prism::gpu::queue();
    WGPUTexelCopyTextureInfo up = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    up.texture = s.upload_target.Get();
    WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
    layout.bytesPerRow = 256 * 4;
    layout.rowsPerImage = 256;
    const WGPUExtent3D up_extent{256, 256, 1};
    wgpuQueueWriteTexture(queue, &up, s.upload.data(), s.upload.size(), &layout, &up_extent);
    std::vector<uint8_t> uniforms(size_t{r.stride} * kQuads);
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q < kQuads; ++q) {
        std::memcpy(uniforms.data() + size_t{r.stride} * q, s.colors[q], 16);
        const uint32_t base = q * 16;
        std::memcpy(uniforms.data() + size_t{r.stride} * q + 16, &base, 4);
        indices.insert(indices.end(), std::begin(s.indices), std::end(s.indices));
    }
    wgpuQueueWriteBuffer(queue, r.verts.Get(), 0, s.verts, sizeof s.verts);
    wgpuQueueWriteBuffer(queue, r.uniforms.Get(), 0, uniforms.data(), uniforms.size());
    wgpuQueueWriteBuffer(queue, r.indices.Get(), 0, indices.data(), indices.size() * 2);

    WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
    auto encoder = wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device(), &ed));
    WGPURenderPassColorAttachment ca = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    ca.view = r.efb_view.Get();
    ca.loadOp = WGPULoadOp_Clear;
    ca.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDepthStencilAttachment da = WGPU_RENDER_PASS_DEPTH_STENCIL_ATTACHMENT_INIT;
    da.view = r.depth_view.Get();
    da.depthLoadOp = WGPULoadOp_Clear;
    da.depthStoreOp = WGPUStoreOp_Discard;
    da.depthClearValue = 0;
    WGPURenderPassDescriptor pd = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    pd.colorAttachmentCount = 1;
    pd.colorAttachments = &ca;
    pd.depthStencilAttachment = &da;
    WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pd);
    wgpuRenderPassEncoderSetPipeline(pass, r.quads.Get());
    wgpuRenderPassEncoderSetBindGroup(pass, 0, r.static_group.Get(), 0, nullptr);
    wgpuRenderPassEncoderSetIndexBuffer(pass, r.indices.Get(), WGPUIndexFormat_Uint16, 0,
                                        indices.size() * 2);
    uint32_t bound = UINT32_MAX;
    for (uint32_t q = 0; q < kQuads; ++q) {
        const uint32_t offset = r.stride * q;
        wgpuRenderPassEncoderSetBindGroup(pass, 1, r.uniform_group.Get(), 1, &offset);
        const uint32_t t = (q / 8) % kTextures;
        if (t != bound)
            wgpuRenderPassEncoderSetBindGroup(pass, 2, r.groups[t].Get(), 0, nullptr);
        bound = t;
        wgpuRenderPassEncoderDrawIndexed(pass, 6, 1, 6 * q, 0, 0);
    }
    wgpuRenderPassEncoderEnd(pass);
    wgpuRenderPassEncoderRelease(pass);
    WGPUTexelCopyTextureInfo from = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    from.texture = r.efb.Get();
    WGPUTexelCopyTextureInfo to = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    to.texture = r.copy_target.Get();
    const WGPUExtent3D copy{64, 64, 1};
    wgpuCommandEncoderCopyTextureToTexture(encoder.Get(), &from, &to, &copy);

    WGPUSurfaceTexture st = WGPU_SURFACE_TEXTURE_INIT;
    wgpuSurfaceGetCurrentTexture(prism::gpu::surface(), &st);
    auto surface_view = wgpu::TextureView::Acquire(wgpuTextureCreateView(st.texture, nullptr));
    ca.view = surface_view.Get();
    pd.depthStencilAttachment = nullptr;
    pass = wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pd);
    wgpuRenderPassEncoderSetPipeline(pass, r.blit.Get());
    wgpuRenderPassEncoderSetBindGroup(pass, 0, r.blit_group.Get(), 0, nullptr);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
    wgpuRenderPassEncoderEnd(pass);
    wgpuRenderPassEncoderRelease(pass);
    WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(queue, 1, &list);
    wgpuSurfacePresent(prism::gpu::surface());
    wgpuTextureRelease(st.texture);
    wait_gpu();
}

// A frame that draws nothing: the layer clears the EFB and presents it.
void empty_layer_frame() {
    prism_update();
    while (!prism_begin_frame())
        prism_update();
    prism_end_frame();
    gfx::render_worker::sync();
    gfx::DeviceContextScope context;
    wait_gpu();
}

// The surface cleared and presented by hand.
void empty_raw_frame() {
    gfx::DeviceContextScope context;
    WGPUSurfaceTexture st = WGPU_SURFACE_TEXTURE_INIT;
    wgpuSurfaceGetCurrentTexture(prism::gpu::surface(), &st);
    auto surface_view = wgpu::TextureView::Acquire(wgpuTextureCreateView(st.texture, nullptr));
    WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
    auto encoder = wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device(), &ed));
    WGPURenderPassColorAttachment ca = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    ca.view = surface_view.Get();
    ca.loadOp = WGPULoadOp_Clear;
    ca.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDescriptor pd = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    pd.colorAttachmentCount = 1;
    pd.colorAttachments = &ca;
    WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pd);
    wgpuRenderPassEncoderEnd(pass);
    wgpuRenderPassEncoderRelease(pass);
    WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(prism::gpu::queue(), 1, &list);
    wgpuSurfacePresent(prism::gpu::surface());
    wgpuTextureRelease(st.texture);
    wait_gpu();
}

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Process CPU time a frame of each side, the mean over kFrames after the warm-up. The
// sides take turns of kTurn frames, so that a change in the shared machine's load
// reaches both alike.
constexpr int kTurn = 30;
struct CpuPair {
    double layer = 0, raw = 0;
};
template <typename L, typename R> CpuPair cpu_per_frame(L&& layer, R&& raw) {
    for (int i = 0; i < kWarmUp; ++i)
        layer();
    for (int i = 0; i < kWarmUp; ++i)
        raw();
    CpuPair total;
    auto turn = [](auto&& frame, double& sum) {
        const double start = process_cpu_ms();
        for (int i = 0; i < kTurn; ++i)
            frame();
        sum += process_cpu_ms() - start;
    };
    for (int i = 0; i < kFrames / kTurn; ++i) {
        turn(layer, total.layer);
        turn(raw, total.raw);
    }
    const int frames = kFrames / kTurn * kTurn;
    return {total.layer / frames, total.raw / frames};
}

template <typename F> std::vector<double> time_frames(F&& frame) {
    for (int i = 0; i < kWarmUp; ++i)
        frame();
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return ms;
}

int run(const char* adapter_name) {
    const bool vulkan = std::strcmp(adapter_name, "swiftshader") == 0;
    const std::string display = xvfb_display();
    if (display.empty()) {
        std::fprintf(stderr, "no Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    jbx_test::select_cpu_adapter(vulkan ? jbx_test::CpuAdapter::Vulkan
                                        : jbx_test::CpuAdapter::OpenGLES);
    char tmpl[] = "/tmp/frame_bench_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    prism_init_config config{};
    config.app_name = "frame_bench";
    config.config_dir = config.cache_dir = dir.c_str();
    config.backend = vulkan ? 4 : 6;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.vsync = 0;
    config.log_level = 3;
    config.window_width = kWidth;
    config.window_height = kHeight;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    if (!info.window || !prism::gpu::device()) {
        std::fprintf(stderr, "no window or device\n");
        return 1;
    }
    Scene scene;
    Raw raw;
    uint64_t pipeline;
    gfx::TextureHandle copy_target = std::make_shared<gfx::TextureRef>();
    // Built on the cache's own thread, which takes the context: asked for without it.
    pipeline = gfx::find_pipeline_impl(gfx::ShaderType::GX, BenchConfig{}, build_bench,
                                       gfx::PipelinePriority::Immediate);
    {
        gfx::DeviceContextScope context;
        make_scene(scene);
        make_raw(raw, scene);
        copy_target->texture = texture(64, 64, gfx::frame_device().color_format,
                                       WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
        copy_target->width = copy_target->height = 64;
    }
    const Times layer = summarise(time_frames([&] { layer_frame(scene, pipeline, copy_target); }));
    const Times direct = summarise(time_frames([&] { raw_frame(raw, scene); }));
    std::printf("2D frame (%s): %.2f ms mean, %.2f ms p95; raw WebGPU %.2f ms; ratio %.2f\n",
                adapter_name, layer.mean, layer.p95, direct.mean, layer.mean / direct.mean);
    std::fflush(stdout);
    // As the program runs: the next frame is recorded while the worker presents the last
    // one, and the main thread waits only where the device's context must be shared.
    gfx::render_worker::sync();
    const gfx::ContextWaits before = gfx::context_waits_of_this_thread();
    for (int i = 0; i < kFrames; ++i)
        layer_frame(scene, pipeline, copy_target, false);
    gfx::render_worker::sync();
    const gfx::ContextWaits after = gfx::context_waits_of_this_thread();
    const double waited_ms = double(after.nanoseconds - before.nanoseconds) / 1e6;
    std::printf("2D frames back to back (%s): main thread waited for the device context %llu "
                "times in %d frames, %.2f ms, %.1f us a frame\n",
                adapter_name, static_cast<unsigned long long>(after.count - before.count), kFrames,
                waited_ms, waited_ms * 1000.0 / kFrames);
    std::fflush(stdout);
    const CpuPair empty = cpu_per_frame(empty_layer_frame, empty_raw_frame);
    std::printf("empty frame (%s): %.2f ms CPU, raw clear+present %.2f ms CPU, ratio %.2f "
                "(goal 1.3)\n",
                adapter_name, empty.layer, empty.raw, empty.layer / empty.raw);
    std::fflush(stdout);
    {
        gfx::DeviceContextScope context;
        raw = Raw();
        scene = Scene();
        copy_target.reset();
    }
    prism_shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--adapter") == 0)
        return run(argv[2]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int status = 0;
    for (const char* adapter : {"llvmpipe", "swiftshader"}) {
        const std::string cmd = "'" + self + "' --adapter " + adapter;
        status |= std::system(cmd.c_str());
    }
    return status == 0 ? 0 : 1;
}
