// GX pipeline descriptors, samplers and the check of stored keys, without a device.
#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/texture_caches.h"
#include "tests/graphics/log_capture.h"
#include "tests/gx_back/gx_keys.h"
#include "tests/support/test_process.h"

#include <cmath>
#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace prism::gx;
using gxtest::position_key;

const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

struct Desc {
    PipelineDescriptor d;
    explicit Desc(const PipelineConfig& k, bool core = true) {
        PipelineTargets t;
        t.core_features = core;
        fill_pipeline_descriptor(k, t, d);
    }
};

bool same(const WGPUBlendComponent& c, WGPUBlendOperation op, WGPUBlendFactor src,
          WGPUBlendFactor dst) {
    return c.operation == op && c.srcFactor == src && c.dstFactor == dst;
}

TEST(GxPipelineDescriptor, BlendFactorsAndModes) {
    PipelineConfig k = position_key();
    k.blend_mode = 1;
    k.blend_src = 2;
    k.blend_dst = 0;
    {
        Desc d(k);
        ASSERT_NE(d.d.target.blend, nullptr);
        EXPECT_TRUE(same(d.d.target.blend->color, WGPUBlendOperation_Add, WGPUBlendFactor_Dst,
                         WGPUBlendFactor_Zero));
        EXPECT_TRUE(same(d.d.target.blend->alpha, WGPUBlendOperation_Add, WGPUBlendFactor_Dst,
                         WGPUBlendFactor_Zero));
    }
    k.blend_mode = 2;
    k.logic_op = 5;
    {
        Desc d(k);
        ASSERT_NE(d.d.target.blend, nullptr);
        EXPECT_TRUE(same(d.d.target.blend->color, WGPUBlendOperation_Add, WGPUBlendFactor_Zero,
                         WGPUBlendFactor_One));
    }
    k.blend_mode = 3;
    {
        Desc d(k);
        ASSERT_NE(d.d.target.blend, nullptr);
        EXPECT_TRUE(same(d.d.target.blend->color, WGPUBlendOperation_ReverseSubtract,
                         WGPUBlendFactor_One, WGPUBlendFactor_One));
    }
    // Source one, destination zero with alpha writes off: no blend state at all.
    k.blend_mode = 1;
    k.blend_src = 1;
    k.blend_dst = 0;
    k.alpha_update = 0;
    EXPECT_EQ(Desc(k).d.target.blend, nullptr);
    EXPECT_EQ(Desc(k).d.target.writeMask,
              WGPUColorWriteMask_Red | WGPUColorWriteMask_Green | WGPUColorWriteMask_Blue);
}

TEST(GxPipelineDescriptor, DestinationAlphaUsesTheBlendConstant) {
    PipelineConfig k = position_key();
    k.dst_alpha = 0x80;
    {
        Desc d(k);
        ASSERT_NE(d.d.target.blend, nullptr);
        EXPECT_TRUE(same(d.d.target.blend->alpha, WGPUBlendOperation_Add, WGPUBlendFactor_Constant,
                         WGPUBlendFactor_Zero));
        EXPECT_TRUE(same(d.d.target.blend->color, WGPUBlendOperation_Add, WGPUBlendFactor_One,
                         WGPUBlendFactor_Zero));
    }
    k.alpha_update = 0;
    EXPECT_EQ(Desc(k).d.target.blend, nullptr) << "the alpha is not written";
}

TEST(GxPipelineDescriptor, DepthTestWriteAndBias) {
    PipelineConfig k = position_key();
    k.depth_compare = 1;
    k.depth_func = 6;
    for (u8 update : {0, 1}) {
        k.depth_update = update;
        Desc d(k);
        EXPECT_EQ(d.d.depth.depthCompare, WGPUCompareFunction_LessEqual);
        EXPECT_EQ(d.d.depth.depthWriteEnabled,
                  update ? WGPUOptionalBool_True : WGPUOptionalBool_False);
    }
    k.depth_func = 1;
    EXPECT_EQ(Desc(k).d.depth.depthCompare, WGPUCompareFunction_Greater);
    k.depth_compare = 0;
    k.depth_update = 1;
    EXPECT_EQ(Desc(k).d.depth.depthCompare, WGPUCompareFunction_Always);
    EXPECT_EQ(Desc(k).d.depth.depthWriteEnabled, WGPUOptionalBool_False);

    // Biases past what a key may hold are clamped to it; no finite number is no bias.
    const std::pair<float, int> biases[] = {{1.5f, -2},          {-1.5f, 2},
                                            {2.0f, -2},          {0.0f, 0},
                                            {3e9f, -1000000000}, {-3e9f, 1000000000},
                                            {-INFINITY, 0},      {std::nanf(""), 0}};
    for (const auto& [bias, want] : biases) {
        k.depth_bias = bias;
        EXPECT_EQ(Desc(k).d.depth.depthBias, want) << bias;
    }
    k.depth_bias_slope = 0.625f;
    k.depth_bias_clamp = 0.5f;
    EXPECT_EQ(Desc(k).d.depth.depthBiasSlopeScale, -0.625f);
    EXPECT_EQ(Desc(k, true).d.depth.depthBiasClamp, 0.5f);
    EXPECT_EQ(Desc(k, false).d.depth.depthBiasClamp, 0.0f);
}

