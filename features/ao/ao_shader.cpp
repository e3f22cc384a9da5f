// The WGSL of the ambient-occlusion passes: ground-truth occlusion over screen-space
// slices, a depth- and normal-aware separable blur and a composite that upsamples with
// geometry tests, assembled from fixed pieces for one variant.
#include "features/ao/ao_shader.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kHeader = R"(
struct Params {
    projection: vec4f,
    viewport: vec4f,
    scissor: vec4f,
    depth: vec4f,
    sizes: vec4f,
};

@group(0) @binding(0) var<uniform> p: Params;
@@SCENE_DEPTH@@
@group(0) @binding(2) var obscurance: texture_2d<f32>;
@group(0) @binding(3) var decalBefore: texture_2d<f32>;
@group(0) @binding(4) var decalAfter: texture_2d<f32>;
@group(0) @binding(5) var foliageColor: texture_2d<f32>;

const PI = 3.14159265359;
const RADIUS = 32.0;

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> @builtin(position) vec4f {
    var corners = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    return vec4f(corners[index], 0.0, 1.0);
}

fn scene_texel(at: vec2i) -> f32 {
    return @@SCENE_LOAD@@;
}

fn inside(uv: vec2f) -> bool {
    let lo = max(p.viewport.xy, p.scissor.xy);
    let hi = min(p.viewport.xy + p.viewport.zw, p.scissor.xy + p.scissor.zw);
    return all(uv >= lo) && all(uv < hi) && all(uv >= vec2f(0.0)) && all(uv < vec2f(1.0));
}

fn depth_uv(uv: vec2f) -> vec2f {
    return (floor(uv * p.sizes.xy) + 0.5) / p.sizes.xy;
}

fn full_texel(uv: vec2f) -> vec2i {
    return clamp(vec2i(uv * p.sizes.xy), vec2i(0), vec2i(p.sizes.xy) - 1);
}

// Raw depth (reversed when depth.z is set) to positive view depth; 0 is background.
fn raw_linear(raw: f32) -> f32 {
    let forward = select(raw, 1.0 - raw, p.depth.z > 0.5);
    let d = (forward - p.depth.x) / (p.depth.y - p.depth.x);
    if (d < 0.0 || d >= 0.999999) {
        return 0.0;
    }
    let n = p.projection.z;
    let f = p.projection.w;
    return n * f / (f - d * (f - n));
}
)";

constexpr std::string_view kRawLinear = R"(
fn linear_depth(uv: vec2f) -> f32 {
    if (!inside(uv)) {
        return 0.0;
    }
    return raw_linear(scene_texel(full_texel(uv)));
}
)";

constexpr std::string_view kPreparedLinear = R"(
fn prepare_depth(raw: f32) -> f32 {
    return raw_linear(raw);
}

fn linear_depth(uv: vec2f) -> f32 {
    if (!inside(uv)) {
        return 0.0;
    }
    return scene_texel(full_texel(uv));
}
)";

constexpr std::string_view kGeometry = R"(
fn position(uv: vec2f, z: f32) -> vec3f {
    let ndc = (uv - p.viewport.xy) / p.viewport.zw * 2.0 - 1.0;
    let t = p.projection.x;
    return vec3f(ndc.x * p.projection.y * t * z, -ndc.y * t * z, -z);
}

fn reciprocal(z: f32) -> f32 {
    return 1.0 / max(z, 1e-6);
}

// Reciprocal depth is linear on a plane: the side that extrapolates best lies on the
// same surface as the centre.
fn derivative(uv: vec2f, z: f32, delta: vec2f) -> vec3f {
    let za = linear_depth(uv - delta);
    let zb = linear_depth(uv + delta);
    let zaa = linear_depth(uv - 2.0 * delta);
    let zbb = linear_depth(uv + 2.0 * delta);
    var ea = 1e20;
    if (za > 0.0 && zaa > 0.0) {
        ea = abs(2.0 * reciprocal(za) - reciprocal(zaa) - reciprocal(z));
    }
    var eb = 1e20;
    if (zb > 0.0 && zbb > 0.0) {
        eb = abs(2.0 * reciprocal(zb) - reciprocal(zbb) - reciprocal(z));
    }
    let centre = position(uv, z);
    if (eb < ea) {
        return position(uv + delta, zb) - centre;
    }
    return centre - position(uv - delta, za);
}

