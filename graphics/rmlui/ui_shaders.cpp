#include "graphics/rmlui/ui_shaders.h"

namespace prism::rmlui {
namespace {

// Every stage sees group 0 alike; a fragment stage reads the outputs it names.
#define UI_COMMON                                                                          \
    "struct Uniforms { mvp: mat4x4f, translation: vec4f, gamma: f32 };\n"                  \
    "@group(0) @binding(0) var<uniform> u: Uniforms;\n"                                    \
    "@group(0) @binding(1) var s: sampler;\n"                                              \
    "struct VOut { @builtin(position) pos: vec4f, @location(0) color: vec4f,\n"            \
    "              @location(1) uv: vec2f };\n"

#define UI_TEXTURE "@group(1) @binding(0) var t: texture_2d<f32>;\n"

#define UI_BLUR_BLOCK                                                                      \
    "struct Blur { texel_offset: vec2f, radius: f32, padding: f32, tex_coord_min: vec2f,\n" \
    "              tex_coord_max: vec2f, weights: vec4f };\n"                              \
    "@group(2) @binding(0) var<uniform> b: Blur;\n"

#define UI_FULLSCREEN_TRIANGLE                                                             \
    "fn corner(i: u32) -> vec2f {\n"                                                       \
    "    var p = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));\n" \
    "    return p[i];\n"                                                                   \
    "}\n"                                                                                  \
    "fn corner_uv(i: u32) -> vec2f {\n"                                                    \
    "    var q = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));\n"    \
    "    return q[i];\n"                                                                   \
    "}\n"

#define UI_INSIDE                                                                          \
    "fn inside(q: vec2f, lo: vec2f, hi: vec2f) -> f32 {\n"                                 \
    "    return select(0.0, 1.0, all(q >= lo) && all(q <= hi));\n"                         \
    "}\n"

constexpr char kGeometryVertex[] = UI_COMMON R"(
@vertex fn main(@location(0) position: vec2f, @location(1) uv: vec2f,
                @location(2) color: vec4f) -> VOut {
    var o: VOut;
    o.pos = u.mvp * vec4f(u.translation.xy + position, 0.0, 1.0);
    o.color = color;
    o.uv = uv;
    return o;
}
)";

constexpr char kFullscreenVertex[] = UI_COMMON UI_FULLSCREEN_TRIANGLE R"(
@vertex fn main(@builtin(vertex_index) i: u32) -> VOut {
    var o: VOut;
    o.pos = vec4f(corner(i), 0.0, 1.0);
    o.color = vec4f(1.0);
    o.uv = corner_uv(i);
    return o;
}
)";

constexpr char kBlurVertex[] = UI_COMMON UI_BLUR_BLOCK UI_FULLSCREEN_TRIANGLE R"(
struct BlurOut {
    @builtin(position) pos: vec4f, @location(0) color: vec4f, @location(1) uv: vec2f,
    @location(2) uv0: vec2f, @location(3) uv1: vec2f, @location(4) uv2: vec2f,
    @location(5) uv3: vec2f, @location(6) uv4: vec2f, @location(7) uv5: vec2f,
    @location(8) uv6: vec2f,
};
@vertex fn main(@builtin(vertex_index) i: u32) -> BlurOut {
    var o: BlurOut;
    o.pos = vec4f(corner(i), 0.0, 1.0);
    o.color = vec4f(1.0);
    let uv = corner_uv(i);
    o.uv = uv;
    o.uv0 = uv + 3.0 * b.texel_offset;
    o.uv1 = uv + 2.0 * b.texel_offset;
    o.uv2 = uv + b.texel_offset;
    o.uv3 = uv;
    o.uv4 = uv - b.texel_offset;
    o.uv5 = uv - 2.0 * b.texel_offset;
    o.uv6 = uv - 3.0 * b.texel_offset;
    return o;
}
)";

constexpr char kGeometryFragment[] = UI_COMMON UI_TEXTURE R"(
@fragment fn main(in: VOut) -> @location(0) vec4f {
    let c = in.color * textureSample(t, s, in.uv);
    if (u.gamma == 1.0) {
        return c;
    }
    return vec4f(pow(c.rgb, vec3f(u.gamma)), c.a);
}
)";

