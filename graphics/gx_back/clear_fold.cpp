#include "graphics/gx_back/clear_fold.h"

#include "graphics/frame/frame_recording.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_front/gx_vertex_size.h"

#include <atomic>
#include <cstring>

namespace prism::gx {
namespace {

std::atomic<bool> g_folding{true};
std::atomic<u64> g_folded{0};

enum : u32 { PRIM_QUADS = 0x80, PRIM_STRIP = 0x98, PRIM_FAN = 0xA0 };

// Sample positions lie at least 1/8 pixel inside their pixel: a quad holding the target
// shrunk by 1/16 pixel covers every sample of every pixel by a margin no rounding or
// snapping of the rasteriser can eat.
constexpr f32 kEdgeMargin = 1.0f / 16.0f;

// A TEV input that is one known value; false for anything read per pixel.
bool color_input(const DrawState& s, const TevStage& st, u32 arg, f32 (&out)[3]) {
    auto splat = [&](f32 v) { out[0] = out[1] = out[2] = v; };
    switch (arg) {
    case 0:
    case 2:
    case 4:
    case 6:
        std::memcpy(out, s.tev_colors[arg / 2], sizeof out);
        return true;
    case 1:
    case 3:
    case 5:
    case 7:
        splat(s.tev_colors[arg / 2][3]);
        return true;
    case 12:
        splat(1.0f);
        return true;
    case 14: {
        const u32 sel = st.k_color_sel;
        if (sel == 0)
            splat(1.0f);
        else if (sel >= 12 && sel <= 15)
            std::memcpy(out, s.konst_colors[sel - 12], sizeof out);
        else if (sel >= 16 && sel <= 31)
            splat(s.konst_colors[sel % 4][(sel - 16) / 4]);
        else
            return false;
        return true;
    }
    case 15:
        splat(0.0f);
        return true;
    default:
        return false;
    }
}

bool alpha_input(const DrawState& s, const TevStage& st, u32 arg, f32& out) {
    switch (arg) {
    case 0:
    case 1:
    case 2:
    case 3:
        out = s.tev_colors[arg][3];
        return true;
    case 6: {
        const u32 sel = st.k_alpha_sel;
        if (sel == 0)
            out = 1.0f;
        else if (sel >= 16 && sel <= 31)
            out = s.konst_colors[sel % 4][(sel - 16) / 4];
        else
            return false;
        return true;
    }
    case 7:
        out = 0.0f;
        return true;
    default:
        return false;
    }
}

// Only plain adds and subtracts of a zero term pass their d input on unchanged.
bool passes_d(const TevOp& op) {
    return op.op <= 1 && op.bias == 0 && op.scale == 0;
}

// The colour every pixel of the draw gets from the TEV, when it is one constant with
// channels of exactly 0 or 1 (no rounding, wrapping or clamping can then differ).
bool constant_color(const DrawState& s, f32 (&rgba)[4]) {
    if (s.num_tev_stages != 1 || s.fog.type != 0)
        return false;
    const TevStage& st = s.tev_stages[0];
    const TevPass& c = st.color_pass;
    const TevPass& a = st.alpha_pass;
    if (c.a != 15 || c.b != 15 || c.c != 15 || a.a != 7 || a.b != 7 || a.c != 7)
        return false;
    if (!passes_d(st.color_op) || !passes_d(st.alpha_op))
        return false;
    f32 rgb[3];
    if (!color_input(s, st, c.d, rgb) || !alpha_input(s, st, a.d, rgba[3]))
        return false;
    std::memcpy(rgba, rgb, sizeof rgb);
    for (f32 v : rgba)
        if (v != 0.0f && v != 1.0f)
            return false;
    return true;
}

bool compare(u32 comp, u32 value, u32 ref) {
    switch (comp) {
    case 0:
        return false;
    case 1:
        return value < ref;
    case 2:
        return value == ref;
    case 3:
        return value <= ref;
    case 4:
        return value > ref;
    case 5:
        return value != ref;
    case 6:
        return value >= ref;
    default:
        return true;
    }
}

bool alpha_test_passes(const AlphaCompare& ac, f32 alpha) {
    const u32 a = alpha == 1.0f ? 255 : 0;
    const bool p0 = compare(ac.comp0, a, ac.ref0), p1 = compare(ac.comp1, a, ac.ref1);
    switch (ac.op) {
    case 0:
        return p0 && p1;
    case 1:
        return p0 || p1;
    case 2:
        return p0 != p1;
    case 3:
        return p0 == p1;
    default:
        return false;
    }
}

// Whether the blender writes the source as it is, whatever the target held.
bool writes_source(const DrawState& s, f32 alpha) {
    if (s.dst_alpha != 0xFFFFFFFF)
        return false;
    switch (s.blend_mode) {
    case 0:
        return true;
    case 1: {
        const bool one = s.blend_src == 1 || (s.blend_src == 4 && alpha == 1.0f);
        const bool zero = s.blend_dst == 0 || (s.blend_dst == 5 && alpha == 1.0f);
        return one && zero;
    }
    case 2:
        return s.logic_op == 3;
    default:
        return false;
    }
}

u32 be32(const u8* p) {
    return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | p[3];
}

// The position of each vertex as the vertex stage reads it, when it can be read here:
// direct, first in the vertex, f32 or integer with its fraction.
bool positions(const u8* verts, u32 format, u32 count, u32 size, f32 (*out)[3]) {
    const DrawState& s = draw_state;
    for (u32 a = 0; a < 9; ++a)
        if (s.vtx_desc[a] != 0)
            return false;
    if (s.vtx_desc[9] != GX_DIRECT)
        return false;
    const VtxAttrFmt& f = s.vtx_fmts[format][9];
    const u32 n = f.cnt ? 3 : 2;
    const f32 scale = 1.0f / static_cast<f32>(1u << (f.frac & 31));
    for (u32 v = 0; v < count; ++v) {
        const u8* p = verts + u64{v} * size;
        out[v][2] = 0.0f;
        for (u32 k = 0; k < n; ++k) {
            switch (f.type) {
            case 0:
                out[v][k] = static_cast<f32>(p[k]) * scale;
                break;
            case 1:
                out[v][k] = static_cast<f32>(static_cast<s8>(p[k])) * scale;
                break;
            case 2:
                out[v][k] = static_cast<f32>(u32{p[2 * k]} << 8 | p[2 * k + 1]) * scale;
                break;
            case 3:
                out[v][k] =
                    static_cast<f32>(static_cast<s16>(u32{p[2 * k]} << 8 | p[2 * k + 1])) * scale;
                break;
            case 4: {
                const u32 bits = be32(p + 4 * k);
                std::memcpy(&out[v][k], &bits, 4);
                break;
            }
            default:
                return false;
            }
        }
    }
    return true;
}

// A row of a matrix times a vector; `exact` stays true while at most one term is not
// zero, so that no order of summing, with or without fused multiplies, rounds.
f32 dot4(const f32* row, const f32* v, bool& exact) {
    f32 sum = 0.0f;
    u32 terms = 0;
    for (u32 k = 0; k < 4; ++k) {
        const f32 term = row[k] * v[k];
        terms += term != 0.0f;
        sum += term;
    }
    exact = exact && terms <= 1;
    return sum;
}

// Whether depth clipping leaves a vertex at clip depth z of w alone, as every adapter
// computes it: inside by a margin no rounding crosses, or on a plane without rounding.
bool within_depth(f32 z, f32 w, bool exact) {
    constexpr f32 kMargin = 1e-5f;
    if (z >= kMargin * w && z <= (1.0f - kMargin) * w)
        return true;
    return exact && z >= 0.0f && z <= w;
}

f32 cross(const f32* o, const f32* a, const f32* b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Whether the draw's quad, through the matrices and the viewport, covers every sample of
// the whole W x H target without being clipped or culled.
bool covers_target(u32 primitive, const f32 (*pos)[3], const gfx::Viewport& vp, u32 w, u32 h) {
    const DrawState& s = draw_state;
    if (s.cull_mode != 0)
        return false;
    const u32 current = s.current_pn_mtx < 9 ? s.current_pn_mtx : 9;
    const f32(&m)[3][4] = s.pn_mtx[current].pos;
    f32 window[4][2];
    for (u32 v = 0; v < 4; ++v) {
        const f32 p[4] = {pos[v][0], pos[v][1], pos[v][2], 1.0f};
        bool depth_exact = true, unused = true;
        const f32 eye[4] = {dot4(m[0], p, unused), dot4(m[1], p, unused),
                            dot4(m[2], p, depth_exact), 1.0f};
        const f32 clip[4] = {dot4(s.proj[0], eye, unused), dot4(s.proj[1], eye, unused),
                             -dot4(s.proj[2], eye, depth_exact), dot4(s.proj[3], eye, depth_exact)};
        // Nothing of it may fall to the near or far plane.
        if (!(clip[3] > 0.0f) || !within_depth(clip[2], clip[3], depth_exact))
            return false;
        const f32 x = clip[0] / clip[3], y = clip[1] / clip[3];
        window[v][0] = vp.x + (x + 1.0f) * 0.5f * vp.width;
        window[v][1] = vp.y + (1.0f - y) * 0.5f * vp.height;
    }
    // The outline of the two triangles: a strip's second triangle turns at vertex 1.
    const u32 order[4] = {0, 1, primitive == PRIM_STRIP ? 3u : 2u, primitive == PRIM_STRIP ? 2u : 3u};
    f32 outline[4][2];
    for (u32 i = 0; i < 4; ++i)
        std::memcpy(outline[i], window[order[i]], sizeof outline[i]);
    // Convex, with a turn of one sign at every corner: then it holds every point that lies
    // on the inner side of all four edges.
    f32 sign = 0;
    for (u32 i = 0; i < 4; ++i) {
        const f32 t = cross(outline[i], outline[(i + 1) % 4], outline[(i + 2) % 4]);
        if (!(t != 0.0f) || (sign != 0 && (t > 0) != (sign > 0)))
            return false;
        sign = t;
    }
    const f32 lo = kEdgeMargin, wx = static_cast<f32>(w) - kEdgeMargin,
              hy = static_cast<f32>(h) - kEdgeMargin;
    const f32 corners[4][2] = {{lo, lo}, {wx, lo}, {wx, hy}, {lo, hy}};
    for (const f32* c : corners)
        for (u32 i = 0; i < 4; ++i) {
            const f32 t = cross(outline[i], outline[(i + 1) % 4], c);
            if (!(t != 0.0f) || (t > 0) != (sign > 0))
                return false;
        }
    // Clipping to the viewport must leave the whole target.
    return vp.x <= 0.0f && vp.y <= 0.0f && vp.x + vp.width >= static_cast<f32>(w) &&
           vp.y + vp.height >= static_cast<f32>(h);
}

} // namespace

bool fold_into_clear(u32 primitive, u32 format, u32 count, const u8* verts, u32 size) {
    if (!g_folding.load(std::memory_order_relaxed) || count != 4 ||
        (primitive != PRIM_QUADS && primitive != PRIM_STRIP && primitive != PRIM_FAN))
        return false;
    gfx::RenderPass* pass = gfx::recording_open_pass();
    const gfx::RecordingState& r = gfx::recording();
    // First in an EFB pass of its own targets: nothing drawn before it could show through.
    if (!pass || pass->sealed || pass->has_draws || !pass->targets_efb || pass->offscreen ||
        r.offscreen_active || pass->layers != 1 || pass->copy_only)
        return false;
    const DrawState& s = draw_state;
    // No depth test that could refuse a pixel, and no depth write the clear would lose.
    if (s.depth_compare && (s.depth_update || s.depth_func != 7))
        return false;
    if (!s.color_update && !s.alpha_update)
        return false;
    const bool clears = pass->color_load_op == WGPULoadOp_Clear ||
                        (pass->color_load_op == WGPULoadOp_Undefined && pass->clear_color_flag);
    // A channel the draw leaves alone keeps the clear's value, so the pass must clear.
    if ((!s.color_update || !s.alpha_update) && !clears)
        return false;
    f32 rgba[4];
    if (!constant_color(s, rgba) || !alpha_test_passes(s.alpha_compare, rgba[3]) ||
        !writes_source(s, rgba[3]))
        return false;
    const gfx::ScissorRect& sc = r.last_scissor;
    if (sc.x != 0 || sc.y != 0 || sc.width < pass->width || sc.height < pass->height)
        return false;
    f32 pos[4][3];
    if (!positions(verts, format, count, size, pos) ||
        !covers_target(primitive, pos, r.last_viewport, pass->width, pass->height))
        return false;
    for (u32 i = 0; i < 4; ++i)
        if (i < 3 ? s.color_update : s.alpha_update)
            pass->clear_color[i] = rgba[i];
    pass->clear_color_flag = 1;
    if (pass->color_load_op != WGPULoadOp_Undefined)
        pass->color_load_op = WGPULoadOp_Clear;
    g_folded.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void set_clear_folding(bool on) {
    g_folding.store(on, std::memory_order_relaxed);
}

u64 get_folded_clear_count() {
    return g_folded.load(std::memory_order_relaxed);
}

} // namespace prism::gx
