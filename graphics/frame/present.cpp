#include "graphics/frame/present.h"

#include "graphics/config.h"
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/efb_fill.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/gfx.h"
#include "graphics/frame/present_shaders.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/gx_back.h"
#include "graphics/log.h"
#include "graphics/prism.h"
#include "graphics/webgpu/gpu_prof.h"
#include "graphics/webgpu/webgpu_names.h"
#include "graphics/window/window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace prism::present {
namespace {

constexpr LogModule Log("prism");

// The second user event the layer registered asks for a surface reconfiguration.
constexpr uint32_t kReconfigureEvent = 1;

struct Uniforms {
    uint32_t sampler_mode;
    float frame_width;
    float frame_height;
    uint32_t post_aa_mode;
    bool operator==(const Uniforms&) const = default;
};
static_assert(sizeof(Uniforms) == 16);

struct Pipelines {
    wgpu::BindGroupLayout copy_layout, resample_layout;
    wgpu::PipelineLayout copy_pipeline_layout, resample_pipeline_layout;
    wgpu::RenderPipeline copy_opaque, copy_premultiplied, resample;
    wgpu::Buffer uniforms;
    Uniforms written{};
    bool uniforms_written = false;
};

Pipelines& pipelines() {
    static Pipelines* p = new Pipelines;
    return *p;
}

std::atomic<uint32_t> g_sampler_mode{0}, g_post_aa_mode{0};
std::atomic<bool> g_last_direct{false}, g_last_copied{false}, g_last_in_surface{false};
std::atomic<bool> g_draws_to_surface{false};

// The surface texture a frame's last pass drew into, held for that frame's present
// (render worker only).
struct HeldSurface {
    wgpu::Texture texture;
    wgpu::TextureView view;
    WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_Error;
};
HeldSurface& held_surface() {
    static HeldSurface* h = new HeldSurface;
    return *h;
}
std::atomic<uint64_t> g_presents{0};

WGPUStringView text(const char* s) {
    return {s, strlen(s)};
}

wgpu::ShaderModule make_module(const char* label, const char* code) {
    WGPUShaderSourceWGSL wgsl = WGPU_SHADER_SOURCE_WGSL_INIT;
    wgsl.code = text(code);
    WGPUShaderModuleDescriptor desc = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    desc.nextInChain = &wgsl.chain;
    desc.label = text(label);
    return wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(gpu::device(), &desc));
}

wgpu::RenderPipeline make_pipeline(const char* label, const wgpu::PipelineLayout& layout,
                                   const wgpu::ShaderModule& module, const char* fragment,
                                   bool premultiplied) {
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
    blend.alpha = blend.color;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = gpu::graphics_config().surface.format;
    target.blend = premultiplied ? &blend : nullptr;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
    fs.module = module.Get();
    fs.entryPoint = text(fragment);
    fs.targetCount = 1;
    fs.targets = &target;
    WGPURenderPipelineDescriptor desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    desc.label = text(label);
    desc.layout = layout.Get();
    desc.vertex.module = module.Get();
    desc.vertex.entryPoint = text("vs_main");
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.primitive.cullMode = WGPUCullMode_None;
    desc.multisample.count = 1;
    desc.multisample.mask = 0xFFFFFFFF;
    desc.fragment = &fs;
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(gpu::device(), &desc));
}

wgpu::BindGroupLayout make_layout(const WGPUBindGroupLayoutEntry* entries, size_t count) {
    WGPUBindGroupLayoutDescriptor desc = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    desc.entryCount = count;
    desc.entries = entries;
    return wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(gpu::device(), &desc));
}

wgpu::PipelineLayout make_pipeline_layout(const wgpu::BindGroupLayout& group) {
    WGPUBindGroupLayout layouts[] = {group.Get()};
    WGPUPipelineLayoutDescriptor desc = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    desc.bindGroupLayoutCount = 1;
    desc.bindGroupLayouts = layouts;
    return wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(gpu::device(), &desc));
}

WGPUBindGroupLayoutEntry sampler_entry(uint32_t binding) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = WGPUShaderStage_Fragment;
    e.sampler.type = WGPUSamplerBindingType_Filtering;
    return e;
}

