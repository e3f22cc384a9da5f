#include "graphics/gx_back/tex_copy_conv_shaders.h"

#include "graphics/gx_back/conversion_pass.h"

namespace prism::gfx::tex_copy_conv {
namespace {

// Target pixel centres map onto the copy rectangle of the source.
const char kUvTransform[] = R"(
struct UVTransform {
    offset: vec2f,
    scale: vec2f,
};

fn map_uv(uv: vec2f) -> vec2f {
    return uv * uv_xf.scale + uv_xf.offset;
}
)";

const char kColorBindings[] = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;
@group(0) @binding(2) var<uniform> uv_xf: UVTransform;
)";

const char kSampled[] = R"(
fn sampled(uv: vec2f) -> vec4f {
    return textureSampleLevel(src, src_samp, uv, 0.0);
}
)";

const char kColorArithmetic[] = R"(
// BT.601 luma in studio range: black 16/255, white 235/255.
fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}

// [k/16, (k+1)/16) to k/15; 1 gives 16/15, which the target stores as 1.
fn quantize4(v: f32) -> f32 {
    return floor(v * 16.0) / 15.0;
}
)";

// The value each conversion returns for the sampled colour c.
const char* conversion_result(uint32_t gx_format) {
    switch (gx_format) {
    case 0: // GX_TF_I4
        return "let q = quantize4(intensity(c.rgb));\n    return vec4f(q, q, q, q);";
    case 1: // GX_TF_I8
        return "let i = intensity(c.rgb);\n    return vec4f(i, i, i, i);";
    case 2: // GX_TF_IA4
        return "let q = quantize4(intensity(c.rgb));\n    return vec4f(q, q, q, quantize4(c.a));";
    case 3: // GX_TF_IA8
        return "let i = intensity(c.rgb);\n    return vec4f(i, i, i, c.a);";
    case 4: // GX_TF_RGB565: the colour kept at 8 bits, opaque
        return "return vec4f(c.rgb, 1.0);";
    case 32: // GX_CTF_R4
        return "let q = quantize4(c.r);\n    return vec4f(q, q, q, q);";
    case 34: // GX_CTF_RA4
        return "let q = quantize4(c.r);\n    return vec4f(q, q, q, quantize4(c.a));";
    case 35: // GX_CTF_RA8
        return "return vec4f(c.r, c.r, c.r, c.a);";
    case 39: // GX_CTF_A8
        return "return vec4f(c.a, c.a, c.a, c.a);";
    case 40: // GX_CTF_R8
        return "return vec4f(c.r, c.r, c.r, c.r);";
    case 41: // GX_CTF_G8
        return "return vec4f(c.g, c.g, c.g, c.g);";
    case 42: // GX_CTF_B8
        return "return vec4f(c.b, c.b, c.b, c.b);";
    case 43: // GX_CTF_RG8
        return "return vec4f(c.r, c.r, c.r, c.g);";
    case 44: // GX_CTF_GB8
        return "return vec4f(c.g, c.g, c.g, c.b);";
    default:
        return nullptr;
    }
}

std::string color_module(const char* result) {
    std::string s = kCoveringVertexWgsl;
    s += kUvTransform;
    s += kColorBindings;
    s += kColorArithmetic;
    s += kSampled;
    s += "\n@fragment\nfn fs_main(in: VertexOut) -> @location(0) vec4f {\n"
         "    let c = sampled(in.uv);\n    ";
    s += result;
    s += "\n}\n";
    return s;
}

// An unscaled copy in a compute pass: each invocation loads the texel under its target
// texel, the one the nearest sampler picks at the pixel's centre. The rectangle's origin
// comes back exactly from the transform's offset (x / W times W, rounded).
std::string color_compute_module(const char* result) {
    std::string s = kUvTransform;
    s += R"(
@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var<uniform> uv_xf: UVTransform;
@group(0) @binding(2) var dst: texture_storage_2d<rgba8unorm, write>;
)";
    s += kColorArithmetic;
    s += "\nfn converted(c: vec4f) -> vec4f {\n    ";
    s += result;
    s += R"(
}

@compute @workgroup_size(8, 8)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {
    let size = textureDimensions(dst);
    if (id.x >= size.x || id.y >= size.y) {
        return;
    }
    let src_size = textureDimensions(src);
    let origin = vec2u(round(uv_xf.offset * vec2f(src_size)));
    let texel = min(id.xy + origin, src_size - vec2u(1));
    textureStore(dst, id.xy, converted(textureLoad(src, texel, 0)));
}
)";
    return s;
}

