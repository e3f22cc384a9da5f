// The generated WGSL text, and the probe's shader-info and wgsl commands.
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/gx_shaders.h"
#include "tests/graphics/log_capture.h"
#include "tests/gx_back/gx_keys.h"
#include "tests/support/test_process.h"
#include "tests/support/text_count.h"

#include <gtest/gtest.h>

#include <regex>
#include <xxhash.h>

namespace {
using namespace prism::gx;
using gxtest::position_key;
using prism::gfx::gx::generate_shader_source;

const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

std::string text(const PipelineConfig& k) {
    return generate_shader_source(k.shader_config);
}

std::vector<std::string> group2_bindings(const std::string& wgsl) {
    std::vector<std::string> out;
    const std::regex re("@group\\(2\\) @binding\\((\\d+)\\)");
    for (auto it = std::sregex_iterator(wgsl.begin(), wgsl.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

PipelineConfig textured(std::initializer_list<u32> maps) {
    PipelineConfig k = position_key();
    auto& sc = k.shader_config;
    sc.num_tev_stages = 0;
    for (u32 m : maps) {
        auto& st = sc.tev_stages[sc.num_tev_stages++];
        st.color_pass = {8, 15, 15, 15};
        st.tex_coord = 0;
        st.tex_map = m;
    }
    sc.tex_gens[0].src = 0;
    return k;
}

TEST(GxShaderText, SameKeySameTextAndALabelPerByte) {
    const PipelineConfig a = textured({0, 3});
    EXPECT_EQ(text(a), text(a));
    PipelineConfig b = a;
    b.shader_config.pad0 = 1; // ignored by the generator
    EXPECT_EQ(text(a), text(b));
    EXPECT_NE(XXH3_64bits(&a.shader_config, 2720), XXH3_64bits(&b.shader_config, 2720));
}

TEST(GxShaderText, BindingsOnlyForSampledMaps) {
    EXPECT_EQ(text(position_key()).find("@group(2)"), std::string::npos);
    EXPECT_EQ(group2_bindings(text(textured({0, 3}))),
              (std::vector<std::string>{"0", "1", "6", "7"}));
}

TEST(GxShaderText, EntryPointParameters) {
    const std::string plain = text(position_key());
    EXPECT_NE(plain.find("fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput"),
              std::string::npos);
    EXPECT_EQ(plain.find("iidx"), std::string::npos);
    PipelineConfig lines = position_key();
    lines.shader_config.flags = 1;
    EXPECT_NE(text(lines).find("fn vs_main(@builtin(vertex_index) vidx: u32, "
                               "@builtin(instance_index) iidx: u32)"),
              std::string::npos);
}

TEST(GxShaderText, NoLightOrFogStructWithoutThem) {
    const std::string t = text(position_key());
    EXPECT_EQ(t.find("struct Light"), std::string::npos);
    EXPECT_EQ(t.find("struct Fog"), std::string::npos);
    PipelineConfig f = position_key();
    f.shader_config.fog_type = 2;
    EXPECT_NE(text(f).find("struct Fog {"), std::string::npos);
    EXPECT_NE(text(f).find("    fog: Fog,\n"), std::string::npos);
}

TEST(GxShaderText, ArrayStartsAreThreeRowsAndIndicesAreClamped) {
    PipelineConfig k = position_key();
    k.shader_config.attrs[9].type = 3; // INDEX16
    k.shader_config.attrs[9].array_stride = 12;
    k.shader_config.vertex_stride = 2;
    k.shader_config.attrs[13].type = 2; // TEX0 INDEX8
    k.shader_config.attrs[13].count = 2;
    k.shader_config.attrs[13].comp_type = 3;
    k.shader_config.attrs[13].offset = 2;
    k.shader_config.vertex_stride = 3;
    k.shader_config.attrs[0].type = 1;
    k.shader_config.attrs[0].offset = 3;
    k.shader_config.vertex_stride = 4;
    const std::string t = text(k);
    EXPECT_NE(t.find("array_start: array<vec4u, 3>,"), std::string::npos);
    EXPECT_NE(t.find("ubuf.array_start[0][0]"), std::string::npos);
    EXPECT_NE(t.find("ubuf.array_start[1][0]"), std::string::npos) << "TEX0 is array 4";
    EXPECT_NE(t.find("ubuf.postex_mtx[min(in_pnmtxidx, 19u)]"), std::string::npos);
    EXPECT_NE(t.find("ubuf.nrm_mtx[min(in_pnmtxidx, 9u)]"), std::string::npos);
}

TEST(GxShaderText, AnUnbiasedKeySamplesEveryMapWithoutBias) {
    PipelineConfig stages = textured({0, 3});
    PipelineConfig indirect = textured({1});
    auto& sc = indirect.shader_config;
    sc.num_ind_stages = 1;
    sc.ind_stages[0] = {0, 2, 0, 0}; // coordinate 0, map 2
    sc.tev_stages[0].ind_stage = 0;
    sc.tev_stages[0].ind_mtx = 1;
    const struct {
        const char* name;
        PipelineConfig key;
        size_t samples;
    } kKeys[] = {{"two stages", stages, 2}, {"a stage and its indirect lookup", indirect, 2}};
    for (const auto& c : kKeys) {
        PipelineConfig unbiased = c.key;
        unbiased.shader_config.flags |= CONFIG_UNBIASED;
        const std::string with = text(c.key), without = text(unbiased);
        EXPECT_EQ(count_of(with, "textureSampleBias("), c.samples) << c.name;
        EXPECT_EQ(count_of(with, "textureSample("), 0u) << c.name;
        EXPECT_EQ(count_of(without, "textureSample("), c.samples) << c.name;
        EXPECT_EQ(without.find("textureSampleBias"), std::string::npos) << c.name;
    }
}

TEST(GxShaderText, FallbacksWarnOncePerKey) {
    jbx_test::LogCapture log("prism::gfx::gx");
    PipelineConfig k = textured({1});
    k.shader_config.tex_gens[0].src = 21;
    k.shader_config.num_ind_stages = 0;
    const std::string t = text(k);
    EXPECT_NE(t.find("let tc0_proj = vec3f(0.0, 0.0, 1.0);"), std::string::npos);
    EXPECT_TRUE(log.has("warning: texture coordinate 0 has no generator: it is (0, 0)"));
    log.clear();
    text(k);
    EXPECT_TRUE(log.empty());

    PipelineConfig none = position_key();
    none.shader_config.num_tev_stages = 0;
    EXPECT_NE(text(none).find("// stage 0"), std::string::npos);
    EXPECT_TRUE(log.has("warning: shader configuration has no TEV stage: one default stage"));
}

TEST(GxShaderText, FatalCodesStayFatal) {
    PipelineConfig k = position_key();
    k.shader_config.tev_stages[0].color_pass.a = 16;
    EXPECT_DEATH(text(k), "invalid color arg 16");
    k = position_key();
    k.shader_config.tev_stages[0].color_op.op = 5;
    EXPECT_DEATH(text(k), "unimplemented tev op 5");
    k = position_key();
    k.shader_config.fog_type = 3;
    EXPECT_DEATH(text(k), "invalid fog type 3");
    k = textured({0});
    k.shader_config.tex_gens[0].src = 13;
    EXPECT_DEATH(text(k), "unhandled tcg src 13");
    k = position_key();
    k.shader_config.attrs[9].type = 0;
    EXPECT_DEATH(text(k), "unmapped vtx attr 9");
}

TEST(GxShaderText, AlphaCompareFolding) {
    PipelineConfig k = position_key();
    auto& ac = k.shader_config.alpha_compare;
    ac = {4, 255, 0, 7, 0}; // GREATER 255 AND ALWAYS: always discards
    EXPECT_NE(text(k).find("    discard;\n"), std::string::npos);
    ac = {3, 255, 0, 7, 0}; // LEQUAL 255: never discards
    EXPECT_EQ(text(k).find("discard"), std::string::npos);
    ac = {0, 0, 1, 4, 128}; // NEVER OR GREATER 128
    EXPECT_NE(text(k).find("if (!((alphaCompare > 128u))) { discard; }"), std::string::npos);
}

class GxShaderProbe : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("gxprobe_shader"); }
    std::string key_file(const PipelineConfig& k, const std::string& name = "key") {
        write_file(dir + "/" + name, gxtest::key_bytes(k));
        return dir + "/" + name;
    }
    std::string dir;
};

TEST_F(GxShaderProbe, ShaderInfoOfTheEmptyKey) {
    const process_result r = run_process(kProbe, {"shader-info", key_file(gxtest::empty_key())});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "sampled_tex_coords=0x0\n"
                     "sampled_textures=0x0\n"
                     "sampled_kcolors=0x0\n"
                     "sampled_color_channels=0x0\n"
                     "loads_tev_reg=0x0\n"
                     "writes_tev_reg=0x1\n"
                     "uses_pt_tex_mtx=0x0\n"
                     "uses_tex_mtx=0x0\n"
                     "indexed_or_matrix_attrs=0x0\n"
                     "used_ind_stages=0x0\n"
                     "ind_sampled_textures=0x0\n"
                     "uses_ind_mtx=0x0\n"
                     "uniform_size=512\n"
                     "flags=0x4\n"
                     "member vtx_start 0 4\n"
                     "member current_pnmtx 4 4\n"
                     "member render_viewport_size 8 8\n"
                     "member logical_viewport_size 16 8\n"
                     "member pad 24 8\n"
                     "member array_start 32 48\n"
                     "member proj 80 64\n"
                     "member postex_mtx 144 48\n"
                     "member nrm_mtx 192 48\n"
                     "member texcoord_scale 240 128\n");
}

TEST_F(GxShaderProbe, ShaderInfoAlignmentAndExpansion) {
    PipelineConfig k = gxtest::empty_key();
    k.shader_config.attrs[0].type = 1;
    k.shader_config.flags = 3;
    process_result r = run_process(kProbe, {"shader-info", "--align", "16", key_file(k)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("uniform_size=1728\nflags=0x18\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("member line_width 80 4\n"), std::string::npos);
    EXPECT_NE(r.out.find("member proj 96 64\n"), std::string::npos);
    EXPECT_EQ(run_process(kProbe, {"shader-info", "--align", "3", key_file(k)}).exit_code, 2);
    write_file(dir + "/short", "abc");
    EXPECT_EQ(run_process(kProbe, {"shader-info", dir + "/short"}).exit_code, 1);
}

TEST_F(GxShaderProbe, WgslIsTheGeneratedText) {
    const PipelineConfig k = textured({2});
    const process_result r = run_process(kProbe, {"wgsl", key_file(k)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, text(k));
}

} // namespace
