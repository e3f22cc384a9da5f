// The uniform block written from a draw state of sentinel values.
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_services.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/uniform_layout.h"
#include "tests/gx_back/gx_keys.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace {
using namespace prism::gx;
using gxtest::empty_key;

class GxShaderUniform : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = draw_state;
        prism::gfx::frame_device().uniform_alignment = 256;
        prism::gfx::set_render_target_size(640, 480);
        ASSERT_TRUE(prism::gfx::begin_frame());
        // Every float a distinct sentinel: i + 0.25 at float i of the record.
        for (u32 m = 0; m < 10; ++m)
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c) {
                    draw_state.pn_mtx[m].pos[r][c] = 1000.0f * m + 10.0f * r + c;
                    draw_state.pn_mtx[m].nrm[r][c] = -1000.0f * m - 10.0f * r - c;
                    draw_state.tex_mtx[m][r][c] = 50000.0f + 1000.0f * m + 10.0f * r + c;
                }
    }
    void TearDown() override {
        prism::gfx::finish();
        prism::gfx::end_frame();
        draw_state = saved;
    }
    // Writes the block of key k and returns its bytes.
    std::vector<u8> write(const PipelineConfig& k, u32 vtx_start = 0) {
        info = prism::gfx::gx::build_shader_info(k.shader_config);
        std::memcpy(draw_state.chan_ctrl, k.shader_config.chan_ctrl, sizeof draw_state.chan_ctrl);
        prism::gfx::Range arrays[12];
        for (u32 i = 0; i < 12; ++i)
            arrays[i] = prism::gfx::Range(100 + i, 8);
        const prism::gfx::Range r = prism::gfx::gx::build_uniform(info, vtx_start, arrays);
        layout = uniform_layout(info, k.shader_config.chan_ctrl);
        EXPECT_EQ(r.size(), layout.size);
        const u8* p = prism::gfx::recording().packet->uniforms.data() + r.offset();
        return std::vector<u8>(p, p + r.size());
    }
    u32 at(UniformField f) const {
        for (u32 i = 0; i < layout.count; ++i)
            if (layout.members[i].field == f)
                return layout.members[i].offset;
        ADD_FAILURE() << "member missing";
        return 0;
    }
    static f32 f(const std::vector<u8>& b, u32 offset) {
        f32 v;
        std::memcpy(&v, b.data() + offset, 4);
        return v;
    }
    static u32 u(const std::vector<u8>& b, u32 offset) {
        u32 v;
        std::memcpy(&v, b.data() + offset, 4);
        return v;
    }
    DrawState saved;
    ShaderInfo info;
    UniformLayout layout;
};

TEST_F(GxShaderUniform, FullMatrixSetFollowsTheCurrentMatrix) {
    PipelineConfig k = empty_key();
    k.shader_config.attrs[0].type = 1;
    draw_state.current_pn_mtx = 5;
    const auto b = write(k, 4096);
    EXPECT_EQ(u(b, 0), 4096u);
    EXPECT_EQ(u(b, 4), 5u);
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(u(b, 32 + 4 * i), 100 + i);
    for (u32 n = 0; n < 12; ++n)
        EXPECT_EQ(f(b, 384 + 4 * n), 5000.0f + 10.0f * (n / 4) + n % 4) << n;
    EXPECT_EQ(f(b, 144 + 480), 50000.0f) << "texture matrix 0 is entry 10";
    EXPECT_EQ(f(b, 144 + 960 + 48 * 2 + 4), -2001.0f) << "normal matrix 2";
    EXPECT_FALSE(draw_state.dirty);
}

