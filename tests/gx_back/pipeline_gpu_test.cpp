// GX pipelines on both CPU adapters: the texture bind group, pixels of the lit channels
// and the indirect coordinates, and every field of the key built into real pipelines.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_services.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/texture_objects.h"
#include "tests/gx_back/gx_keys.h"
#include "tests/gx_back/shader_corpus.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {
using namespace prism::gx;
using gxtest::position_key;
using jbx_test::CpuAdapter;

const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

class GxPipelineGpu : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gpu.open(GetParam())) << "no device";
        gxprobe::start_gx_pipelines(gpu);
        saved = draw_state;
        prism::gpu::graphics_config().max_anisotropy = 16;
    }
    void TearDown() override {
        draw_state = saved;
        gxprobe::stop_gx_pipelines();
        gpu.flush();
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
    }
    static ShaderInfo sampling(std::initializer_list<u32> maps) {
        ShaderInfo info;
        for (u32 m : maps)
            info.sampled_textures |= u64{1} << m;
        return info;
    }
    prism::gfx::TextureHandle texture() {
        const uint8_t texel[4] = {1, 2, 3, 4};
        prism::gfx::TextureDevice d{gpu.device.Get(), prism::gfx::TextureCaps{},
                                    WGPUTextureFormat_BGRA8Unorm, nullptr};
        prism::gfx::set_texture_device(d);
        auto t = prism::gfx::new_static_texture_2d(1, 1, 1, prism::gfx::GX_TF_RGBA8_PC, {texel, 4},
                                                   false, "bind group test");
        prism::gfx::reset_texture_device();
        return t;
    }
    gxprobe::ProbeGpu gpu;
    DrawState saved;
};

TEST_P(GxPipelineGpu, TextureBindGroups) {
    for (TextureBind& b : draw_state.texture_binds)
        b = TextureBind{};
    EXPECT_EQ(build_texture_bind_group(ShaderInfo{}), 0u) << "nothing sampled";

    // Sampled maps without a texture: all sixteen entries are the empty ones.
    WGPUBindGroupEntry e[16];
    for (u32 i = 0; i < 16; ++i) {
        e[i] = WGPU_BIND_GROUP_ENTRY_INIT;
        e[i].binding = i;
        if (i % 2 == 0)
            e[i].textureView = empty_view();
        else
            e[i].sampler = empty_sampler();
    }
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = texture_layout();
    d.entryCount = 16;
    d.entries = e;
    const u64 empty = prism::gfx::bind_group_key(d);
    EXPECT_EQ(build_texture_bind_group(sampling({3})), empty);

    // Map 2 bound: binding 4 is its sample view and 5 its sampler, the rest stay empty.
    TextureBind& b = draw_state.texture_binds[2];
    b.texture = texture();
    ASSERT_TRUE(b.texture);
    b.snapshot.mode0 = 0xD9;
    b.snapshot.mode1 = 0x0A00;
    draw_state.texture_binds[5].texture = texture(); // bound but not sampled
    const wgpu::Sampler sampler = prism::gfx::get_sampler(sampler_descriptor(b));
    e[4].textureView = b.texture->sampleView.Get();
    e[5].sampler = sampler.Get();
    const u64 before = samplers_built();
    EXPECT_EQ(build_texture_bind_group(sampling({2, 3})), prism::gfx::bind_group_key(d));
    EXPECT_EQ(samplers_built(), before + 1);
    build_texture_bind_group(sampling({2, 3}));
    EXPECT_EQ(samplers_built(), before + 1) << "same mode words: the map's sampler is reused";

    // A changed configured anisotropy makes every sampled map build its sampler again.
    draw_state.texture_binds[3].texture = texture();
    build_texture_bind_group(sampling({2, 3}));
    EXPECT_EQ(samplers_built(), before + 2);
    prism::gpu::graphics_config().max_anisotropy = 4;
    build_texture_bind_group(sampling({2, 3}));
    EXPECT_EQ(samplers_built(), before + 4);
}