fn surface_normal(uv: vec2f, z: f32, footprint: vec2f) -> vec3f {
    let dx = derivative(uv, z, vec2f(footprint.x / p.sizes.x, 0.0));
    let dy = derivative(uv, z, vec2f(0.0, footprint.y / p.sizes.y));
    let n = cross(dx, dy);
    if (length(n) < 0.000001) {
        return vec3f(0.0);
    }
    let unit = normalize(n);
    if (dot(unit, -position(uv, z)) < 0.0) {
        return -unit;
    }
    return unit;
}

fn horizon_arc(h: f32, n: f32) -> f32 {
    return (cos(n) + 2.0 * h * sin(n) - cos(2.0 * h - n)) / 4.0;
}

fn ao_uv(at: vec2f) -> vec2f {
    return depth_uv((at + 0.5) / p.sizes.zw);
}

// Distance from the tangent plane: sloping ground blurs like a wall facing the camera.
fn surface_weight(centre: vec3f, other: vec3f, normal: vec3f) -> f32 {
    let tolerance = max(0.75, -centre.z * 0.0005);
    let edge = max(0.0, 1.0 - abs(dot(normal, other - centre)) / tolerance);
    return edge * edge;
}

fn foliage_visibility(pixel: vec2i, v: f32) -> vec4f {
    let size = vec2i(textureDimensions(foliageColor));
    let foreground = textureLoad(foliageColor, clamp(pixel, vec2i(0), size - 1), 0);
    if (foreground.a > 0.0) {
        return vec4f(0.0, 0.0, 0.0, 1.0);
    }
    return vec4f(foreground.rgb * (1.0 - v), v);
}
)";

constexpr std::string_view kOpenArc = R"(
fn open_horizon_arc(n: f32, low: vec2f) -> f32 {
    if (abs(n) <= 1.570796326795) {
        return cos(n) + n * sin(n);
    }
    return horizon_arc(-acos(clamp(low.y, -1.0, 1.0)), n) +
           horizon_arc(acos(clamp(low.x, -1.0, 1.0)), n);
}
)";

constexpr std::string_view kDecalDepth = R"(
@fragment
fn fs_decal_depth(@builtin(position) frag: vec4f) -> @location(0) f32 {
    let at = vec2i(frag.xy);
    let current = scene_texel(at);
    var result = current;
@@DECALS@@
    return @@DECAL_RESULT@@;
}

struct SeedOut {
    @location(0) color: vec4f,
    @builtin(frag_depth) depth: f32,
};

@fragment
fn fs_foliage_seed(@builtin(position) frag: vec4f) -> SeedOut {
    var out: SeedOut;
    out.color = vec4f(0.0);
    out.depth = scene_texel(vec2i(frag.xy));
    return out;
}
)";

constexpr std::string_view kDecalLines = R"(
    let before = textureLoad(decalBefore, at, 0).r;
    let after = textureLoad(decalAfter, at, 0).r;
    if (current == after && before != after) {
        result = before;
    }
)";

constexpr std::string_view kAo = R"(
@fragment
fn fs_ao(@builtin(position) frag: vec4f) -> @location(0) vec4f {
    let uv = depth_uv(frag.xy / p.sizes.zw);
    let z = linear_depth(uv);
    if (z == 0.0) {
        return vec4f(1.0, 0.0, 0.0, 0.0);
    }
    let centre = position(uv, z);
    let footprint = max(vec2f(1.0), ceil(p.sizes.xy / p.sizes.zw));
    let normal = surface_normal(uv, z, footprint);
    if (dot(normal, normal) < 0.5) {
        return vec4f(1.0, 0.0, 0.0, 0.0);
    }
    let t = p.projection.x;
    let projected_radius = min(vec2f(0.08),
        RADIUS / (2.0 * z * t) * p.viewport.zw / vec2f(p.projection.y, 1.0));
    let view = normalize(-centre);
    var occluded = 0.0;
    var unoccluded = 0.0;
    for (var slice = 0; slice < 3; slice++) {
        let angle = (f32(slice) + 0.5) * PI / 3.0;
        let direction = vec3f(cos(angle), sin(angle), 0.0);
        let axis = normalize(cross(direction, view));
        let tangent = normalize(cross(view, axis));
        let projected = normal - axis * dot(normal, axis);
        let length_projected = length(projected);
        let n = atan2(dot(projected, tangent), dot(projected, view));
        let low = vec2f(cos(n + PI / 2.0), cos(n - PI / 2.0));
        var horizon = low;
        let screen = vec2f(direction.x, -direction.y) * projected_radius;
        let min_step = 1.3 / max(length(screen * p.sizes.xy), 1.3);
        for (var side = 0; side < 2; side++) {
            for (var k = 0; k < 4; k++) {
                let s = (f32(k) + 0.5) / 4.0;
                var offset = screen * (s * s + min_step);
                if (side == 1) {
                    offset = -offset;
                }
                let sample_uv = depth_uv(uv + offset);
                let sz = linear_depth(sample_uv);
                if (sz <= 0.0) {
                    continue;
                }
                let delta = position(sample_uv, sz) - centre;
                let dist = length(delta);
                let height = dot(normal, delta);
@@AO_SKIP@@
                let contact = smoothstep(2.0, 6.0, height);
                let falloff = clamp((RADIUS - dist) / (RADIUS * 0.7), 0.0, 1.0);
                let candidate = dot(delta, view) / max(dist, 1e-6);
                horizon[side] = max(horizon[side], mix(low[side], candidate, falloff * contact));
            }
        }
@@AO_ARCS@@
    }
    let amount = clamp(1.7 * occluded / max(unoccluded, 1e-6), 0.0, 1.0);
    return vec4f(1.0 - p.depth.w * amount, normal);
}
)";

