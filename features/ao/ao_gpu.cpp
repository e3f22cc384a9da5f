// Ambient occlusion on the render worker: the device resources made on first need, the
// encoder task that prepares the decal-free depth and runs GTAO and the two blur passes,
// the composite inside the camera's pass and the seed of the foliage receiver.
#include "features/ao/ao_passes.h"
#include "features/ao/ao_shader.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/webgpu/gpu_prof.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace gfx = prism::gfx;

namespace {

constexpr uint64_t kParamsBytes = sizeof(jbx_ao_params);

using PipelineKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

struct Resources {
    bool made = false;
    // The device they were made on (not held: the resources go with the process, after
    // the library has let its devices go).
    WGPUDevice device = nullptr;
    wgpu::ShaderModule main, prepared;
    wgpu::ShaderModule preparation[2][2]; // [multisampled][decals]
    wgpu::ShaderModule borrowed[2];       // [multisampled]
    wgpu::BindGroupLayout l2, l3, ld, lc;
    wgpu::BindGroupLayout preparation_layout[2][2];
    wgpu::BindGroupLayout borrowed_layout[2];
    wgpu::Texture no_foliage;
    wgpu::TextureView no_foliage_view;
    wgpu::Buffer seed_uniforms;
    wgpu::RenderPipeline gtao, blur_x, blur_y;
    wgpu::RenderPipeline preparation_pipeline[2][2];
    std::map<PipelineKey, wgpu::RenderPipeline> composites, seeds;
};
Resources g_gpu;

WGPUStringView text(const char* s) {
    return {s, strlen(s)};
}

wgpu::ShaderModule make_module(WGPUDevice device, const char* label, bool prepared,
                               bool depth_texture, bool multisampled, bool decals) {
    const std::string source = jbx_ao_build_shader_source(
        gfx::is_compatibility_mode(), prepared, depth_texture, multisampled, decals);
    return gfx::make_shader_module(device, label, source);
}

// variant 0: bindings 0 and 1; 1 adds 2; 2 adds 3 and 4; 3 adds 2 and 5.
wgpu::BindGroupLayout make_layout(WGPUDevice device, int variant, bool depth_texture,
                                  bool multisampled) {
    WGPUBindGroupLayoutEntry e[4];
    size_t n = 0;
    e[n] = gfx::uniform_entry(0, WGPUShaderStage_Fragment);
    e[n++].buffer.minBindingSize = kParamsBytes;
    e[n++] = gfx::texture_entry(
        1, depth_texture ? WGPUTextureSampleType_Depth : WGPUTextureSampleType_UnfilterableFloat,
        depth_texture && multisampled);
    const auto plain = [](uint32_t binding) {
        return gfx::texture_entry(binding, WGPUTextureSampleType_UnfilterableFloat);
    };
    if (variant == 1 || variant == 3)
        e[n++] = plain(2);
    if (variant == 2) {
        e[n++] = plain(3);
        e[n++] = plain(4);
    }
    if (variant == 3)
        e[n++] = plain(5);
    return gfx::make_bind_group_layout(device, "JBX GTAO bindings", e, n);
}

struct PipelineDesc {
    WGPUShaderModule module = nullptr;
    WGPUBindGroupLayout layout = nullptr;
    const char* entry = nullptr;
    const char* label = nullptr; // the entry's name when null
    WGPUTextureFormat color = WGPUTextureFormat_Undefined;
    WGPUTextureFormat depth = WGPUTextureFormat_Undefined;
    bool composite = false, write_depth = false;
    uint32_t samples = 1;
};

wgpu::RenderPipeline make_pipeline(WGPUDevice device, const PipelineDesc& p) {
    WGPUPipelineLayoutDescriptor pl = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    const char* label = p.label ? p.label : p.entry;
    pl.label = text(label);
    pl.bindGroupLayoutCount = 1;
    pl.bindGroupLayouts = &p.layout;
    const auto layout =
        wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &pl));

    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_SrcAlpha};
    blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_Zero, WGPUBlendFactor_One};
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = p.color;
    target.blend = p.composite ? &blend : nullptr;
    target.writeMask = p.composite ? WGPUColorWriteMask_Red | WGPUColorWriteMask_Green |
                                         WGPUColorWriteMask_Blue
                                   : WGPUColorWriteMask_All;
    WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
    fs.module = p.module;
    fs.entryPoint = text(p.entry);
    fs.targetCount = 1;
    fs.targets = &target;

    WGPUDepthStencilState ds = WGPU_DEPTH_STENCIL_STATE_INIT;
    ds.format = p.depth;
    ds.depthWriteEnabled = p.write_depth ? WGPUOptionalBool_True : WGPUOptionalBool_False;
    ds.depthCompare = WGPUCompareFunction_Always;

    WGPURenderPipelineDescriptor d = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    d.label = text(label);
    d.layout = layout.Get();
    d.vertex.module = p.module;
    d.vertex.entryPoint = text("vs_main");
    d.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    d.primitive.cullMode = WGPUCullMode_None;
    d.depthStencil = p.depth != WGPUTextureFormat_Undefined ? &ds : nullptr;
    d.multisample.count = p.samples;
    d.multisample.mask = ~0u;
    d.fragment = &fs;
    return wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(device, &d));
}