TEST_F(GxShaderUniform, CompactSetUsesMatrixNineForCurrentTwelve) {
    PipelineConfig k = empty_key();
    k.shader_config.num_tev_stages = 1;
    k.shader_config.tev_stages[0].color_pass = {8, 15, 15, 15};
    k.shader_config.tev_stages[0].tex_coord = 0;
    k.shader_config.tev_stages[0].tex_map = 0;
    k.shader_config.tex_gens[0].mtx = 33; // texture matrix 1 (bit 11)
    k.shader_config.tex_gens[0].src = 4;
    draw_state.current_pn_mtx = 12;
    const auto b = write(k);
    EXPECT_EQ(u(b, 4), 0u);
    const u32 post = at(UniformField::PostexMtx);
    EXPECT_EQ(f(b, post + 4), 9001.0f);
    EXPECT_EQ(f(b, post + 48), 51000.0f) << "texture matrix 1 in the compact set";
    EXPECT_EQ(f(b, at(UniformField::NrmMtx) + 4), -9001.0f);
}

TEST_F(GxShaderUniform, ProjectionRowsWithTheDepthRowNegated) {
    PipelineConfig k = empty_key();
    std::memset(draw_state.proj, 0, sizeof draw_state.proj);
    for (u32 i = 0; i < 4; ++i)
        draw_state.proj[i][i] = 1.0f;
    const auto b = write(k);
    const f32 want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(f(b, 80 + 4 * i), want[i]) << i;
}

TEST_F(GxShaderUniform, IndirectMatricesScalesFogAndBiases) {
    PipelineConfig k = empty_key();
    auto& sc = k.shader_config;
    sc.fog_type = 2;
    sc.num_tev_stages = 3;
    sc.num_ind_stages = 1;
    sc.tev_stages[0].ind_mtx = 1;
    for (u32 s = 0; s < 3; ++s) {
        sc.tev_stages[s].color_pass = {8, 15, 15, 15};
        sc.tev_stages[s].tex_coord = 0;
        sc.tev_stages[s].tex_map = s + 1;
        sc.tex_gens[0].src = 4;
    }
    draw_state.ind_mtx[0] = IndMtx{{{1, 2}, {3, 4}, {5, 6}}, 2, 0};
    draw_state.tex_coord_scale[0].s_size = 0xFFFF;
    draw_state.tex_coord_scale[0].t_size = 3;
    for (u32 i = 0; i < 4; ++i)
        draw_state.texture_binds[i] = TextureBind{};
    draw_state.texture_binds[1].snapshot.mode0 = 0x20 << 9;
    draw_state.texture_binds[2].snapshot.mode0 = 0xE0 << 9;
    draw_state.texture_binds[3].snapshot.mode0 = 0x80 << 9;
    draw_state.texture_binds[3].snapshot.image0 = 1023 | 511 << 10;
    draw_state.fog.a = 7;
    const auto b = write(k);
    const u32 ind = at(UniformField::IndMtx);
    const f32 want[8] = {1, 2, 3, 4, 5, 6, 4, 0};
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(f(b, ind + 4 * i), want[i]) << i;
    const u32 scale = at(UniformField::TexcoordScale);
    EXPECT_EQ(f(b, scale), 65536.0f);
    EXPECT_EQ(f(b, scale + 4), 4.0f);
    EXPECT_EQ(f(b, at(UniformField::TexSizeBias1) + 8), 1.0f);
    EXPECT_EQ(f(b, at(UniformField::TexSizeBias2) + 8), -1.0f);
    EXPECT_EQ(f(b, at(UniformField::TexSizeBias3) + 8), -4.0f);
    EXPECT_EQ(f(b, at(UniformField::TexSizeBias3)), 1024.0f) << "width from the register";
    EXPECT_EQ(f(b, at(UniformField::TexSizeBias3) + 4), 512.0f);
    const u32 fog = at(UniformField::Fog);
    EXPECT_EQ(f(b, fog + 16), 7.0f);
    EXPECT_EQ(f(b, fog + 28), FLT_MAX);
    EXPECT_EQ(f(b, fog + 28), 3.4028235e38f);
}