constexpr std::string_view kAoSkipOptimized = R"(
                if (height <= 2.0 || dist >= RADIUS) {
                    continue;
                }
)";

constexpr std::string_view kAoOpenArcCompat = R"(
        let open_arc = horizon_arc(-acos(clamp(low.y, -1.0, 1.0)), n) +
                       horizon_arc(acos(clamp(low.x, -1.0, 1.0)), n);
)";

// An untouched horizon occludes nothing: only the open arc counts.
constexpr std::string_view kAoOpenArcOptimized = R"(
        let open_arc = open_horizon_arc(n, low);
        if (all(horizon == low)) {
            unoccluded += length_projected * open_arc;
            continue;
        }
)";

constexpr std::string_view kAoVisibleArc = R"(
        let h0 = -acos(clamp(horizon.y, -1.0, 1.0));
        let h1 = acos(clamp(horizon.x, -1.0, 1.0));
        let visible_arc = horizon_arc(h0, n) + horizon_arc(h1, n);
        occluded += length_projected * max(0.0, open_arc - visible_arc);
        unoccluded += length_projected * open_arc;
)";

constexpr std::string_view kBlur = R"(
fn blur(pixel: vec2i, axis: vec2i) -> vec4f {
    let last = vec2i(textureDimensions(obscurance)) - 1;
    let value = textureLoad(obscurance, pixel, 0);
    var taps: array<vec4f, 7>;
    var shaded = false;
    for (var i = -3; i <= 3; i++) {
        let tap = textureLoad(obscurance, clamp(pixel + axis * i, vec2i(0), last), 0);
        taps[i + 3] = tap;
        shaded = shaded || tap.r != 1.0;
    }
@@BLUR_EXIT@@
    let uv = ao_uv(vec2f(pixel));
    let z = linear_depth(uv);
    if (z == 0.0 || dot(value.gba, value.gba) < 0.5) {
        return value;
    }
    let centre = position(uv, z);
    var weighted = 0.0;
    var total = 0.0;
    for (var i = -3; i <= 3; i++) {
        let q = clamp(pixel + axis * i, vec2i(0), last);
        let tap = taps[i + 3];
        let tap_uv = ao_uv(vec2f(q));
        let sz = linear_depth(tap_uv);
        let spatial = exp2(-f32(i * i) * 0.32);
        let other = position(tap_uv, sz);
        var valid = 0.0;
        if (sz > 0.0 && dot(tap.gba, value.gba) > 0.9) {
            valid = 1.0;
        }
        let w = spatial * surface_weight(centre, other, value.gba) *
                surface_weight(other, centre, tap.gba) * valid;
        weighted += (1.0 - tap.r) * w;
        total += w;
    }
    return vec4f(1.0 - weighted / max(total, 1e-6), value.gba);
}

@fragment
fn fs_blur_x(@builtin(position) frag: vec4f) -> @location(0) vec4f {
    return blur(vec2i(frag.xy), vec2i(1, 0));
}

@fragment
fn fs_blur_y(@builtin(position) frag: vec4f) -> @location(0) vec4f {
    return blur(vec2i(frag.xy), vec2i(0, 1));
}
)";

constexpr std::string_view kBlurExitCompat = R"(
    if (value.r == 1.0 && !shaded) {
        return value;
    }
)";

constexpr std::string_view kBlurExitOptimized = R"(
    if (!shaded) {
        return value;
    }
)";