wgpu::RenderPipeline make_pass_pipeline(WGPUDevice device, WGPUShaderModule module,
                                        WGPUBindGroupLayout layout, const char* entry,
                                        WGPUTextureFormat format) {
    PipelineDesc p;
    p.module = module;
    p.layout = layout;
    p.entry = entry;
    p.color = format;
    return make_pipeline(device, p);
}

// What the slots made on a device; they are made again on the next one.
void drop_slot_resources() {
    for (jbx_ao_frame_slot& slot : jbx_ao.slots) {
        slot.decal_free = nullptr;
        slot.decal_free_view = nullptr;
        slot.decal_free_width = slot.decal_free_height = 0;
        slot.uniforms = nullptr;
        for (int i = 0; i < 2; ++i) {
            slot.ao[i] = nullptr;
            slot.ao_view[i] = nullptr;
        }
        slot.ao_width = slot.ao_height = 0;
        slot.composite = nullptr;
    }
}

void ensure_resources(WGPUDevice device, WGPUQueue queue) {
    if (g_gpu.made && g_gpu.device == device)
        return;
    // A new device (the graphics layer started again): nothing of the old one is usable.
    if (g_gpu.made) {
        g_gpu = Resources{};
        drop_slot_resources();
    }
    g_gpu.made = true;
    g_gpu.device = device;
    g_gpu.main = make_module(device, "JBX ambient occlusion", false, false, false, true);
    g_gpu.l2 = make_layout(device, 0, false, false);
    g_gpu.l3 = make_layout(device, 1, false, false);
    g_gpu.ld = make_layout(device, 2, false, false);
    g_gpu.lc = make_layout(device, 3, false, false);

    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = text("JBX AO no foliage");
    td.size = {1, 1, 1};
    td.format = WGPUTextureFormat_RGBA8Unorm;
    td.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    g_gpu.no_foliage = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
    g_gpu.no_foliage_view =
        wgpu::TextureView::Acquire(wgpuTextureCreateView(g_gpu.no_foliage.Get(), nullptr));
    const uint8_t clear[4] = {0, 0, 0, 0};
    WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    dst.texture = g_gpu.no_foliage.Get();
    WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
    layout.bytesPerRow = 4;
    layout.rowsPerImage = 1;
    const WGPUExtent3D one{1, 1, 1};
    wgpuQueueWriteTexture(queue, &dst, clear, sizeof clear, &layout, &one);

    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = kParamsBytes;
    bd.usage = WGPUBufferUsage_Uniform;
    g_gpu.seed_uniforms = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &bd));
    fprintf(stderr, "[JBX-AO] shader/scheduling path: %s\n",
            gfx::is_compatibility_mode() ? "compatibility" : "optimized");
    fflush(stderr);
}

void ensure_pass_pipelines(WGPUDevice device) {
    if (g_gpu.gtao)
        return;
    g_gpu.prepared = make_module(device, "JBX GTAO prepared R32 depth", true, false, false, true);
    const WGPUTextureFormat f = WGPUTextureFormat_RGBA16Float;
    g_gpu.gtao = make_pass_pipeline(device, g_gpu.prepared.Get(), g_gpu.l2.Get(), "fs_ao", f);
    g_gpu.blur_x = make_pass_pipeline(device, g_gpu.prepared.Get(), g_gpu.l3.Get(), "fs_blur_x", f);
    g_gpu.blur_y = make_pass_pipeline(device, g_gpu.prepared.Get(), g_gpu.l3.Get(), "fs_blur_y", f);
}