// The 24-bit GX depth (0 near, 0xFFFFFF far) of a reversed depth value, and its packing
// into the Z16 texel: the arithmetic stays in f32, where every step is exact for values
// below 2^24 and gives what the same steps in u32 give.
const char kZ16Pack[] = R"(
@group(0) @binding(0) var src: texture_depth_2d;
@group(0) @binding(1) var<uniform> uv_xf: UVTransform;
@group(0) @binding(2) var src_samp: sampler;

fn gx_z24(depth: f32) -> f32 {
    return min(floor(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 16777215.0);
}

fn z16_texel(depth: f32) -> vec4f {
    let z = floor(gx_z24(depth) / 256.0);
    let hi = floor(z / 256.0) / 255.0;
    let lo = (z - floor(z / 256.0) * 256.0) / 255.0;
    return vec4f(hi, hi, hi, lo);
}
)";

// An unscaled copy reads texel centres, where the nearest sampler picks the texel
// under uv as a load at floor (uv x size) does, and costs less per pixel.
const char kZ16Unscaled[] = R"(
@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    return z16_texel(textureSampleLevel(src, src_samp, in.uv, 0));
}
)";

// A scaled copy's coordinates can fall on texel edges: the texel is chosen here.
const char kZ16Scaled[] = R"(
@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    let size = vec2i(textureDimensions(src));
    let texel = clamp(vec2i(floor(in.uv * vec2f(size))), vec2i(0), size - vec2i(1));
    return z16_texel(textureLoad(src, texel, 0));
}
)";

const char kMipGen[] = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;

fn map_uv(uv: vec2f) -> vec2f {
    return uv;
}

@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    return textureSampleLevel(src, src_samp, in.uv, 0.0);
}
)";

// The reduction in a compute pass, sampling each target texel where the covering
// triangle's interpolated coordinate falls. The two agree exactly where the target's
// sides are powers of two, which is where the caller uses this form. An invocation
// takes four texels in a row: SwiftShader's cost per invocation is larger than per
// sample.
const char kMipGenCompute[] = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;
@group(0) @binding(2) var dst: texture_storage_2d<rgba8unorm, write>;

@compute @workgroup_size(8, 8)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {
    let size = textureDimensions(dst);
    let x0 = id.x * 4u;
    if (id.y >= size.y) {
        return;
    }
    for (var x = x0; x < min(x0 + 4u, size.x); x++) {
        let texel = vec2u(x, id.y);
        let uv = (vec2f(texel) + vec2f(0.5)) / vec2f(size);
        textureStore(dst, texel, textureSampleLevel(src, src_samp, uv, 0.0));
    }
}
)";

// Nothing is read: the pipeline writes the alpha channel only.
const char kOpaqueAlpha[] = R"(
fn map_uv(uv: vec2f) -> vec2f {
    return uv;
}

@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    return vec4f(0.0, 0.0, 0.0, 1.0);
}
)";

// The snapshot target may be larger than the source: reads stay inside the source.
const char kDepthSnapshot[] = R"(
fn map_uv(uv: vec2f) -> vec2f {
    return uv;
}

@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    let size = vec2i(textureDimensions(src));
    let texel = clamp(vec2i(floor(in.position.xy)), vec2i(0), size - vec2i(1));
    return vec4f(textureLoad(src, texel, 0), 0.0, 0.0, 1.0);
}
)";

} // namespace

std::string color_conversion_source(uint32_t gx_format) {
    const char* result = conversion_result(gx_format);
    return result ? color_module(result) : std::string();
}

std::string color_conversion_compute_source(uint32_t gx_format) {
    const char* result = conversion_result(gx_format);
    return result ? color_compute_module(result) : std::string();
}

std::string blit_source() {
    return color_module("return c;");
}

std::string opaque_alpha_source() {
    return std::string(kCoveringVertexWgsl) + kOpaqueAlpha;
}

std::string z16_source(bool scaled) {
    return std::string(kCoveringVertexWgsl) + kUvTransform + kZ16Pack +
           (scaled ? kZ16Scaled : kZ16Unscaled);
}

std::string mip_gen_source() {
    return std::string(kCoveringVertexWgsl) + kMipGen;
}

std::string mip_gen_compute_source() {
    return kMipGenCompute;
}

std::string depth_snapshot_source(bool multisampled) {
    std::string s = multisampled ? "@group(0) @binding(0) var src: texture_depth_multisampled_2d;\n"
                                 : "@group(0) @binding(0) var src: texture_depth_2d;\n";
    return s + kCoveringVertexWgsl + kDepthSnapshot;
}

} // namespace prism::gfx::tex_copy_conv