TEST(GxPipelineDescriptor, CullModes) {
    PipelineConfig k = position_key();
    const std::pair<u32, WGPUCullMode> modes[] = {
        {0, WGPUCullMode_None}, {1, WGPUCullMode_Front}, {2, WGPUCullMode_Back}};
    for (const auto& [gx, want] : modes) {
        k.cull_mode = gx;
        EXPECT_EQ(Desc(k).d.desc.primitive.cullMode, want);
        EXPECT_EQ(Desc(k).d.desc.primitive.frontFace, WGPUFrontFace_CW);
        EXPECT_EQ(Desc(k).d.desc.primitive.topology, WGPUPrimitiveTopology_TriangleList);
    }
}

TEST(GxPipelineDescriptor, CullAllWritesNothingAndWarnsOnce) {
    jbx_test::LogCapture log("prism::gx");
    PipelineConfig k = position_key();
    k.cull_mode = 3;
    k.depth_compare = 1;
    k.depth_update = 1;
    k.depth_func = 7;
    {
        Desc d(k);
        EXPECT_EQ(d.d.target.writeMask, WGPUColorWriteMask_None);
        EXPECT_EQ(d.d.depth.depthWriteEnabled, WGPUOptionalBool_False);
    }
    Desc again(k);
    EXPECT_TRUE(log.has("warning: cull mode 3 (cull all): draws write nothing"));
    log.clear();
    Desc third(k);
    EXPECT_TRUE(log.empty());
}

TEST(GxPipelineDescriptor, OtherLogicOpsDrawAsCopy) {
    jbx_test::LogCapture log("prism::gx");
    PipelineConfig k = position_key();
    k.blend_mode = 2;
    k.logic_op = 7;
    Desc d(k);
    EXPECT_EQ(d.d.target.blend, nullptr) << "copy is no blending";
    EXPECT_TRUE(log.has("warning: unsupported logic op 7 drawn as copy"));
    log.clear();
    Desc again(k);
    EXPECT_TRUE(log.empty());
    k.logic_op = 0;
    Desc clear(k);
    ASSERT_NE(clear.d.target.blend, nullptr);
    EXPECT_TRUE(same(clear.d.target.blend->color, WGPUBlendOperation_Add, WGPUBlendFactor_Zero,
                     WGPUBlendFactor_Zero));
}

TEST(GxPipelineDescriptor, FatalCodes) {
    PipelineConfig k = position_key();
    k.cull_mode = 4;
    EXPECT_DEATH(Desc{k}, "unsupported cull mode 4");
    k = position_key();
    k.depth_compare = 1;
    k.depth_func = 8;
    EXPECT_DEATH(Desc{k}, "invalid depth fn 8");
    k = position_key();
    k.blend_mode = 1;
    k.blend_dst = 8;
    EXPECT_DEATH(Desc{k}, "invalid blend factor 8");
    k = position_key();
    k.blend_mode = 4;
    EXPECT_DEATH(Desc{k}, "unsupported blend mode 4");
}

class GxPipelineSampler : public ::testing::Test {
  protected:
    void SetUp() override { prism::gpu::graphics_config().max_anisotropy = 16; }
    static WGPUSamplerDescriptor of(u32 mode0, u32 mode1, const char* texture = "plain",
                                    bool generated = false, bool arbitrary = false) {
        TextureBind b;
        b.snapshot.mode0 = mode0;
        b.snapshot.mode1 = mode1;
        if (std::string(texture) != "none") {
            auto t = std::make_shared<prism::gfx::TextureRef>();
            t->isReplacement = std::string(texture) == "replacement";
            t->hasGeneratedMips = generated;
            t->hasArbitraryMips = arbitrary;
            b.texture = t;
        }
        return sampler_descriptor(b);
    }
};