WGPURenderPipeline preparation_pipeline(WGPUDevice device, bool multisampled, bool decals) {
    wgpu::RenderPipeline& pipeline = g_gpu.preparation_pipeline[multisampled][decals];
    if (!pipeline) {
        wgpu::BindGroupLayout& layout = g_gpu.preparation_layout[multisampled][decals];
        layout = make_layout(device, decals ? 2 : 0, true, multisampled);
        wgpu::ShaderModule& module = g_gpu.preparation[multisampled][decals];
        module = make_module(device, "JBX ordered depth preparation", true, true, multisampled,
                             decals);
        PipelineDesc p;
        p.module = module.Get();
        p.layout = layout.Get();
        p.entry = "fs_decal_depth";
        p.label = "JBX ordered depth preparation";
        p.color = WGPUTextureFormat_R32Float;
        pipeline = make_pipeline(device, p);
    }
    return pipeline.Get();
}

// The borrowed-depth module and layout of a depth kind above 0.
int borrowed_index(uint32_t kind, WGPUDevice device) {
    const int i = kind >= 2 ? 1 : 0;
    if (!g_gpu.borrowed[i]) {
        g_gpu.borrowed[i] =
            make_module(device, "JBX borrowed foliage depth", false, true, i == 1, false);
        g_gpu.borrowed_layout[i] = make_layout(device, 0, true, i == 1);
    }
    return i;
}

WGPURenderPipeline composite_pipeline(WGPUDevice device, const gfx::CustomDrawContext& c,
                                      uint8_t prepared) {
    const PipelineKey key{c.color_format, c.depth_format, c.sample_count, prepared};
    wgpu::RenderPipeline& pipeline = g_gpu.composites[key];
    if (!pipeline) {
        if (prepared)
            ensure_pass_pipelines(device);
        PipelineDesc p;
        p.module = prepared ? g_gpu.prepared.Get() : g_gpu.main.Get();
        p.layout = g_gpu.lc.Get();
        p.entry = "fs_composite";
        p.color = static_cast<WGPUTextureFormat>(c.color_format);
        p.depth = static_cast<WGPUTextureFormat>(c.depth_format);
        p.composite = true;
        p.samples = c.sample_count ? c.sample_count : 1;
        pipeline = make_pipeline(device, p);
    }
    return pipeline.Get();
}

WGPURenderPipeline seed_pipeline(WGPUDevice device, const gfx::CustomDrawContext& c,
                                 uint32_t kind, WGPUBindGroupLayout* layout) {
    const PipelineKey key{c.color_format, c.depth_format, c.sample_count, kind};
    WGPUShaderModule module = g_gpu.main.Get();
    *layout = g_gpu.l2.Get();
    if (kind != 0) {
        const int i = borrowed_index(kind, device);
        module = g_gpu.borrowed[i].Get();
        *layout = g_gpu.borrowed_layout[i].Get();
    }
    wgpu::RenderPipeline& pipeline = g_gpu.seeds[key];
    if (!pipeline) {
        PipelineDesc p;
        p.module = module;
        p.layout = *layout;
        p.entry = "fs_foliage_seed";
        p.color = static_cast<WGPUTextureFormat>(c.color_format);
        p.depth = static_cast<WGPUTextureFormat>(c.depth_format);
        p.write_depth = true;
        p.samples = c.sample_count ? c.sample_count : 1;
        pipeline = make_pipeline(device, p);
    }
    return pipeline.Get();
}

WGPUBindGroupEntry buffer_entry(uint32_t binding, WGPUBuffer buffer) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = binding;
    e.buffer = buffer;
    e.size = kParamsBytes;
    return e;
}

WGPUBindGroupEntry view_entry(uint32_t binding, WGPUTextureView view) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = binding;
    e.textureView = view;
    return e;
}

wgpu::BindGroup bind_group(const char* label, WGPUBindGroupLayout layout,
                           const WGPUBindGroupEntry* entries, size_t count) {
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.label = text(label);
    d.layout = layout;
    d.entryCount = count;
    d.entries = entries;
    return gfx::get_bind_group(d);
}