WGPUBindGroupLayoutEntry texture_entry(uint32_t binding) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = WGPUShaderStage_Fragment;
    e.texture.sampleType = WGPUTextureSampleType_Float;
    e.texture.viewDimension = WGPUTextureViewDimension_2D;
    return e;
}

int32_t rounded(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The bind group the resample pipeline reads the present source through, with its
// uniforms brought up to date (only written when a value changed).
wgpu::BindGroup resample_bind_group(const Viewport& viewport) {
    if (!gfx::render_worker::is_worker_thread())
        Log.fatal("Present resample queue write must run on the render worker");
    Pipelines& p = pipelines();
    const Uniforms now{g_sampler_mode.load(), static_cast<float>(std::max(1, viewport.width)),
                       static_cast<float>(std::max(1, viewport.height)), g_post_aa_mode.load()};
    if (!p.uniforms_written || !(now == p.written)) {
        wgpuQueueWriteBuffer(gpu::queue(), p.uniforms.Get(), 0, &now, sizeof now);
        p.written = now;
        p.uniforms_written = true;
    }
    const gpu::RenderTexture& source = gpu::present_source();
    WGPUBindGroupEntry entries[3] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                     WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].buffer = p.uniforms.Get();
    entries[0].size = sizeof(Uniforms);
    entries[1].binding = 1;
    entries[1].sampler = source.sampler.Get();
    entries[2].binding = 2;
    entries[2].textureView = source.view.Get();
    WGPUBindGroupDescriptor desc = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    desc.layout = p.resample_layout.Get();
    desc.entryCount = 3;
    desc.entries = entries;
    return gfx::get_bind_group(desc);
}

// The copy layout's group for a texture: its sampler and view.
template <typename Use> auto with_copy_group(const gpu::RenderTexture& texture, Use use) {
    WGPUBindGroupEntry entries[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].sampler = texture.sampler.Get();
    entries[1].binding = 1;
    entries[1].textureView = texture.view.Get();
    WGPUBindGroupDescriptor desc = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    desc.layout = pipelines().copy_layout.Get();
    desc.entryCount = 2;
    desc.entries = entries;
    return use(desc);
}

wgpu::BindGroup copy_bind_group(const gpu::RenderTexture& texture) {
    return with_copy_group(texture, [](const WGPUBindGroupDescriptor& d) {
        return gfx::get_bind_group(d);
    });
}

void draw_fullscreen(WGPURenderPassEncoder pass, const wgpu::RenderPipeline& pipeline,
                     const wgpu::BindGroup& group) {
    wgpuRenderPassEncoderSetPipeline(pass, pipeline.Get());
    wgpuRenderPassEncoderSetBindGroup(pass, 0, group.Get(), 0, nullptr);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
}

// Resamples the present source into `present_target` at the viewport's size; the target
// is made again only when its size or format changed.
void resample_into_target(WGPUCommandEncoder encoder, const Viewport& viewport) {
    const auto w = static_cast<uint32_t>(std::max(1, viewport.width));
    const auto h = static_cast<uint32_t>(std::max(1, viewport.height));
    const WGPUTextureFormat format = gpu::present_source().format;
    gpu::RenderTexture& target = gpu::present_target();
    if (!target.view || target.width != w || target.height != h || target.format != format) {
        target = gpu::create_render_texture(w, h, false);
    }
    WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    color.view = target.view.Get();
    color.loadOp = WGPULoadOp_Clear;
    color.storeOp = WGPUStoreOp_Store;
    color.clearValue = {0, 0, 0, 0};
    WGPURenderPassDescriptor desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    desc.label = text("Present resample render pass");
    desc.colorAttachmentCount = 1;
    desc.colorAttachments = &color;
    desc.timestampWrites = webgpu::gpu_prof::push_zone("Present resample");
    auto pass = wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder, &desc));
    wgpuRenderPassEncoderSetViewport(pass.Get(), 0, 0, float(w), float(h), 0, 1);
    draw_fullscreen(pass.Get(), pipelines().resample, resample_bind_group(viewport));
    wgpuRenderPassEncoderEnd(pass.Get());
}

