// The fixed WGSL library every generated shader starts with: byte order, unaligned loads
// from the storage buffers, the fixed-point and colour fetches, and the 8-bit wraps.
#include "graphics/gx_back/shader_gen.h"

namespace prism::gfx::gx {

const char* shader_library() {
    return R"wgsl(fn bswap32(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return (v << 24u) | ((v & 0xFF00u) << 8u) | ((v >> 8u) & 0xFF00u) | (v >> 24u);
}
fn bswap16(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return ((v & 0xFFu) << 8u) | (v >> 8u);
}
fn load_word(p: ptr<storage, array<u32>, read>, i: u32) -> u32 {
    if (i >= arrayLength(p)) { return 0u; }
    return (*p)[i];
}
fn load_u8(p: ptr<storage, array<u32>, read>, off: u32) -> u32 {
    return (load_word(p, off >> 2u) >> ((off & 3u) * 8u)) & 0xFFu;
}
fn load_u32_raw(p: ptr<storage, array<u32>, read>, off: u32) -> u32 {
    let s = off & 3u;
    let lo = load_word(p, off >> 2u);
    if (s == 0u) { return lo; }
    let hi = load_word(p, (off >> 2u) + 1u);
    return (lo >> (8u * s)) | (hi << (32u - 8u * s));
}
fn load_u16(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> u32 {
    let s = off & 3u;
    let lo = load_word(p, off >> 2u);
    var v = (lo >> (8u * s)) & 0xFFFFu;
    if (s == 3u) { v = (lo >> 24u) | ((load_word(p, (off >> 2u) + 1u) & 0xFFu) << 8u); }
    return bswap16(v, le);
}
fn load_u24(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> u32 {
    let b0 = load_u8(p, off);
    let b1 = load_u8(p, off + 1u);
    let b2 = load_u8(p, off + 2u);
    if (le) { return b0 | (b1 << 8u) | (b2 << 16u); }
    return (b0 << 16u) | (b1 << 8u) | b2;
}
fn load_u32(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> u32 { return bswap32(load_u32_raw(p, off), le); }
fn load_f32(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> f32 { return bitcast<f32>(load_u32(p, off, le)); }
fn raw_fetch_u8_1(p: ptr<storage, array<u32>, read>, off: u32) -> u32 { return u32(load_u8(p, off)); }
fn raw_fetch_u8_2(p: ptr<storage, array<u32>, read>, off: u32) -> vec2u { return vec2u(load_u8(p, off), load_u8(p, off + 1u)); }
fn raw_fetch_u8_3(p: ptr<storage, array<u32>, read>, off: u32) -> vec3u { return vec3u(load_u8(p, off), load_u8(p, off + 1u), load_u8(p, off + 2u)); }
fn raw_fetch_u8_4(p: ptr<storage, array<u32>, read>, off: u32) -> vec4u { return vec4u(load_u8(p, off), load_u8(p, off + 1u), load_u8(p, off + 2u), load_u8(p, off + 3u)); }
fn raw_fetch_u16_1(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> u32 { return u32(load_u16(p, off, le)); }
fn raw_fetch_u16_2(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec2u { return vec2u(load_u16(p, off, le), load_u16(p, off + 2u, le)); }
fn raw_fetch_u16_3(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec3u { return vec3u(load_u16(p, off, le), load_u16(p, off + 2u, le), load_u16(p, off + 4u, le)); }
fn raw_fetch_u16_4(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4u { return vec4u(load_u16(p, off, le), load_u16(p, off + 2u, le), load_u16(p, off + 4u, le), load_u16(p, off + 6u, le)); }
fn raw_fetch_f32_1(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> f32 { return f32(load_f32(p, off, le)); }
fn raw_fetch_f32_2(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec2f { return vec2f(load_f32(p, off, le), load_f32(p, off + 4u, le)); }
fn raw_fetch_f32_3(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec3f { return vec3f(load_f32(p, off, le), load_f32(p, off + 4u, le), load_f32(p, off + 8u, le)); }
fn raw_fetch_f32_4(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f { return vec4f(load_f32(p, off, le), load_f32(p, off + 4u, le), load_f32(p, off + 8u, le), load_f32(p, off + 12u, le)); }
fn fetch_u8_1(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> f32 { return f32(raw_fetch_u8_1(p, off)) / exp2(f32(frac)); }
fn fetch_s8_1(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> f32 { return f32(bitcast<i32>(raw_fetch_u8_1(p, off) << 24u) >> 24u) / exp2(f32(frac)); }
fn fetch_u8_2(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec2f { return vec2f(raw_fetch_u8_2(p, off)) / exp2(f32(frac)); }
fn fetch_s8_2(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec2f { return vec2f(bitcast<vec2i>(raw_fetch_u8_2(p, off) << vec2u(24u)) >> vec2u(24u)) / exp2(f32(frac)); }
fn fetch_u8_3(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec3f { return vec3f(raw_fetch_u8_3(p, off)) / exp2(f32(frac)); }
fn fetch_s8_3(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec3f { return vec3f(bitcast<vec3i>(raw_fetch_u8_3(p, off) << vec3u(24u)) >> vec3u(24u)) / exp2(f32(frac)); }
fn fetch_u8_4(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec4f { return vec4f(raw_fetch_u8_4(p, off)) / exp2(f32(frac)); }
fn fetch_s8_4(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec4f { return vec4f(bitcast<vec4i>(raw_fetch_u8_4(p, off) << vec4u(24u)) >> vec4u(24u)) / exp2(f32(frac)); }
fn fetch_u16_1(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> f32 { return f32(raw_fetch_u16_1(p, off, le)) / exp2(f32(frac)); }
fn fetch_s16_1(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> f32 { return f32(bitcast<i32>(raw_fetch_u16_1(p, off, le) << 16u) >> 16u) / exp2(f32(frac)); }
fn fetch_u16_2(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec2f { return vec2f(raw_fetch_u16_2(p, off, le)) / exp2(f32(frac)); }
fn fetch_s16_2(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec2f { return vec2f(bitcast<vec2i>(raw_fetch_u16_2(p, off, le) << vec2u(16u)) >> vec2u(16u)) / exp2(f32(frac)); }
fn fetch_u16_3(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec3f { return vec3f(raw_fetch_u16_3(p, off, le)) / exp2(f32(frac)); }
fn fetch_s16_3(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec3f { return vec3f(bitcast<vec3i>(raw_fetch_u16_3(p, off, le) << vec3u(16u)) >> vec3u(16u)) / exp2(f32(frac)); }
fn fetch_u16_4(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec4f { return vec4f(raw_fetch_u16_4(p, off, le)) / exp2(f32(frac)); }
fn fetch_s16_4(p: ptr<storage, array<u32>, read>, off: u32, frac: u32, le: bool) -> vec4f { return vec4f(bitcast<vec4i>(raw_fetch_u16_4(p, off, le) << vec4u(16u)) >> vec4u(16u)) / exp2(f32(frac)); }
fn fetch_f32_1(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> f32 { return raw_fetch_f32_1(p, off, le); }
fn fetch_f32_2(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec2f { return raw_fetch_f32_2(p, off, le); }
fn fetch_f32_3(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec3f { return raw_fetch_f32_3(p, off, le); }
fn fetch_f32_4(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f { return raw_fetch_f32_4(p, off, le); }
fn fetch_rgb565(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    let v = load_u16(p, off, le);
    return vec4f(f32((v >> 11u) & 31u) / 31.0, f32((v >> 5u) & 63u) / 63.0, f32(v & 31u) / 31.0, 1.0);
}
fn fetch_rgb8(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    return vec4f(vec3f(raw_fetch_u8_3(p, off)) / 255.0, 1.0);
}
fn fetch_rgbx8(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    return vec4f(vec3f(raw_fetch_u8_3(p, off)) / 255.0, 1.0);
}
fn fetch_rgba4(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    let v = load_u16(p, off, le);
    return vec4f(f32((v >> 12u) & 15u), f32((v >> 8u) & 15u), f32((v >> 4u) & 15u), f32(v & 15u)) / 15.0;
}
fn fetch_rgba6(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    let v = load_u24(p, off, le);
    return vec4f(f32((v >> 18u) & 63u), f32((v >> 12u) & 63u), f32((v >> 6u) & 63u), f32(v & 63u)) / 63.0;
}
fn fetch_rgba8(p: ptr<storage, array<u32>, read>, off: u32, le: bool) -> vec4f {
    return vec4f(raw_fetch_u8_4(p, off)) / 255.0;
}
fn tev_overflow_f32(x: f32) -> f32 {
    let v = x * 255.0;
    return (v - floor(v / 256.0) * 256.0) / 255.0;
}
fn tev_overflow_vec3f(x: vec3f) -> vec3f {
    let v = x * 255.0;
    return (v - floor(v / 256.0) * 256.0) / 255.0;
}
fn tev_overflow_vec4f(x: vec4f) -> vec4f {
    let v = x * 255.0;
    return (v - floor(v / 256.0) * 256.0) / 255.0;
}
)wgsl";
}

} // namespace prism::gfx::gx