// The frame bindings of a pass: parameters, decal-free depth and, when given, the input.
wgpu::BindGroup frame_bindings(const jbx_ao_frame_slot& slot, WGPUTextureView input,
                               bool composite) {
    WGPUBindGroupEntry e[4] = {buffer_entry(0, slot.uniforms.Get()),
                               view_entry(1, slot.decal_free_view.Get())};
    size_t n = 2;
    if (input)
        e[n++] = view_entry(2, input);
    if (composite)
        e[n++] = view_entry(5, slot.foliage ? slot.foliage.Get() : g_gpu.no_foliage_view.Get());
    WGPUBindGroupLayout layout = composite ? g_gpu.lc.Get() : input ? g_gpu.l3.Get() : g_gpu.l2.Get();
    return bind_group("JBX AO frame bindings", layout, e, n);
}

wgpu::Texture make_target(WGPUDevice device, const char* label, uint32_t w, uint32_t h,
                          WGPUTextureFormat format, wgpu::TextureView* view) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = text(label);
    td.size = {w, h, 1};
    td.format = format;
    td.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    auto t = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
    *view = wgpu::TextureView::Acquire(wgpuTextureCreateView(t.Get(), nullptr));
    return t;
}

template <typename T> T* slot_of(const void* payload, uint32_t size) {
    T* p = nullptr;
    if (payload && size == sizeof p)
        memcpy(&p, payload, sizeof p);
    return p;
}

void whole_pass(WGPURenderPassEncoder pass, uint32_t w, uint32_t h) {
    wgpuRenderPassEncoderSetViewport(pass, 0.0f, 0.0f, static_cast<float>(w),
                                     static_cast<float>(h), 0.0f, 1.0f);
    wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, w, h);
}

void run_task(const gfx::EncoderTaskContext& c, WGPUCommandEncoder encoder,
              jbx_ao_frame_slot& slot) {
    WGPUDevice device = c.device;
    ensure_resources(device, c.queue);
    const uint32_t w = c.width, h = c.height;
    if (!w || !h || !c.depth_view)
        return;
    uint32_t aw = 0, ah = 0;
    jbx_ao_texture_size(w, h, &aw, &ah);
    float* sizes = slot.params.sizes;
    sizes[0] = static_cast<float>(w);
    sizes[1] = static_cast<float>(h);
    sizes[2] = static_cast<float>(aw);
    sizes[3] = static_cast<float>(ah);
    if (slot.foliage_width != w || slot.foliage_height != h)
        slot.foliage = nullptr;
    if (!slot.uniforms) {
        WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
        bd.label = text("JBX AO frame parameters");
        bd.size = kParamsBytes;
        bd.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
        slot.uniforms = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &bd));
    }
    if (!slot.ao[0] || slot.ao_width != aw || slot.ao_height != ah) {
        for (int i = 0; i < 2; ++i)
            slot.ao[i] = make_target(device, "JBX AO visibility and normal", aw, ah,
                                     WGPUTextureFormat_RGBA16Float, &slot.ao_view[i]);
        slot.ao_width = aw;
        slot.ao_height = ah;
    }
    wgpuQueueWriteBuffer(c.queue, slot.uniforms.Get(), 0, &slot.params, kParamsBytes);
    slot.prepared = 1;
    ensure_pass_pipelines(device);
    if (!slot.decal_free || slot.decal_free_width != w || slot.decal_free_height != h) {
        slot.decal_free = make_target(device, "JBX GTAO decal-free depth", w, h,
                                      WGPUTextureFormat_R32Float, &slot.decal_free_view);
        slot.decal_free_width = w;
        slot.decal_free_height = h;
    }
    const bool decals = slot.decal_before && slot.decal_after && slot.decal_width == w &&
                        slot.decal_height == h;
    const bool multisampled = c.sample_count >= 2;
    WGPURenderPipeline preparation = preparation_pipeline(device, multisampled, decals);

    WGPUBindGroupEntry pe[4] = {buffer_entry(0, slot.uniforms.Get()),
                                view_entry(1, c.depth_view)};
    size_t pn = 2;
    if (decals) {
        pe[pn++] = view_entry(3, slot.decal_before.Get());
        pe[pn++] = view_entry(4, slot.decal_after.Get());
    }
    const wgpu::BindGroup prep_group =
        bind_group("JBX GTAO exact decal coverage",
                   g_gpu.preparation_layout[multisampled][decals].Get(), pe, pn);
    namespace prof = prism::webgpu::gpu_prof;
    gfx::draw_covering_pass(encoder, "JBX GTAO decal depth", slot.decal_free_view.Get(),
                            prof::push_zone("AO depth preparation"), preparation,
                            prep_group.Get());

    const char* label = "JBX ambient occlusion / denoise";
    const wgpu::BindGroup gtao_group = frame_bindings(slot, nullptr, false);
    gfx::draw_covering_pass(encoder, label, slot.ao_view[0].Get(), prof::push_zone("GTAO"),
                            g_gpu.gtao.Get(), gtao_group.Get());
    const wgpu::BindGroup x_group = frame_bindings(slot, slot.ao_view[0].Get(), false);
    gfx::draw_covering_pass(encoder, label, slot.ao_view[1].Get(), prof::push_zone("AO blur X"),
                            g_gpu.blur_x.Get(), x_group.Get());
    const wgpu::BindGroup y_group = frame_bindings(slot, slot.ao_view[1].Get(), false);
    gfx::draw_covering_pass(encoder, label, slot.ao_view[0].Get(), prof::push_zone("AO blur Y"),
                            g_gpu.blur_y.Get(), y_group.Get());
    slot.composite = frame_bindings(slot, slot.ao_view[0].Get(), true);
    ++jbx_ao.encoded;
}

} // namespace