TEST_F(GxPipelineSampler, ModeWordsOfAOneLevelTexture) {
    const WGPUSamplerDescriptor d = of(0xD9, 0x0A00);
    EXPECT_EQ(d.addressModeU, WGPUAddressMode_Repeat);
    EXPECT_EQ(d.addressModeV, WGPUAddressMode_MirrorRepeat);
    EXPECT_EQ(d.addressModeW, WGPUAddressMode_Repeat);
    EXPECT_EQ(d.magFilter, WGPUFilterMode_Linear);
    EXPECT_EQ(d.minFilter, WGPUFilterMode_Linear);
    EXPECT_EQ(d.mipmapFilter, WGPUMipmapFilterMode_Linear);
    EXPECT_EQ(d.lodMinClamp, 0.0f);
    EXPECT_EQ(d.lodMaxClamp, 0.625f);
    EXPECT_EQ(d.maxAnisotropy, 1);
}

TEST_F(GxPipelineSampler, FilterCodes) {
    const WGPUSamplerDescriptor two = of(2 << 5, 0x1000);
    EXPECT_EQ(two.minFilter, WGPUFilterMode_Nearest);
    EXPECT_EQ(two.mipmapFilter, WGPUMipmapFilterMode_Linear);
    const WGPUSamplerDescriptor five = of(5 << 5, 0x1000);
    EXPECT_EQ(five.minFilter, WGPUFilterMode_Linear);
    EXPECT_EQ(five.mipmapFilter, WGPUMipmapFilterMode_Nearest);
    const WGPUSamplerDescriptor none = of(4 << 5, 0x1000);
    EXPECT_EQ(none.mipmapFilter, WGPUMipmapFilterMode_Undefined);
    EXPECT_EQ(none.lodMaxClamp, 0.0f) << "no mip part, no generated mips";
}

TEST_F(GxPipelineSampler, Anisotropy) {
    const WGPUSamplerDescriptor full = of(6 << 5 | 2 << 19, 0x1000);
    EXPECT_EQ(full.maxAnisotropy, 16);
    EXPECT_EQ(full.magFilter, WGPUFilterMode_Linear);
    EXPECT_EQ(full.minFilter, WGPUFilterMode_Linear);
    EXPECT_EQ(full.mipmapFilter, WGPUMipmapFilterMode_Linear);
    EXPECT_EQ(of(6 << 5 | 1 << 19, 0x1000).maxAnisotropy, 8);
    EXPECT_EQ(of(6 << 5 | 3 << 19, 0x1000).maxAnisotropy, 1);
    EXPECT_EQ(of(6 << 5 | 2 << 19, 0x1000, "plain", false, true).maxAnisotropy, 1)
        << "arbitrary mips";
    prism::gpu::graphics_config().max_anisotropy = 2;
    EXPECT_EQ(of(6 << 5 | 1 << 19, 0x1000).maxAnisotropy, 1);
}

TEST_F(GxPipelineSampler, GeneratedMipsReplacementsAndNoTexture) {
    const WGPUSamplerDescriptor copy = of(4 << 5, 0, "plain", true);
    EXPECT_EQ(copy.mipmapFilter, WGPUMipmapFilterMode_Linear);
    EXPECT_EQ(copy.lodMinClamp, 0.0f);
    EXPECT_EQ(copy.lodMaxClamp, 1000.0f);
    EXPECT_EQ(copy.maxAnisotropy, 1);
    for (u32 code : {0u, 6u}) {
        const WGPUSamplerDescriptor r = of(code << 5, 0x0800, "replacement");
        EXPECT_EQ(r.lodMinClamp, 0.0f);
        EXPECT_EQ(r.lodMaxClamp, 1000.0f);
        if (code == 0) {
            EXPECT_EQ(r.mipmapFilter, WGPUMipmapFilterMode_Nearest);
        }
    }
    const WGPUSamplerDescriptor none = of(0x10, 0x0800, "none");
    EXPECT_EQ(none.mipmapFilter, WGPUMipmapFilterMode_Undefined);
    EXPECT_EQ(none.lodMaxClamp, 0.0f);
}

TEST_F(GxPipelineSampler, WrapThreeIsClampedWithOneWarning) {
    jbx_test::LogCapture log("prism::gx");
    EXPECT_EQ(of(3, 0).addressModeU, WGPUAddressMode_ClampToEdge);
    EXPECT_EQ(of(3 << 2, 0).addressModeV, WGPUAddressMode_ClampToEdge);
    EXPECT_TRUE(log.has("warning: invalid wrap mode 3 clamped to edge"));
}

