#include "graphics/gx_back/shader_info.h"

#include "graphics/frame/frame_pushes.h"
#include "graphics/gx_back/uniform_layout.h"
#include "graphics/log.h"

#include <mutex>
#include <unordered_set>
#include <xxhash.h>

namespace prism::gx {
namespace {
const LogModule Log("prism::gfx::gx");

const TevStage kDefaultStage{};
} // namespace

u32 tev_stage_count(const ShaderConfig& config) {
    if (config.num_tev_stages == 0) {
        warn_once(config, "no stages", "shader configuration has no TEV stage: one default stage");
        return 1;
    }
    if (config.num_tev_stages > 16) {
        warn_once(config, "stages",
                  fmt::format("{} TEV stages: the first 16 are used", config.num_tev_stages));
        return 16;
    }
    return config.num_tev_stages;
}

const TevStage& tev_stage(const ShaderConfig& config, u32 index) {
    return config.num_tev_stages == 0 ? kDefaultStage : config.tev_stages[index];
}

u32 ind_stage_count(const ShaderConfig& config) {
    if (config.num_ind_stages > 4) {
        warn_once(config, "ind stages",
                  fmt::format("{} indirect stages: the first 4 are used", config.num_ind_stages));
        return 4;
    }
    return config.num_ind_stages;
}

void warn_once(const ShaderConfig& config, const char* kind, const std::string& message) {
    static std::mutex mutex;
    static std::unordered_set<u64>* seen = new std::unordered_set<u64>;
    const u64 key = XXH3_64bits_withSeed(&config, sizeof config, XXH3_64bits(kind, strlen(kind)));
    {
        std::lock_guard lock(mutex);
        if (!seen->insert(key).second)
            return;
    }
    Log.warn("{}", message);
}

std::string channel_name(u32 channel) {
    static const char* const kNames[] = {"GX_COLOR0",     "GX_COLOR1",     "GX_ALPHA0",
                                         "GX_ALPHA1",     "GX_COLOR0A0",   "GX_COLOR1A1",
                                         "GX_COLOR_ZERO", "GX_ALPHA_BUMP", "GX_ALPHA_BUMPN"};
    if (channel < 9)
        return kNames[channel];
    if (channel == 255)
        return "GX_COLOR_NULL";
    return fmt::format("GXChannelID({})", channel);
}

} // namespace prism::gx

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
struct InfoBuilder {
    const ShaderConfig& config;
    ShaderInfo info;

    // Indices past a set's capacity come only from malformed keys.
    void mark(u64& set, u32 bit, u32 capacity, const char* what, u32 shown = ~0u) {
        if (bit >= capacity) {
            warn_once(
                config, what,
                fmt::format("{} {} is outside its set: skipped", what, shown == ~0u ? bit : shown));
            return;
        }
        set |= u64{1} << bit;
    }
    void load(u32 reg) {
        if (reg < 4 && !(info.writes_tev_reg >> reg & 1))
            info.loads_tev_reg |= u64{1} << reg;
    }
    void texture(const TevStage& stage) {
        mark(info.sampled_tex_coords, stage.tex_coord, 8, "texture coordinate");
        mark(info.sampled_textures, stage.tex_map, 8, "texture map");
    }
    void raster(const TevStage& stage) {
        const u32 ch = stage.channel;
        if (ch == 6 || ch == 7 || ch == 8 || ch == 255)
            return;
        if (ch > 8)
            Log.fatal("unimplemented color channel {}", GXChannelName{ch});
        info.sampled_color_channels |= u64{1} << (ch & 1);
    }
    void color_input(const TevStage& stage, u32 arg) {
        if (arg <= 7)
            load(arg >> 1);
        else if (arg == 8 || arg == 9)
            texture(stage);
        else if (arg == 10 || arg == 11)
            raster(stage);
        else if (arg == 14 && stage.k_color_sel >= 12 && stage.k_color_sel <= 31)
            info.sampled_kcolors |= u64{1} << ((stage.k_color_sel - 12) % 4);
    }
    void alpha_input(const TevStage& stage, u32 arg) {
        if (arg <= 3)
            load(arg);
        else if (arg == 4)
            texture(stage);
        else if (arg == 5)
            raster(stage);
        else if (arg == 6 && stage.k_alpha_sel >= 16 && stage.k_alpha_sel <= 31)
            info.sampled_kcolors |= u64{1} << (stage.k_alpha_sel % 4);
    }

    void stages(u32 count) {
        for (u32 s = 0; s < count; ++s) {
            const TevStage& stage = tev_stage(config, s);
            for (u32 arg :
                 {stage.color_pass.a, stage.color_pass.b, stage.color_pass.c, stage.color_pass.d})
                color_input(stage, arg);
            mark(info.writes_tev_reg, stage.color_op.out_reg, 4, "TEV register");
            for (u32 arg :
                 {stage.alpha_pass.a, stage.alpha_pass.b, stage.alpha_pass.c, stage.alpha_pass.d})
                alpha_input(stage, arg);
            const u32 out = stage.alpha_op.out_reg;
            if (out < 4 && !(info.writes_tev_reg >> out & 1)) {
                info.loads_tev_reg |= u64{1} << out;
                info.writes_tev_reg |= u64{1} << out;
            } else if (out >= 4) {
                mark(info.writes_tev_reg, out, 4, "TEV register");
            }
        }
    }

