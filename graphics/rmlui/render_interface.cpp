// The renderer's frame protocol, passes, geometry, scissor and transform.
#include "graphics/rmlui/render_interface.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/log.h"
#include "graphics/rmlui/matrix4.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/rmlui/rmlui.h"

#include <algorithm>
#include <cstring>

namespace prism::rmlui {
namespace {

constexpr LogModule Log("prism::rmlui::RenderInterface");


bool is_srgb(WGPUTextureFormat f) {
    switch (f) {
    case WGPUTextureFormat_RGBA8UnormSrgb:
    case WGPUTextureFormat_BGRA8UnormSrgb:
    case WGPUTextureFormat_BC1RGBAUnormSrgb:
    case WGPUTextureFormat_BC2RGBAUnormSrgb:
    case WGPUTextureFormat_BC3RGBAUnormSrgb:
    case WGPUTextureFormat_BC7RGBAUnormSrgb:
    case WGPUTextureFormat_ETC2RGB8UnormSrgb:
    case WGPUTextureFormat_ETC2RGB8A1UnormSrgb:
    case WGPUTextureFormat_ETC2RGBA8UnormSrgb:
    case WGPUTextureFormat_ASTC4x4UnormSrgb:
    case WGPUTextureFormat_ASTC5x4UnormSrgb:
    case WGPUTextureFormat_ASTC5x5UnormSrgb:
    case WGPUTextureFormat_ASTC6x5UnormSrgb:
    case WGPUTextureFormat_ASTC6x6UnormSrgb:
    case WGPUTextureFormat_ASTC8x5UnormSrgb:
    case WGPUTextureFormat_ASTC8x6UnormSrgb:
    case WGPUTextureFormat_ASTC8x8UnormSrgb:
    case WGPUTextureFormat_ASTC10x5UnormSrgb:
    case WGPUTextureFormat_ASTC10x6UnormSrgb:
    case WGPUTextureFormat_ASTC10x8UnormSrgb:
    case WGPUTextureFormat_ASTC10x10UnormSrgb:
    case WGPUTextureFormat_ASTC12x10UnormSrgb:
    case WGPUTextureFormat_ASTC12x12UnormSrgb:
        return true;
    default:
        return false;
    }
}

uint32_t vertex_kind_of(FragmentShader shader) {
    switch (shader) {
    case FragmentShader::Geometry:
    case FragmentShader::Gradient:
        return VERTEX_GEOMETRY;
    case FragmentShader::Blur:
        return VERTEX_BLUR;
    default:
        return VERTEX_FULLSCREEN;
    }
}

// A cached id, marked used for this frame's draws (the cache lets go of groups that
// frames stop using, and this one is used without being asked for), and asked for again
// once the cache may have let its group go.
uint64_t cached_group(uint64_t& id, uint64_t& generation, const wgpu::TextureView& view) {
    const uint64_t now = gfx::bind_group_generation().load(std::memory_order_acquire);
    if (id == 0 || generation != now || !gfx::touch_bind_group(id)) {
        id = make_texture_bind_group(view);
        generation = now;
    }
    return id;
}

} // namespace

WebGPURenderInterface::WebGPURenderInterface() {
    std::memcpy(transform_, kIdentity4, sizeof transform_);
    update_mvp();
}

WebGPURenderInterface::~WebGPURenderInterface() {
    gfx::DeviceContextScope context;
    layer_stack_.clear();
    blend_mask_ = Layer();
    scratch_ = Layer();
    postprocess_b_ = Layer();
    postprocess_a_ = Layer();
    layers_.clear();
    stencil_view_ = nullptr;
    stencil_texture_ = nullptr;
    game_picture_ = nullptr;
    delete clip_quad_;
    if (white_)
        ReleaseTexture(reinterpret_cast<Rml::TextureHandle>(white_));
}

void WebGPURenderInterface::set_context_size(int32_t width, int32_t height) {
    context_width_ = width;
    context_height_ = height;
    update_mvp();
}

void WebGPURenderInterface::set_color_format(WGPUTextureFormat format) {
    color_format_ = format;
    pipelines_.fill(0);
    gamma_ = is_srgb(format) ? 2.2f : 1.0f;
    if (!white_) {
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = reinterpret_cast<Texture*>(
            GenerateTexture(Rml::Span<const Rml::byte>(white, 4), Rml::Vector2i(1, 1)));
    }
}

void WebGPURenderInterface::update_mvp() {
    const float w = static_cast<float>(std::max(context_width_, 1));
    const float h = static_cast<float>(std::max(context_height_, 1));
    const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 0.00005f, 0, -1, 1, 0.5f, 1};
    multiply4(projection, transform_, mvp_);
}

