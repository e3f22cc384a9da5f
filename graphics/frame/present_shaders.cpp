#include "graphics/frame/present_shaders.h"

namespace prism::present {

// One triangle that covers the target; texture coordinates run 0..1 across it.
#define PRISM_FULLSCREEN_VERTEX                                                                    \
    "struct VertexOut {\n"                                                                         \
    "    @builtin(position) position: vec4f,\n"                                                    \
    "    @location(0) uv: vec2f,\n"                                                                \
    "};\n"                                                                                         \
    "@vertex fn vs_main(@builtin(vertex_index) index: u32) -> VertexOut {\n"                       \
    "    var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));\n" \
    "    var uvs = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));\n"          \
    "    var out: VertexOut;\n"                                                                    \
    "    out.position = vec4f(positions[index], 0.0, 1.0);\n"                                      \
    "    out.uv = uvs[index];\n"                                                                   \
    "    return out;\n"                                                                            \
    "}\n"

const char kCopyShader[] = PRISM_FULLSCREEN_VERTEX R"(
@group(0) @binding(0) var copy_sampler: sampler;
@group(0) @binding(1) var copy_texture: texture_2d<f32>;

@fragment fn fs_opaque(in: VertexOut) -> @location(0) vec4f {
    return vec4f(textureSample(copy_texture, copy_sampler, in.uv).rgb, 1.0);
}

@fragment fn fs_premultiplied_alpha(in: VertexOut) -> @location(0) vec4f {
    return textureSample(copy_texture, copy_sampler, in.uv);
}
)";

const char kResampleShader[] = PRISM_FULLSCREEN_VERTEX R"(
struct Uniforms {
    sampler_mode: u32,
    frame_width: f32,
    frame_height: f32,
    post_aa_mode: u32,
};
@group(0) @binding(0) var<uniform> u: Uniforms;
@group(0) @binding(1) var source_sampler: sampler;
@group(0) @binding(2) var source: texture_2d<f32>;

fn sample_at(uv: vec2f) -> vec4f {
    return textureSampleLevel(source, source_sampler, uv, 0.0);
}

// The source texels under the target pixel, each weighted by the area it covers.
fn area_average(position: vec2f) -> vec4f {
    let target_size = max(vec2f(u.frame_width, u.frame_height), vec2f(1.0));
    let lo = clamp((position - 0.5) / target_size, vec2f(0.0), vec2f(1.0));
    let hi = clamp((position + 0.5) / target_size, vec2f(0.0), vec2f(1.0));
    let dims = vec2i(textureDimensions(source, 0));
    let rect_min = lo * vec2f(dims);
    let rect_max = hi * vec2f(dims);
    let first = vec2i(floor(rect_min));
    let last = vec2i(ceil(rect_max));
    var sum = vec4f(0.0);
    var total = 0.0;
    for (var y = first.y; y < last.y && y < first.y + 16; y = y + 1) {
        let wy = max(min(rect_max.y, f32(y + 1)) - max(rect_min.y, f32(y)), 0.0);
        for (var x = first.x; x < last.x && x < first.x + 16; x = x + 1) {
            let wx = max(min(rect_max.x, f32(x + 1)) - max(rect_min.x, f32(x)), 0.0);
            let texel = clamp(vec2i(x, y), vec2i(0), dims - vec2i(1));
            let w = wx * wy;
            sum = sum + textureLoad(source, texel, 0) * w;
            total = total + w;
        }
    }
    return sum / max(total, 0.000001);
}

fn luma(c: vec3f) -> f32 {
    return dot(c, vec3f(0.299, 0.587, 0.114));
}

fn fxaa(uv: vec2f) -> vec3f {
    let texel = 1.0 / max(vec2f(textureDimensions(source, 0)), vec2f(1.0));
    let nw = luma(sample_at(uv + vec2f(-1.0, -1.0) * texel).rgb);
    let ne = luma(sample_at(uv + vec2f(1.0, -1.0) * texel).rgb);
    let sw = luma(sample_at(uv + vec2f(-1.0, 1.0) * texel).rgb);
    let se = luma(sample_at(uv + vec2f(1.0, 1.0) * texel).rgb);
    let m = luma(sample_at(uv).rgb);
    let luma_min = min(m, min(min(nw, ne), min(sw, se)));
    let luma_max = max(m, max(max(nw, ne), max(sw, se)));
    var dir = vec2f(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    let reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
    let scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2f(-8.0), vec2f(8.0)) * texel;
    let a = 0.5 * (sample_at(uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                   sample_at(uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    let b = a * 0.5 + 0.25 * (sample_at(uv + dir * -0.5).rgb + sample_at(uv + dir * 0.5).rgb);
    let lb = luma(b);
    if (lb < luma_min || lb > luma_max) {
        return a;
    }
    return b;
}

@fragment fn fs_main(in: VertexOut) -> @location(0) vec4f {
    var color = sample_at(in.uv);
    if (u.sampler_mode == 1u) {
        color = area_average(in.position.xy);
    }
    if (u.post_aa_mode == 1u) {
        color = vec4f(fxaa(in.uv), color.a);
    }
    return vec4f(color.rgb, 1.0);
}
)";

#undef PRISM_FULLSCREEN_VERTEX

} // namespace prism::present
