#include "graphics/gx_back/pipeline_config.h"

#include "graphics/log.h"

#include <cstring>

namespace prism::gx {
namespace {
const LogModule Log("prism::gx");
} // namespace

void default_pipeline_config(PipelineConfig& config) {
    // Built once and copied whole: every draw starts from it. Padding bytes stay as the
    // memset left them (zero): construction writes members only.
    alignas(PipelineConfig) static unsigned char defaults[sizeof(PipelineConfig)];
    static const bool built = [] {
        std::memset(defaults, 0, sizeof defaults);
        new (defaults) PipelineConfig();
        return true;
    }();
    (void)built;
    // A size the compiler cannot see takes the C library's vector copy, not the string
    // instruction it would inline for a known 2.7 KB (several times slower here).
    size_t bytes = sizeof config;
    asm("" : "+r"(bytes));
    std::memcpy(static_cast<void*>(&config), defaults, bytes);
}

u32 comp_type_size(u32 attr, u32 comp_type) {
    if (attr <= 8)
        return 1;
    if (attr == 11 || attr == 12) {
        static constexpr u8 kColour[6] = {2, 3, 4, 2, 3, 4};
        if (comp_type < 6)
            return kColour[comp_type];
    } else {
        static constexpr u8 kSize[5] = {1, 1, 2, 2, 4};
        if (comp_type < 5)
            return kSize[comp_type];
    }
    Log.fatal("comp_type_size: Unsupported component type {}", GXCompTypeName{comp_type});
}

u32 comp_cnt_count(u32 attr, u32 cnt) {
    if (attr == 9 && cnt <= 1)
        return cnt == 0 ? 2 : 3;
    if (attr == 10 && cnt <= 2)
        return cnt == 0 ? 3 : 9;
    if (attr >= 13 && attr <= 20 && cnt <= 1)
        return cnt == 0 ? 1 : 2;
    if (attr <= 8 || attr == 11 || attr == 12)
        return 1;
    Log.fatal("comp_cnt_count: Unsupported attr/cnt {} {}", GXAttrName{attr}, GXCompCntName{cnt});
}

namespace {
// Copies `count` elements into `kept` unless they are there already; true when copied.
template <typename T> bool keep(T* kept, const T* from, size_t count) {
    const size_t bytes = sizeof(T) * count;
    if (std::memcmp(kept, from, bytes) == 0)
        return false;
    std::memcpy(static_cast<void*>(kept), from, bytes);
    return true;
}
} // namespace

bool update_pipeline_inputs(PipelineInputs& in, u32 primitive, u32 vertex_format,
                            u32 sample_count, u8 parts) {
    const DrawState& s = draw_state;
    if (!in.valid || in.scalars.primitive != primitive || in.scalars.sample_count != sample_count)
        parts = INPUTS_ALL;
    if (in.vertex_format != vertex_format)
        parts |= INPUTS_VERTEX;
    // Every part compared is copied when it differs, so that each stays current.
    bool changed = !in.valid;
    in.valid = true;
    in.vertex_format = vertex_format;
    if (parts & ~(INPUTS_VERTEX | INPUTS_TEV)) {
        PipelineInputs::Scalars now;
        std::memset(&now, 0, sizeof now);
        now.primitive = primitive;
        now.sample_count = sample_count;
        now.fog_type = s.fog.type;
        now.cull_mode = s.cull_mode;
        now.depth_func = s.depth_func;
        now.blend_mode = s.blend_mode;
        now.blend_src = s.blend_src;
        now.blend_dst = s.blend_dst;
        now.logic_op = s.logic_op;
        now.dst_alpha = s.dst_alpha;
        now.num_tev_stages = s.num_tev_stages;
        now.num_ind_stages = s.num_ind_stages;
        now.num_tex_gens = s.num_tex_gens;
        std::memcpy(now.depth_bias_params, s.depth_bias_params, sizeof now.depth_bias_params);
        now.depth_compare = s.depth_compare;
        now.depth_update = s.depth_update;
        now.alpha_update = s.alpha_update;
        now.color_update = s.color_update;
        changed |= keep(&in.scalars, &now, 1);
        changed |= keep(in.chan_ctrl, s.chan_ctrl, 4);
        changed |= keep(&in.alpha_compare, &s.alpha_compare, 1);
        changed |= keep(in.ind_stages, s.ind_stages, s.num_ind_stages <= 4 ? s.num_ind_stages : 4);
        changed |= keep(in.tex_gens, s.tex_gens, s.num_tex_gens <= 8 ? s.num_tex_gens : 8);
        // The stage count is one of the scalars: the stages compared follow it.
        parts |= INPUTS_TEV;
    }
    if (parts & INPUTS_VERTEX) {
        // Arrays count only for the attributes read through them; most draws index no
        // array, and then the arrays' records are not read at all.
        u8 stride[21] = {}, little_endian[21] = {};
        bool indexed = false;
        for (u32 a = 0; a <= 20; ++a)
            indexed |= s.vtx_desc[a] >= 2;
        for (u32 a = 0; indexed && a <= 20; ++a) {
            // Masked rather than branched on: which attributes index varies draw by draw.
            const u8 read = static_cast<u8>(-static_cast<int>(s.vtx_desc[a] >= 2));
            stride[a] = s.arrays[a].stride & read;
            little_endian[a] = static_cast<u8>(s.arrays[a].little_endian) & read;
        }
        changed |= keep(in.vtx_desc, s.vtx_desc, 21);
        changed |= keep(in.vtx_fmts, s.vtx_fmts[vertex_format], 21);
        changed |= keep(in.array_stride, stride, 21);
        changed |= keep(in.array_little_endian, little_endian, 21);
    }
    if (parts & INPUTS_TEV) {
        changed |= keep(in.tev_swap_table, s.tev_swap_table, 4);
        changed |=
            keep(in.tev_stages, s.tev_stages, s.num_tev_stages <= 16 ? s.num_tev_stages : 16);
    }
    return changed;
}

void populate_pipeline_config(PipelineConfig& config, const PipelineInputs& in) {
    const PipelineInputs::Scalars& s = in.scalars;
    ShaderConfig& sc = config.shader_config;
    config.sample_count = s.sample_count;
    sc.fog_type = static_cast<u8>(s.fog_type);
    u8 offset = 0;
    for (u32 a = 0; a <= 20; ++a) {
        const u32 d = in.vtx_desc[a];
        const VtxAttrFmt& f = in.vtx_fmts[a];
        AttrConfig& out = sc.attrs[a];
        if (d == 0) {
            out = AttrConfig{};
            continue;
        }
        if (d > 3)
            Log.fatal("populate_pipeline_config: Invalid vertex type {}", d);
        out.type = static_cast<u8>(d);
        out.count = static_cast<u8>(comp_cnt_count(a, f.cnt));
        out.comp_type = static_cast<u8>(f.type);
        out.offset = offset;
        out.frac = f.frac;
        out.nbt3 = a == 10 && f.cnt == 2;
        out.array_stride = 0;
        out.array_little_endian = 0;
        u8 size;
        if (d == 1) {
            size = static_cast<u8>(comp_type_size(a, f.type) * out.count);
        } else {
            out.array_stride = in.array_stride[a];
            out.array_little_endian = in.array_little_endian[a];
            const u8 index = d == 3 ? 2 : 1;
            size = static_cast<u8>(out.nbt3 ? 3 * index : index);
        }
        offset = static_cast<u8>(offset + size);
    }
    const u32 primitive = s.primitive;
    sc.vertex_stride = offset;
    sc.flags = primitive == 0xA8 ? 1 : primitive == 0xB0 ? 2 : primitive == 0xB8 ? 3 : 0;
    std::memcpy(sc.tev_swap_table, in.tev_swap_table, sizeof sc.tev_swap_table);
    const u32 stages = s.num_tev_stages <= 16 ? s.num_tev_stages : 16;
    for (u32 i = 0; i < stages; ++i)
        std::memcpy(&sc.tev_stages[i], &in.tev_stages[i], sizeof(TevStage));
    sc.num_tev_stages = s.num_tev_stages;
    const u32 ind = s.num_ind_stages <= 4 ? s.num_ind_stages : 4;
    for (u32 i = 0; i < ind; ++i)
        sc.ind_stages[i] = in.ind_stages[i];
    sc.num_ind_stages = s.num_ind_stages;
    for (u32 c = 0; c < 4; ++c) {
        const ChanCtrl& from = in.chan_ctrl[c];
        ChanCtrl& to = sc.chan_ctrl[c];
        std::memset(static_cast<void*>(&to), 0, sizeof to);
        to.mat_src = from.mat_src;
        if (from.lighting_enabled) {
            to.amb_src = from.amb_src;
            to.diff_fn = from.diff_fn;
            to.attn_fn = from.attn_fn;
            to.lighting_enabled = true;
        } else {
            to.attn_fn = 2;
        }
    }
    const u32 gens = s.num_tex_gens <= 8 ? s.num_tex_gens : 8;
    for (u32 i = 0; i < gens; ++i)
        std::memcpy(&sc.tex_gens[i], &in.tex_gens[i], sizeof(TexGen));
    if (in.alpha_compare.comp0 != 7 || in.alpha_compare.comp1 != 7)
        sc.alpha_compare = in.alpha_compare;
    const bool expanded = (sc.flags & CONFIG_EXPANSION) != 0;
    config.cull_mode = expanded ? 0 : s.cull_mode;
    const bool front = config.cull_mode == 1;
    config.depth_bias = s.depth_bias_params[front ? 2 : 0];
    config.depth_bias_slope = s.depth_bias_params[front ? 3 : 1];
    config.depth_bias_clamp = s.depth_bias_params[4];
    config.version = 14;
    config.depth_func = s.depth_func;
    config.blend_mode = s.blend_mode;
    config.blend_src = s.blend_src;
    config.blend_dst = s.blend_dst;
    config.logic_op = s.logic_op;
    config.dst_alpha = s.dst_alpha;
    config.depth_compare = s.depth_compare;
    config.depth_update = s.depth_update;
    config.alpha_update = s.alpha_update;
    config.color_update = s.color_update;
}

std::string attr_name(u32 attr) {
    if (attr == 0)
        return "GX_VA_PNMTXIDX";
    if (attr <= 8)
        return fmt::format("GX_VA_TEX{}MTXIDX", attr - 1);
    static const char* const kNames[] = {
        "GX_VA_POS",      "GX_VA_NRM",  "GX_VA_CLR0",       "GX_VA_CLR1",       "GX_VA_TEX0",
        "GX_VA_TEX1",     "GX_VA_TEX2", "GX_VA_TEX3",       "GX_VA_TEX4",       "GX_VA_TEX5",
        "GX_VA_TEX6",     "GX_VA_TEX7", "GX_POS_MTX_ARRAY", "GX_NRM_MTX_ARRAY", "GX_TEX_MTX_ARRAY",
        "GX_LIGHT_ARRAY", "GX_VA_NBT"};
    if (attr >= 9 && attr <= 25)
        return kNames[attr - 9];
    if (attr == 255)
        return "GX_VA_NULL";
    return fmt::format("GXAttr({})", attr);
}

std::string comp_type_name(u32 type) {
    static const char* const kNames[] = {"GX_U8|GX_RGB565", "GX_S8|GX_RGB8",   "GX_U16|GX_RGBX8",
                                         "GX_S16|GX_RGBA4", "GX_F32|GX_RGBA6", "GX_RGBA8"};
    return type < 6 ? kNames[type] : fmt::format("GXCompType({})", type);
}

std::string comp_cnt_name(u32 cnt) {
    if (cnt == 0)
        return "GX_POS_XY|GX_NRM_XYZ|GX_CLR_RGB|GX_TEX_S";
    if (cnt == 1)
        return "GX_POS_XYZ|GX_NRM_NBT|GX_CLR_RGBA|GX_TEX_ST";
    if (cnt == 2)
        return "GX_NRM_NBT3";
    return fmt::format("GXCompCnt({})", cnt);
}

} // namespace prism::gx
