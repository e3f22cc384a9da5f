// The renderer's filters (opacity, blur, drop shadow, colour matrices, masks) run over a
// layer in the postprocess targets, and the gradient shaders.
#include "graphics/rmlui/render_interface.h"

#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/log.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/rmlui/matrix4.h"
#include "ui/rml/property_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace prism::rmlui {
namespace {

constexpr LogModule Log("prism::rmlui::RenderInterface");

using Filter = WebGPURenderInterface::Filter;

// A number parameter; a missing, non-numeric, NaN or infinite one takes the default.
float number(const Rml::Dictionary& p, const char* key, float fallback) {
    const Rml::Variant* v = Rml::GetIf(p, key);
    float out = fallback;
    if (!v || !v->GetInto(out) || !std::isfinite(out))
        return fallback;
    return out;
}

// A vector given as such or as "x y" / "x, y"; finite components only.
Rml::Vector2f vector(const Rml::Dictionary& p, const char* key, Rml::Vector2f fallback) {
    const Rml::Variant* v = Rml::GetIf(p, key);
    if (!v)
        return fallback;
    Rml::Vector2f out = fallback;
    Rml::String text;
    if (v->GetType() == Rml::Variant::VECTOR2) {
        out = v->GetReference<Rml::Vector2f>();
    } else if (v->GetType() == Rml::Variant::STRING && v->GetInto(text)) {
        float x = 0, y = 0;
        if (std::sscanf(text.c_str(), "%f%*[ ,]%f", &x, &y) != 2)
            return fallback;
        out = {x, y};
    } else {
        return fallback;
    }
    return std::isfinite(out.x) && std::isfinite(out.y) ? out : fallback;
}

// A colour given as bytes, as floats or as text; opaque black otherwise.
Rml::Colourb colour(const Rml::Dictionary& p, const char* key) {
    const Rml::Colourb black(0, 0, 0, 255);
    const Rml::Variant* v = Rml::GetIf(p, key);
    if (!v)
        return black;
    switch (v->GetType()) {
    case Rml::Variant::COLOURB:
        return v->GetReference<Rml::Colourb>();
    case Rml::Variant::COLOURF: {
        const Rml::Colourf& f = v->GetReference<Rml::Colourf>();
        const auto byte = [](float c) {
            return static_cast<Rml::byte>(std::isfinite(c) ? std::clamp(c, 0.f, 1.f) * 255 + 0.5f : 0);
        };
        return {byte(f.red), byte(f.green), byte(f.blue), byte(f.alpha)};
    }
    case Rml::Variant::STRING: {
        Rml::Colourb parsed;
        return Rml::ParseColour(v->GetReference<Rml::String>(), parsed) ? parsed : black;
    }
    default:
        return black;
    }
}

// Rows of the 3 x 3 colour part and the multiples of alpha added to r, g, b.
void set_matrix(Filter& f, const float (&rows)[3][3], const float (&alpha)[3] = {0, 0, 0}) {
    std::memset(f.matrix, 0, sizeof f.matrix);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            f.matrix[c * 4 + r] = rows[r][c];
        f.matrix[12 + r] = alpha[r];
    }
    f.matrix[15] = 1;
}

} // namespace