constexpr char kGradientFragment[] = UI_COMMON R"(
struct Gradient {
    function: i32, num_stops: i32, p: vec2f, v: vec2f, padding: vec2f,
    stop_colors: array<vec4f, 16>, stop_positions: array<vec4f, 4>,
};
@group(1) @binding(0) var<uniform> g: Gradient;
fn position_of(i: i32) -> f32 {
    return g.stop_positions[i / 4][i % 4];
}
fn bayer(x: u32, y: u32) -> f32 {
    var m = array<f32, 64>(
        0.0, 32.0, 8.0, 40.0, 2.0, 34.0, 10.0, 42.0,
        48.0, 16.0, 56.0, 24.0, 50.0, 18.0, 58.0, 26.0,
        12.0, 44.0, 4.0, 36.0, 14.0, 46.0, 6.0, 38.0,
        60.0, 28.0, 52.0, 20.0, 62.0, 30.0, 54.0, 22.0,
        3.0, 35.0, 11.0, 43.0, 1.0, 33.0, 9.0, 41.0,
        51.0, 19.0, 59.0, 27.0, 49.0, 17.0, 57.0, 25.0,
        15.0, 47.0, 7.0, 39.0, 13.0, 45.0, 5.0, 37.0,
        63.0, 31.0, 55.0, 23.0, 61.0, 29.0, 53.0, 21.0);
    return m[(x % 8u) + 8u * (y % 8u)] / 64.0;
}
@fragment fn main(in: VOut) -> @location(0) vec4f {
    let d = in.uv - g.p;
    let v = g.v;
    var t = 0.0;
    let f = g.function;
    if (f == 0 || f == 3) {
        t = dot(v, d) / dot(v, v);
    } else if (f == 1 || f == 4) {
        t = length(v * d);
    } else {
        let r = vec2f(v.x * d.x + v.y * d.y, -v.y * d.x + v.x * d.y);
        t = 0.5 + atan2(-r.x, r.y) / (2.0 * 3.14159265);
    }
    if (f >= 3 && g.num_stops > 0) {
        let t0 = position_of(0);
        let span = position_of(g.num_stops - 1) - t0;
        t = t0 + (t - t0) - span * floor((t - t0) / span);
    }
    var color = g.stop_colors[0];
    for (var i = 1; i < 16; i++) {
        if (i >= g.num_stops) {
            break;
        }
        color = mix(color, g.stop_colors[i], smoothstep(position_of(i - 1), position_of(i), t));
    }
    var c = in.color * color;
    if (u.gamma != 1.0) {
        let dither = (bayer(u32(in.pos.x), u32(in.pos.y)) - 0.5) / 255.0;
        c = vec4f(clamp(pow(c.rgb, vec3f(u.gamma)) + vec3f(dither), vec3f(0.0), vec3f(1.0)), c.a);
    }
    return c;
}
)";

constexpr char kCopyFragment[] = UI_COMMON UI_TEXTURE R"(
@fragment fn main(in: VOut) -> @location(0) vec4f {
    return textureSample(t, s, in.uv);
}
)";

constexpr char kCopyOpaqueFragment[] = UI_COMMON UI_TEXTURE R"(
@fragment fn main(in: VOut) -> @location(0) vec4f {
    return vec4f(textureSample(t, s, in.uv).rgb, 1.0);
}
)";

constexpr char kSeedFragment[] = UI_COMMON UI_TEXTURE R"(
struct Seed { sampler_mode: u32, frame_width: f32, frame_height: f32, pad: u32 };
@group(2) @binding(0) var<uniform> seed: Seed;
fn area(frag: vec2f) -> vec3f {
    let size = vec2f(textureDimensions(t));
    let target_size = max(vec2f(seed.frame_width, seed.frame_height), vec2f(1.0));
    let lo = clamp((frag - 0.5) / target_size, vec2f(0.0), vec2f(1.0)) * size;
    let hi = clamp((frag + 0.5) / target_size, vec2f(0.0), vec2f(1.0)) * size;
    let first = vec2i(floor(lo));
    let last = vec2i(ceil(hi));
    let limit = vec2i(textureDimensions(t)) - vec2i(1);
    var sum = vec3f(0.0);
    var total = 0.0;
    for (var y = first.y; y < last.y && y < first.y + 16; y++) {
        let wy = min(hi.y, f32(y + 1)) - max(lo.y, f32(y));
        for (var x = first.x; x < last.x && x < first.x + 16; x++) {
            let wx = min(hi.x, f32(x + 1)) - max(lo.x, f32(x));
            let w = max(wx, 0.0) * max(wy, 0.0);
            sum += textureLoad(t, clamp(vec2i(x, y), vec2i(0), limit), 0).rgb * w;
            total += w;
        }
    }
    return sum / max(total, 0.000001);
}
@fragment fn main(in: VOut) -> @location(0) vec4f {
    let plain = textureSample(t, s, in.uv).rgb;
    if (seed.sampler_mode == 1u) {
        return vec4f(area(in.pos.xy), 1.0);
    }
    return vec4f(plain, 1.0);
}
)";