// The surface's render pass: the picture drawn in unless it was copied or drawn there
// already (then loaded) or is one colour (`fill`, then cleared to it), the UI over it,
// then ImGui.
void present_pass(WGPUCommandEncoder encoder, WGPUTextureView surface_view,
                  const WGPUPassTimestampWrites* zone, bool copied, const WGPUColor* fill,
                  const Viewport& viewport, bool direct, const gpu::RenderTexture& source,
                  const wgpu::BindGroup& source_group, const wgpu::BindGroup& ui, bool ui_overlay,
                  const std::shared_ptr<imgui::DrawData>& imgui_data) {
    const Pipelines& p = pipelines();
    const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
    WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    color.view = surface_view;
    color.loadOp = copied && !fill ? WGPULoadOp_Load : WGPULoadOp_Clear;
    color.storeOp = WGPUStoreOp_Store;
    color.clearValue = fill ? *fill : WGPUColor{0, 0, 0, 0};
    WGPURenderPassDescriptor desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    desc.label = text("EFB copy render pass");
    desc.colorAttachmentCount = 1;
    desc.colorAttachments = &color;
    desc.timestampWrites = zone;
    auto pass = wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder, &desc));
    const float sw = static_cast<float>(sc.width), sh = static_cast<float>(sc.height);
    if (!copied || (ui && ui_overlay)) {
        wgpuRenderPassEncoderSetViewport(pass.Get(), float(viewport.x), float(viewport.y),
                                         float(viewport.width), float(viewport.height), 0, 1);
        auto bound = [](double v, double limit) {
            return std::isfinite(v) ? static_cast<uint32_t>(std::clamp(v, 0.0, limit)) : 0u;
        };
        const uint32_t left = bound(std::floor(viewport.x), sw);
        const uint32_t top = bound(std::floor(viewport.y), sh);
        const uint32_t right = bound(std::ceil(double(viewport.x) + viewport.width), sw);
        const uint32_t bottom = bound(std::ceil(double(viewport.y) + viewport.height), sh);
        wgpuRenderPassEncoderSetScissorRect(pass.Get(), left, top, right - left, bottom - top);
        // With neither area sampling nor FXAA on, the direct present is a plain copy: the
        // resample shader's unused branches still cost a CPU adapter most of a frame.
        // A copied picture is on the surface already.
        if (copied) {
        } else if (direct && (g_sampler_mode.load() != 0 || g_post_aa_mode.load() != 0)) {
            draw_fullscreen(pass.Get(), p.resample, resample_bind_group(viewport));
        } else if (direct) {
            draw_fullscreen(pass.Get(), p.copy_opaque, copy_bind_group(source));
        } else {
            draw_fullscreen(pass.Get(), p.copy_opaque, source_group);
        }
        if (ui && ui_overlay)
            draw_fullscreen(pass.Get(), p.copy_premultiplied, ui);
        wgpuRenderPassEncoderSetViewport(pass.Get(), 0, 0, sw, sh, 0, 1);
        wgpuRenderPassEncoderSetScissorRect(pass.Get(), 0, 0, sc.width, sc.height);
    }
    imgui::draw(pass.Get(), imgui_data);
    wgpuRenderPassEncoderEnd(pass.Get());
}

const char* acquire_status_name(WGPUSurfaceGetCurrentTextureStatus status) {
    switch (status) {
    case WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal:
        return "SuccessOptimal";
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
        return "SuccessSuboptimal";
    case WGPUSurfaceGetCurrentTextureStatus_Timeout:
        return "Timeout";
    case WGPUSurfaceGetCurrentTextureStatus_Outdated:
        return "Outdated";
    case WGPUSurfaceGetCurrentTextureStatus_Lost:
        return "Lost";
    case WGPUSurfaceGetCurrentTextureStatus_Error:
        return "Error";
    default:
        return "";
    }
}