Rml::CompiledFilterHandle WebGPURenderInterface::CompileFilter(const Rml::String& name,
                                                               const Rml::Dictionary& p) {
    Filter f;
    if (name == "opacity") {
        f.type = FILTER_OPACITY;
        f.value = number(p, "value", 1);
    } else if (name == "blur") {
        f.type = FILTER_BLUR;
        f.sigma = number(p, "sigma", 1);
    } else if (name == "drop-shadow") {
        f.type = FILTER_DROP_SHADOW;
        f.sigma = number(p, "sigma", 0);
        const Rml::Vector2f offset = vector(p, "offset", {0, 0});
        f.offset[0] = offset.x;
        f.offset[1] = offset.y;
        const Rml::Colourb c = colour(p, "color");
        f.color[0] = static_cast<uint8_t>(c.red * c.alpha / 255);
        f.color[1] = static_cast<uint8_t>(c.green * c.alpha / 255);
        f.color[2] = static_cast<uint8_t>(c.blue * c.alpha / 255);
        f.color[3] = c.alpha;
    } else if (name == "brightness") {
        const float v = number(p, "value", 1);
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{v, 0, 0}, {0, v, 0}, {0, 0, v}});
    } else if (name == "contrast") {
        const float v = number(p, "value", 1), a = 0.5f - 0.5f * v;
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{v, 0, 0}, {0, v, 0}, {0, 0, v}}, {a, a, a});
    } else if (name == "invert") {
        const float v = std::clamp(number(p, "value", 1), 0.f, 1.f), k = 1 - 2 * v;
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{k, 0, 0}, {0, k, 0}, {0, 0, k}}, {v, v, v});
    } else if (name == "grayscale") {
        const float s = 1 - number(p, "value", 1);
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{0.2126f + 0.7874f * s, 0.7152f - 0.7152f * s, 0.0722f - 0.0722f * s},
                       {0.2126f - 0.2126f * s, 0.7152f + 0.2848f * s, 0.0722f - 0.0722f * s},
                       {0.2126f - 0.2126f * s, 0.7152f - 0.7152f * s, 0.0722f + 0.9278f * s}});
    } else if (name == "sepia") {
        const float s = 1 - number(p, "value", 1);
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{0.393f + 0.607f * s, 0.769f - 0.769f * s, 0.189f - 0.189f * s},
                       {0.349f - 0.349f * s, 0.686f + 0.314f * s, 0.168f - 0.168f * s},
                       {0.272f - 0.272f * s, 0.534f - 0.534f * s, 0.131f + 0.869f * s}});
    } else if (name == "hue-rotate") {
        const float a = number(p, "value", 1), c = std::cos(a), s = std::sin(a);
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f,
                        0.072f - c * 0.072f + s * 0.928f},
                       {0.213f - c * 0.213f + s * 0.143f, 0.715f + c * 0.285f + s * 0.140f,
                        0.072f - c * 0.072f - s * 0.283f},
                       {0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f,
                        0.072f + c * 0.928f + s * 0.072f}});
    } else if (name == "saturate") {
        const float v = number(p, "value", 1);
        f.type = FILTER_COLOR_MATRIX;
        set_matrix(f, {{0.213f + 0.787f * v, 0.715f - 0.715f * v, 0.072f - 0.072f * v},
                       {0.213f - 0.213f * v, 0.715f + 0.285f * v, 0.072f - 0.072f * v},
                       {0.213f - 0.213f * v, 0.715f - 0.715f * v, 0.072f + 0.928f * v}});
    } else {
        Log.warn("Unsupported RmlUi filter '{}'", name);
        return 0;
    }
    return reinterpret_cast<Rml::CompiledFilterHandle>(new Filter(f));
}

void WebGPURenderInterface::ReleaseFilter(Rml::CompiledFilterHandle filter) {
    delete reinterpret_cast<Filter*>(filter);
}

WebGPURenderInterface::TexCoordLimits
WebGPURenderInterface::tex_coord_limits(const Region& region) const {
    const gfx::Viewport& v = target_viewport_;
    const float dx = std::max(1.f, v.width), dy = std::max(1.f, v.height);
    const int32_t kw = context_width_ > 0 ? context_width_ : static_cast<int32_t>(v.width);
    const int32_t kh = context_height_ > 0 ? context_height_ : static_cast<int32_t>(v.height);
    const int32_t x0 = std::clamp(region.x0, 0, std::max(kw, 0));
    const int32_t x1 = std::clamp(region.x1, x0, std::max(kw, x0));
    const int32_t y0 = std::clamp(region.y0, 0, std::max(kh, 0));
    const int32_t y1 = std::clamp(region.y1, y0, std::max(kh, y0));
    TexCoordLimits l;
    if (x1 > x0 && y1 > y0) {
        l.min[0] = std::clamp((x0 + 0.5f - v.x) / dx, 0.5f / dx, 1 - 0.5f / dx);
        l.min[1] = std::clamp((y0 + 0.5f - v.y) / dy, 0.5f / dy, 1 - 0.5f / dy);
        l.max[0] = std::clamp((x1 - 0.5f - v.x) / dx, 0.5f / dx, 1 - 0.5f / dx);
        l.max[1] = std::clamp((y1 - 0.5f - v.y) / dy, 0.5f / dy, 1 - 0.5f / dy);
    } else {
        l.min[0] = l.max[0] = 0.5f / dx;
        l.min[1] = l.max[1] = 0.5f / dy;
    }
    return l;
}