constexpr char kColorMatrixFragment[] = UI_COMMON UI_TEXTURE R"(
struct Simple { matrix: mat4x4f, opacity: vec4f };
@group(2) @binding(0) var<uniform> f: Simple;
@fragment fn main(in: VOut) -> @location(0) vec4f {
    let c = textureSample(t, s, in.uv);
    return vec4f((f.matrix * c).rgb, c.a) * f.opacity.x;
}
)";

constexpr char kBlurFragment[] = UI_COMMON UI_TEXTURE UI_BLUR_BLOCK UI_INSIDE R"(
struct BlurIn {
    @builtin(position) pos: vec4f, @location(0) color: vec4f, @location(1) uv: vec2f,
    @location(2) uv0: vec2f, @location(3) uv1: vec2f, @location(4) uv2: vec2f,
    @location(5) uv3: vec2f, @location(6) uv4: vec2f, @location(7) uv5: vec2f,
    @location(8) uv6: vec2f,
};
fn tap(q: vec2f, w: f32) -> vec4f {
    return textureSampleLevel(t, s, q, 0.0) * w * inside(q, b.tex_coord_min, b.tex_coord_max);
}
@fragment fn main(in: BlurIn) -> @location(0) vec4f {
    let w = b.weights;
    return tap(in.uv0, w.w) + tap(in.uv1, w.z) + tap(in.uv2, w.y) + tap(in.uv3, w.x) +
           tap(in.uv4, w.y) + tap(in.uv5, w.z) + tap(in.uv6, w.w);
}
)";

constexpr char kRegionCopyFragment[] = UI_COMMON UI_TEXTURE UI_BLUR_BLOCK R"(
@fragment fn main(in: VOut) -> @location(0) vec4f {
    return textureSample(t, s, mix(b.tex_coord_min, b.tex_coord_max, in.uv));
}
)";

constexpr char kDropShadowFragment[] = UI_COMMON UI_TEXTURE UI_INSIDE R"(
struct Shadow { color: vec4f, uv_offset: vec2f, tex_coord_min: vec2f, tex_coord_max: vec2f };
@group(2) @binding(0) var<uniform> d: Shadow;
@fragment fn main(in: VOut) -> @location(0) vec4f {
    let q = in.uv - d.uv_offset;
    let a = textureSampleLevel(t, s, q, 0.0).a * inside(q, d.tex_coord_min, d.tex_coord_max);
    return d.color * a;
}
)";

constexpr char kMaskFragment[] = UI_COMMON UI_TEXTURE R"(
@group(2) @binding(0) var mask: texture_2d<f32>;
@fragment fn main(in: VOut) -> @location(0) vec4f {
    return textureSample(t, s, in.uv) * textureSample(mask, s, in.uv).a;
}
)";

#undef UI_COMMON
#undef UI_TEXTURE
#undef UI_BLUR_BLOCK
#undef UI_FULLSCREEN_TRIANGLE
#undef UI_INSIDE

constexpr const char* kFragments[] = {
    kGeometryFragment,    kGradientFragment, kCopyFragment,         kCopyOpaqueFragment,
    kSeedFragment,        kColorMatrixFragment, kBlurFragment,      kRegionCopyFragment,
    kDropShadowFragment,  kMaskFragment,
};

} // namespace

const char* vertex_shader_source(uint32_t vertex_kind) {
    if (vertex_kind == 0)
        return kGeometryVertex;
    if (vertex_kind == 2)
        return kBlurVertex;
    return kFullscreenVertex;
}

const char* fragment_shader_source(uint32_t shader) {
    return shader < 10 ? kFragments[shader] : kCopyFragment;
}

} // namespace prism::rmlui