// Shutdown leaves nothing of the device behind: bindings, both caches, the copy maps, and
// the map and palette slots back at their defaults.
TEST(GxPipelineRelease, ReleaseResourcesEmptiesBindingsCachesAndSlots) {
    const DrawState saved = draw_state;
    auto t = std::make_shared<prism::gfx::TextureRef>();
    draw_state.texture_binds[1].texture = t;
    draw_state.tex_maps[4].image0 = 0x1234;
    draw_state.tex_maps[4].format = 1;
    draw_state.tex_maps[4].param_hash = 7;
    draw_state.tluts[19].param_hash = 9;
    draw_state.tluts[19].entries = 16;
    texture_cache()[7].texture = t;
    palette_cache()[9].texture = t;
    draw_state.copies_by_address[0x8000].texture = t;

    release_resources();
    EXPECT_FALSE(draw_state.texture_binds[1].texture);
    EXPECT_TRUE(texture_cache().empty());
    EXPECT_TRUE(palette_cache().empty());
    EXPECT_TRUE(draw_state.copies_by_address.empty());
    EXPECT_EQ(draw_state.tex_maps[4].image0, 0xFFFFFFFFu);
    EXPECT_EQ(draw_state.tex_maps[4].format, 0xFFFFFFFFu);
    EXPECT_EQ(draw_state.tex_maps[4].param_hash, 0u);
    EXPECT_EQ(draw_state.tluts[19].param_hash, 0u);
    EXPECT_EQ(draw_state.tluts[19].entries, 0u);
    EXPECT_EQ(t.use_count(), 1) << "nothing holds the texture any more";
    ShaderInfo info;
    info.sampled_textures = 1;
    EXPECT_EQ(build_texture_bind_group(info), 0u) << "no layout after release";
    draw_state = saved;
}

TEST(GxPipelineValidate, AcceptsWhatIsBuiltAndRefusesFatalCodes) {
    prism::gfx::frame_device().uniform_alignment = 256;
    EXPECT_TRUE(validate_pipeline_config(position_key()));
    struct Case {
        const char* what;
        void (*change)(PipelineConfig&);
    };
    const Case refused[] = {
        {"cull", [](PipelineConfig& k) { k.cull_mode = 4; }},
        {"depth fn", [](PipelineConfig& k) { k.depth_compare = 1, k.depth_func = 8; }},
        {"blend factor", [](PipelineConfig& k) { k.blend_mode = 1, k.blend_src = 9; }},
        {"blend mode", [](PipelineConfig& k) { k.blend_mode = 4; }},
        {"samples", [](PipelineConfig& k) { k.sample_count = 2; }},
        {"no position", [](PipelineConfig& k) { k.shader_config.attrs[9].type = 0; }},
        {"comp type", [](PipelineConfig& k) { k.shader_config.attrs[9].comp_type = 6; }},
        {"fog", [](PipelineConfig& k) { k.shader_config.fog_type = 3; }},
        {"alpha comp", [](PipelineConfig& k) { k.shader_config.alpha_compare.comp0 = 8; }},
        {"alpha op",
         [](PipelineConfig& k) {
             k.shader_config.alpha_compare = {4, 0, 4, 7, 0};
         }},
        {"color arg", [](PipelineConfig& k) { k.shader_config.tev_stages[0].color_pass.a = 16; }},
        {"alpha arg", [](PipelineConfig& k) { k.shader_config.tev_stages[0].alpha_pass.b = 8; }},
        {"tev op", [](PipelineConfig& k) { k.shader_config.tev_stages[0].color_op.op = 4; }},
        {"bias", [](PipelineConfig& k) { k.shader_config.tev_stages[0].alpha_op.bias = 3; }},
        {"kcsel",
         [](PipelineConfig& k) {
             k.shader_config.tev_stages[0].color_pass.d = 14;
             k.shader_config.tev_stages[0].k_color_sel = 9;
         }},
        {"channel",
         [](PipelineConfig& k) {
             k.shader_config.tev_stages[0].color_pass.d = 10;
             k.shader_config.tev_stages[0].channel = 9;
         }},
        {"tcg src",
         [](PipelineConfig& k) {
             k.shader_config.tev_stages[0].color_pass.d = 8;
             k.shader_config.tev_stages[0].tex_coord = 0;
             k.shader_config.tev_stages[0].tex_map = 0;
             k.shader_config.tex_gens[0].src = 13;
         }},
        {"nbt",
         [](PipelineConfig& k) {
             k.shader_config.tev_stages[0].color_pass.d = 8;
             k.shader_config.tev_stages[0].tex_coord = 0;
             k.shader_config.tev_stages[0].tex_map = 0;
             k.shader_config.tex_gens[0].type = 2;
         }},
        {"wrap", [](PipelineConfig& k) { k.shader_config.tev_stages[0].ind_wrap_s = 7; }},
        // Floats of a stored key: none that the descriptor would convert undefined.
        {"huge depth bias", [](PipelineConfig& k) { k.depth_bias = 3e9f; }},
        {"NaN depth bias", [](PipelineConfig& k) { k.depth_bias = std::nanf(""); }},
        {"infinite slope", [](PipelineConfig& k) { k.depth_bias_slope = INFINITY; }},
        {"NaN clamp", [](PipelineConfig& k) { k.depth_bias_clamp = -std::nanf(""); }},
    };
    for (const Case& c : refused) {
        PipelineConfig k = position_key();
        c.change(k);
        EXPECT_FALSE(validate_pipeline_config(k)) << c.what;
    }
    // A block past the limit: any key under an alignment of 4096.
    prism::gfx::frame_device().uniform_alignment = 4096;
    EXPECT_FALSE(validate_pipeline_config(position_key()));
    prism::gfx::frame_device().uniform_alignment = 256;
    // Codes the generator draws with a fallback are accepted.
    PipelineConfig k = position_key();
    k.cull_mode = 3;
    k.blend_mode = 2;
    k.logic_op = 9;
    k.shader_config.num_tev_stages = 0;
    EXPECT_TRUE(validate_pipeline_config(k));
}