TEST_F(GxShaderUniform, UnbiasedOnlyWhileEverySampledMapHasBiasZero) {
    // Stages sampling maps 1 and 2; the cases set the LOD bias field of map 1, 2 or 5.
    PipelineConfig k = gxtest::position_key();
    auto& sc = k.shader_config;
    sc.num_tev_stages = 2;
    for (u32 s = 0; s < 2; ++s) {
        sc.tev_stages[s].color_pass = {8, 15, 15, 15};
        sc.tev_stages[s].tex_coord = 0;
        sc.tev_stages[s].tex_map = s + 1;
    }
    sc.tex_gens[0].src = 4;
    const ShaderInfo textured = prism::gfx::gx::build_shader_info(sc);
    const struct {
        u32 map, bias_field;
        bool unbiased;
    } kCases[] = {{1, 0, true}, {1, 0x20, false}, {2, 0xFF, false}, {5, 0x80, true}};
    for (const auto& c : kCases) {
        for (u32 i = 0; i < 8; ++i)
            draw_state.texture_binds[i] = TextureBind{};
        draw_state.texture_binds[c.map].snapshot.mode0 = c.bias_field << 9;
        EXPECT_EQ(prism::gfx::gx::samples_unbiased(textured), c.unbiased)
            << "map " << c.map << " bias field " << c.bias_field;
    }
    EXPECT_FALSE(prism::gfx::gx::samples_unbiased(
        prism::gfx::gx::build_shader_info(gxtest::position_key().shader_config)))
        << "a shader sampling nothing keeps its key";
}

TEST_F(GxShaderUniform, ExpansionParametersOfLinesAndPoints) {
    PipelineConfig k = empty_key();
    k.shader_config.flags = 1;
    draw_state.line_width = 12;
    draw_state.point_size = 30;
    draw_state.line_tex_offset = 3;
    draw_state.point_tex_offset = 5;
    draw_state.line_half_aspect = 1;
    for (auto& t : draw_state.tex_coord_scale)
        t.line_offset = t.point_offset = 0;
    draw_state.tex_coord_scale[2].line_offset = 1;
    draw_state.tex_coord_scale[6].point_offset = 1;
    auto b = write(k);
    EXPECT_EQ(f(b, 80), 2.0f);
    EXPECT_EQ(f(b, 84), 0.5f);
    EXPECT_EQ(f(b, 88), 0.25f);
    EXPECT_EQ(u(b, 92), 4u);
    k.shader_config.flags = 3;
    b = write(k);
    EXPECT_EQ(f(b, 80), 5.0f);
    EXPECT_EQ(f(b, 84), 1.0f);
    EXPECT_EQ(f(b, 88), 1.0f);
    EXPECT_EQ(u(b, 92), 64u);
    draw_state.point_tex_offset = 6;
    EXPECT_DEATH(write(k), "invalid tex offset 6");
}

TEST_F(GxShaderUniform, EachDrawHasTheLayoutOfItsOwnShaderAndChannels) {
    // The rasterized colour 0 as the stage's output: its material colour is a member
    // when the register supplies it, and none when the vertices do.
    PipelineConfig by_register = gxtest::position_key();
    by_register.shader_config.tev_stages[0].channel = 4;
    by_register.shader_config.tev_stages[0].color_pass = {15, 15, 15, 10};
    by_register.shader_config.chan_ctrl[0].mat_src = 0;
    PipelineConfig by_vertex = by_register;
    by_vertex.shader_config.chan_ctrl[0].mat_src = 1;
    // write() checks each block's size against a layout worked out afresh.
    for (int round = 0; round < 2; ++round) {
        const size_t register_size = write(by_register).size();
        EXPECT_GT(at(UniformField::Cc0Mat), 0u);
        const size_t vertex_size = write(by_vertex).size();
        EXPECT_EQ(register_size, vertex_size + 16);
        EXPECT_LT(write(empty_key()).size(), register_size);
    }
}

TEST(GxShaderUniformOutsideFrame, EmptyRangeAndCleanState) {
    draw_state.dirty = true;
    const ShaderInfo info = prism::gfx::gx::build_shader_info(empty_key().shader_config);
    prism::gfx::Range arrays[12];
    const prism::gfx::Range r = prism::gfx::gx::build_uniform(info, 0, arrays);
    EXPECT_EQ(r.offset(), 0u);
    EXPECT_EQ(r.size(), 0u);
    EXPECT_FALSE(draw_state.dirty);
}

} // namespace
