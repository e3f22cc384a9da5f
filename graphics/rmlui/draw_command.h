// The UI draw as the render interface records it into a frame and the render worker
// replays it, and the uniform blocks its shaders read (little-endian, WGSL layout).
#pragma once

#include "graphics/frame/commands.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace prism::rmlui {

enum class FragmentShader : uint32_t {
    Geometry = 0,
    Gradient = 1,
    Copy = 2,
    CopyOpaque = 3,
    Seed = 4,
    ColorMatrix = 5,
    Blur = 6,
    RegionCopy = 7,
    DropShadow = 8,
    Mask = 9,
};

enum VertexKind : uint32_t { VERTEX_GEOMETRY = 0, VERTEX_FULLSCREEN = 1, VERTEX_BLUR = 2 };

enum StencilMode : uint32_t {
    STENCIL_NONE = 0,
    STENCIL_KEEP = 1,
    STENCIL_TEST_EQUAL = 2,
    STENCIL_REPLACE = 3,
    STENCIL_INTERSECT = 4,
};

// Flag bits of `DrawRecord::offset_flags`.
inline constexpr uint32_t kGroup1Offset = 2;
inline constexpr uint32_t kGroup2Offset = 4;

struct DrawRecord {
    uint64_t pipeline = 0;
    uint32_t vertex_offset = 0, vertex_size = 0;
    uint32_t index_offset = 0, index_size = 0;
    uint32_t uniform_offset = 0, uniform_size = 0;
    uint64_t group1 = 0; // 0: group 1 stays as the previous draw bound it
    uint64_t group2 = 0;
    uint32_t group1_offset = 0, group2_offset = 0;
    uint32_t offset_flags = 0;
    uint32_t fullscreen = 0;
    uint32_t vertex_count = 0;
    uint32_t index_count = 0;
    uint32_t stencil_reference = 0;
    float blend_constant[4] = {};
    uint32_t apply_blend_constant = 0;
};
static_assert(sizeof(DrawRecord) == sizeof(gfx::RmlUiDraw));
static_assert(offsetof(DrawRecord, uniform_offset) == 24 && offsetof(DrawRecord, group1) == 32 &&
              offsetof(DrawRecord, offset_flags) == 56 && offsetof(DrawRecord, index_count) == 68 &&
              offsetof(DrawRecord, blend_constant) == 76 &&
              offsetof(DrawRecord, apply_blend_constant) == 92);

inline gfx::RmlUiDraw to_command(const DrawRecord& record) {
    gfx::RmlUiDraw draw;
    std::memcpy(draw.bytes, &record, sizeof record);
    return draw;
}
inline DrawRecord from_command(const gfx::RmlUiDraw& draw) {
    DrawRecord record;
    std::memcpy(&record, draw.bytes, sizeof record);
    return record;
}

// Group 0's block: the first 84 bytes are fields, the rest of the bound window zeroes.
struct Uniforms {
    float mvp[16];
    float translation[4];
    float gamma;
    float padding[3];
};
static_assert(sizeof(Uniforms) == 96);

struct GradientUniforms {
    int32_t function;
    int32_t num_stops;
    float p[2];
    float v[2];
    float padding[2];
    float stop_colors[16][4];
    float stop_positions[16];
};
static_assert(sizeof(GradientUniforms) == 352 && offsetof(GradientUniforms, stop_positions) == 288);

struct SeedUniforms {
    uint32_t sampler_mode;
    float frame_width, frame_height;
    uint32_t pad;
};
static_assert(sizeof(SeedUniforms) == 16);

struct SimpleFilterUniforms {
    float matrix[16];
    float opacity[4];
};
static_assert(sizeof(SimpleFilterUniforms) == 80);

struct BlurUniforms {
    float texel_offset[2];
    float radius;
    float padding;
    float tex_coord_min[2];
    float tex_coord_max[2];
    float weights[4];
};
static_assert(sizeof(BlurUniforms) == 48);

struct DropShadowUniforms {
    float color[4];
    float uv_offset[2];
    float tex_coord_min[2];
    float tex_coord_max[2];
    float padding[2];
};
static_assert(sizeof(DropShadowUniforms) == 48);

// The window of the shared uniform buffer each group binds at its draw's offset.
inline constexpr uint32_t kCommonWindow = 96;
inline constexpr uint32_t kBlockWindow = 352;

} // namespace prism::rmlui
