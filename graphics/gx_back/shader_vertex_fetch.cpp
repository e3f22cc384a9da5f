// Attribute loads of the generated vertex stage: vertices are pulled from the storage
// buffers in the console's byte order.
#include "graphics/gx_back/shader_gen.h"
#include "graphics/log.h"

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
const LogModule Log("prism::gfx::gx");

const char* le_text(bool le) {
    return le ? "true" : "false";
}

// An N-component float expression made `want` components wide.
std::string shape(const std::string& expr, u32 n, u32 want) {
    if (n == want)
        return expr;
    if (n > want)
        return fmt::format("({}).{}", expr, std::string("xyzw").substr(0, want));
    std::string out = fmt::format("vec{}f({}", want, expr);
    for (u32 i = n; i < want; ++i)
        out += ", 0.0";
    return out + ")";
}

// Components a fetch reads: the key's count where a fetch of that width exists.
u32 fetch_count(const ShaderGen& gen, u32 attr, u32 want) {
    const u32 n = gen.config.attrs[attr].count;
    if (n >= 1 && n <= 4)
        return n;
    gen.fallback("attr count", fmt::format("attribute {} has {} components: {} are read",
                                           GXAttrName{attr}, n, want));
    return want;
}
} // namespace

AttrAddress attr_address(const ShaderGen& gen, u32 attr, const std::string& index, u32 extra_vertex,
                         u32 extra_array) {
    const AttrConfig& a = gen.config.attrs[attr];
    const u32 o = a.offset + extra_vertex;
    const std::string in_vertex =
        fmt::format("ubuf.vtx_start + {} * {}u + {}u", index, gen.config.vertex_stride, o);
    u32 type = a.type;
    if (attr < 9 && type >= 2) {
        gen.fallback("indexed matrix index",
                     fmt::format("attribute {} is indexed: its byte is read from the vertex",
                                 GXAttrName{attr}));
        type = 1;
    }
    if (type == 1)
        return {fmt::format("ubuf.vtx_start + {} * {}u + {}u", index, gen.config.vertex_stride,
                            o + extra_array),
                "vbuf", false};
    const std::string element = type == 2
                                    ? fmt::format("raw_fetch_u8_1(&vbuf, {})", in_vertex)
                                    : fmt::format("raw_fetch_u16_1(&vbuf, {}, false)", in_vertex);
    const u32 k = attr - 9;
    return {fmt::format("ubuf.array_start[{}][{}] + {} * {}u + {}u", k / 4, k % 4, element,
                        a.array_stride, extra_array),
            "abuf", a.array_little_endian != 0};
}

std::string fetch_attr_split(const ShaderGen& gen, u32 attr, const AttrAddress& at, u32 n) {
    const AttrConfig& a = gen.config.attrs[attr];
    const char* name = a.comp_type == 2 ? "fetch_u16" : "fetch_s16";
    if (n != 2 && n != 3)
        return fmt::format("{}_{}(&{}, {}, {}u, {})", name, n, at.buffer, at.address, a.frac,
                           le_text(at.little_endian));
    std::string out = fmt::format("vec{}f(", n);
    for (u32 i = 0; i < n; ++i)
        append(out, "{}{}_1(&{}, ({}) + {}u, {}u, {})", i ? ", " : "", name, at.buffer, at.address,
               2 * i, a.frac, le_text(at.little_endian));
    return out + ")";
}

