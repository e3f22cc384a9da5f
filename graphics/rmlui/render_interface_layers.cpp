// The renderer's layers (whole-target textures composited through filters), the stencil
// clip mask and saving a layer as a texture or a mask.
#include "graphics/rmlui/render_interface.h"

#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/log.h"
#include "graphics/rmlui/matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace prism::rmlui {
namespace {

constexpr LogModule Log("prism::rmlui::RenderInterface");


using Filter = WebGPURenderInterface::Filter;

// Filters that change nothing are left out of a composite.
bool changes_something(const Filter& f) {
    switch (f.type) {
    case WebGPURenderInterface::FILTER_OPACITY:
        return std::fabs(f.value - 1.0f) > 0.0001f;
    case WebGPURenderInterface::FILTER_BLUR:
        return f.sigma >= 0.5f;
    case WebGPURenderInterface::FILTER_COLOR_MATRIX:
        for (int i = 0; i < 16; ++i)
            if (std::fabs(f.matrix[i] - kIdentity4[i]) > 0.0001f)
                return true;
        return false;
    default:
        return true;
    }
}

} // namespace

Rml::LayerHandle WebGPURenderInterface::PushLayer() {
    prepare_base_layer();
    const uint64_t handle = layers_in_use_++;
    if (layers_.size() < layers_in_use_)
        layers_.resize(layers_in_use_);
    ensure_layer(layers_[handle], "RmlUi Layer");
    layer_stack_.push_back(handle);
    begin_layer_pass(handle, WGPULoadOp_Clear, "RmlUi pushed layer pass", false);
    return static_cast<Rml::LayerHandle>(handle);
}

void WebGPURenderInterface::PopLayer() {
    if (layer_stack_.size() <= 1) {
        Log.warn("RmlUi requested PopLayer with no pushed layer");
        return;
    }
    layer_stack_.pop_back();
    end_pass();
    current_layer_ = layer_stack_.back();
}

void WebGPURenderInterface::EnableClipMask(bool enable) {
    clip_mask_enabled_ = enable;
    if (!enable)
        stencil_reference_ = 0;
}

void WebGPURenderInterface::ensure_clip_quad() {
    const int32_t w = std::max(context_width_, 1), h = std::max(context_height_, 1);
    if (clip_quad_ && clip_quad_width_ == w && clip_quad_height_ == h)
        return;
    delete clip_quad_;
    clip_quad_ = new Geometry;
    const Rml::ColourbPremultiplied white(255, 255);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    clip_quad_->vertices = {{{0, 0}, white, {0, 0}},
                            {{fw, 0}, white, {0, 0}},
                            {{fw, fh}, white, {0, 0}},
                            {{0, fh}, white, {0, 0}}};
    clip_quad_->indices = {0, 1, 2, 0, 2, 3};
    clip_quad_width_ = w;
    clip_quad_height_ = h;
}

void WebGPURenderInterface::RenderToClipMask(Rml::ClipMaskOperation operation,
                                             Rml::CompiledGeometryHandle geometry,
                                             Rml::Vector2f translation) {
    prepare_base_layer();
    if (!resume("RmlUi resumed clip mask layer pass"))
        return;
    ensure_clip_quad();
    if (!geometry)
        return;
    const Geometry& shape = *reinterpret_cast<const Geometry*>(geometry);
    const auto clip = [&](uint32_t mode) {
        return pipeline(FragmentShader::Geometry, mode, 1, 0);
    };
    float saved[16];
    std::memcpy(saved, transform_, sizeof saved);
    // The whole context set to `fill` with the identity transform, then the shape to
    // `inside` with the engine's.
    const auto fill_then_shape = [&](uint32_t fill, uint32_t inside) {
        SetTransform(nullptr);
        stencil_reference_ = fill;
        draw_geometry(*clip_quad_, Rml::Vector2f(0, 0), white_, clip(STENCIL_REPLACE));
        std::memcpy(transform_, saved, sizeof saved);
        update_mvp();
        stencil_reference_ = inside;
        draw_geometry(shape, translation, white_, clip(STENCIL_REPLACE));
    };
    switch (operation) {
    case Rml::ClipMaskOperation::Intersect:
        if (stencil_reference_ >= 255) {
            Log.warn("RmlUi clip mask nesting exceeded stencil capacity; further nested clipping "
                     "may be incorrect");
            return;
        }
        draw_geometry(shape, translation, white_, clip(STENCIL_INTERSECT));
        ++stencil_reference_;
        break;
    case Rml::ClipMaskOperation::SetInverse:
        fill_then_shape(1, 0);
        stencil_reference_ = 1;
        break;
    case Rml::ClipMaskOperation::Set:
        fill_then_shape(0, 1);
        break;
    default:
        break;
    }
}