void WebGPURenderInterface::begin_frame(const gpu::RenderTexture& ui_target,
                                        const gpu::RenderTexture& present_source, bool backdrop) {
    game_picture_ = present_source.view;
    target_width_ = ui_target.width;
    target_height_ = ui_target.height;
    target_layers_ = ui_target.depth_or_layers;
    target_viewport_ = {0, 0, static_cast<float>(target_width_),
                        static_cast<float>(target_height_), 0, 1};
    layers_in_use_ = 1;
    layer_stack_.assign(1, 0);
    current_layer_ = 0;
    backdrop_ = backdrop;
    clip_mask_enabled_ = false;
    frame_active_ = true;
    pass_open_ = false;
    base_prepared_ = false;
    stencil_reference_ = 0;
    room_warned_ = false;
    if (layers_.empty())
        layers_.emplace_back();
    Layer& base = layers_[0];
    base.texture = ui_target.texture;
    base.view = ui_target.view;
    base.width = ui_target.width;
    base.height = ui_target.height;
    base.layers = ui_target.depth_or_layers;
    base.group = 0;
}

bool WebGPURenderInterface::end_frame() {
    const bool drew = base_prepared_;
    if (pass_open_) {
        gfx::end_render_pass(true);
        pass_open_ = false;
    }
    layer_stack_.clear();
    if (!layers_.empty()) {
        layers_[0].texture = nullptr;
        layers_[0].view = nullptr;
        layers_[0].group = 0;
    }
    frame_active_ = false;
    game_picture_ = nullptr;
    base_prepared_ = false;
    backdrop_ = false;
    return drew;
}

void WebGPURenderInterface::create_texture(wgpu::Texture& texture, wgpu::TextureView& view,
                                           uint32_t width, uint32_t height, uint32_t layers,
                                           WGPUTextureFormat format, WGPUTextureUsage usage,
                                           const char* label) {
    gfx::DeviceContextScope context;
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.label = {label, WGPU_STRLEN};
    d.size = {width, height, layers};
    d.format = format;
    d.usage = usage;
    texture =
        wgpu::Texture::Acquire(wgpuDeviceCreateTexture(gfx::frame_device().device.Get(), &d));
    view = wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
}

void WebGPURenderInterface::ensure_layer(Layer& layer, const char* label) {
    if (layer.view && layer.width == target_width_ && layer.height == target_height_ &&
        layer.layers == target_layers_)
        return;
    create_texture(layer.texture, layer.view, std::max(target_width_, 1u),
                   std::max(target_height_, 1u), target_layers_, color_format_,
                   WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                       WGPUTextureUsage_RenderAttachment,
                   label);
    layer.width = target_width_;
    layer.height = target_height_;
    layer.layers = target_layers_;
    layer.group = 0;
}

// Four window-sized targets that only filters and mask images draw into: made when a
// frame first needs them, so a UI without filters never holds them.
void WebGPURenderInterface::ensure_postprocess_layers() {
    ensure_layer(postprocess_a_, "RmlUi Postprocess A");
    ensure_layer(postprocess_b_, "RmlUi Postprocess B");
    ensure_layer(scratch_, "RmlUi Postprocess C");
    ensure_layer(blend_mask_, "RmlUi Blend Mask");
}

