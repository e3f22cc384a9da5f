// Texture and palette objects: filled in the game's memory, sent through the FIFO when
// loaded into a texture map or a palette slot.
#include "graphics/gx_front/copy_destinations.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_convert.h"
#include "graphics/gx_front/gx_object_hash.h"
#include "graphics/gx_front/gx_shadow.h"

namespace {
using namespace prism::gx;

u64 address_of(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

u32 min_filter_code(u32 filter) {
    static constexpr u8 kCodes[6] = {0, 4, 1, 5, 2, 6};
    return filter < 6 ? kCodes[filter] : 0;
}

u32 lod_bias_byte(f32 bias) {
    if (!(bias == bias))
        return 0;
    const f32 v = bias < -4.0f ? -128.0f : (bias < 3.99f ? bias : 3.99f) * 32.0f;
    return static_cast<u32>(integer_part(v)) & 0xFF;
}

u32 lod_byte(f32 lod) {
    if (!(lod >= 0.0f))
        return 0; // below 0, or NaN
    return static_cast<u32>(integer_part((lod < 10.0f ? lod : 10.0f) * 16.0f)) & 0xFF;
}

u32 obj_width(const GXTexObj* obj) {
    return obj->width ? obj->width : ((obj->image0 + 1) & 0x3FF);
}
u32 obj_height(const GXTexObj* obj) {
    return obj->height ? obj->height : (((obj->image0 >> 10) + 1) & 0x3FF);
}
u32 obj_format(const GXTexObj* obj) {
    return obj->format != 0xFFFFFFFF ? obj->format : (obj->image0 >> 20) & 0xF;
}

// Register ids of map m's texture registers (mode 0 .. palette, kind 0-6).
u8 texture_register(u32 map, u32 kind) {
    return static_cast<u8>((map < 4 ? 0x80 + map : 0xA0 + map - 4) + 4 * kind);
}

u32 with_id(u32 word, u8 id) {
    return (word & 0xFFFFFF) | static_cast<u32>(id) << 24;
}

void send_tc_scale(u32 coord) {
    shadow_bp(shadow_state.tc_scale_s[coord]);
    shadow_bp(shadow_state.tc_scale_t[coord]);
}
} // namespace

extern "C" void GXInitTexObj(GXTexObj* obj, const void* data, uint16_t width, uint16_t height,
                             uint32_t format, uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap) {
    if (!obj)
        return;
    const u64 address = address_of(data);
    obj->param_hash = texture_param_hash(address, width, height, format, wrap_s, wrap_t, mipmap);
    obj->content_hash = content_hash(address, texture_data_size(width, height, format));
    obj->mode0 = (wrap_s & ~0x1Cu) | wrap_t << 2 | 1u << 4 | (mipmap ? 6u : 4u) << 5;
    if (mipmap) {
        obj->flags = 3;
        const u32 larger = width > height ? width : height;
        const int level = larger ? 31 - __builtin_clz(larger) : -1;
        obj->mode1 = (static_cast<u32>(integer_part(static_cast<f32>(level) * 16.0f)) & 0xFF) << 8;
    } else {
        obj->flags = 2;
        obj->mode1 = 0;
    }
    obj->image0 =
        ((width - 1u) & 0x3FF) | (((height - 1u) << 10) & 0xFFC00) | format << 20 | 0xFF000000u;
    obj->image3 = 0;
    obj->user_data = 0;
    obj->tlut_name = 0;
    obj->width = width;
    obj->height = height;
    obj->format = format;
    obj->data = address;
}

extern "C" void GXInitTexObjCI(GXTexObj* obj, const void* data, uint16_t width, uint16_t height,
                               uint32_t format, uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap,
                               uint32_t tlut_name) {
    if (!obj)
        return;
    GXInitTexObj(obj, data, width, height, format, wrap_s, wrap_t, mipmap);
    obj->tlut_name = tlut_name;
    obj->flags &= static_cast<u8>(~2u);
}

extern "C" void GXInitTexObjLOD(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter,
                                float min_lod, float max_lod, float lod_bias, uint8_t bias_clamp,
                                uint8_t edge_lod, uint32_t max_aniso) {
    if (!obj)
        return;
    obj->mode0 = (obj->mode0 & 0xFFC0000Fu) | lod_bias_byte(lod_bias) << 9 |
                 u32{mag_filter == 1} << 4 | min_filter_code(min_filter) << 5 |
                 (u32{edge_lod} ^ 1) << 8 | (max_aniso & ~4u) << 19 | u32{bias_clamp} << 21;
    obj->mode1 = (obj->mode1 & 0xFFFF0000u) | lod_byte(max_lod) << 8 | lod_byte(min_lod);
}

extern "C" void GXInitTexObjData(GXTexObj* obj, const void* data) {
    if (!obj)
        return;
    obj->data = address_of(data);
    // Still never 0 after a wrap.
    if (++obj->content_hash == 0)
        obj->content_hash = 1;
}

extern "C" void GXInitTexObjWrapMode(GXTexObj* obj, uint32_t wrap_s, uint32_t wrap_t) {
    if (obj)
        obj->mode0 = set_field(obj->mode0, 0, 4, (wrap_s & ~0xCu) | wrap_t << 2);
}

extern "C" void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut_name) {
    if (obj)
        obj->tlut_name = tlut_name;
}

