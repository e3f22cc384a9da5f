// Shader information: which parts of the key a shader touches, and the block's size.
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/shader_info.h"
#include "graphics/gx_back/uniform_layout.h"
#include "tests/graphics/log_capture.h"
#include "tests/gx_back/gx_keys.h"

#include <gtest/gtest.h>

namespace {
using namespace prism::gx;
using gxtest::empty_key;
using prism::gfx::gx::build_shader_info;

class GxShaderInfo : public ::testing::Test {
  protected:
    void SetUp() override { prism::gfx::frame_device().uniform_alignment = 256; }
    static ShaderInfo info(const PipelineConfig& k) { return build_shader_info(k.shader_config); }
    static u32 offset_of(const PipelineConfig& k, UniformField f) {
        const UniformLayout l = uniform_layout(info(k), k.shader_config.chan_ctrl);
        for (u32 i = 0; i < l.count; ++i)
            if (l.members[i].field == f)
                return l.members[i].offset;
        return ~0u;
    }
    static u32 unaligned(const PipelineConfig& k) {
        return uniform_layout(info(k), k.shader_config.chan_ctrl).size;
    }
};

TEST_F(GxShaderInfo, SizesOfTheFixedParts) {
    PipelineConfig k = empty_key();
    EXPECT_EQ(unaligned(k), 368u);
    EXPECT_EQ(info(k).uniform_size, 512u);
    EXPECT_TRUE(info(k).flags & SHADER_COMPACT_MATRICES);

    PipelineConfig m = empty_key();
    m.shader_config.attrs[0].type = 1; // PNMTXIDX
    EXPECT_EQ(unaligned(m), 1712u);
    EXPECT_EQ(info(m).uniform_size, 1792u);
    EXPECT_EQ(info(m).indexed_or_matrix_attrs, 1u);

    for (u8 mode : {1, 2, 3}) {
        PipelineConfig e = empty_key();
        e.shader_config.flags = mode;
        EXPECT_EQ(unaligned(e), 384u) << int(mode);
        EXPECT_EQ(offset_of(e, UniformField::Proj), 96u);
        EXPECT_EQ(info(e).flags >> 3 & 3, mode);
    }
    EXPECT_EQ(offset_of(k, UniformField::Proj), 80u);
}

TEST_F(GxShaderInfo, RegisterLoads) {
    // Colour and alpha of one stage both write REG0: the colour op wrote it first.
    PipelineConfig k = empty_key();
    auto& sc = k.shader_config;
    sc.num_tev_stages = 3;
    sc.tev_stages[0].color_op.out_reg = 1;
    sc.tev_stages[0].alpha_op.out_reg = 1;
    // Stage 1's alpha writes REG2, which nothing wrote before: it is loaded.
    sc.tev_stages[1].alpha_op.out_reg = 3;
    // Stage 1 writes REG1 by colour; stage 2 reads C1: not loaded.
    sc.tev_stages[1].color_op.out_reg = 2;
    sc.tev_stages[2].color_pass = {4, 15, 15, 15};
    // Stage 2 reads A0 by alpha, written by stage 0: not loaded; reads C2 in colour:
    // written by stage 1's alpha, so not loaded either.
    sc.tev_stages[2].alpha_pass = {1, 7, 7, 7};
    sc.tev_stages[2].color_pass.b = 6;
    const ShaderInfo i = info(k);
    EXPECT_EQ(i.writes_tev_reg, 0xFu);
    EXPECT_EQ(i.loads_tev_reg, 0x8u);

    // A first-stage read of PREV loads it.
    PipelineConfig p = empty_key();
    p.shader_config.num_tev_stages = 1;
    p.shader_config.tev_stages[0].color_pass = {0, 15, 15, 15};
    EXPECT_EQ(info(p).loads_tev_reg, 1u);
    EXPECT_EQ(unaligned(p), 368u + 16);
}

TEST_F(GxShaderInfo, BumpCoordinateMarksItsSourceAndLighting) {
    PipelineConfig k = empty_key();
    auto& sc = k.shader_config;
    sc.num_tev_stages = 1;
    sc.tev_stages[0].color_pass = {8, 15, 15, 15};
    sc.tev_stages[0].tex_coord = 1;
    sc.tev_stages[0].tex_map = 2;
    sc.tex_gens[1].type = 2; // bump, light 0
    sc.tex_gens[1].bump_src = 0;
    sc.tex_gens[1].post_mtx = 64 + 3 * 4;
    const ShaderInfo i = info(k);
    EXPECT_EQ(i.sampled_tex_coords, 3u);
    EXPECT_EQ(i.sampled_textures, 4u);
    EXPECT_TRUE(i.flags & SHADER_USES_LIGHTING);
    EXPECT_EQ(i.uses_pt_tex_mtx, 1u << 4) << "post matrices count for bump coordinates too";
    EXPECT_EQ(unaligned(k), 368u + 656 + 48 + 16);
}

// A chain of bump coordinates, each reading the one before it: the stage samples the
// last, and every source is reached only after its own turn in the coordinates' order.
TEST_F(GxShaderInfo, ChainedBumpCoordinatesMarkEverySource) {
    for (u32 length : {2u, 3u}) {
        PipelineConfig k = empty_key();
        auto& sc = k.shader_config;
        sc.num_tev_stages = 1;
        sc.tev_stages[0].color_pass = {8, 15, 15, 15};
        sc.tev_stages[0].tex_coord = length;
        sc.tev_stages[0].tex_map = 0;
        for (u32 j = 1; j <= length; ++j) {
            sc.tex_gens[j].type = 2 + j;
            sc.tex_gens[j].bump_src = j - 1;
        }
        EXPECT_EQ(info(k).sampled_tex_coords, (2u << length) - 1) << length;
    }
}

TEST_F(GxShaderInfo, KonstChannelsTexturesAndMatrices) {
    PipelineConfig k = empty_key();
    auto& sc = k.shader_config;
    sc.num_tev_stages = 2;
    sc.tev_stages[0].color_pass = {14, 10, 15, 15};
    sc.tev_stages[0].k_color_sel = 13; // kcolor1
    sc.tev_stages[0].channel = 4;      // COLOR0A0
    sc.tev_stages[1].alpha_pass = {6, 5, 7, 7};
    sc.tev_stages[1].k_alpha_sel = 31; // kcolor3.a
    sc.tev_stages[1].channel = 1;      // COLOR1
    sc.chan_ctrl[1].lighting_enabled = true;
    sc.chan_ctrl[1].amb_src = 0;
    sc.chan_ctrl[3].mat_src = 1;
    sc.tev_stages[1].color_pass = {9, 15, 15, 15};
    sc.tev_stages[1].tex_coord = 0;
    sc.tev_stages[1].tex_map = 5;
    sc.tex_gens[0].type = 0;
    sc.tex_gens[0].mtx = 33; // texture matrix 1
    const ShaderInfo i = info(k);
    EXPECT_EQ(i.sampled_kcolors, 0xAu);
    EXPECT_EQ(i.sampled_color_channels, 3u);
    EXPECT_TRUE(i.flags & SHADER_USES_LIGHTING);
    EXPECT_EQ(i.uses_tex_mtx, 1u << 11);
    // pair 0: cc0_mat, cc0a_mat; pair 1: cc1_amb, cc1_mat (cc1a_mat is the vertex's)
    EXPECT_EQ(unaligned(k), 144u + 96 + 48 + 656 + 4 * 16 + 2 * 16 + 128 + 16);
}

TEST_F(GxShaderInfo, AlignmentAndLimit) {
    prism::gfx::frame_device().uniform_alignment = 16;
    PipelineConfig k = empty_key();
    EXPECT_EQ(info(k).uniform_size, 368u) << "already aligned";
    // Full matrices, three loaded registers, lights, three channel colours, four konstant
    // colours, fog and eight textures.
    k.shader_config.attrs[0].type = 1;
    k.shader_config.fog_type = 2;
    k.shader_config.num_tev_stages = 8;
    for (u32 s = 0; s < 8; ++s) {
        auto& st = k.shader_config.tev_stages[s];
        st.color_pass = {8, 0, 2, 14};
        st.alpha_pass = {4, 2, 3, 6};
        st.tex_coord = s;
        st.tex_map = s;
        st.k_color_sel = 12 + s % 4;
        st.channel = 0;
        st.color_op.out_reg = 3;
        st.alpha_op.out_reg = 3;
    }
    k.shader_config.tev_stages[0].color_pass.b = 10;
    k.shader_config.chan_ctrl[0].lighting_enabled = true;
    const ShaderInfo i = info(k);
    EXPECT_EQ(i.loads_tev_reg, 0x7u);
    EXPECT_EQ(i.uniform_size, 144u + 1440 + 48 + 656 + 48 + 64 + 32 + 128 + 128);
}

TEST_F(GxShaderInfo, LimitIsFatalAboveTheMaximum) {
    prism::gfx::frame_device().uniform_alignment = 256;
    PipelineConfig k = empty_key();
    k.shader_config.attrs[0].type = 1;
    k.shader_config.fog_type = 2;
    k.shader_config.num_tev_stages = 8;
    for (u32 s = 0; s < 8; ++s) {
        auto& st = k.shader_config.tev_stages[s];
        st.color_pass = {8, 0, 2, 4};
        st.alpha_pass = {6, 7, 7, 7};
        st.tex_coord = s;
        st.tex_map = s;
        st.k_alpha_sel = 16 + s % 4;
        st.channel = 0;
        st.tex_coord = s;
    }
    for (u32 j = 0; j < 8; ++j)
        k.shader_config.tex_gens[j].post_mtx = 64 + 3 * j;
    k.shader_config.chan_ctrl[0].lighting_enabled = true;
    k.shader_config.tev_stages[0].color_pass.d = 10;
    // 144 + 1440 + 48 + 656 + 48 + 64 + 8 * 48 + 32 + 128 + 128 = 3072 fits.
    EXPECT_EQ(info(k).uniform_size, 3072u);
    k.shader_config.flags = 1;
    k.shader_config.tev_stages[1].color_pass.a = 6; // REG2 loaded
    k.shader_config.num_ind_stages = 1;
    k.shader_config.tev_stages[0].ind_mtx = 1;
    k.shader_config.tev_stages[0].ind_stage = 0;
    // Expansion, REG2 and the indirect matrices: 3200 -> 3328, still within.
    const u32 size = info(k).uniform_size;
    EXPECT_LE(size, 3840u);
    EXPECT_DEATH(
        {
            prism::gfx::frame_device().uniform_alignment = 4096;
            info(k);
        },
        "Uniform size exceeds maximum: 4096 > 3840");
}

TEST_F(GxShaderInfo, IndicesPastTheirSetsAreSkippedWithOneWarning) {
    jbx_test::LogCapture log("prism::gfx::gx");
    PipelineConfig k = empty_key();
    k.shader_config.num_tev_stages = 1;
    k.shader_config.tev_stages[0].color_pass = {8, 15, 15, 15}; // TEXC, coordinate/map 255
    const ShaderInfo i = info(k);
    EXPECT_EQ(i.sampled_tex_coords, 0u);
    EXPECT_EQ(i.sampled_textures, 0u);
    EXPECT_TRUE(log.has("warning: texture coordinate 255 is outside its set: skipped"));
    EXPECT_TRUE(log.has("warning: texture map 255 is outside its set: skipped"));
    log.clear();
    info(k);
    EXPECT_TRUE(log.empty()) << "once per key";

    PipelineConfig m = empty_key();
    m.shader_config.num_tev_stages = 1;
    m.shader_config.tev_stages[0].color_pass = {8, 15, 15, 15};
    m.shader_config.tev_stages[0].tex_coord = 0;
    m.shader_config.tev_stages[0].tex_map = 0;
    m.shader_config.tex_gens[0].mtx = 63;
    m.shader_config.tex_gens[0].post_mtx = 124;
    const ShaderInfo j = info(m);
    EXPECT_EQ(j.uses_tex_mtx, 0u);
    EXPECT_EQ(j.uses_pt_tex_mtx, 0u);
    EXPECT_TRUE(log.has("warning: texture matrix row 63 is outside its set: skipped"));
    EXPECT_TRUE(log.has("warning: post-transform matrix 124 is outside its set: skipped"));
}

TEST_F(GxShaderInfo, RasterisedChannelOutsideTheCodesIsFatal) {
    PipelineConfig k = empty_key();
    k.shader_config.num_tev_stages = 1;
    k.shader_config.tev_stages[0].color_pass = {10, 15, 15, 15};
    k.shader_config.tev_stages[0].channel = 9;
    EXPECT_DEATH(info(k), "unimplemented color channel GXChannelID\\(9\\)");
}

} // namespace
