// Logical EFB units to render-target pixels for viewports and scissors.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_convert.h"

#include <cmath>

namespace prism::gx {
namespace {
struct Scale {
    bool identity;
    f32 rx, ry;
    u32 render_w, render_h;
};

Scale scale() {
    const u64 logical = get_logical_size();
    const u64 render = gfx::get_render_target_size();
    const u32 lw = static_cast<u32>(logical), lh = static_cast<u32>(logical >> 32);
    const u32 rw = static_cast<u32>(render), rh = static_cast<u32>(render >> 32);
    if (draw_state.aspect_mode == 2 || !lw || !lh || !rw || !rh)
        return {true, 1, 1, rw, rh};
    return {false, static_cast<f32>(rw) / static_cast<f32>(lw),
            static_cast<f32>(rh) / static_cast<f32>(lh), rw, rh};
}
} // namespace

u64 get_logical_size() {
    return gfx::is_offscreen_active() ? gfx::get_render_target_size() : VIGetRenderModeSize();
}

ViewportF scale_to_render(const ViewportF& v) {
    const Scale s = scale();
    if (s.identity)
        return v;
    return {v.x * s.rx, v.y * s.ry, v.w * s.rx, v.h * s.ry, v.near_z, v.far_z};
}

ScissorI scale_efb_rect(const ScissorI& r) {
    const Scale s = scale();
    if (s.identity)
        return r;
    const s32 x0 = integer_part(std::floor(static_cast<f32>(r.x) * s.rx));
    const s32 y0 = integer_part(std::floor(static_cast<f32>(r.y) * s.ry));
    const s32 x1 = integer_part(std::ceil(static_cast<f32>(int64_t{r.x} + r.w) * s.rx));
    const s32 y1 = integer_part(std::ceil(static_cast<f32>(int64_t{r.y} + r.h) * s.ry));
    const s32 w = static_cast<s32>(s.render_w), h = static_cast<s32>(s.render_h);
    ScissorI out;
    out.x = x0 < 0 ? 0 : x0 > w ? w : x0;
    out.y = y0 < 0 ? 0 : y0 > h ? h : y0;
    out.w = out.x > x1 ? 0 : (x1 < w ? x1 : w) - out.x;
    out.h = out.y > y1 ? 0 : (y1 < h ? y1 : h) - out.y;
    return out;
}

static void pass_viewport(const ViewportF& v) {
    gfx::set_viewport(gfx::Viewport{v.x, v.y, v.w, v.h, v.near_z, v.far_z});
}

static void pass_scissor(const ScissorI& r) {
    auto clamp0 = [](s32 v) { return static_cast<uint32_t>(v < 0 ? 0 : v); };
    gfx::set_scissor(gfx::ScissorRect{clamp0(r.x), clamp0(r.y), clamp0(r.w), clamp0(r.h)});
}

void set_viewport(const ViewportF& viewport) {
    draw_state.viewport = viewport;
    draw_state.render_viewport = scale_to_render(viewport);
    if (gfx::recording().packet)
        pass_viewport(draw_state.render_viewport);
}

void set_viewport_render(const ViewportF& viewport) {
    draw_state.render_viewport = viewport;
    if (gfx::recording().packet)
        pass_viewport(viewport);
}

void set_scissor(const ScissorI& rect) {
    draw_state.scissor = rect;
    draw_state.render_scissor = scale_efb_rect(rect);
    if (gfx::recording().packet)
        pass_scissor(draw_state.render_scissor);
}

void set_scissor_render(const ScissorI& rect) {
    draw_state.render_scissor = rect;
    if (gfx::recording().packet)
        pass_scissor(rect);
}

void rescale_viewport(u64 old_size, u64 new_size) {
    const u32 ow = static_cast<u32>(old_size), oh = static_cast<u32>(old_size >> 32);
    if (!ow || !oh || old_size == new_size)
        return;
    const f32 sx = static_cast<f32>(static_cast<u32>(new_size)) / static_cast<f32>(ow);
    const f32 sy = static_cast<f32>(static_cast<u32>(new_size >> 32)) / static_cast<f32>(oh);
    ViewportF& v = draw_state.viewport;
    v.x *= sx;
    v.w *= sx;
    v.y *= sy;
    v.h *= sy;
    auto away = [](f32 p) { return integer_part(p >= 0 ? std::ceil(p) : std::floor(p)); };
    ScissorI& s = draw_state.scissor;
    s.x = away(static_cast<f32>(s.x) * sx);
    s.w = away(static_cast<f32>(s.w) * sx);
    s.y = away(static_cast<f32>(s.y) * sy);
    s.h = away(static_cast<f32>(s.h) * sy);
}

} // namespace prism::gx