void WebGPURenderInterface::ensure_stencil() {
    if (stencil_view_ && stencil_width_ == target_width_ && stencil_height_ == target_height_ &&
        stencil_layers_ == target_layers_)
        return;
    gfx::DeviceContextScope context;
    WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
    d.label = {"RmlUi Clip Mask Stencil", WGPU_STRLEN};
    d.size = {std::max(target_width_, 1u), std::max(target_height_, 1u), target_layers_};
    d.format = WGPUTextureFormat_Stencil8;
    d.usage = WGPUTextureUsage_RenderAttachment;
    stencil_texture_ =
        wgpu::Texture::Acquire(wgpuDeviceCreateTexture(gfx::frame_device().device.Get(), &d));
    WGPUTextureViewDescriptor v = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
    v.dimension = WGPUTextureViewDimension_2D;
    v.aspect = WGPUTextureAspect_StencilOnly;
    v.mipLevelCount = 1;
    v.arrayLayerCount = 1;
    stencil_view_ = wgpu::TextureView::Acquire(wgpuTextureCreateView(stencil_texture_.Get(), &v));
    stencil_width_ = target_width_;
    stencil_height_ = target_height_;
    stencil_layers_ = target_layers_;
}

void WebGPURenderInterface::prepare_base_layer() {
    if (!frame_active_ || base_prepared_ || layers_.empty() || !layers_[0].view)
        return;
    base_prepared_ = true;
    if (backdrop_) {
        begin_target_pass(layers_[0].view, WGPULoadOp_Clear, "RmlUi game frame copy pass");
        gfx::set_scissor({0, 0, target_width_, target_height_});
        const SeedUniforms seed{area_sampling_enabled() ? 1u : 0u,
                                static_cast<float>(target_width_),
                                static_cast<float>(target_height_), 0};
        const uint32_t offset = push_block(&seed, sizeof seed);
        uint64_t group = 0, generation = UINT64_MAX;
        if (game_picture_ && offset != UINT32_MAX)
            draw_fullscreen(pipeline(FragmentShader::Seed, STENCIL_NONE, 0, 15),
                            cached_group(group, generation, game_picture_), true, offset);
        begin_layer_pass(0, WGPULoadOp_Load, "RmlUi base layer pass", true);
    } else {
        begin_layer_pass(0, WGPULoadOp_Clear, "RmlUi transparent base layer pass", true);
    }
}

void WebGPURenderInterface::begin_pass(const wgpu::TextureView& view, WGPULoadOp color_load,
                                       const char* label, bool stencil, bool clear_stencil) {
    end_pass();
    gfx::RenderPassDescriptor d;
    d.label = label;
    d.color_view = view;
    d.width = target_width_;
    d.height = target_height_;
    d.layers = target_layers_;
    d.color_load_op = color_load;
    d.color_store_op = WGPUStoreOp_Store;
    d.depth_load_op = WGPULoadOp_Undefined;
    d.depth_store_op = WGPUStoreOp_Undefined;
    if (stencil) {
        ensure_stencil();
        d.depth_stencil_view = stencil_view_;
        d.has_stencil = 1;
        d.stencil_load_op = clear_stencil ? WGPULoadOp_Clear : WGPULoadOp_Load;
        d.stencil_store_op = WGPUStoreOp_Store;
    }
    gfx::begin_render_pass(d);
    pass_open_ = true;
    gfx::set_viewport(target_viewport_);
    apply_scissor();
}

void WebGPURenderInterface::begin_layer_pass(uint64_t layer, WGPULoadOp color_load,
                                             const char* label, bool clear_stencil) {
    current_layer_ = layer;
    begin_pass(layers_[layer].view, color_load, label, true, clear_stencil);
}

void WebGPURenderInterface::begin_target_pass(const wgpu::TextureView& view, WGPULoadOp color_load,
                                              const char* label) {
    begin_pass(view, color_load, label, false, false);
}

void WebGPURenderInterface::end_pass() {
    if (!pass_open_)
        return;
    gfx::end_render_pass(false);
    pass_open_ = false;
}

bool WebGPURenderInterface::resume(const char* label) {
    if (pass_open_)
        return true;
    if (!frame_active_ || current_layer_ >= layers_.size() || !layers_[current_layer_].view)
        return false;
    begin_layer_pass(current_layer_, WGPULoadOp_Load, label, false);
    return pass_open_;
}