void WebGPURenderInterface::blur(float sigma, Layer& buffer, Layer& scratch) {
    sigma = std::max(sigma, 0.f);
    if (!(sigma >= 0.5f))
        return;
    const Region r = clamped_scissor();
    if (r.x1 <= r.x0 || r.y1 <= r.y0)
        return;
    const int n = static_cast<int>(std::min(sigma * 2 / 3, 1e6f));
    const int m = n < 1 ? 0 : std::clamp(static_cast<int>(std::log2(static_cast<float>(n))), 0, 10);
    const float s = std::min(sigma / static_cast<float>(1 << m), 3.f);
    float w[4] = {1, 0, 0, 0};
    if (std::fabs(s) >= 0.1f) {
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            w[i] = std::exp(-float(i * i) / (2 * s * s));
            sum += i == 0 ? w[i] : 2 * w[i];
        }
        for (float& x : w)
            x /= sum;
    }
    const gfx::Viewport& v = target_viewport_;
    const uint64_t copy = pipeline(FragmentShader::Copy, STENCIL_NONE, 0, 15);
    Region cur = r;
    for (int i = 0; i < m; ++i) {
        cur.x0 = (cur.x0 + 1) / 2;
        cur.y0 = (cur.y0 + 1) / 2;
        cur.x1 = std::max(cur.x1 / 2, cur.x0);
        cur.y1 = std::max(cur.y1 / 2, cur.y0);
        Layer& into = i % 2 == 0 ? scratch : buffer;
        Layer& from = i % 2 == 0 ? buffer : scratch;
        begin_target_pass(into.view, WGPULoadOp_Clear, "RmlUi blur downsample pass");
        gfx::set_viewport({v.x, v.y, std::max(1.f, v.width * 0.5f), std::max(1.f, v.height * 0.5f),
                           0, 1});
        set_region_scissor(cur);
        draw_fullscreen(copy, layer_group(from), false, 0);
    }
    if (m % 2 == 0) {
        begin_target_pass(scratch.view, WGPULoadOp_Clear, "RmlUi blur transfer pass");
        set_region_scissor(cur);
        draw_fullscreen(copy, layer_group(buffer), false, 0);
    }
    const TexCoordLimits limits = tex_coord_limits(cur);
    BlurUniforms block{};
    block.radius = 3;
    std::memcpy(block.tex_coord_min, limits.min, sizeof block.tex_coord_min);
    std::memcpy(block.tex_coord_max, limits.max, sizeof block.tex_coord_max);
    std::memcpy(block.weights, w, sizeof block.weights);
    const uint64_t blur_pipeline = pipeline(FragmentShader::Blur, STENCIL_NONE, 0, 15);

    block.texel_offset[1] = 1 / std::max(1.f, v.height);
    uint32_t offset = push_block(&block, sizeof block);
    begin_target_pass(buffer.view, WGPULoadOp_Clear, "RmlUi vertical blur pass");
    set_region_scissor(cur);
    if (offset != UINT32_MAX)
        draw_fullscreen(blur_pipeline, layer_group(scratch), true, offset);

    block.texel_offset[0] = 1 / std::max(1.f, v.width);
    block.texel_offset[1] = 0;
    offset = push_block(&block, sizeof block);
    begin_target_pass(scratch.view, WGPULoadOp_Clear, "RmlUi horizontal blur pass");
    set_region_scissor(cur);
    if (offset != UINT32_MAX)
        draw_fullscreen(blur_pipeline, layer_group(buffer), true, offset);

    // The small blurred region stretched back over R.
    const auto tw = static_cast<int32_t>(target_width_), th = static_cast<int32_t>(target_height_);
    BlurUniforms up{};
    up.tex_coord_min[0] = (std::clamp(cur.x0, 0, tw) - v.x) / std::max(1.f, v.width);
    up.tex_coord_min[1] = (std::clamp(cur.y0, 0, th) - v.y) / std::max(1.f, v.height);
    up.tex_coord_max[0] = (std::clamp(cur.x1, 0, tw) - v.x) / std::max(1.f, v.width);
    up.tex_coord_max[1] = (std::clamp(cur.y1, 0, th) - v.y) / std::max(1.f, v.height);
    std::memcpy(up.weights, w, sizeof up.weights);
    offset = push_block(&up, sizeof up);
    const uint64_t upscale = pipeline(FragmentShader::RegionCopy, STENCIL_NONE, 0, 15);
    begin_target_pass(buffer.view, WGPULoadOp_Clear, "RmlUi blur upscale pass");
    gfx::set_viewport({float(r.x0), float(r.y0), float(r.x1 - r.x0), float(r.y1 - r.y0), 0, 1});
    set_region_scissor(r);
    if (offset != UINT32_MAX)
        draw_fullscreen(upscale, layer_group(scratch), true, offset);

    const Region t{cur.x0 << m, cur.y0 << m, cur.x1 << m, cur.y1 << m};
    if (t == r)
        return;
    begin_target_pass(buffer.view, WGPULoadOp_Load, "RmlUi blur power-of-two upscale pass");
    const auto side = [](int32_t d) { return d < 2 ? 1.f : static_cast<float>(d); };
    gfx::set_viewport({float(t.x0), float(t.y0), side(t.x1 - t.x0), side(t.y1 - t.y0), 0, 1});
    set_region_scissor(t);
    if (offset != UINT32_MAX)
        draw_fullscreen(upscale, layer_group(scratch), true, offset);
}

