// What a shader configuration touches, condensed once per pipeline: the uniform writer,
// the shader generator and the texture bind group all read this one record.
#pragma once

#include "graphics/gx_back/pipeline_config.h"

#include <bit>
#include <cstring>

namespace prism::gx {

struct ShaderInfo {
    u64 sampled_tex_coords = 0;
    u64 sampled_textures = 0;
    u64 sampled_kcolors = 0;
    u64 sampled_color_channels = 0;
    u64 loads_tev_reg = 0;
    u64 writes_tev_reg = 0;
    u64 uses_pt_tex_mtx = 0;
    u64 uses_tex_mtx = 0;
    u64 indexed_or_matrix_attrs = 0;
    u64 used_ind_stages = 0;
    u64 ind_sampled_textures = 0;
    u64 uses_ind_mtx = 0;
    u32 uniform_size = 0;
    u8 flags = 0;
};

enum : u8 {
    SHADER_USES_FOG = 1,
    SHADER_USES_LIGHTING = 2,
    SHADER_COMPACT_MATRICES = 4,
};
inline u32 expansion_of(const ShaderInfo& info) {
    return (info.flags >> 3) & 3;
}
inline bool uses_fog(const ShaderInfo& info) {
    return info.flags & SHADER_USES_FOG;
}
inline bool uses_lighting(const ShaderInfo& info) {
    return info.flags & SHADER_USES_LIGHTING;
}
inline bool compact_matrices(const ShaderInfo& info) {
    return info.flags & SHADER_COMPACT_MATRICES;
}
// Rank of bit b among the set bits of `set` below it.
inline u32 bits_below(u64 set, u32 b) {
    return static_cast<u32>(std::popcount(set & ((u64{1} << b) - 1)));
}
// Index of texture-generation matrix bit b in the compact matrix set.
inline u32 compact_tex_mtx_index(const ShaderInfo& info, u32 b) {
    return 1 + bits_below(info.uses_tex_mtx, b);
}

// Lighting is on only for the value 1 (stored keys may hold any byte there).
inline bool lighting_on(const ChanCtrl& c) {
    u8 b;
    std::memcpy(&b, &c.lighting_enabled, 1);
    return b == 1;
}

// Largest uniform block a draw may bind.
inline constexpr u32 kMaxUniformSize = 3840;

// The stages the shader runs: a key without stages runs one default stage; more than
// sixteen are cut to sixteen.
u32 tev_stage_count(const ShaderConfig& config);
const TevStage& tev_stage(const ShaderConfig& config, u32 index);
u32 ind_stage_count(const ShaderConfig& config);

// Logs a warning once per configuration and kind of fault (any thread).
void warn_once(const ShaderConfig& config, const char* kind, const std::string& message);

} // namespace prism::gx

namespace prism::gfx::gx {
prism::gx::ShaderInfo build_shader_info(const prism::gx::ShaderConfig& config);
// The same without the size limit's fatal report, for checking stored keys.
prism::gx::ShaderInfo build_shader_info_unchecked(const prism::gx::ShaderConfig& config);
} // namespace prism::gfx::gx

namespace prism::gx {
// GX channel codes printed by name in reports.
struct GXChannelName {
    u32 value;
};
std::string channel_name(u32 channel);
} // namespace prism::gx

template <> struct fmt::formatter<prism::gx::GXChannelName> : fmt::formatter<std::string> {
    auto format(prism::gx::GXChannelName v, format_context& ctx) const {
        return fmt::formatter<std::string>::format(prism::gx::channel_name(v.value), ctx);
    }
};