    void indirect(u32 count, u32 ind_count) {
        for (u32 s = 0; s < count; ++s) {
            const TevStage& stage = tev_stage(config, s);
            if (stage.ind_stage >= ind_count)
                continue;
            const bool has_mtx = stage.ind_mtx != 0;
            if (has_mtx || stage.ind_wrap_s != 0 || stage.ind_wrap_t != 0 || stage.ind_add_prev) {
                if (stage.tex_coord != 0xFF)
                    mark(info.sampled_tex_coords, stage.tex_coord, 8, "texture coordinate");
                if (stage.tex_map != 0xFF && (has_mtx || stage.ind_add_prev))
                    mark(info.sampled_textures, stage.tex_map, 8, "texture map");
            }
            if (has_mtx || stage.channel == 7 || stage.channel == 8) {
                info.used_ind_stages |= u64{1} << stage.ind_stage;
                const IndStage& ind = config.ind_stages[stage.ind_stage];
                mark(info.sampled_textures, ind.tex_map, 8, "texture map");
                mark(info.ind_sampled_textures, ind.tex_map, 8, "texture map");
                mark(info.sampled_tex_coords, ind.tex_coord, 8, "texture coordinate");
                const u32 m = stage.ind_mtx;
                if (m >= 1 && m <= 3)
                    info.uses_ind_mtx |= u64{1} << (m - 1);
                else if (m >= 5 && m <= 7)
                    info.uses_ind_mtx |= u64{1} << (m - 5);
                else if (m >= 9 && m <= 11)
                    info.uses_ind_mtx |= u64{1} << (m - 9);
            }
        }
    }

    // A bump coordinate needs its source, which may be a bump coordinate of a higher
    // number whose own source is marked only then: marked until nothing changes.
    void bump() {
        for (u64 before = ~info.sampled_tex_coords; before != info.sampled_tex_coords;) {
            before = info.sampled_tex_coords;
            for (u32 j = 0; j < 8; ++j) {
                const TexGen& gen = config.tex_gens[j];
                if ((info.sampled_tex_coords >> j & 1) && gen.type >= 2 && gen.type <= 9) {
                    mark(info.sampled_tex_coords, gen.bump_src, 8, "texture coordinate");
                    info.flags |= SHADER_USES_LIGHTING;
                }
            }
        }
    }

    void matrices() {
        for (u32 j = 0; j < 8; ++j) {
            if (!(info.sampled_tex_coords >> j & 1))
                continue;
            const TexGen& gen = config.tex_gens[j];
            if ((gen.type == 0 || gen.type == 1) && gen.mtx != 60)
                mark(info.uses_tex_mtx, gen.mtx / 3, 20, "texture matrix row", gen.mtx);
            if (gen.post_mtx != 125) {
                const u32 bit = gen.post_mtx < 64 ? 0xFF : (gen.post_mtx - 64) / 3;
                mark(info.uses_pt_tex_mtx, bit, 20, "post-transform matrix", gen.post_mtx);
            }
        }
    }
};
} // namespace

ShaderInfo build_shader_info_unchecked(const ShaderConfig& config) {
    InfoBuilder b{config, {}};
    ShaderInfo& info = b.info;
    if (config.flags & CONFIG_EXPANSION)
        info.flags |= static_cast<u8>((config.flags & CONFIG_EXPANSION) << 3);
    bool compact = true;
    for (u32 k = 0; k < 26; ++k) {
        const u32 type = config.attrs[k].type;
        if (type == 2 || type == 3 || (k <= 8 && type == 1))
            info.indexed_or_matrix_attrs |= u64{1} << k;
        if (k <= 8 && type != 0)
            compact = false;
    }
    if (compact)
        info.flags |= SHADER_COMPACT_MATRICES;
    const u32 stages = tev_stage_count(config);
    b.stages(stages);
    b.indirect(stages, ind_stage_count(config));
    b.bump();
    for (u32 t = 0; t < 2; ++t)
        if ((info.sampled_color_channels >> t & 1) &&
            (lighting_on(config.chan_ctrl[t]) || lighting_on(config.chan_ctrl[t + 2])))
            info.flags |= SHADER_USES_LIGHTING;
    b.matrices();
    if (config.fog_type != 0)
        info.flags |= SHADER_USES_FOG;
    const u32 size = uniform_layout(info, config.chan_ctrl).size;
    info.uniform_size = prism::gfx::align_uniform(size);
    return info;
}

ShaderInfo build_shader_info(const ShaderConfig& config) {
    const ShaderInfo info = build_shader_info_unchecked(config);
    if (info.uniform_size > kMaxUniformSize)
        Log.fatal("Uniform size exceeds maximum: {} > {}", info.uniform_size, kMaxUniformSize);
    return info;
}

} // namespace prism::gfx::gx