TEST(GxPipelineCreate, ARefusedKeyGetsNoPipelineAndAWarning) {
    jbx_test::LogCapture log("prism::gx::fifo");
    PipelineConfig k = position_key();
    k.shader_config.fog_type = 9;
    EXPECT_FALSE(create_pipeline(k));
    EXPECT_FALSE(log.empty());
}

class GxPipelineProbe : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("gxprobe_pipeline"); }
    std::string key_file(const PipelineConfig& k) {
        write_file(dir + "/key", gxtest::key_bytes(k));
        return dir + "/key";
    }
    std::string dir;
};

TEST_F(GxPipelineProbe, PipelineDescLines) {
    PipelineConfig k = position_key();
    k.cull_mode = 2;
    k.depth_compare = 1;
    k.depth_func = 3;
    k.depth_update = 1;
    k.depth_bias = -0.5f;
    k.depth_bias_slope = 0.625f;
    k.depth_bias_clamp = 0.25f;
    k.blend_mode = 1;
    k.blend_src = 4;
    k.blend_dst = 5;
    k.sample_count = 4;
    process_result r = run_process(kProbe, {"pipeline-desc", key_file(k)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "cull=Back\n"
                     "depth_compare=GreaterEqual\n"
                     "depth_write=1\n"
                     "depth_bias=1\n"
                     "depth_bias_slope=-0.625\n"
                     "depth_bias_clamp=0.25\n"
                     "blend=color:Add,SrcAlpha,OneMinusSrcAlpha alpha:Add,SrcAlpha,"
                     "OneMinusSrcAlpha\n"
                     "write_mask=0xf\n"
                     "samples=4\n");
    r = run_process(kProbe, {"pipeline-desc", "--core", "0", key_file(k)});
    EXPECT_NE(r.out.find("depth_bias_clamp=0\n"), std::string::npos) << r.out;
    k.blend_mode = 0;
    r = run_process(kProbe, {"pipeline-desc", key_file(k)});
    EXPECT_NE(r.out.find("blend=none\n"), std::string::npos) << r.out;
}

TEST_F(GxPipelineProbe, SamplerLine) {
    process_result r = run_process(kProbe, {"sampler", "217", "2560"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "u=Repeat v=MirrorRepeat w=Repeat mag=Linear min=Linear mip=Linear "
                     "lod_min=0 lod_max=0.625 anisotropy=1\n");
    r = run_process(kProbe, {"sampler", "--aniso", "16", std::to_string(6 << 5 | 1 << 19), "0"});
    EXPECT_NE(r.out.find("anisotropy=8\n"), std::string::npos) << r.out;
    r = run_process(kProbe, {"sampler", "--texture", "replacement", "0", "0"});
    EXPECT_EQ(r.out, "u=ClampToEdge v=ClampToEdge w=Repeat mag=Nearest min=Nearest mip=Nearest "
                     "lod_min=0 lod_max=1000 anisotropy=1\n");
    r = run_process(kProbe, {"sampler", "--generated-mips", "128", "0"});
    EXPECT_EQ(r.out, "u=ClampToEdge v=ClampToEdge w=Repeat mag=Nearest min=Linear mip=Linear "
                     "lod_min=0 lod_max=1000 anisotropy=1\n");
    EXPECT_EQ(run_process(kProbe, {"sampler", "1"}).exit_code, 2);
}

} // namespace