extern "C" void GXInitTexObjFilter(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter) {
    if (obj)
        obj->mode0 =
            set_field(obj->mode0, 4, 4, u32{mag_filter == 1} | min_filter_code(min_filter) << 1);
}

extern "C" void GXInitTexObjMinLOD(GXTexObj* obj, float min_lod) {
    if (obj)
        obj->mode1 = set_field(obj->mode1, 0, 8, lod_byte(min_lod));
}

extern "C" void GXInitTexObjMaxLOD(GXTexObj* obj, float max_lod) {
    if (obj)
        obj->mode1 = set_field(obj->mode1, 8, 8, lod_byte(max_lod));
}

extern "C" void GXInitTexObjLODBias(GXTexObj* obj, float lod_bias) {
    if (obj)
        obj->mode0 = set_field(obj->mode0, 9, 8, lod_bias_byte(lod_bias));
}

extern "C" void GXInitTexObjBiasClamp(GXTexObj* obj, uint8_t bias_clamp) {
    if (obj)
        obj->mode0 = set_field(obj->mode0, 21, 1, bias_clamp);
}

extern "C" void GXInitTexObjEdgeLOD(GXTexObj* obj, uint8_t edge_lod) {
    if (obj)
        obj->mode0 = set_field(obj->mode0, 8, 1, u32{edge_lod} ^ 1);
}

extern "C" void GXInitTexObjMaxAniso(GXTexObj* obj, uint32_t max_aniso) {
    if (obj)
        obj->mode0 = set_field(obj->mode0, 19, 2, max_aniso);
}

extern "C" void GXInitTexObjUserData(GXTexObj* obj, void* user_data) {
    if (obj)
        obj->user_data = address_of(user_data);
}

extern "C" void* GXGetTexObjUserData(const GXTexObj* obj) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(obj->user_data));
}
extern "C" void* GXGetTexObjData(const GXTexObj* obj) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(obj->data));
}
extern "C" uint16_t GXGetTexObjWidth(const GXTexObj* obj) {
    return static_cast<uint16_t>(obj_width(obj));
}
extern "C" uint16_t GXGetTexObjHeight(const GXTexObj* obj) {
    return static_cast<uint16_t>(obj_height(obj));
}
extern "C" uint32_t GXGetTexObjFmt(const GXTexObj* obj) {
    return obj_format(obj);
}
extern "C" uint32_t GXGetTexObjWrapS(const GXTexObj* obj) {
    return obj->mode0 & 3;
}
extern "C" uint32_t GXGetTexObjWrapT(const GXTexObj* obj) {
    return (obj->mode0 >> 2) & 3;
}
extern "C" uint8_t GXGetTexObjMipMap(const GXTexObj* obj) {
    return obj->flags & 1;
}
extern "C" uint32_t GXGetTexObjTlut(const GXTexObj* obj) {
    return obj->tlut_name;
}

extern "C" void GXLoadTexObj(GXTexObj* obj, uint32_t map) {
    if (!obj || !arg_in_range("GXLoadTexObj", "map", map, 7))
        return;
    obj->mode0 = with_id(obj->mode0, texture_register(map, 0));
    obj->mode1 = with_id(obj->mode1, texture_register(map, 1));
    obj->image0 = with_id(obj->image0, texture_register(map, 2));
    obj->image3 = with_id(obj->image3, texture_register(map, 5));
    shadow_bp(obj->mode0);
    shadow_bp(obj->mode1);
    shadow_bp(obj->image0);
    shadow_bp(u32{texture_register(map, 3)} << 24);
    shadow_bp(u32{texture_register(map, 4)} << 24);
    shadow_bp(obj->image3);
    if (!(obj->flags & 2))
        shadow_bp(with_id(obj->tlut_name, texture_register(map, 6)));
    ShadowState& s = shadow_state;
    s.tex_image0[map] = obj->image0;
    s.tex_mode0[map] = obj->mode0;
    s.dirty |= DIRTY_TEXCOORD_SCALE;
    forget_copy_outgrown(obj->data,
                         texture_data_size(obj_width(obj), obj_height(obj), obj_format(obj)));
    write_ext(0x0030);
    put_u8(static_cast<u8>(map));
    put_u64(obj->data);
    put_u32(obj_width(obj));
    put_u32(obj_height(obj));
    put_u32(obj_format(obj));
    put_u32(obj->tlut_name);
    put_u8(obj->flags & 1);
    put_u32(obj->param_hash);
    put_u32(obj->content_hash);
}