// The surface's texture for this frame and a view of it; the view is null when none was
// acquired.
HeldSurface acquire_surface_texture(WGPUSurface surface) {
    WGPUSurfaceTexture current = WGPU_SURFACE_TEXTURE_INIT;
    current.status = WGPUSurfaceGetCurrentTextureStatus_Error;
    if (window::is_usable() && surface) {
        gfx::AdapterCallScope adapter;
        wgpuSurfaceGetCurrentTexture(surface, &current);
    }
    HeldSurface out;
    out.status = current.status;
    out.texture = wgpu::Texture::Acquire(current.texture);
    const bool acquired = current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal ||
                          current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal;
    if (acquired && out.texture)
        out.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(out.texture.Get(), nullptr));
    return out;
}

// Whether a picture of this size and format goes onto the surface as it is, with nothing
// drawn under or over it but ImGui: no filter and no resampling.
bool surface_takes_picture_as_is(uint32_t width, uint32_t height, WGPUTextureFormat format) {
    const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
    return g_sampler_mode.load() == 0 && g_post_aa_mode.load() == 0 && sc.width == width &&
           sc.height == height && sc.format == format && (sc.usage & WGPUTextureUsage_CopyDst);
}

} // namespace

void set_draws_to_surface(bool on) {
    g_draws_to_surface.store(on);
}
bool draws_to_surface() {
    return g_draws_to_surface.load();
}
bool last_present_was_drawn_in_surface() {
    return g_last_in_surface.load();
}

WGPUTextureView surface_view_for_last_pass(uint32_t width, uint32_t height, WGPUTexture picture) {
    if (!gfx::render_worker::is_worker_thread() || !g_draws_to_surface.load())
        return nullptr;
    HeldSurface& held = held_surface();
    if (held.view)
        return held.view.Get();
    const gpu::RenderTexture& source = gpu::present_source();
    WGPUSurface surface = gpu::presentable_surface();
    if (!pipelines().copy_opaque || !surface || !picture || picture != source.texture.Get() ||
        source.width != width || source.height != height ||
        !surface_takes_picture_as_is(width, height, source.format))
        return nullptr;
    HeldSurface acquired = acquire_surface_texture(surface);
    // A failed acquisition is left to the present, which tries again and handles it.
    if (!acquired.view)
        return nullptr;
    held = std::move(acquired);
    return held.view.Get();
}

// What a frame that drew nothing does about its surface, by acquisition status.
void handle_failed_acquisition(WGPUSurfaceGetCurrentTextureStatus status) {
    switch (status) {
    case WGPUSurfaceGetCurrentTextureStatus_Timeout:
        Log.warn("Surface texture acquisition timed out");
        break;
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
    case WGPUSurfaceGetCurrentTextureStatus_Outdated:
        Log.info("Surface texture is {}, reconfiguring swapchain", acquire_status_name(status));
        window::push_user_event(kReconfigureEvent);
        break;
    case WGPUSurfaceGetCurrentTextureStatus_Lost:
        Log.warn("Surface texture is {}, releasing surface", "Lost");
        gpu::release_surface();
        break;
    case WGPUSurfaceGetCurrentTextureStatus_Error:
        Log.warn("Surface texture is {}, dropping surface", "Error");
        gpu::drop_surface();
        break;
    default:
        if (window::is_usable())
            Log.error("Failed to get surface texture: {}", acquire_status_name(status));
        else
            gpu::release_surface();
        break;
    }
}

Viewport fit(uint32_t sw, uint32_t sh, uint32_t w, uint32_t h) {
    if (!sw || !sh || !w || !h)
        return {0, 0, 0, 0};
    const int32_t fitted = std::max(1, rounded(double(sw) * h / w));
    const int32_t vh = std::min<int32_t>(fitted, static_cast<int32_t>(sh));
    int32_t vw = static_cast<int32_t>(sw);
    if (fitted >= static_cast<int32_t>(sh))
        vw = std::min<int32_t>(std::max(1, rounded(double(w) * vh / h)), static_cast<int32_t>(sw));
    return {(static_cast<int32_t>(sw) - vw) / 2, (static_cast<int32_t>(sh) - vh) / 2, vw, vh};
}

