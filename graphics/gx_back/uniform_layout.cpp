#include "graphics/gx_back/uniform_layout.h"

#include <bit>

namespace prism::gx {
namespace {
using F = UniformField;

struct Adder {
    UniformLayout& layout;
    // After the head every member starts on a 16-byte row.
    void add(F field, u32 size, u32 count = 0, bool head = false) {
        if (!head)
            layout.size = (layout.size + 15) & ~15u;
        layout.members[layout.count++] = {field, static_cast<u16>(layout.size),
                                          static_cast<u16>(size), static_cast<u16>(count)};
        layout.size += size;
    }
};

F offset_field(F first, u32 i) {
    return static_cast<F>(static_cast<u32>(first) + i);
}
} // namespace

UniformLayout uniform_layout(const ShaderInfo& info, const ChanCtrl chan_ctrl[4]) {
    UniformLayout layout;
    Adder a{layout};
    a.add(F::VtxStart, 4, 0, true);
    a.add(F::CurrentPnMtx, 4, 0, true);
    a.add(F::RenderViewportSize, 8, 0, true);
    a.add(F::LogicalViewportSize, 8, 0, true);
    a.add(F::Pad, 8, 0, true);
    a.add(F::ArrayStart, 48, 3, true);
    if (expansion_of(info) != 0) {
        a.add(F::LineWidth, 4);
        a.add(F::LineAspectY, 4, 0, true);
        a.add(F::LineTexOffset, 4, 0, true);
        a.add(F::LineTexcoordMask, 4, 0, true);
    }
    a.add(F::Proj, 64);
    const bool compact = compact_matrices(info);
    const u32 tex_mtx = static_cast<u32>(std::popcount(info.uses_tex_mtx));
    a.add(F::PostexMtx, 48 * (compact ? 1 + tex_mtx : 20), compact ? 1 + tex_mtx : 20);
    a.add(F::NrmMtx, 48 * (compact ? 1 : 10), compact ? 1 : 10);
    for (u32 r = 0; r < 4; ++r)
        if (info.loads_tev_reg >> r & 1)
            a.add(offset_field(F::TevPrev, r), 16);
    if (uses_lighting(info)) {
        a.add(F::Lights, 640, 8);
        for (u32 i = 0; i < 4; ++i)
            a.add(offset_field(F::LightState0, i), 4, 0, true);
    }
    for (u32 t = 0; t < 2; ++t) {
        if (!(info.sampled_color_channels >> t & 1))
            continue;
        const F first = t == 0 ? F::Cc0Amb : F::Cc1Amb;
        const ChanCtrl& color = chan_ctrl[t];
        const ChanCtrl& alpha = chan_ctrl[t + 2];
        if (lighting_on(color) && color.amb_src == 0)
            a.add(first, 16);
        if (color.mat_src == 0)
            a.add(offset_field(first, 1), 16);
        if (lighting_on(alpha) && alpha.amb_src == 0)
            a.add(offset_field(first, 2), 16);
        if (alpha.mat_src == 0)
            a.add(offset_field(first, 3), 16);
    }
    for (u32 k = 0; k < 4; ++k)
        if (info.sampled_kcolors >> k & 1)
            a.add(offset_field(F::KColor0, k), 16);
    if (const u32 pt = static_cast<u32>(std::popcount(info.uses_pt_tex_mtx)))
        a.add(F::PostMtx, 48 * pt, pt);
    if (uses_fog(info))
        a.add(F::Fog, 32);
    a.add(F::TexcoordScale, 128, 8);
    if (info.uses_ind_mtx & 7)
        a.add(F::IndMtx, 96, 3);
    for (u32 i = 0; i < 8; ++i)
        if (info.sampled_textures >> i & 1)
            a.add(offset_field(F::TexSizeBias0, i), 16);
    return layout;
}

const char* uniform_member_name(UniformField field) {
    static const char* const kNames[] = {"vtx_start",
                                         "current_pnmtx",
                                         "render_viewport_size",
                                         "logical_viewport_size",
                                         "pad",
                                         "array_start",
                                         "line_width",
                                         "line_aspect_y",
                                         "line_tex_offset",
                                         "line_texcoord_mask",
                                         "proj",
                                         "postex_mtx",
                                         "nrm_mtx",
                                         "tevprev",
                                         "tevreg0",
                                         "tevreg1",
                                         "tevreg2",
                                         "lights",
                                         "lightState0",
                                         "lightState1",
                                         "lightState0a",
                                         "lightState1a",
                                         "cc0_amb",
                                         "cc0_mat",
                                         "cc0a_amb",
                                         "cc0a_mat",
                                         "cc1_amb",
                                         "cc1_mat",
                                         "cc1a_amb",
                                         "cc1a_mat",
                                         "kcolor0",
                                         "kcolor1",
                                         "kcolor2",
                                         "kcolor3",
                                         "postmtx",
                                         "fog",
                                         "texcoord_scale",
                                         "ind_mtx",
                                         "tex0_size_bias",
                                         "tex1_size_bias",
                                         "tex2_size_bias",
                                         "tex3_size_bias",
                                         "tex4_size_bias",
                                         "tex5_size_bias",
                                         "tex6_size_bias",
                                         "tex7_size_bias"};
    static_assert(std::size(kNames) == static_cast<size_t>(UniformField::TexSizeBias7) + 1);
    return kNames[static_cast<u32>(field)];
}

std::string uniform_member_type(const UniformMember& m) {
    switch (m.field) {
    case F::VtxStart:
    case F::CurrentPnMtx:
    case F::LineTexcoordMask:
    case F::LightState0:
    case F::LightState1:
    case F::LightState0a:
    case F::LightState1a:
        return "u32";
    case F::RenderViewportSize:
    case F::LogicalViewportSize:
        return "vec2f";
    case F::Pad:
        return "vec2u";
    case F::ArrayStart:
        // Uniform arrays need 16-byte elements: the twelve starts as three rows.
        return "array<vec4u, 3>";
    case F::LineWidth:
    case F::LineAspectY:
    case F::LineTexOffset:
        return "f32";
    case F::Proj:
        return "mat4x4f";
    case F::PostexMtx:
    case F::NrmMtx:
    case F::PostMtx:
        return fmt::format("array<mat3x4f, {}>", m.count);
    case F::Lights:
        return "array<Light, 8>";
    case F::Fog:
        return "Fog";
    case F::TexcoordScale:
        return "array<vec4f, 8>";
    case F::IndMtx:
        return "array<mat2x4f, 3>";
    default:
        return "vec4f";
    }
}

} // namespace prism::gx