extern "C" uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format,
                                       uint8_t mipmap, uint8_t max_lod) {
    if (!mipmap)
        return texture_data_size(width, height, format);
    u32 total = 0;
    u16 w = width, h = height;
    for (u32 level = 0; level < max_lod; ++level) {
        total += texture_data_size(w, h, format);
        if (w == 1 && h == 1)
            break;
        w = static_cast<u16>((w < 3 ? 2 : w) >> 1);
        h = static_cast<u16>((h < 3 ? 2 : h) >> 1);
    }
    return total;
}

extern "C" void GXInitTlutObj(GXTlutObj* obj, const void* data, uint32_t format, uint16_t entries) {
    if (!obj)
        return;
    *obj = GXTlutObj{};
    obj->data = address_of(data);
    obj->format = format;
    obj->entries = entries;
    obj->tlut0 = format << 10;
    obj->load0 = 0x64000000;
    obj->param_hash = tlut_param_hash(obj->data, format, entries);
    obj->content_hash = entries ? content_hash(obj->data, 2u * entries) : 1;
}

extern "C" void GXInitTlutObjData(GXTlutObj* obj, const void* data) {
    if (!obj)
        return;
    obj->data = address_of(data);
    if (++obj->content_hash == 0)
        obj->content_hash = 1;
}

extern "C" void GXLoadTlut(GXTlutObj* obj, uint32_t slot) {
    if (!obj)
        return;
    flush_texture_state();
    shadow_bp(obj->load0);
    shadow_bp(0x65u << 24 | (slot & 0x3FF) | ((obj->entries - 1u) & 0x3FFF) << 10);
    flush_texture_state();
    write_ext(0x0031);
    put_u8(static_cast<u8>(slot));
    put_u64(obj->data);
    put_u32(obj->format);
    put_u16(obj->entries);
    put_u32(obj->param_hash);
    put_u32(obj->content_hash);
}

extern "C" void GXDestroyTexObjCache(GXTexObj* obj) {
    if (!obj)
        return;
    if (obj->param_hash) {
        write_ext(0x0032);
        put_u32(obj->param_hash);
    }
    obj->param_hash = 0;
}

extern "C" void GXDestroyTlutCache(GXTlutObj* obj) {
    if (!obj)
        return;
    if (obj->param_hash) {
        write_ext(0x0033);
        put_u32(obj->param_hash);
    }
    obj->param_hash = 0;
}

extern "C" void GXInvalidateTexData(const void* data) {
    if (!data)
        return;
    write_ext(0x0034);
    put_u64(address_of(data));
}

extern "C" void GXInvalidateTexAll(void) {}

extern "C" void GXSetTexCoordScaleManually(uint32_t coord, uint8_t enable, uint16_t scale_s,
                                           uint16_t scale_t) {
    if (!arg_in_range("GXSetTexCoordScaleManually", "coord", coord, 7))
        return;
    ShadowState& s = shadow_state;
    s.tc_scale_manual = static_cast<u8>(set_field(s.tc_scale_manual, coord, 1, enable != 0));
    if (!enable)
        return;
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 0, 16, scale_s - 1u);
    s.tc_scale_t[coord] = set_field(s.tc_scale_t[coord], 0, 16, scale_t - 1u);
    send_tc_scale(coord);
}

extern "C" void GXSetTexCoordCylWrap(uint32_t coord, uint8_t s_wrap, uint8_t t_wrap) {
    if (!arg_in_range("GXSetTexCoordCylWrap", "coord", coord, 7))
        return;
    ShadowState& s = shadow_state;
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 17, 1, s_wrap);
    s.tc_scale_t[coord] = set_field(s.tc_scale_t[coord], 17, 1, t_wrap);
    if (s.tc_scale_manual & (1u << coord))
        send_tc_scale(coord);
}

extern "C" void GXSetTexCoordBias(uint32_t coord, uint8_t s_bias, uint8_t t_bias) {
    if (!arg_in_range("GXSetTexCoordBias", "coord", coord, 7))
        return;
    ShadowState& s = shadow_state;
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 16, 1, s_bias);
    s.tc_scale_t[coord] = set_field(s.tc_scale_t[coord], 16, 1, t_bias);
    if (s.tc_scale_manual & (1u << coord))
        send_tc_scale(coord);
}

extern "C" void GXEnableTexOffsets(uint32_t coord, uint8_t line, uint8_t point) {
    if (!arg_in_range("GXEnableTexOffsets", "coord", coord, 7))
        return;
    ShadowState& s = shadow_state;
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 18, 1, line);
    s.tc_scale_s[coord] = set_field(s.tc_scale_s[coord], 19, 1, point);
    shadow_bp(s.tc_scale_s[coord]);
}
