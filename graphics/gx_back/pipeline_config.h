// The key of a GX render pipeline: every byte is set by the code that fills it, because
// the bytes are hashed and stored.
#pragma once

#include "graphics/gx_back/draw_state.h"

#include <cstddef>
#include <fmt/format.h>

namespace prism::gx {

struct AttrConfig {
    u8 type = 0;
    u8 count = 0xFF;
    u8 comp_type = 0xFF;
    u8 offset = 0;
    u8 array_stride = 0;
    u8 frac = 0;
    u8 array_little_endian = 1;
    u8 nbt3 = 0;
};
static_assert(sizeof(AttrConfig) == 8);

struct ShaderConfig {
    u8 fog_type = 0;
    u8 vertex_stride = 0;
    u8 flags = 0; // CONFIG_* below
    u8 pad0 = 0;
    AttrConfig attrs[26];
    SwapTable tev_swap_table[4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
    TevStage tev_stages[16];
    u32 num_tev_stages = 0;
    ChanCtrl chan_ctrl[4];
    TexGen tex_gens[8];
    AlphaCompare alpha_compare;
    IndStage ind_stages[4];
    u32 num_ind_stages = 0;
};
static_assert(sizeof(ShaderConfig) == 2720);

// ShaderConfig flags. A shader keyed as unbiased samples without LOD bias: it is used only
// while every map it samples has bias 0, and any other draw gets the biased form.
enum : u8 {
    CONFIG_EXPANSION = 3, // primitive expansion: 1 lines, 2 line strip, 3 points
    CONFIG_UNBIASED = 4,
};

// The largest depth bias a key holds: well inside the device's 32-bit integer, far beyond
// any bias a depth buffer can use.
inline constexpr f32 kDepthBiasLimit = 1e9f;

struct PipelineConfig {
    u32 version = 14;
    u32 sample_count = 1;
    ShaderConfig shader_config;
    u32 depth_func = 0;
    u32 cull_mode = 0;
    u32 blend_mode = 0;
    u32 blend_src = 0;
    u32 blend_dst = 0;
    u32 logic_op = 0;
    u32 dst_alpha = 0;
    f32 depth_bias = 0;
    f32 depth_bias_slope = 0;
    f32 depth_bias_clamp = 0;
    u8 depth_compare = 0;
    u8 depth_update = 0;
    u8 alpha_update = 0;
    u8 color_update = 0;
};
static_assert(sizeof(PipelineConfig) == 2772);
static_assert(offsetof(PipelineConfig, shader_config) == 8);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, attrs) == 12);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, tev_swap_table) ==
              220);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, tev_stages) == 284);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, num_tev_stages) ==
              2396);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, chan_ctrl) == 2400);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, tex_gens) == 2480);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, alpha_compare) ==
              2640);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, ind_stages) == 2660);
static_assert(offsetof(PipelineConfig, shader_config) + offsetof(ShaderConfig, num_ind_stages) ==
              2724);
static_assert(offsetof(PipelineConfig, depth_func) == 2728);
static_assert(offsetof(PipelineConfig, cull_mode) == 2732);
static_assert(offsetof(PipelineConfig, blend_mode) == 2736);
static_assert(offsetof(PipelineConfig, blend_src) == 2740);
static_assert(offsetof(PipelineConfig, blend_dst) == 2744);
static_assert(offsetof(PipelineConfig, logic_op) == 2748);
static_assert(offsetof(PipelineConfig, dst_alpha) == 2752);
static_assert(offsetof(PipelineConfig, depth_bias) == 2756);
static_assert(offsetof(PipelineConfig, depth_bias_slope) == 2760);
static_assert(offsetof(PipelineConfig, depth_bias_clamp) == 2764);
static_assert(offsetof(PipelineConfig, depth_compare) == 2768);
static_assert(offsetof(PipelineConfig, depth_update) == 2769);
static_assert(offsetof(PipelineConfig, alpha_update) == 2770);
static_assert(offsetof(PipelineConfig, color_update) == 2771);
static_assert(offsetof(TevStage, color_op) == 32 && offsetof(TevStage, alpha_op) == 52);
static_assert(offsetof(TevStage, k_color_sel) == 72 && offsetof(TevStage, tex_coord) == 80);
static_assert(offsetof(TevStage, ind_use_orig_lod) == 128);

// The draw state a draw's pipeline configuration is made of, copied out: a draw whose
// inputs equal the previous draw's has its configuration too. Only the stages, indirect
// stages and texture generators below their counts are kept.
struct PipelineInputs {
    bool valid = false;
    struct Scalars {
        u32 primitive, sample_count, fog_type, cull_mode, depth_func, blend_mode, blend_src,
            blend_dst, logic_op, dst_alpha, num_tev_stages, num_ind_stages, num_tex_gens;
        f32 depth_bias_params[5];
        u8 depth_compare, depth_update, alpha_update, color_update;
    } scalars;
    u32 vtx_desc[21];
    VtxAttrFmt vtx_fmts[21];
    u8 array_stride[21];
    u8 array_little_endian[21];
    SwapTable tev_swap_table[4];
    ChanCtrl chan_ctrl[4];
    AlphaCompare alpha_compare;
    TevStage tev_stages[16];
    IndStage ind_stages[4];
    TexGen tex_gens[8];
    u32 vertex_format = 0; // whose formats vtx_fmts holds
};

// Zero-filled with the defaults, ready for populate_pipeline_config.
void default_pipeline_config(PipelineConfig& config);
// Copies the draw state's inputs for a draw of `primitive` in `vertex_format` into
// `inputs`; false when they held them already. `parts` (INPUTS_*) names what may have
// changed since the last call with these inputs: the rest is taken as held.
bool update_pipeline_inputs(PipelineInputs& inputs, u32 primitive, u32 vertex_format,
                            u32 sample_count, u8 parts = INPUTS_ALL);
// Fills a defaulted configuration from the inputs.
void populate_pipeline_config(PipelineConfig& config, const PipelineInputs& inputs);
u32 comp_type_size(u32 attr, u32 comp_type);
u32 comp_cnt_count(u32 attr, u32 cnt);

// Log names of the GX attribute, component type and component count enumerations.
struct GXAttrName {
    u32 value;
};
struct GXCompTypeName {
    u32 value;
};
struct GXCompCntName {
    u32 value;
};
std::string attr_name(u32 attr);
std::string comp_type_name(u32 type);
std::string comp_cnt_name(u32 cnt);

} // namespace prism::gx

template <> struct fmt::formatter<prism::gx::GXAttrName> : fmt::formatter<std::string> {
    auto format(prism::gx::GXAttrName v, format_context& ctx) const {
        return fmt::formatter<std::string>::format(prism::gx::attr_name(v.value), ctx);
    }
};
template <> struct fmt::formatter<prism::gx::GXCompTypeName> : fmt::formatter<std::string> {
    auto format(prism::gx::GXCompTypeName v, format_context& ctx) const {
        return fmt::formatter<std::string>::format(prism::gx::comp_type_name(v.value), ctx);
    }
};
template <> struct fmt::formatter<prism::gx::GXCompCntName> : fmt::formatter<std::string> {
    auto format(prism::gx::GXCompCntName v, format_context& ctx) const {
        return fmt::formatter<std::string>::format(prism::gx::comp_cnt_name(v.value), ctx);
    }
};