WebGPURenderInterface::Region WebGPURenderInterface::clamped_scissor() const {
    const int32_t cw = context_width_ > 0 ? context_width_ : static_cast<int32_t>(target_width_);
    const int32_t ch =
        context_height_ > 0 ? context_height_ : static_cast<int32_t>(target_height_);
    const Region& s = scissor_;
    if (scissor_enabled_ && s.x1 >= s.x0 && s.y1 >= s.y0) {
        Region r;
        r.x0 = std::clamp(s.x0, 0, cw);
        r.y0 = std::clamp(s.y0, 0, ch);
        r.x1 = std::clamp(s.x1, r.x0, cw);
        r.y1 = std::clamp(s.y1, r.y0, ch);
        return r;
    }
    return {0, 0, std::max(cw, 0), std::max(ch, 0)};
}

void WebGPURenderInterface::apply_scissor() {
    if (pass_open_)
        set_region_scissor(clamped_scissor());
}

void WebGPURenderInterface::set_region_scissor(const Region& r) {
    const auto tw = static_cast<int64_t>(target_width_), th = static_cast<int64_t>(target_height_);
    const int64_t x = std::clamp<int64_t>(r.x0, 0, tw), y = std::clamp<int64_t>(r.y0, 0, th);
    const int64_t x1 = std::clamp<int64_t>(r.x1, x, tw), y1 = std::clamp<int64_t>(r.y1, y, th);
    gfx::set_scissor({static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                      static_cast<uint32_t>(x1 - x), static_cast<uint32_t>(y1 - y)});
}

uint64_t WebGPURenderInterface::pipeline(FragmentShader shader, uint32_t stencil_mode,
                                         uint32_t blend, uint32_t write_mask) {
    const auto variant = static_cast<uint32_t>(shader);
    uint64_t& id = pipelines_[((variant * 5 + stencil_mode) * 2 + blend) * 2 + (write_mask != 0)];
    if (id == 0) {
        PipelineConfig c;
        c.shader = variant;
        c.color_format = color_format_;
        c.sample_count = 1;
        c.vertex_kind = vertex_kind_of(shader);
        c.depth_stencil_format = WGPUTextureFormat_Stencil8;
        c.stencil_mode = stencil_mode;
        c.blend_mode = blend;
        c.write_mask = write_mask;
        id = gfx::find_rmlui_pipeline(c);
    }
    return id;
}

uint32_t WebGPURenderInterface::draw_stencil_mode() const {
    return clip_mask_enabled_ ? STENCIL_TEST_EQUAL : STENCIL_KEEP;
}

bool WebGPURenderInterface::has_room(uint64_t uniform_bytes, uint64_t vertex_bytes,
                                     uint64_t index_bytes) {
    const char* full = nullptr;
    if (!gfx::region_has_room(gfx::REGION_UNIFORM, uniform_bytes))
        full = "uniform";
    else if (!gfx::region_has_room(gfx::REGION_VERTEX, vertex_bytes))
        full = "vertex";
    else if (!gfx::region_has_room(gfx::REGION_INDEX, index_bytes))
        full = "index";
    if (!full)
        return true;
    if (!room_warned_)
        Log.warn("RmlUi draw skipped: the frame's {} region is full", full);
    room_warned_ = true;
    return false;
}

uint32_t WebGPURenderInterface::push_block(const void* data, uint32_t size) {
    if (!has_room(kBlockWindow, 0, 0))
        return UINT32_MAX;
    return gfx::push_uniform(data, size).offset();
}

void WebGPURenderInterface::upload(Texture& texture) {
    if (texture.uploaded || texture.pending.empty())
        return;
    gfx::TexelCopyTexture destination;
    destination.texture = texture.texture;
    gfx::queue_texture_upload(texture.pending.data(), texture.width * 4, texture.height,
                              std::move(destination),
                              {texture.width, texture.height, texture.layers});
    std::vector<uint8_t>().swap(texture.pending);
    texture.uploaded = true;
}

void WebGPURenderInterface::draw_geometry(const Geometry& geometry, Rml::Vector2f translation,
                                          Texture* texture, uint64_t pipeline_id) {
    if (!texture)
        return;
    draw_indexed(geometry, translation, pipeline_id,
                 cached_group(texture->group, texture->group_generation, texture->view), nullptr,
                 texture);
}