WebGPURenderInterface::Target
WebGPURenderInterface::apply_filters(const std::vector<const Filter*>& filters) {
    ensure_postprocess_layers();
    Layer* current = &postprocess_a_;
    Layer* other = &postprocess_b_;
    const auto swap = [&] { std::swap(current, other); };
    const gfx::Viewport& v = target_viewport_;
    for (const Filter* f : filters) {
        if (!f)
            continue;
        switch (f->type) {
        case FILTER_OPACITY:
        case FILTER_COLOR_MATRIX: {
            SimpleFilterUniforms block{};
            std::memcpy(block.matrix, f->type == FILTER_OPACITY ? kIdentity4 : f->matrix,
                        sizeof block.matrix);
            block.opacity[0] = f->type == FILTER_OPACITY ? f->value : 1;
            const uint32_t offset = push_block(&block, sizeof block);
            begin_target_pass(other->view, WGPULoadOp_Clear,
                              f->type == FILTER_OPACITY ? "RmlUi opacity pass"
                                                        : "RmlUi color matrix pass");
            if (offset != UINT32_MAX)
                draw_fullscreen(pipeline(FragmentShader::ColorMatrix, STENCIL_NONE, 0, 15),
                                layer_group(*current), true, offset);
            swap();
            break;
        }
        case FILTER_BLUR:
            blur(f->sigma, *current, scratch_);
            break;
        case FILTER_DROP_SHADOW: {
            TexCoordLimits limits = tex_coord_limits(clamped_scissor());
            const float dx = std::max(1.f, v.width), dy = std::max(1.f, v.height);
            if (f->offset[0] > 0)
                limits.min[0] += 1 / dx;
            else if (f->offset[0] < 0)
                limits.max[0] -= 1 / dx;
            DropShadowUniforms block{};
            for (int i = 0; i < 4; ++i)
                block.color[i] = f->color[i] / 255.f;
            block.uv_offset[0] = f->offset[0] / dx;
            block.uv_offset[1] = f->offset[1] / dy;
            std::memcpy(block.tex_coord_min, limits.min, sizeof block.tex_coord_min);
            std::memcpy(block.tex_coord_max, limits.max, sizeof block.tex_coord_max);
            const uint32_t offset = push_block(&block, sizeof block);
            begin_target_pass(other->view, WGPULoadOp_Clear, "RmlUi drop shadow pass");
            if (offset != UINT32_MAX)
                draw_fullscreen(pipeline(FragmentShader::DropShadow, STENCIL_NONE, 0, 15),
                                layer_group(*current), true, offset);
            blur(f->sigma, *other, scratch_);
            begin_target_pass(other->view, WGPULoadOp_Load,
                              "RmlUi drop shadow source composite pass");
            draw_fullscreen(pipeline(FragmentShader::Copy, STENCIL_NONE, 1, 15),
                            layer_group(*current), false, 0);
            swap();
            break;
        }
        case FILTER_MASK:
            begin_target_pass(other->view, WGPULoadOp_Clear, "RmlUi mask image pass");
            draw_fullscreen(pipeline(FragmentShader::Mask, STENCIL_NONE, 0, 15),
                            layer_group(*current), false, 0, layer_group(blend_mask_));
            swap();
            break;
        default:
            break;
        }
    }
    end_pass();
    return current == &postprocess_a_ ? Target::A : Target::B;
}

