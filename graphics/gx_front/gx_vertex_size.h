// Bytes of a vertex: the attributes the descriptor enables, in attribute order, each
// sized by its descriptor type, count and component type. Shared by the front end
// (to check what GXEnd closes) and the command processor (to walk draws).
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {

// Attributes 0-20 of a vertex: matrix indices 0-8, position 9, normal 10, colours
// 11-12, texture coordinates 13-20.
constexpr u32 kVertexAttributes = 21;

enum : u32 {
    GX_NONE = 0,
    GX_DIRECT = 1,
    GX_INDEX8 = 2,
    GX_INDEX16 = 3,
};

// 1, 1, 2, 2, 4 bytes for u8, s8, u16, s16, f32; -1 for any other type.
int component_size(u32 comp_type);
// Components of a direct attribute for its count; -1 for an unknown count.
int component_count(u32 attr, u32 count);
// Bytes of one attribute; 0 when absent, -1 when its count or type is unknown.
int attribute_size(u32 attr, u32 desc, u32 count, u32 comp_type);

struct VertexLayout {
    u8 desc[kVertexAttributes];
    u8 count[kVertexAttributes];
    u8 type[kVertexAttributes];
    u8 frac[kVertexAttributes];
};

// Bytes per vertex; -1 when an enabled attribute's format is unknown.
int vertex_size(const VertexLayout& layout);

// The descriptor words (CP 0x50 and 0x60) and the attribute format words of one
// vertex format (CP 0x70, 0x80, 0x90 + format), unpacked.
void unpack_vertex_desc(u32 lo, u32 hi, VertexLayout& layout);
void unpack_vertex_format(u32 a, u32 b, u32 c, VertexLayout& layout);

} // namespace prism::gx