constexpr std::string_view kComposite = R"(
@fragment
fn fs_composite(@builtin(position) frag: vec4f) -> @location(0) vec4f {
    let pixel = vec2i(frag.xy);
    let uv = frag.xy / p.sizes.xy;
    let unchanged = vec4f(0.0, 0.0, 0.0, 1.0);
@@COMPOSITE_EARLY_Z@@
    if (all(p.sizes.xy == p.sizes.zw)) {
@@COMPOSITE_NATIVE_Z@@
        return foliage_visibility(pixel, textureLoad(obscurance, pixel, 0).r);
    }
    let at = uv * p.sizes.zw - 0.5;
    let base = floor(at);
    let fraction = fract(at);
    let last = vec2i(p.sizes.zw) - 1;
    var corners = array<vec2i, 4>(vec2i(0, 0), vec2i(1, 0), vec2i(0, 1), vec2i(1, 1));
    var taps: array<vec4f, 4>;
    var cells: array<vec2i, 4>;
    var shaded = false;
    for (var i = 0; i < 4; i++) {
        cells[i] = clamp(vec2i(base) + corners[i], vec2i(0), last);
        taps[i] = textureLoad(obscurance, cells[i], 0);
        shaded = shaded || taps[i].r < 1.0;
    }
    if (!shaded) {
        return unchanged;
    }
@@COMPOSITE_LATE_Z@@
    let centre = position(uv, z);
    let normal = surface_normal(uv, z, vec2f(1.0));
    if (dot(normal, normal) < 0.5) {
        return unchanged;
    }
    var weighted = 0.0;
    var total = 0.0;
    for (var i = 0; i < 4; i++) {
        let c = vec2f(corners[i]);
        let bilinear = mix(1.0 - fraction.x, fraction.x, c.x) * mix(1.0 - fraction.y, fraction.y, c.y);
        let tap = taps[i];
        let tap_uv = ao_uv(vec2f(cells[i]));
        let sz = linear_depth(tap_uv);
        let other = position(tap_uv, sz);
        var valid = 0.0;
        if (sz > 0.0 && dot(tap.gba, tap.gba) > 0.5) {
            valid = 1.0;
        }
        let w = bilinear * surface_weight(centre, other, normal) *
                surface_weight(other, centre, tap.gba) *
                smoothstep(0.8, 0.95, dot(normal, tap.gba)) * valid;
        weighted += (1.0 - tap.r) * w;
        total += w;
    }
    let v = 1.0 - weighted / max(total, 1e-6) * smoothstep(0.0, 0.35, total);
    return foliage_visibility(pixel, v);
}
)";

constexpr std::string_view kDepthTest = R"(
    let z = linear_depth(uv);
    if (z == 0.0) {
        return unchanged;
    }
)";

void replace(std::string& s, std::string_view key, std::string_view value) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
}

} // namespace

std::string jbx_ao_build_shader_source(bool compat, bool prepared, bool depth_texture,
                                       bool multisampled, bool decals) {
    std::string s;
    s += kHeader;
    s += prepared ? kPreparedLinear : kRawLinear;
    s += kGeometry;
    if (!compat)
        s += kOpenArc;
    s += kDecalDepth;
    s += kAo;
    s += kBlur;
    s += kComposite;

    if (depth_texture) {
        replace(s, "@@SCENE_DEPTH@@",
                multisampled ? "@group(0) @binding(1) var sceneDepth: texture_depth_multisampled_2d;"
                             : "@group(0) @binding(1) var sceneDepth: texture_depth_2d;");
        replace(s, "@@SCENE_LOAD@@", "textureLoad(sceneDepth, at, 0)");
    } else {
        replace(s, "@@SCENE_DEPTH@@", "@group(0) @binding(1) var sceneDepth: texture_2d<f32>;");
        replace(s, "@@SCENE_LOAD@@", "textureLoad(sceneDepth, at, 0).r");
    }
    replace(s, "@@DECALS@@", decals ? kDecalLines : "");
    replace(s, "@@DECAL_RESULT@@", prepared ? "prepare_depth(result)" : "result");
    replace(s, "@@AO_SKIP@@", compat ? "" : kAoSkipOptimized);
    replace(s, "@@AO_ARCS@@",
            std::string(compat ? kAoOpenArcCompat : kAoOpenArcOptimized) += kAoVisibleArc);
    replace(s, "@@BLUR_EXIT@@", compat ? kBlurExitCompat : kBlurExitOptimized);
    // Both orders give the same image; the optimized one tests depth only where it is read.
    replace(s, "@@COMPOSITE_EARLY_Z@@", compat ? kDepthTest : "");
    replace(s, "@@COMPOSITE_NATIVE_Z@@", compat ? "" : kDepthTest);
    replace(s, "@@COMPOSITE_LATE_Z@@", compat ? "" : kDepthTest);
    return s;
}