namespace {
std::string fetch_attr(const ShaderGen& gen, u32 attr, const AttrAddress& at, u32 n) {
    const AttrConfig& a = gen.config.attrs[attr];
    const char* le = le_text(at.little_endian);
    switch (a.comp_type) {
    case 0:
        return fmt::format("fetch_u8_{}(&{}, {}, {}u, {})", n, at.buffer, at.address, a.frac, le);
    case 1:
        return fmt::format("fetch_s8_{}(&{}, {}, {}u, {})", n, at.buffer, at.address, a.frac, le);
    case 2:
    case 3:
        return fetch_attr_split(gen, attr, at, n);
    case 4:
        return fmt::format("fetch_f32_{}(&{}, {}, {})", n, at.buffer, at.address, le);
    case 5:
        return shape(fmt::format("unpack4x8unorm(load_u32_raw(&{}, {}))", at.buffer, at.address), 4,
                     n);
    default:
        Log.fatal("fetch_attr: Unimplemented {}", GXCompTypeName{a.comp_type});
    }
}

std::string fetch_color_attr(const ShaderGen& gen, u32 attr, const AttrAddress& at) {
    static const char* const kFetch[] = {"fetch_rgb565", "fetch_rgb8",  "fetch_rgbx8",
                                         "fetch_rgba4",  "fetch_rgba6", "fetch_rgba8"};
    const u32 comp = gen.config.attrs[attr].comp_type;
    if (comp >= 6)
        Log.fatal("fetch_color_attr: Unimplemented {}", GXCompTypeName{comp});
    return fmt::format("{}(&{}, {}, {})", kFetch[comp], at.buffer, at.address,
                       le_text(at.little_endian));
}
} // namespace

bool attr_present(const ShaderGen& gen, u32 attr) {
    return attr <= 20 && gen.config.attrs[attr].type != 0;
}

std::string attr_load(const ShaderGen& gen, u32 attr, const std::string& index) {
    if (attr > 20)
        Log.fatal("attr_load: Unimplemented {}", GXAttrName{attr});
    const AttrAddress at = attr_address(gen, attr, index, 0, 0);
    if (attr == 0)
        return fmt::format("raw_fetch_u8_1(&{}, {}) / 3u", at.buffer, at.address);
    if (attr <= 8)
        return fmt::format("raw_fetch_u8_1(&{}, {})", at.buffer, at.address);
    if (attr == 9) {
        const u32 n = fetch_count(gen, attr, 3);
        return shape(fetch_attr(gen, attr, at, n), n, 3);
    }
    if (attr == 10) {
        const u32 count = gen.config.attrs[attr].count;
        const u32 n = count >= 4 ? 3 : fetch_count(gen, attr, 3);
        return shape(fetch_attr(gen, attr, at, n), n, 3);
    }
    if (attr <= 12)
        return fetch_color_attr(gen, attr, at);
    const u32 n = fetch_count(gen, attr, 2);
    return shape(fetch_attr(gen, attr, at, n), n, 2);
}

std::string attr_load_nbt_slice(const ShaderGen& gen, u32 slice, const std::string& index) {
    const AttrConfig& a = gen.config.attrs[10];
    if (a.type == 0 || a.count != 9)
        Log.fatal("attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires GX_NRM_NBT or GX_NRM_NBT3");
    static constexpr u32 kSize[5] = {1, 1, 2, 2, 4};
    const u32 size = a.comp_type < 5 ? kSize[a.comp_type] : 4;
    const u32 extra_vertex = a.nbt3 ? slice * (a.type == 2 ? 1 : a.type == 3 ? 2 : 0) : 0;
    const AttrAddress at = attr_address(gen, 10, index, extra_vertex, slice * size * 3);
    return shape(fetch_attr(gen, 10, at, 3), 3, 3);
}

std::string attr_name(const ShaderGen& gen, u32 attr) {
    if (attr > 20)
        Log.fatal("unhandled vtx attr {}", attr);
    if (attr_present(gen, attr)) {
        if (attr == 0)
            return "in_pnmtxidx";
        if (attr <= 8)
            return fmt::format("in_texmtxidx{}", attr - 1);
        if (attr == 9)
            return "in_pos";
        if (attr == 10)
            return "in_nrm";
        if (attr <= 12)
            return fmt::format("in_clr{}", attr - 11);
        return fmt::format("in_tex{}_uv", attr - 13);
    }
    if (attr == 10)
        return "vec3f(1.0, 0.0, 0.0)";
    if (attr == 0)
        return "ubuf.current_pnmtx";
    if (attr == 11 || attr == 12)
        return "vec4f(0.0)";
    Log.fatal("unmapped vtx attr {}", attr);
}

} // namespace prism::gfx::gx