uint64_t texture_bind_group_id(const gpu::RenderTexture& texture) {
    return with_copy_group(texture, [](const WGPUBindGroupDescriptor& d) {
        return gfx::get_bind_group_id(d);
    });
}

void set_sampler_mode(uint32_t mode) {
    g_sampler_mode.store(mode == 1 ? 1 : 0);
}
uint32_t sampler_mode() {
    return g_sampler_mode.load();
}
void set_post_aa_mode(uint32_t mode) {
    g_post_aa_mode.store(mode == 1 ? 1 : 0);
}
uint32_t post_aa_mode() {
    return g_post_aa_mode.load();
}
bool last_present_was_direct() {
    return g_last_direct.load();
}
bool last_present_was_copied() {
    return g_last_copied.load();
}
uint64_t present_count() {
    return g_presents.load();
}

void create_pipelines() {
    Pipelines& p = pipelines();
    const WGPUBindGroupLayoutEntry copy_entries[] = {sampler_entry(0), texture_entry(1)};
    p.copy_layout = make_layout(copy_entries, 2);
    p.copy_pipeline_layout = make_pipeline_layout(p.copy_layout);
    WGPUBindGroupLayoutEntry uniform = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    uniform.binding = 0;
    uniform.visibility = WGPUShaderStage_Fragment;
    uniform.buffer.type = WGPUBufferBindingType_Uniform;
    const WGPUBindGroupLayoutEntry resample_entries[] = {uniform, sampler_entry(1),
                                                         texture_entry(2)};
    p.resample_layout = make_layout(resample_entries, 3);
    p.resample_pipeline_layout = make_pipeline_layout(p.resample_layout);

    auto copy = make_module("XFB Copy Module", kCopyShader);
    p.copy_opaque =
        make_pipeline("XFB Copy Pipeline", p.copy_pipeline_layout, copy, "fs_opaque", false);
    p.copy_premultiplied =
        make_pipeline("XFB Premultiplied Alpha Copy Pipeline", p.copy_pipeline_layout, copy,
                      "fs_premultiplied_alpha", true);
    auto resample = make_module("Present Resample Module", kResampleShader);
    p.resample = make_pipeline("Present Resample Pipeline", p.resample_pipeline_layout, resample,
                               "fs_main", false);

    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.label = text("Present Resample Uniform Buffer");
    bd.size = sizeof(Uniforms);
    bd.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
    p.uniforms = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(gpu::device(), &bd));
    p.uniforms_written = false;
}

void release_pipelines() {
    pipelines() = Pipelines();
}