void WebGPURenderInterface::CompositeLayers(Rml::LayerHandle source, Rml::LayerHandle destination,
                                            Rml::BlendMode blend_mode,
                                            Rml::Span<const Rml::CompiledFilterHandle> filters) {
    if (source >= layers_.size() || destination >= layers_.size()) {
        Log.warn("RmlUi requested composite with invalid layer handles: {} -> {}", source,
                 destination);
        return;
    }
    prepare_base_layer();
    const uint64_t top = layer_stack_.empty() ? 0 : layer_stack_.back();
    std::vector<const Filter*> kept;
    for (Rml::CompiledFilterHandle handle : filters) {
        const auto* f = reinterpret_cast<const Filter*>(handle);
        if (f && changes_something(*f))
            kept.push_back(f);
    }
    const uint32_t stencil = draw_stencil_mode();
    const uint32_t blend = blend_mode == Rml::BlendMode::Replace ? 0 : 1;
    const bool simple = std::all_of(kept.begin(), kept.end(), [](const Filter* f) {
        return f->type == FILTER_OPACITY || f->type == FILTER_COLOR_MATRIX;
    });
    if (source != destination && kept.empty()) {
        begin_layer_pass(destination, WGPULoadOp_Load, "RmlUi layer direct composite pass", false);
        draw_fullscreen(pipeline(FragmentShader::Copy, stencil, blend, 15),
                        layer_group(layers_[source]), false, 0);
    } else if (source != destination && simple) {
        SimpleFilterUniforms block{};
        std::memcpy(block.matrix, kIdentity4, sizeof block.matrix);
        float opacity = 1;
        for (const Filter* f : kept) {
            if (f->type == FILTER_OPACITY) {
                opacity *= f->value;
            } else {
                float folded[16];
                multiply4(f->matrix, block.matrix, folded);
                std::memcpy(block.matrix, folded, sizeof folded);
            }
        }
        block.opacity[0] = opacity;
        const uint32_t offset = push_block(&block, sizeof block);
        begin_layer_pass(destination, WGPULoadOp_Load, "RmlUi simple filter composite pass",
                         false);
        if (offset != UINT32_MAX)
            draw_fullscreen(pipeline(FragmentShader::ColorMatrix, stencil, blend, 15),
                            layer_group(layers_[source]), true, offset);
    } else {
        ensure_postprocess_layers();
        begin_target_pass(postprocess_a_.view, WGPULoadOp_Clear, "RmlUi layer copy pass");
        draw_fullscreen(pipeline(FragmentShader::Copy, STENCIL_NONE, 0, 15),
                        layer_group(layers_[source]), false, 0);
        Layer& result = apply_filters(kept) == Target::A ? postprocess_a_ : postprocess_b_;
        begin_layer_pass(destination, WGPULoadOp_Load, "RmlUi layer composite pass", false);
        draw_fullscreen(pipeline(FragmentShader::Copy, stencil, blend, 15), layer_group(result),
                        false, 0);
    }
    if (destination != top) {
        end_pass();
        current_layer_ = top;
    }
}

Rml::TextureHandle WebGPURenderInterface::SaveLayerAsTexture() {
    if (!frame_active_) {
        Log.warn("RmlUi requested SaveLayerAsTexture outside a frame");
        return 0;
    }
    if (scissor_.x1 < scissor_.x0 || scissor_.y1 < scissor_.y0) {
        Log.warn("RmlUi requested SaveLayerAsTexture without a valid scissor region");
        return 0;
    }
    prepare_base_layer();
    const uint64_t layer = layer_stack_.empty() ? current_layer_ : layer_stack_.back();
    if (layer >= layers_.size() || !layers_[layer].texture) {
        Log.warn("RmlUi requested SaveLayerAsTexture with invalid layer handle {}", layer);
        return 0;
    }
    const auto tw = static_cast<int32_t>(target_width_), th = static_cast<int32_t>(target_height_);
    const int32_t x0 = std::clamp(scissor_.x0, 0, tw), x1 = std::clamp(scissor_.x1, x0, tw);
    const int32_t y0 = std::clamp(scissor_.y0, 0, th), y1 = std::clamp(scissor_.y1, y0, th);
    if (x1 == x0 || y1 == y0)
        return 0;
    const auto w = static_cast<uint32_t>(x1 - x0), h = static_cast<uint32_t>(y1 - y0);
    auto* saved = new Texture;
    saved->width = w;
    saved->height = h;
    saved->bytes_per_row = w * 4;
    saved->uploaded = true;
    create_texture(saved->texture, saved->view, w, h, 1, color_format_,
                   WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding,
                   "RmlUi Saved Layer Texture");
    end_pass();
    gfx::TexelCopyTexture from;
    from.texture = layers_[layer].texture;
    from.origin = {static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), 0};
    gfx::TexelCopyTexture to;
    to.texture = saved->texture;
    gfx::queue_texture_copy(std::move(from), std::move(to), {w, h, 1});
    begin_layer_pass(layer, WGPULoadOp_Load, "RmlUi saved layer restore pass", false);
    return reinterpret_cast<Rml::TextureHandle>(saved);
}

Rml::CompiledFilterHandle WebGPURenderInterface::SaveLayerAsMaskImage() {
    if (!frame_active_) {
        Log.warn("RmlUi requested SaveLayerAsMaskImage outside a frame");
        return 0;
    }
    const uint64_t layer = layer_stack_.empty() ? current_layer_ : layer_stack_.back();
    if (layer >= layers_.size() || !layers_[layer].texture) {
        Log.warn("RmlUi requested SaveLayerAsMaskImage with invalid layer handle {}", layer);
        return 0;
    }
    prepare_base_layer();
    ensure_postprocess_layers();
    const uint64_t copy = pipeline(FragmentShader::Copy, STENCIL_NONE, 0, 15);
    begin_target_pass(postprocess_a_.view, WGPULoadOp_Clear, "RmlUi mask source copy pass");
    draw_fullscreen(copy, layer_group(layers_[layer]), false, 0);
    begin_target_pass(blend_mask_.view, WGPULoadOp_Clear, "RmlUi mask image save pass");
    draw_fullscreen(copy, layer_group(postprocess_a_), false, 0);
    begin_layer_pass(layer, WGPULoadOp_Load, "RmlUi mask image restore pass", false);
    auto* mask = new Filter;
    mask->type = FILTER_MASK;
    return reinterpret_cast<Rml::CompiledFilterHandle>(mask);
}

} // namespace prism::rmlui
