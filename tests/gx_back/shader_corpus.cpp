#include "tests/gx_back/shader_corpus.h"

#include "tests/gx_back/gx_keys.h"

#include <random>

namespace gxtest {
namespace {
using namespace prism::gx;

// Position, a normal, both colours and two texture coordinates, all direct; one stage
// reading a texture, the rasterised colour and a konstant colour.
PipelineConfig base_key() {
    PipelineConfig k = position_key();
    ShaderConfig& sc = k.shader_config;
    auto set = [&](u32 a, u8 count, u8 comp, u8 offset) {
        sc.attrs[a].type = 1;
        sc.attrs[a].count = count;
        sc.attrs[a].comp_type = comp;
        sc.attrs[a].offset = offset;
        sc.attrs[a].array_little_endian = 0;
    };
    set(10, 3, 3, 12);
    set(11, 1, 5, 18);
    set(12, 1, 1, 22);
    set(13, 2, 4, 25);
    set(14, 2, 2, 33);
    sc.vertex_stride = 37;
    TevStage& st = sc.tev_stages[0];
    st.color_pass = {8, 10, 14, 15};
    st.alpha_pass = {4, 5, 6, 7};
    st.tex_coord = 0;
    st.tex_map = 0;
    st.channel = 4;
    st.k_color_sel = 12;
    st.k_alpha_sel = 16;
    sc.tex_gens[0].src = 4;
    sc.tex_gens[1].src = 5;
    return k;
}

void add_attr_variants(std::vector<PipelineConfig>& out) {
    for (u32 a = 0; a <= 20; ++a)
        for (u8 type = 0; type <= (a <= 8 ? 1 : 3); ++type) {
            if (a == 9 && type == 0)
                continue;
            PipelineConfig k = base_key();
            AttrConfig& at = k.shader_config.attrs[a];
            if (type == 0 && a >= 13)
                continue; // the generators read TEX0 and TEX1
            if (at.type == 0) {
                at.count = a == 10 ? 3 : a <= 12 && a >= 11 ? 1 : a >= 13 ? 2 : 1;
                at.comp_type = a >= 11 && a <= 12 ? 5 : a >= 9 ? 4 : 0;
                at.offset = k.shader_config.vertex_stride;
                k.shader_config.vertex_stride = static_cast<u8>(k.shader_config.vertex_stride + 4);
            }
            at.type = type;
            at.array_stride = 16;
            out.push_back(k);
        }
    const std::pair<u32, std::vector<u8>> counts[] = {{9, {2, 3}}, {10, {3, 9}}, {13, {1, 2}}};
    for (const auto& [a, values] : counts)
        for (u8 n : values)
            for (u8 comp = 0; comp <= 4; ++comp)
                for (u8 nbt3 = 0; nbt3 <= (n == 9 ? 1 : 0); ++nbt3) {
                    PipelineConfig k = base_key();
                    k.shader_config.attrs[a].count = n;
                    k.shader_config.attrs[a].comp_type = comp;
                    k.shader_config.attrs[a].frac = comp == 4 ? 0 : 5;
                    k.shader_config.attrs[a].nbt3 = nbt3;
                    out.push_back(k);
                }
    for (u32 a : {11u, 12u})
        for (u8 comp = 0; comp <= 5; ++comp)
            for (u8 type = 1; type <= 3; ++type)
                for (u8 le = 0; le <= 1; ++le) {
                    PipelineConfig k = base_key();
                    k.shader_config.attrs[a].comp_type = comp;
                    k.shader_config.attrs[a].type = type;
                    k.shader_config.attrs[a].array_little_endian = le;
                    out.push_back(k);
                }
}

void add_tev_variants(std::vector<PipelineConfig>& out) {
    auto stage = [&](auto change) {
        PipelineConfig k = base_key();
        k.shader_config.num_tev_stages = 2;
        k.shader_config.tev_stages[1] = k.shader_config.tev_stages[0];
        change(k.shader_config.tev_stages[1]);
        out.push_back(k);
    };
    for (u32 slot = 0; slot < 4; ++slot)
        for (u32 v = 0; v <= 15; ++v)
            stage([&](TevStage& s) { (&s.color_pass.a)[slot] = v; });
    for (u32 slot = 0; slot < 4; ++slot)
        for (u32 v = 0; v <= 7; ++v)
            stage([&](TevStage& s) { (&s.alpha_pass.a)[slot] = v; });
    for (u32 op : {0u, 1u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        for (bool alpha : {false, true})
            stage([&](TevStage& s) { (alpha ? s.alpha_op : s.color_op).op = op; });
    for (u32 v = 0; v <= 2; ++v)
        stage([&](TevStage& s) { s.color_op.bias = s.alpha_op.bias = v; });
    for (u32 v = 0; v <= 3; ++v)
        stage([&](TevStage& s) {
            s.color_op.scale = s.alpha_op.scale = v;
            s.color_op.out_reg = v;
            s.alpha_op.out_reg = 3 - v;
            s.tev_swap_ras = v;
            s.tev_swap_tex = 3 - v;
        });
    stage([&](TevStage& s) { s.color_op.clamp = s.alpha_op.clamp = 0; });
    for (u32 v = 0; v <= 31; ++v)
        if (v <= 7 || v >= 12)
            stage([&](TevStage& s) { s.k_color_sel = v; });
    for (u32 v = 0; v <= 31; ++v)
        if (v <= 7 || v >= 16)
            stage([&](TevStage& s) { s.k_alpha_sel = v; });
    for (u32 v : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 255u})
        stage([&](TevStage& s) { s.channel = v; });
    for (u32 c = 0; c < 4; ++c)
        for (u32 v = 0; v <= 3; ++v) {
            PipelineConfig k = base_key();
            (&k.shader_config.tev_swap_table[1].r)[c] = v;
            k.shader_config.tev_stages[0].tev_swap_tex = 1;
            k.shader_config.tev_stages[0].tev_swap_ras = 1;
            out.push_back(k);
        }
    for (u32 n = 1; n <= 16; ++n) {
        PipelineConfig k = base_key();
        for (u32 s = 1; s < n; ++s)
            k.shader_config.tev_stages[s] = k.shader_config.tev_stages[0];
        k.shader_config.num_tev_stages = n;
        out.push_back(k);
    }
}

void add_other_variants(std::vector<PipelineConfig>& out) {
    for (u32 c = 0; c < 4; ++c)
        for (u32 src = 0; src <= 1; ++src) {
            PipelineConfig k = base_key();
            k.shader_config.tev_stages[0].channel = c % 2;
            k.shader_config.chan_ctrl[c].mat_src = src;
            out.push_back(k);
        }
    for (u32 type : {0u, 1u, 10u})
        for (u32 src : {0u, 1u, 4u, 5u, 19u, 20u, 21u}) {
            PipelineConfig k = base_key();
            k.shader_config.tex_gens[0].type = type;
            k.shader_config.tex_gens[0].src = src;
            out.push_back(k);
        }
    for (u32 mtx = 0; mtx <= 60; mtx += 3) {
        PipelineConfig k = base_key();
        k.shader_config.tex_gens[0].mtx = mtx;
        out.push_back(k);
        if (mtx % 9 == 0) {
            k.shader_config.attrs[1].type = 1; // TEX0MTXIDX
            k.shader_config.attrs[1].offset = k.shader_config.vertex_stride;
            k.shader_config.vertex_stride = static_cast<u8>(k.shader_config.vertex_stride + 1);
            out.push_back(k);
        }
    }
    for (u8 fog : {0, 2, 4, 5, 6, 7, 10, 12, 13, 14, 15}) {
        PipelineConfig k = base_key();
        k.shader_config.fog_type = fog;
        out.push_back(k);
    }
    for (u32 comp = 0; comp <= 7; ++comp)
        for (u32 op = 0; op <= 3; ++op) {
            PipelineConfig k = base_key();
            k.shader_config.alpha_compare = {comp, comp * 36, op, 7 - comp, 255 - comp * 36};
            out.push_back(k);
        }
    for (u32 map = 0; map < 8; ++map) {
        PipelineConfig k = base_key();
        k.shader_config.tev_stages[0].tex_map = map;
        k.shader_config.tev_stages[0].tex_coord = map % 2;
        out.push_back(k);
    }
}

PipelineConfig random_key(std::mt19937& rng) {
    auto pick = [&](u32 n) { return static_cast<u32>(rng() % n); };
    PipelineConfig k = base_key();
    ShaderConfig& sc = k.shader_config;
    for (u32 a : {10u, 11u, 12u, 14u}) {
        sc.attrs[a].type = static_cast<u8>(pick(4));
        sc.attrs[a].array_stride = static_cast<u8>(4 * pick(8));
    }
    sc.attrs[9].type = static_cast<u8>(1 + pick(3));
    sc.attrs[13].type = static_cast<u8>(1 + pick(3));
    if (sc.attrs[14].type == 0)
        sc.attrs[14].type = 1;
    sc.attrs[11].comp_type = static_cast<u8>(pick(6));
    sc.attrs[12].comp_type = static_cast<u8>(pick(6));
    sc.attrs[9].comp_type = static_cast<u8>(pick(5));
    sc.attrs[9].count = static_cast<u8>(2 + pick(2));
    sc.attrs[13].comp_type = static_cast<u8>(pick(5));
    sc.attrs[13].count = static_cast<u8>(1 + pick(2));
    sc.attrs[0].type = static_cast<u8>(pick(2));
    sc.attrs[0].offset = 60;
    sc.vertex_stride = 61;
    sc.fog_type = static_cast<u8>(std::vector<u8>{0, 2, 4, 5, 6, 7, 10, 12, 13, 14, 15}[pick(11)]);
    sc.num_tev_stages = 1 + pick(16);
    static const u32 kColorOps[] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};
    for (u32 s = 0; s < sc.num_tev_stages; ++s) {
        TevStage& st = sc.tev_stages[s];
        st.color_pass = {pick(16), pick(16), pick(16), pick(16)};
        st.alpha_pass = {pick(8), pick(8), pick(8), pick(8)};
        st.color_op = {kColorOps[pick(10)], pick(3), pick(4), pick(4), static_cast<u8>(pick(2))};
        st.alpha_op = {kColorOps[pick(10)], pick(3), pick(4), pick(4), static_cast<u8>(pick(2))};
        const u32 kc = pick(28);
        st.k_color_sel = kc < 8 ? kc : kc + 4;
        const u32 ka = pick(24);
        st.k_alpha_sel = ka < 8 ? ka : ka + 8;
        st.tex_coord = pick(2);
        st.tex_map = pick(8);
        static const u32 kChannels[] = {0, 1, 2, 3, 4, 5, 6, 255};
        st.channel = kChannels[pick(8)];
        st.tev_swap_ras = pick(4);
        st.tev_swap_tex = pick(4);
    }
    for (auto& t : sc.tev_swap_table)
        t = {pick(4), pick(4), pick(4), pick(4)};
    static const u32 kTypes[] = {0, 1, 10};
    static const u32 kSrcs[] = {0, 1, 4, 5, 19, 20};
    for (u32 j = 0; j < 2; ++j) {
        sc.tex_gens[j].type = kTypes[pick(3)];
        sc.tex_gens[j].src = kSrcs[pick(6)];
        sc.tex_gens[j].mtx = pick(2) ? 60 : 3 * pick(20);
    }
    for (ChanCtrl& c : sc.chan_ctrl)
        c.mat_src = pick(2);
    sc.alpha_compare = {pick(8), pick(256), pick(4), pick(8), pick(256)};
    return k;
}
} // namespace

std::vector<PipelineConfig> shader_corpus(unsigned random_keys, unsigned seed) {
    std::vector<PipelineConfig> out;
    out.push_back(position_key());
    out.push_back(base_key());
    add_attr_variants(out);
    add_tev_variants(out);
    add_other_variants(out);
    std::mt19937 rng(seed);
    for (unsigned i = 0; i < random_keys; ++i)
        out.push_back(random_key(rng));
    return out;
}

namespace {
// base_key with an NBT normal (nine 16-bit components) for bump and binormal sources.
PipelineConfig nbt_key() {
    PipelineConfig k = base_key();
    k.shader_config.attrs[10].count = 9;
    k.shader_config.attrs[10].offset = 37;
    k.shader_config.vertex_stride = 37 + 18;
    return k;
}

void add_vertex_variants(std::vector<PipelineConfig>& out) {
    for (u32 c = 0; c < 4; ++c)
        for (u32 attn = 0; attn <= 2; ++attn)
            for (u32 diff = 0; diff <= 2; ++diff)
                for (u32 amb = 0; amb <= 1; ++amb) {
                    PipelineConfig k = base_key();
                    k.shader_config.tev_stages[0].channel = c % 2;
                    ChanCtrl& cc = k.shader_config.chan_ctrl[c];
                    cc.lighting_enabled = true;
                    cc.attn_fn = attn;
                    cc.diff_fn = diff;
                    cc.amb_src = amb;
                    cc.mat_src = 1 - amb;
                    out.push_back(k);
                }
    for (u8 mode = 1; mode <= 3; ++mode)
        for (u8 pnmtx = 0; pnmtx <= 1; ++pnmtx) {
            PipelineConfig k = base_key();
            k.shader_config.flags = mode;
            k.shader_config.attrs[0].type = pnmtx;
            k.shader_config.attrs[0].offset = k.shader_config.vertex_stride;
            k.shader_config.vertex_stride = static_cast<u8>(k.shader_config.vertex_stride + 1);
            out.push_back(k);
        }
    for (u32 type : {0u, 1u, 10u})
        for (u8 norm = 0; norm <= 1; ++norm)
            for (u32 post : {64u, 67u, 121u, 125u}) {
                PipelineConfig k = base_key();
                k.shader_config.tex_gens[0].type = type;
                k.shader_config.tex_gens[0].normalize = norm;
                k.shader_config.tex_gens[0].post_mtx = post;
                out.push_back(k);
            }
    for (u32 light = 0; light < 8; ++light) {
        PipelineConfig k = nbt_key();
        k.shader_config.tev_stages[0].tex_coord = 1;
        k.shader_config.tex_gens[1].type = 2 + light;
        k.shader_config.tex_gens[1].bump_src = 0;
        out.push_back(k);
    }
    for (u32 src : {2u, 3u}) {
        PipelineConfig k = nbt_key();
        k.shader_config.tex_gens[0].src = src;
        k.shader_config.attrs[10].nbt3 = src == 3;
        out.push_back(k);
    }
    PipelineConfig late = nbt_key(); // a bump source after its coordinate
    late.shader_config.tex_gens[0].type = 3;
    late.shader_config.tex_gens[0].bump_src = 1;
    out.push_back(late);
    // Chains of bump coordinates, each reading the one before it: a source is reached only
    // after its own turn in the coordinates' order.
    for (u32 length : {2u, 3u}) {
        PipelineConfig k = nbt_key();
        ShaderConfig& sc = k.shader_config;
        sc.tev_stages[0].tex_coord = length;
        for (u32 j = 1; j <= length; ++j) {
            sc.tex_gens[j].type = 2 + j;
            sc.tex_gens[j].bump_src = j - 1;
        }
        out.push_back(k);
    }
}

void add_indirect_variants(std::vector<PipelineConfig>& out) {
    auto ind = [&](auto change) {
        PipelineConfig k = base_key();
        ShaderConfig& sc = k.shader_config;
        sc.num_ind_stages = 2;
        sc.ind_stages[0] = {1, 3, 0, 0};
        sc.ind_stages[1] = {0, 4, 2, 3};
        sc.num_tev_stages = 2;
        sc.tev_stages[1] = sc.tev_stages[0];
        sc.tev_stages[0].ind_mtx = 1;
        change(sc.tev_stages[1], sc);
        out.push_back(k);
    };
    for (u32 m = 0; m <= 15; ++m)
        ind([&](TevStage& s, ShaderConfig&) { s.ind_mtx = m, s.ind_stage = 1; });
    for (u32 f = 0; f <= 3; ++f)
        for (u32 bias = 0; bias <= 7; ++bias)
            ind([&](TevStage& s, ShaderConfig&) {
                s.ind_mtx = 2, s.ind_format = f, s.ind_bias = bias;
            });
    for (u32 w = 0; w <= 6; ++w)
        for (u8 prev = 0; prev <= 1; ++prev)
            ind([&](TevStage& s, ShaderConfig&) {
                s.ind_wrap_s = w, s.ind_wrap_t = 6 - w, s.ind_add_prev = prev;
            });
    for (u32 a = 1; a <= 3; ++a)
        for (u32 ch : {7u, 8u})
            for (u32 f = 0; f <= 3; ++f)
                ind([&](TevStage& s, ShaderConfig&) {
                    s.channel = ch, s.ind_alpha = a, s.ind_format = f, s.color_pass.b = 10;
                });
    for (u32 sc_ = 0; sc_ <= 8; ++sc_)
        ind([&](TevStage& s, ShaderConfig& c) {
            s.ind_mtx = 3;
            s.ind_stage = 1;
            c.ind_stages[1].scale_s = sc_;
            c.ind_stages[1].scale_t = 8 - sc_;
        });
    ind([&](TevStage& s, ShaderConfig&) { s.ind_mtx = 1, s.ind_stage = 3; }); // beyond the count
    ind([&](TevStage& s, ShaderConfig&) { s.ind_add_prev = 1, s.tex_coord = 0xFF; });
}

void add_fixed_function_variants(std::vector<PipelineConfig>& out) {
    auto ff = [&](auto change) {
        PipelineConfig k = base_key();
        k.color_update = k.alpha_update = 1;
        k.dst_alpha = 0xFFFFFFFF;
        change(k);
        out.push_back(k);
    };
    for (u32 c = 0; c <= 3; ++c)
        ff([&](PipelineConfig& k) { k.cull_mode = c; });
    for (u32 f = 0; f <= 7; ++f)
        for (u8 upd = 0; upd <= 1; ++upd)
            ff([&](PipelineConfig& k) {
                k.depth_compare = 1, k.depth_func = f, k.depth_update = upd;
            });
    for (u32 s = 0; s <= 7; ++s)
        for (u32 d = 0; d <= 7; ++d)
            ff([&](PipelineConfig& k) { k.blend_mode = 1, k.blend_src = s, k.blend_dst = d; });
    for (u32 op = 0; op <= 15; ++op)
        ff([&](PipelineConfig& k) { k.blend_mode = 2, k.logic_op = op; });
    ff([&](PipelineConfig& k) { k.blend_mode = 3; });
    for (u32 dst : {0u, 0x80u, 0xFFu})
        ff([&](PipelineConfig& k) { k.dst_alpha = dst; });
    for (u8 c = 0; c <= 1; ++c)
        for (u8 a = 0; a <= 1; ++a)
            ff([&](PipelineConfig& k) { k.color_update = c, k.alpha_update = a; });
    ff([&](PipelineConfig& k) {
        k.depth_bias = 1.5f, k.depth_bias_slope = -0.5f, k.depth_bias_clamp = 0.25f;
    });
    ff([&](PipelineConfig& k) { k.sample_count = 4; });
}

PipelineConfig random_pipeline_key(std::mt19937& rng) {
    auto pick = [&](u32 n) { return static_cast<u32>(rng() % n); };
    PipelineConfig k = random_key(rng);
    ShaderConfig& sc = k.shader_config;
    sc.attrs[10].count = 9;
    sc.attrs[10].type = static_cast<u8>(1 + pick(3));
    sc.attrs[10].offset = 61;
    sc.attrs[10].nbt3 = static_cast<u8>(pick(2));
    sc.vertex_stride = 61 + 18;
    sc.flags = static_cast<u8>(pick(4));
    for (ChanCtrl& c : sc.chan_ctrl) {
        c.lighting_enabled = pick(2);
        c.attn_fn = pick(3);
        c.diff_fn = pick(3);
        c.amb_src = pick(2);
    }
    for (u32 j = 0; j < 2; ++j) {
        sc.tex_gens[j].normalize = static_cast<u8>(pick(2));
        sc.tex_gens[j].post_mtx = pick(2) ? 125 : 64 + 3 * pick(20);
    }
    if (pick(2)) {
        sc.tex_gens[1].type = 2 + pick(8);
        sc.tex_gens[1].bump_src = 0;
    }
    sc.num_ind_stages = pick(5);
    for (IndStage& s : sc.ind_stages)
        s = {pick(2), pick(8), pick(9), pick(9)};
    for (u32 s = 0; s < sc.num_tev_stages; ++s) {
        TevStage& st = sc.tev_stages[s];
        st.ind_stage = pick(4);
        st.ind_format = pick(4);
        st.ind_bias = pick(8);
        st.ind_alpha = pick(4);
        st.ind_mtx = pick(16);
        st.ind_wrap_s = pick(7);
        st.ind_wrap_t = pick(7);
        st.ind_add_prev = static_cast<u8>(pick(2));
        static const u32 kChannels[] = {0, 1, 4, 5, 6, 7, 8, 255};
        st.channel = kChannels[pick(8)];
    }
    k.cull_mode = pick(4);
    k.depth_compare = static_cast<u8>(pick(2));
    k.depth_func = pick(8);
    k.depth_update = static_cast<u8>(pick(2));
    k.blend_mode = pick(4);
    k.blend_src = pick(8);
    k.blend_dst = pick(8);
    k.logic_op = pick(16);
    k.dst_alpha = pick(2) ? 0xFFFFFFFF : pick(256);
    k.color_update = static_cast<u8>(pick(2));
    k.alpha_update = static_cast<u8>(pick(2));
    return k;
}
} // namespace

std::vector<PipelineConfig> pipeline_corpus(unsigned random_keys, unsigned seed) {
    std::vector<PipelineConfig> out = shader_corpus(0, seed);
    add_vertex_variants(out);
    add_indirect_variants(out);
    add_fixed_function_variants(out);
    std::mt19937 rng(seed);
    for (unsigned i = 0; i < random_keys; ++i)
        out.push_back(random_pipeline_key(rng));
    return out;
}

} // namespace gxtest
