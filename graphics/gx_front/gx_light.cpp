// Light objects, their attenuation coefficients and their load into XF light memory,
// and the colour-channel setters.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/log.h"

#include <cmath>

namespace {
using namespace prism::gx;

const prism::LogModule Log("prism::gx");
bool g_reported_empty_mask;

u32 colour_word(GXColor c) {
    return u32{c.r} << 24 | u32{c.g} << 16 | u32{c.b} << 8 | c.a;
}

// The colour registers of channels 0-5: the register and how often it is written.
void write_channel_colour(u16 first_register, uint32_t channel, GXColor color) {
    const u32 word = colour_word(color);
    switch (channel) {
    case 0:
    case 2:
        write_xf(first_register, word);
        break;
    case 1:
    case 3:
        write_xf(static_cast<u16>(first_register + 1), word);
        break;
    case 4:
    case 5: {
        const u16 address = static_cast<u16>(first_register + channel - 4);
        write_xf(address, word);
        write_xf(address, word);
        break;
    }
    default:
        break;
    }
}
} // namespace

extern "C" void GXInitLightAttn(GXLightObj* obj, float a0, float a1, float a2, float k0, float k1,
                                float k2) {
    GXInitLightAttnA(obj, a0, a1, a2);
    GXInitLightAttnK(obj, k0, k1, k2);
}

extern "C" void GXInitLightAttnA(GXLightObj* obj, float a0, float a1, float a2) {
    obj->cos_atten[0] = a0;
    obj->cos_atten[1] = a1;
    obj->cos_atten[2] = a2;
}

extern "C" void GXInitLightAttnK(GXLightObj* obj, float k0, float k1, float k2) {
    obj->dist_atten[0] = k0;
    obj->dist_atten[1] = k1;
    obj->dist_atten[2] = k2;
}

extern "C" void GXInitLightPos(GXLightObj* obj, float x, float y, float z) {
    obj->pos[0] = x;
    obj->pos[1] = y;
    obj->pos[2] = z;
}

extern "C" void GXInitLightColor(GXLightObj* obj, GXColor color) {
    obj->color[0] = color.r;
    obj->color[1] = color.g;
    obj->color[2] = color.b;
    obj->color[3] = color.a;
}

extern "C" void GXInitLightDir(GXLightObj* obj, float nx, float ny, float nz) {
    obj->dir[0] = -nx;
    obj->dir[1] = -ny;
    obj->dir[2] = -nz;
}

extern "C" void GXInitLightSpot(GXLightObj* obj, float cutoff, uint32_t spot_fn) {
    if (!(cutoff > 0.0f) || cutoff > 90.0f)
        spot_fn = 0;
    const f32 r = cutoff * 3.1415927f / 180.0f;
    const f32 cr = std::cos(r);
    const f32 d = (1.0f - cr) * (1.0f - cr);
    f32 a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    switch (spot_fn) {
    case 1:
        a0 = -1000.0f * cr;
        a1 = 1000.0f;
        a2 = 0.0f;
        break;
    case 2:
        a0 = -cr / (1.0f - cr);
        a1 = 1.0f / (1.0f - cr);
        a2 = 0.0f;
        break;
    case 3:
        a0 = 0.0f;
        a1 = -cr / (1.0f - cr);
        a2 = 1.0f / (1.0f - cr);
        break;
    case 4:
        a0 = cr * (cr - 2.0f);
        a1 = 2.0f / d;
        a2 = -1.0f / d;
        break;
    case 5:
        a0 = 4.0f * cr / d;
        a1 = 4.0f * (1.0f + cr) / d;
        a2 = -4.0f / d;
        break;
    case 6:
        a0 = 1.0f - 2.0f * cr * cr / d;
        a1 = 4.0f * cr / d;
        a2 = -2.0f / d;
        break;
    default:
        break;
    }
    GXInitLightAttnA(obj, a0, a1, a2);
}

extern "C" void GXInitLightDistAttn(GXLightObj* obj, float ref_distance, float ref_brightness,
                                    uint32_t dist_fn) {
    const f32 rd = ref_distance, rb = ref_brightness;
    if (rb < 0.0f || rd < 0.0f || rb >= 1.0f)
        dist_fn = 0;
    f32 k1 = 0.0f, k2 = 0.0f;
    switch (dist_fn) {
    case 1:
        k1 = (1.0f - rb) / (rb * rd);
        break;
    case 2:
        k1 = 0.5f * (1.0f - rb) / (rb * rd);
        k2 = 0.5f * (1.0f - rb) / (rb * rd * rd);
        break;
    case 3:
        k2 = (1.0f - rb) / (rb * rd * rd);
        break;
    default:
        break;
    }
    GXInitLightAttnK(obj, 1.0f, k1, k2);
}