Rml::CompiledShaderHandle WebGPURenderInterface::CompileShader(const Rml::String& name,
                                                               const Rml::Dictionary& p) {
    int32_t function = 0;
    if (name == "linear-gradient")
        function = 0;
    else if (name == "radial-gradient")
        function = 1;
    else if (name == "conic-gradient")
        function = 2;
    else {
        Log.warn("Unsupported RmlUi shader '{}'", name);
        return 0;
    }
    const Rml::Variant* list = Rml::GetIf(p, "color_stop_list");
    if (!list || list->GetType() != Rml::Variant::COLORSTOPLIST) {
        Log.warn("RmlUi shader '{}' missing color stop list", name);
        return 0;
    }
    const Rml::ColorStopList& stops = list->GetReference<Rml::ColorStopList>();
    if (stops.empty())
        return 0;
    auto* g = new GradientUniforms{};
    if (Rml::Get(p, "repeating", false))
        function += 3;
    g->function = function;
    Rml::Vector2f pos, dir;
    if (name == "linear-gradient") {
        pos = vector(p, "p0", {0, 0});
        dir = vector(p, "p1", {0, 0}) - pos;
    } else if (name == "radial-gradient") {
        pos = vector(p, "center", {0, 0});
        const Rml::Vector2f radius = vector(p, "radius", {1, 1});
        dir = {1 / radius.x, 1 / radius.y};
    } else {
        pos = vector(p, "center", {0, 0});
        const float angle = number(p, "angle", 0);
        dir = {std::cos(angle), std::sin(angle)};
    }
    g->p[0] = pos.x;
    g->p[1] = pos.y;
    g->v[0] = dir.x;
    g->v[1] = dir.y;
    g->num_stops = static_cast<int32_t>(std::min<size_t>(stops.size(), 16));
    for (int32_t i = 0; i < g->num_stops; ++i) {
        const Rml::ColorStop& stop = stops[static_cast<size_t>(i)];
        g->stop_colors[i][0] = stop.color.red / 255.f;
        g->stop_colors[i][1] = stop.color.green / 255.f;
        g->stop_colors[i][2] = stop.color.blue / 255.f;
        g->stop_colors[i][3] = stop.color.alpha / 255.f;
        g->stop_positions[i] = std::isfinite(stop.position.number) ? stop.position.number : 0;
    }
    return reinterpret_cast<Rml::CompiledShaderHandle>(g);
}

void WebGPURenderInterface::RenderShader(Rml::CompiledShaderHandle shader,
                                         Rml::CompiledGeometryHandle geometry,
                                         Rml::Vector2f translation, Rml::TextureHandle) {
    if (!shader || !geometry)
        return;
    prepare_base_layer();
    if (!resume("RmlUi resumed shader layer pass"))
        return;
    draw_indexed(*reinterpret_cast<const Geometry*>(geometry), translation,
                 pipeline(FragmentShader::Gradient, draw_stencil_mode(), 1, 15), 0,
                 reinterpret_cast<const GradientUniforms*>(shader), nullptr);
}

void WebGPURenderInterface::ReleaseShader(Rml::CompiledShaderHandle shader) {
    delete reinterpret_cast<GradientUniforms*>(shader);
}

} // namespace prism::rmlui