TEST_P(GxPipelineGpu, EveryFieldBuildsARealPipeline) {
    prism::gfx::frame_device().uniform_alignment = 256;
    const auto corpus = jbx_test::every_case_or_sample(gxtest::pipeline_corpus(200, 25), 8);
    size_t failed = 0;
    // Fields built on the same key make it more than once: its pipeline is built once.
    std::set<std::string> built;
    for (size_t i = 0; i < corpus.size(); ++i) {
        ASSERT_TRUE(validate_pipeline_config(corpus[i])) << "key " << i;
        const auto* bytes = reinterpret_cast<const char*>(&corpus[i]);
        if (!built.insert(std::string(bytes, sizeof corpus[i])).second)
            continue;
        wgpu::RenderPipeline pipeline;
        const std::string error = gpu.scoped([&] { pipeline = create_pipeline(corpus[i]); });
        if ((!error.empty() || !pipeline) && failed++ < 5)
            ADD_FAILURE() << "key " << i << ": " << error << "\n"
                          << prism::gfx::gx::generate_shader_source(corpus[i].shader_config);
    }
    EXPECT_EQ(failed, 0u) << "of " << corpus.size();
}

// Texture bind groups over real frames, which the render worker executes and ages.
class GxPipelineGroups : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        saved = draw_state;
        for (TextureBind& b : draw_state.texture_binds)
            b = TextureBind{};
        ASSERT_TRUE(frames.start(GetParam(), 64, 64)) << "no device";
    }
    void TearDown() override {
        frames.stop();
        draw_state = saved;
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }
    DrawState saved;
    gxprobe::HeadlessFrames frames;
};

// A group asked for again skips the hash, yet stays what the cache holds: it is kept used
// every frame it is asked for, comes back after the cache was cleared, and changes with
// the map's texture and mode words.
TEST_P(GxPipelineGroups, RepeatedGroupsStayCached) {
    using prism::gfx::get_bind_group_by_id;
    TextureBind& b = draw_state.texture_binds[2];
    prism::gfx::TextureHandle first, second;
    b.snapshot.mode0 = 0xD9;
    ShaderInfo info;
    info.sampled_textures = 1u << 2;

    u64 id = 0, once = 0, other = 0;
    frames.frame([&] {
        const uint8_t texel[4] = {1, 2, 3, 4};
        first = prism::gfx::new_static_texture_2d(1, 1, 1, prism::gfx::GX_TF_RGBA8_PC, {texel, 4},
                                                  false, "first");
        second = prism::gfx::new_static_texture_2d(1, 1, 1, prism::gfx::GX_TF_RGBA8_PC, {texel, 4},
                                                   false, "second");
        b.texture = second;
        once = build_texture_bind_group(info);
        b.texture = first;
        id = build_texture_bind_group(info);
        EXPECT_NE(id, once);
        b.texture = second;
        EXPECT_EQ(build_texture_bind_group(info), once);
        b.texture = first;
        EXPECT_EQ(build_texture_bind_group(info), id);
        b.snapshot.mode0 = 0xD8; // U clamps: another sampler, another group
        other = build_texture_bind_group(info);
        EXPECT_NE(other, id);
        b.snapshot.mode0 = 0xD9;
        EXPECT_EQ(build_texture_bind_group(info), id);
    });
    ASSERT_TRUE(first && second);
    const wgpu::BindGroup made = get_bind_group_by_id(id);
    for (int f = 0; f < 64; ++f) {
        frames.frame([&] {
            EXPECT_EQ(build_texture_bind_group(info), id);
            EXPECT_EQ(build_texture_bind_group(info), id);
        });
    }
    EXPECT_TRUE(get_bind_group_by_id(id) == made) << "asked for every frame: never aged out";
    EXPECT_FALSE(get_bind_group_by_id(once)) << "asked for in the first frame only: aged out";

    // Cleared within a frame (target caches released): the next draw makes it again.
    frames.frame([&] {
        EXPECT_EQ(build_texture_bind_group(info), id);
        prism::gfx::clear_bind_group_cache();
        EXPECT_EQ(build_texture_bind_group(info), id);
        const wgpu::BindGroup again = get_bind_group_by_id(id);
        EXPECT_TRUE(again && !(again == made)) << "made again after the cache was cleared";
    });
    b = TextureBind{};
}