extern "C" void GXInitSpecularDir(GXLightObj* obj, float nx, float ny, float nz) {
    const f32 hz = 1.0f - nz;
    const f32 m = nx * nx + ny * ny + hz * hz;
    const f32 s = m != 0.0f ? 1.0f / std::sqrt(m) : 0.0f;
    obj->dir[0] = -nx * s;
    obj->dir[1] = -ny * s;
    obj->dir[2] = hz * s;
    GXInitLightPos(obj, -1048576.0f * nx, -1048576.0f * ny, -1048576.0f * nz);
}

extern "C" void GXInitSpecularDirHA(GXLightObj* obj, float nx, float ny, float nz, float hx,
                                    float hy, float hz) {
    GXInitLightPos(obj, -1048576.0f * nx, -1048576.0f * ny, -1048576.0f * nz);
    obj->dir[0] = hx;
    obj->dir[1] = hy;
    obj->dir[2] = hz;
}

extern "C" void GXGetLightAttnA(const GXLightObj* obj, float* a0, float* a1, float* a2) {
    *a0 = obj->cos_atten[0];
    *a1 = obj->cos_atten[1];
    *a2 = obj->cos_atten[2];
}

extern "C" void GXGetLightAttnK(const GXLightObj* obj, float* k0, float* k1, float* k2) {
    *k0 = obj->dist_atten[0];
    *k1 = obj->dist_atten[1];
    *k2 = obj->dist_atten[2];
}

extern "C" void GXGetLightPos(const GXLightObj* obj, float* x, float* y, float* z) {
    *x = obj->pos[0];
    *y = obj->pos[1];
    *z = obj->pos[2];
}

extern "C" void GXGetLightDir(const GXLightObj* obj, float* nx, float* ny, float* nz) {
    *nx = -obj->dir[0];
    *ny = -obj->dir[1];
    *nz = -obj->dir[2];
}

extern "C" void GXGetLightColor(const GXLightObj* obj, GXColor* color) {
    *color = GXColor{obj->color[0], obj->color[1], obj->color[2], obj->color[3]};
}

extern "C" void GXLoadLightObjImm(const GXLightObj* obj, uint32_t light_mask) {
    if (light_mask == 0) {
        if (!g_reported_empty_mask) {
            g_reported_empty_mask = true;
            Log.warn("GXLoadLightObjImm: empty light mask, call ignored");
        }
        return;
    }
    const u32 index = 31 - static_cast<u32>(__builtin_clz(light_mask));
    const u32 words[16] = {
        0,
        0,
        0,
        u32{obj->color[0]} << 24 | u32{obj->color[1]} << 16 | u32{obj->color[2]} << 8 |
            obj->color[3],
        float_bits(obj->cos_atten[0]),
        float_bits(obj->cos_atten[1]),
        float_bits(obj->cos_atten[2]),
        float_bits(obj->dist_atten[0]),
        float_bits(obj->dist_atten[1]),
        float_bits(obj->dist_atten[2]),
        float_bits(obj->pos[0]),
        float_bits(obj->pos[1]),
        float_bits(obj->pos[2]),
        float_bits(obj->dir[0]),
        float_bits(obj->dir[1]),
        float_bits(obj->dir[2]),
    };
    write_xf_words(static_cast<u16>(0x600 + 16 * index), words, 16);
}

extern "C" void GXSetNumChans(uint8_t count) {
    ShadowState& s = shadow_state;
    s.gen_mode = set_field(s.gen_mode, 4, 3, count);
    write_xf(0x1009, count);
    s.dirty |= DIRTY_GEN_MODE;
}

extern "C" void GXSetChanCtrl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src,
                              uint32_t light_mask, uint32_t diff_fn, uint32_t attn_fn) {
    const u32 word = mat_src | u32{enable} << 1 | (light_mask & 0xF) << 2 | amb_src << 6 |
                     (attn_fn == 2 ? 0 : diff_fn << 7) | u32{attn_fn != 0} << 9 |
                     u32{attn_fn != 2} << 10 | (light_mask >> 4) << 11;
    if (channel == 4 || channel == 5) {
        write_xf(static_cast<u16>(0x100E + channel - 4), word);
        write_xf(static_cast<u16>(0x1010 + channel - 4), word);
    } else {
        write_xf(static_cast<u16>(0x100E + channel), word);
    }
}

extern "C" void GXSetChanAmbColor(uint32_t channel, GXColor color) {
    write_channel_colour(0x100A, channel, color);
}

extern "C" void GXSetChanMatColor(uint32_t channel, GXColor color) {
    write_channel_colour(0x100C, channel, color);
}
