#include "graphics/gx_front/gx_vertex_size.h"

namespace prism::gx {
namespace {
u32 bits(u32 word, u32 first, u32 width) {
    return (word >> first) & ((1u << width) - 1);
}
} // namespace

int component_size(u32 comp_type) {
    switch (comp_type) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
        return 4;
    default:
        return -1;
    }
}

int component_count(u32 attr, u32 count) {
    if (attr == 9)
        return count == 0 ? 2 : count == 1 ? 3 : -1;
    if (attr == 10)
        return count == 0 ? 3 : count <= 2 ? 9 : -1;
    if (attr >= 13 && attr <= 20)
        return count == 0 ? 1 : count == 1 ? 2 : -1;
    return -1;
}

int attribute_size(u32 attr, u32 desc, u32 count, u32 comp_type) {
    if (desc == GX_NONE)
        return 0;
    if (attr <= 8)
        return desc == GX_INDEX16 ? 2 : 1;
    if (desc == GX_INDEX8 || desc == GX_INDEX16) {
        const int index = desc == GX_INDEX16 ? 2 : 1;
        return attr == 10 && count == 2 ? 3 * index : index;
    }
    if (desc != GX_DIRECT)
        return -1;
    if (attr == 11 || attr == 12) {
        static constexpr int kColour[6] = {2, 3, 4, 2, 3, 4};
        return comp_type < 6 ? kColour[comp_type] : -1;
    }
    const int n = component_count(attr, count);
    const int size = component_size(comp_type);
    if (n < 0 || size < 0)
        return -1;
    return n * size;
}

int vertex_size(const VertexLayout& layout) {
    int total = 0;
    for (u32 a = 0; a < kVertexAttributes; ++a) {
        const int size = attribute_size(a, layout.desc[a], layout.count[a], layout.type[a]);
        if (size < 0)
            return -1;
        total += size;
    }
    return total;
}

void unpack_vertex_desc(u32 lo, u32 hi, VertexLayout& layout) {
    for (u32 a = 0; a <= 8; ++a)
        layout.desc[a] = static_cast<u8>(bits(lo, a, 1));
    layout.desc[9] = static_cast<u8>(bits(lo, 9, 2));
    layout.desc[10] = static_cast<u8>(bits(lo, 11, 2));
    layout.desc[11] = static_cast<u8>(bits(lo, 13, 2));
    layout.desc[12] = static_cast<u8>(bits(lo, 15, 2));
    for (u32 c = 0; c < 8; ++c)
        layout.desc[13 + c] = static_cast<u8>(bits(hi, 2 * c, 2));
}

void unpack_vertex_format(u32 a, u32 b, u32 c, VertexLayout& layout) {
    auto set = [&](u32 attr, u32 count, u32 type, u32 frac) {
        layout.count[attr] = static_cast<u8>(count);
        layout.type[attr] = static_cast<u8>(type);
        layout.frac[attr] = static_cast<u8>(frac);
    };
    for (u32 attr = 0; attr <= 8; ++attr)
        set(attr, 0, 0, 0);
    set(9, bits(a, 0, 1), bits(a, 1, 3), bits(a, 4, 5));
    const u32 normal_type = bits(a, 10, 3);
    const u32 normal_count = bits(a, 31, 1) ? 2 : bits(a, 9, 1);
    set(10, normal_count, normal_type, normal_type <= 1 ? 6 : normal_type <= 3 ? 14 : 0);
    set(11, bits(a, 13, 1), bits(a, 14, 3), 0);
    set(12, bits(a, 17, 1), bits(a, 18, 3), 0);
    set(13, bits(a, 21, 1), bits(a, 22, 3), bits(a, 25, 5));
    set(14, bits(b, 0, 1), bits(b, 1, 3), bits(b, 4, 5));
    set(15, bits(b, 9, 1), bits(b, 10, 3), bits(b, 13, 5));
    set(16, bits(b, 18, 1), bits(b, 19, 3), bits(b, 22, 5));
    set(17, bits(b, 27, 1), bits(b, 28, 3), bits(c, 0, 5));
    set(18, bits(c, 5, 1), bits(c, 6, 3), bits(c, 9, 5));
    set(19, bits(c, 14, 1), bits(c, 15, 3), bits(c, 18, 5));
    set(20, bits(c, 23, 1), bits(c, 24, 3), bits(c, 27, 5));
}

} // namespace prism::gx