class GxPipelinePixels : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        dir = make_temp_dir("gx_pipeline_pixels");
        saved = draw_state;
        for (auto& m : draw_state.pn_mtx)
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c)
                    m.pos[r][c] = m.nrm[r][c] = r == c ? 1.0f : 0.0f;
        std::memset(draw_state.proj, 0, sizeof draw_state.proj);
        draw_state.proj[0][0] = draw_state.proj[1][1] = draw_state.proj[3][3] = 1.0f;
        draw_state.proj[2][2] = -0.5f;
        draw_state.proj[2][3] = -0.5f;
        draw_state.current_pn_mtx = 0;
        for (TextureBind& b : draw_state.texture_binds)
            b = TextureBind{};
    }
    void TearDown() override { draw_state = saved; }

    std::string uniform_of(const PipelineConfig& k) {
        std::memcpy(draw_state.chan_ctrl, k.shader_config.chan_ctrl, sizeof draw_state.chan_ctrl);
        prism::gfx::frame_device().uniform_alignment = 256;
        prism::gfx::set_render_target_size(640, 480);
        EXPECT_TRUE(prism::gfx::begin_frame());
        const ShaderInfo info = prism::gfx::gx::build_shader_info(k.shader_config);
        const prism::gfx::Range arrays[12];
        const prism::gfx::Range r = prism::gfx::gx::build_uniform(info, 0, arrays);
        const u8* p = prism::gfx::recording().packet->uniforms.data() + r.offset();
        std::string bytes(reinterpret_cast<const char*>(p), info.uniform_size);
        prism::gfx::finish();
        prism::gfx::end_frame();
        return bytes;
    }
    static void be32(std::string& out, float f) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>(w >> s & 0xFF);
    }
    std::string render(const PipelineConfig& k, const std::string& verts,
                       const std::vector<std::string>& extra = {}) {
        write_file(dir + "/key", gxtest::key_bytes(k));
        write_file(dir + "/uniform", uniform_of(k));
        write_file(dir + "/verts", verts);
        std::vector<std::string> args = {
            "render",     "--adapter",      jbx_test::cpu_adapter_short_name(GetParam()),
            dir + "/key", dir + "/uniform", dir + "/verts",
            dir + "/out"};
        args.insert(args.end(), extra.begin(), extra.end());
        const process_result r = run_process(kProbe, args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_file(dir + "/out");
    }
    static void expect_all(const std::string& px, int channel, int want) {
        ASSERT_EQ(px.size(), 64u * 64 * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            ASSERT_NEAR(static_cast<uint8_t>(px[i + channel]), want, 1) << "pixel " << i / 4;
    }
    std::string dir;
    DrawState saved;
};

// A full-target triangle with a normal per vertex.
TEST_P(GxPipelinePixels, LitChannelClampedDiffuseWithoutAttenuation) {
    PipelineConfig k = position_key();
    ShaderConfig& sc = k.shader_config;
    sc.attrs[10] = {1, 3, 4, 12, 0, 0, 0, 0};
    sc.vertex_stride = 24;
    TevStage& st = sc.tev_stages[0];
    st.color_pass = {15, 15, 15, 10};
    st.alpha_pass = {7, 7, 7, 6};
    st.channel = 4;
    ChanCtrl& c = sc.chan_ctrl[0];
    c.lighting_enabled = true;
    c.diff_fn = 2;
    c.attn_fn = 2;
    c.amb_src = 0;
    c.mat_src = 0;
    ChanState& cs = draw_state.chan_state[0];
    const float amb[4] = {0.25f, 0.25f, 0.25f, 1}, mat[4] = {1, 1, 1, 1};
    std::memcpy(cs.amb_color, amb, 16);
    std::memcpy(cs.mat_color, mat, 16);
    cs.light_mask = 1;
    draw_state.lights[0] =
        Light{{0, 0, 10, 0}, {0, 0, -1, 0}, {1, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (float nz : {1.0f, -1.0f}) {
        std::string v;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}}) {
            for (float f : {x, y, 0.0f, 0.0f, 0.0f, nz})
                be32(v, f);
        }
        expect_all(render(k, v), 0, nz > 0 ? 255 : 64);
    }
}

