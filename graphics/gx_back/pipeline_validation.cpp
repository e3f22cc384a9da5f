// Keys read back from the pipeline cache database are checked before anything is built
// from them: every code the generator or the builder would stop on is refused here.
#include "graphics/frame/frame_pushes.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/uniform_layout.h"

#include <cmath>

namespace prism::gx {
namespace {

bool color_arg_ok(const TevStage& st, u32 arg) {
    if (arg > 15)
        return false;
    if (arg == 14) {
        const u32 sel = st.k_color_sel;
        return sel <= 7 || (sel >= 12 && sel <= 31);
    }
    return true;
}

bool alpha_arg_ok(const TevStage& st, u32 arg) {
    if (arg > 7)
        return false;
    if (arg == 6) {
        const u32 sel = st.k_alpha_sel;
        return sel <= 7 || (sel >= 16 && sel <= 31);
    }
    return true;
}

bool reads_raster(const TevStage& st) {
    for (u32 a : {st.color_pass.a, st.color_pass.b, st.color_pass.c, st.color_pass.d})
        if (a == 10 || a == 11)
            return true;
    for (u32 a : {st.alpha_pass.a, st.alpha_pass.b, st.alpha_pass.c, st.alpha_pass.d})
        if (a == 5)
            return true;
    return false;
}

bool op_ok(const TevOp& op) {
    if (op.op <= 1)
        return op.bias <= 2 && op.scale <= 3;
    return op.op >= 8 && op.op <= 15;
}

bool stage_ok(const ShaderConfig& sc, const TevStage& st, u32 ind_count) {
    for (u32 a : {st.color_pass.a, st.color_pass.b, st.color_pass.c, st.color_pass.d})
        if (!color_arg_ok(st, a))
            return false;
    for (u32 a : {st.alpha_pass.a, st.alpha_pass.b, st.alpha_pass.c, st.alpha_pass.d})
        if (!alpha_arg_ok(st, a))
            return false;
    if (!op_ok(st.color_op) || !op_ok(st.alpha_op))
        return false;
    if (reads_raster(st)) {
        if (st.channel > 8 && st.channel != 255)
            return false;
        if ((st.channel == 7 || st.channel == 8) && st.ind_stage < ind_count && st.ind_alpha != 0 &&
            (st.ind_alpha > 3 || st.ind_format > 3))
            return false;
    }
    const bool indirect =
        st.ind_mtx != 0 || st.ind_wrap_s != 0 || st.ind_wrap_t != 0 || st.ind_add_prev;
    if (indirect) {
        if (st.ind_mtx != 0 && st.ind_stage < ind_count && st.ind_format > 3)
            return false;
        if (st.ind_wrap_s > 6 || st.ind_wrap_t > 6)
            return false;
    }
    (void)sc;
    return true;
}

bool attr_ok(const ShaderConfig& sc, u32 k) {
    const AttrConfig& a = sc.attrs[k];
    if (a.type > 3)
        return false;
    if (a.type == 0 || k <= 8)
        return true;
    if (k == 11 || k == 12)
        return a.comp_type <= 5;
    return a.comp_type <= 5;
}

bool coord_ok(const ShaderConfig& sc, const ShaderInfo& info, u32 j) {
    const TexGen& tg = sc.tex_gens[j];
    if (tg.type >= 2 && tg.type <= 9)
        return sc.attrs[10].type != 0 && sc.attrs[10].count == 9;
    const u32 src = tg.src;
    if (src == 2 || src == 3)
        return sc.attrs[10].type != 0 && sc.attrs[10].count == 9;
    if (src >= 4 && src <= 11)
        return sc.attrs[13 + src - 4].type != 0;
    (void)info;
    return src <= 1 || src == 19 || src == 20 || src == 21;
}
} // namespace

bool validate_pipeline_config(const PipelineConfig& config) {
    const ShaderConfig& sc = config.shader_config;
    if (config.cull_mode > 3 || config.blend_mode > 3)
        return false;
    // The depth bias becomes a 32-bit integer; its slope and clamp go to the device.
    if (!std::isfinite(config.depth_bias) || std::fabs(config.depth_bias) > kDepthBiasLimit ||
        !std::isfinite(config.depth_bias_slope) || !std::isfinite(config.depth_bias_clamp))
        return false;
    if (config.depth_compare && config.depth_func > 7)
        return false;
    if (config.blend_mode == 1 && (config.blend_src > 7 || config.blend_dst > 7))
        return false;
    // WebGPU draws with one or four samples.
    if (config.sample_count != 1 && config.sample_count != 4)
        return false;
    for (u32 k = 0; k <= 20; ++k)
        if (!attr_ok(sc, k))
            return false;
    if (sc.attrs[9].type == 0)
        return false;
    switch (sc.fog_type) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
        break;
    default:
        return false;
    }
    const AlphaCompare& ac = sc.alpha_compare;
    if ((ac.comp0 != 7 || ac.comp1 != 7) && (ac.comp0 > 7 || ac.comp1 > 7 || ac.op > 3))
        return false;
    const u32 stages = sc.num_tev_stages == 0 ? 1 : sc.num_tev_stages > 16 ? 16 : sc.num_tev_stages;
    const u32 ind_count = sc.num_ind_stages > 4 ? 4 : sc.num_ind_stages;
    for (u32 s = 0; s < stages; ++s)
        if (!stage_ok(sc, tev_stage(sc, s), ind_count))
            return false;
    const ShaderInfo info = gfx::gx::build_shader_info_unchecked(sc);
    if (info.uniform_size > kMaxUniformSize)
        return false;
    for (u32 j = 0; j < 8; ++j)
        if ((info.sampled_tex_coords >> j & 1) && !coord_ok(sc, info, j))
            return false;
    for (u32 k = 0; k < 4; ++k) {
        if (!(info.used_ind_stages >> k & 1))
            continue;
        if (sc.ind_stages[k].scale_s > 8 || sc.ind_stages[k].scale_t > 8)
            return false;
    }
    return true;
}

} // namespace prism::gx