void WebGPURenderInterface::draw_indexed(const Geometry& geometry, Rml::Vector2f translation,
                                         uint64_t pipeline_id, uint64_t group1,
                                         const GradientUniforms* block, Texture* texture) {
    const uint64_t vertex_bytes = geometry.vertices.size() * sizeof(Rml::Vertex);
    const uint64_t index_bytes = geometry.indices.size() * sizeof(int);
    const uint64_t uniform_bytes =
        block ? gfx::align_uniform(sizeof(Uniforms)) + sizeof *block : sizeof(Uniforms);
    if (!has_room(uniform_bytes, vertex_bytes, index_bytes))
        return;
    if (texture)
        upload(*texture);
    Uniforms u{};
    std::memcpy(u.mvp, mvp_, sizeof u.mvp);
    u.translation[0] = translation.x;
    u.translation[1] = translation.y;
    u.translation[3] = 1;
    u.gamma = gamma_;
    const gfx::Range uniforms = gfx::push_uniform(&u, sizeof u);
    DrawRecord d;
    if (block) {
        d.group1_offset = gfx::push_uniform(block, sizeof *block).offset();
        d.offset_flags = kGroup1Offset;
        group1 = make_block_bind_group();
    }
    const gfx::Range vertices = gfx::push_verts(geometry.vertices.data(), vertex_bytes, 4);
    const gfx::Range indices = gfx::push_indices(geometry.indices.data(), index_bytes, 4);
    d.pipeline = pipeline_id;
    d.vertex_offset = vertices.offset();
    d.vertex_size = vertices.size();
    d.index_offset = indices.offset();
    d.index_size = indices.size();
    d.uniform_offset = uniforms.offset();
    d.uniform_size = uniforms.size();
    d.group1 = group1;
    d.index_count = static_cast<uint32_t>(geometry.indices.size());
    d.stencil_reference = stencil_reference_;
    d.apply_blend_constant = 1;
    gfx::push_rmlui_draw(to_command(d));
}

void WebGPURenderInterface::draw_fullscreen(uint64_t pipeline_id, uint64_t source_group,
                                            bool block, uint32_t block_offset,
                                            uint64_t texture_group2) {
    DrawRecord d;
    d.pipeline = pipeline_id;
    d.group1 = source_group;
    if (block) {
        d.group2 = make_block_bind_group();
        d.group2_offset = block_offset;
        d.offset_flags = kGroup2Offset;
    } else {
        d.group2 = texture_group2;
    }
    d.fullscreen = 1;
    d.vertex_count = 3;
    d.stencil_reference = stencil_reference_;
    gfx::push_rmlui_draw(to_command(d));
}

uint64_t WebGPURenderInterface::layer_group(Layer& layer) {
    return cached_group(layer.group, layer.group_generation, layer.view);
}

Rml::CompiledGeometryHandle WebGPURenderInterface::CompileGeometry(
    Rml::Span<const Rml::Vertex> vertices, Rml::Span<const int> indices) {
    auto* g = new Geometry;
    g->vertices.assign(vertices.begin(), vertices.end());
    g->indices.assign(indices.begin(), indices.end());
    return reinterpret_cast<Rml::CompiledGeometryHandle>(g);
}

void WebGPURenderInterface::RenderGeometry(Rml::CompiledGeometryHandle geometry,
                                           Rml::Vector2f translation, Rml::TextureHandle texture) {
    prepare_base_layer();
    if (!resume("RmlUi resumed geometry layer pass"))
        return;
    Texture* t = texture ? reinterpret_cast<Texture*>(texture) : white_;
    if (!geometry)
        return;
    draw_geometry(*reinterpret_cast<const Geometry*>(geometry), translation, t,
                  pipeline(FragmentShader::Geometry, draw_stencil_mode(), 1, 15));
}

void WebGPURenderInterface::ReleaseGeometry(Rml::CompiledGeometryHandle geometry) {
    delete reinterpret_cast<Geometry*>(geometry);
}

void WebGPURenderInterface::EnableScissorRegion(bool enable) {
    scissor_enabled_ = enable;
    apply_scissor();
}

void WebGPURenderInterface::SetScissorRegion(Rml::Rectanglei region) {
    scissor_ = {region.p0.x, region.p0.y, region.p1.x, region.p1.y};
    apply_scissor();
}

void WebGPURenderInterface::SetTransform(const Rml::Matrix4f* transform) {
    std::memcpy(transform_, transform ? transform->data() : kIdentity4, sizeof transform_);
    update_mvp();
}

} // namespace prism::rmlui