void jbx_ao_texture_size(uint32_t width, uint32_t height, uint32_t* ao_width,
                         uint32_t* ao_height) {
    const uint32_t m = width > height ? width : height;
    uint32_t w = width, h = height;
    if (m > 1920) {
        w = static_cast<uint32_t>((uint64_t{width} * 1920 + m - 1) / m);
        h = static_cast<uint32_t>((uint64_t{height} * 1920 + m - 1) / m);
    }
    *ao_width = w ? w : 1;
    *ao_height = h ? h : 1;
}

void jbx_ao_run_encoder_task(const gfx::EncoderTaskContext& context, WGPUCommandEncoder encoder,
                             const void* payload, uint32_t size, void*) {
    jbx_ao_frame_slot* slot = slot_of<jbx_ao_frame_slot>(payload, size);
    if (!slot)
        return;
    run_task(context, encoder, *slot);
    if (slot->free_after_task)
        slot->done.store(1, std::memory_order_release);
}

void jbx_ao_draw_composite(const gfx::CustomDrawContext& context, WGPURenderPassEncoder pass,
                           const void* payload, uint32_t size, void*) {
    jbx_ao_frame_slot* slot = slot_of<jbx_ao_frame_slot>(payload, size);
    if (!slot)
        return;
    // First: on a new device the slot's group from the old one is dropped here.
    ensure_resources(context.device, context.queue);
    if (slot->composite && context.width && context.height) {
        WGPURenderPipeline pipeline = composite_pipeline(context.device, context, slot->prepared);
        whole_pass(pass, context.width, context.height);
        wgpuRenderPassEncoderSetPipeline(pass, pipeline);
        wgpuRenderPassEncoderSetBindGroup(pass, 0, slot->composite.Get(), 0, nullptr);
        wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
        ++jbx_ao.composited;
    }
    slot->done.store(1, std::memory_order_release);
}

void jbx_ao_draw_foliage_seed(const gfx::CustomDrawContext& context, WGPURenderPassEncoder pass,
                              const void* payload, uint32_t size, void*) {
    jbx_ao_receiver_record* record = slot_of<jbx_ao_receiver_record>(payload, size);
    if (!record)
        return;
    if (record->depth && context.width && context.height) {
        ensure_resources(context.device, context.queue);
        WGPUBindGroupLayout layout = nullptr;
        WGPURenderPipeline pipeline =
            seed_pipeline(context.device, context, record->depth_kind, &layout);
        const WGPUBindGroupEntry e[2] = {buffer_entry(0, g_gpu.seed_uniforms.Get()),
                                         view_entry(1, record->depth.Get())};
        const wgpu::BindGroup group = bind_group("JBX foliage receiver coverage", layout, e, 2);
        whole_pass(pass, context.width, context.height);
        wgpuRenderPassEncoderSetPipeline(pass, pipeline);
        wgpuRenderPassEncoderSetBindGroup(pass, 0, group.Get(), 0, nullptr);
        wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
        ++jbx_ao.foliage_draws;
    }
    record->done.store(1, std::memory_order_release);
}

void jbx_ao_release_device_resources(void) {
    g_gpu = Resources();
}