// Indirect coordinates sample texel red = index of a 256 x 1 ramp at map 1.
class GxPipelineIndirect : public GxPipelinePixels {
  protected:
    void SetUp() override {
        GxPipelinePixels::SetUp();
        std::string ramp;
        for (int i = 0; i < 256; ++i)
            ramp += std::string{static_cast<char>(i), 0, 0, static_cast<char>(255)};
        write_file(dir + "/ramp", ramp);
        draw_state.tex_coord_scale[0] = TexCoordScale{255, 0};
        draw_state.tex_coord_scale[1] = TexCoordScale{255, 0};
        draw_state.texture_binds[1].snapshot.width = 256;
        draw_state.texture_binds[1].snapshot.height = 1;
        draw_state.texture_binds[0].snapshot.width = 1;
        draw_state.texture_binds[0].snapshot.height = 1;
        for (IndMtx& m : draw_state.ind_mtx)
            m = IndMtx{};
    }
    // Position and two texture coordinates; coordinate j's s is texel[j] / 256.
    static std::string verts(float t0, float t1) {
        std::string v;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}})
            for (float f : {x, y, 0.0f, t0 / 256.0f, 0.5f, t1 / 256.0f, 0.5f})
                be32(v, f);
        return v;
    }
    // Stage 0 samples map 1 at coordinate 0 through indirect stage 0 (map 0).
    static PipelineConfig key() {
        PipelineConfig k = position_key();
        ShaderConfig& sc = k.shader_config;
        sc.attrs[13] = {1, 2, 4, 12, 0, 0, 0, 0};
        sc.attrs[14] = {1, 2, 4, 20, 0, 0, 0, 0};
        sc.vertex_stride = 28;
        sc.tex_gens[0].src = 4;
        sc.tex_gens[1].src = 5;
        sc.num_ind_stages = 1;
        sc.ind_stages[0] = {0, 0, 0, 0};
        TevStage& st = sc.tev_stages[0];
        st.color_pass = {15, 15, 15, 8};
        st.alpha_pass = {7, 7, 7, 6};
        st.tex_coord = 0;
        st.tex_map = 1;
        st.ind_stage = 0;
        st.ind_mtx = 1;
        return k;
    }
    std::vector<std::string> textures(uint8_t a, uint8_t b) {
        write_file(dir + "/ind", std::string{0, 0, static_cast<char>(b), static_cast<char>(a)});
        return {"--tex", "0=1x1:" + dir + "/ind", "--tex", "1=256x1:" + dir + "/ramp"};
    }
};

TEST_P(GxPipelineIndirect, WrapOfTheTexelBase) {
    PipelineConfig k = key();
    k.shader_config.tev_stages[0].ind_wrap_s = 3; // modulo 64
    expect_all(render(k, verts(100.5f, 0), textures(0, 0)), 0, 36);
}

TEST_P(GxPipelineIndirect, MatrixOffsetByTheIndirectTexel) {
    PipelineConfig k = key();
    IndMtx& m = draw_state.ind_mtx[0];
    m.m[0][0] = 1; // columns (1, 0), (0, 1), (0, 0)
    m.m[1][1] = 1;
    m.scale_exp = 0;
    expect_all(render(k, verts(10.5f, 0), textures(20, 0)), 0, 30);
}

TEST_P(GxPipelineIndirect, AddPreviousAccumulates) {
    PipelineConfig k = key();
    IndMtx& m = draw_state.ind_mtx[0];
    m.m[0][0] = 1;
    m.m[1][1] = 1;
    m.scale_exp = 0;
    ShaderConfig& sc = k.shader_config;
    sc.num_tev_stages = 2;
    TevStage& s1 = sc.tev_stages[1];
    s1 = sc.tev_stages[0];
    s1.ind_mtx = 0;
    s1.ind_add_prev = 1;
    s1.tex_coord = 1;
    s1.color_pass = {15, 15, 15, 8};
    // Stage 0: 10 + 20; stage 1 adds its own texel 5: 35.
    expect_all(render(k, verts(10.5f, 5.0f), textures(20, 0)), 0, 35);
}

INSTANTIATE_TEST_SUITE_P(GxPipeline, GxPipelineGpu,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(GxPipeline, GxPipelineGroups,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(GxPipeline, GxPipelinePixels,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(GxPipeline, GxPipelineIndirect,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

} // namespace