void present(wgpu::CommandEncoder& encoder, uint64_t ui_bind_group, bool ui_overlay,
             const Viewport& viewport, const std::shared_ptr<imgui::DrawData>& imgui_data) {
    Pipelines& p = pipelines();
    WGPUSurface surface = gpu::presentable_surface();
    // The frame's last pass may have drawn the picture into the surface already.
    HeldSurface current = std::move(held_surface());
    held_surface() = HeldSurface();
    const bool in_surface = current.view != nullptr;
    if (!in_surface)
        current = acquire_surface_texture(surface);
    const wgpu::Texture& surface_texture = current.texture;
    const wgpu::TextureView& surface_view = current.view;
    g_last_in_surface.store(in_surface);

    bool drawn = false;
    if (!surface_view || !p.copy_opaque) {
        if (!gpu::headless())
            Log.info("Skipping present; window not presentable");
    } else {
        const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
        const gpu::RenderTexture& source = gpu::present_source();
        wgpu::BindGroup ui = ui_bind_group ? gfx::get_bind_group_by_id(ui_bind_group) : nullptr;
        bool direct = false;
        wgpu::BindGroup source_group;
        if (in_surface) {
            direct = true;
        } else if (ui && !ui_overlay) {
            source_group = ui;
        } else if (viewport.x == 0 && viewport.y == 0 &&
                   viewport.width == static_cast<int32_t>(sc.width) &&
                   viewport.height == static_cast<int32_t>(sc.height) &&
                   source.format == sc.format) {
            direct = true;
        } else {
            resample_into_target(encoder.Get(), viewport);
            source_group = copy_bind_group(gpu::present_target());
        }
        g_last_direct.store(direct);
        // A picture of the surface's own size and format with no filter to apply is
        // copied: on a CPU adapter a full-screen draw costs most of an empty frame.
        const bool copied = !in_surface && direct && g_sampler_mode.load() == 0 &&
                            g_post_aa_mode.load() == 0 && !(ui && ui_overlay) &&
                            (sc.usage & WGPUTextureUsage_CopyDst) && source.texture &&
                            source.width == sc.width && source.height == sc.height;
        g_last_copied.store(copied);
        // A picture known to be one colour is cleared onto the surface rather than
        // copied, unless the frame is timed.
        WGPUColor fill_color{};
        const bool filled = copied && !webgpu::gpu_prof::measuring() &&
                            gfx::efb_fill::known(source.texture.Get(), fill_color);
        if (copied && !filled) {
            WGPUTexelCopyTextureInfo from = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
            from.texture = source.texture.Get();
            WGPUTexelCopyTextureInfo to = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
            to.texture = surface_texture.Get();
            const WGPUExtent3D extent{sc.width, sc.height, 1};
            wgpuCommandEncoderCopyTextureToTexture(encoder.Get(), &from, &to, &extent);
        }
        const WGPUPassTimestampWrites* zone = webgpu::gpu_prof::push_zone("Present + touch UI");
        // After a copy a pass is made only for ImGui or to be timed; a fill is its clear. A
        // picture drawn in the surface takes the UI over it too.
        const bool ui_over_picture = in_surface && ui && ui_overlay;
        if (!(copied || in_surface) || filled || zone || ui_over_picture ||
            imgui::has_draws(imgui_data))
            present_pass(encoder.Get(), surface_view.Get(), zone, copied || in_surface,
                         filled ? &fill_color : nullptr, viewport, direct, source, source_group, ui,
                         ui_overlay, imgui_data);
        drawn = true;
    }

    WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    cd.label = text("Redraw command buffer");
    webgpu::gpu_prof::resolve(encoder.Get());
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
    WGPUCommandBuffer list = commands.Get();
    {
        gfx::AdapterCallScope adapter;
        wgpuQueueSubmit(gpu::queue(), 1, &list);
    }
    webgpu::gpu_prof::after_submit();

    if (drawn) {
        if (window::is_usable()) {
            // The library reports nothing from a present: it counts as done, and a failure
            // shows in the next acquisition's status.
            {
                gfx::AdapterCallScope adapter;
                wgpuSurfacePresent(surface);
            }
            gfx::record_present();
            g_presents.fetch_add(1);
            if (current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal)
                window::push_user_event(kReconfigureEvent);
        } else {
            Log.warn("Surface present failed");
            gpu::release_surface();
        }
    } else if (surface) {
        handle_failed_acquisition(current.status);
    }
    gfx::depth_peek::map_pending();
}

} // namespace prism::present

extern "C" void prism_set_draw_to_surface(bool on) {
    prism::present::set_draws_to_surface(on);
}

extern "C" void prism_set_live_aa(int32_t msaa, float ssaa, uint32_t fxaa) {
    using namespace prism;
    const uint32_t samples = msaa == 4 ? 4 : 1;
    const float factor = (ssaa == 2.0f || ssaa == 1.5f) && samples != 4 ? ssaa : 1.0f;
    const uint32_t post_aa = samples == 4 || factor > 1.0f ? 0 : fxaa;
    if (samples == gpu::graphics_config().msaa_samples && factor == gpu::ssaa_scale()) {
        present::set_post_aa_mode(post_aa != 0);
        return;
    }
    gfx::wait_worker_idle();
    gpu::graphics_config().msaa_samples = samples;
    gpu::set_ssaa_scale(factor);
    config().msaa_samples = samples;
    config().ssaa_factor = factor;
    gx::shutdown();
    gfx::release_target_resources();
    gpu::present_target() = gpu::RenderTexture();
    present::set_post_aa_mode(post_aa != 0);
    gpu::configure_surface(false);
    prism::present::Log.info("Live AA: MSAA {}, SSAA {}, FXAA {}", samples, factor, post_aa);
}
