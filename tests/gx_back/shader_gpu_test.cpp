// Generated shaders on both CPU adapters: the corpus compiles, the fetch library and the
// uniform struct read what the CPU side wrote, and pixels come out at the values the TEV
// rules give.
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_services.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/shader_gen.h"
#include "tests/gx_back/gx_keys.h"
#include "tests/gx_back/shader_corpus.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <xxhash.h>

namespace {
using namespace prism::gx;
using gxtest::position_key;
using jbx_test::CpuAdapter;

const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

// The uniform block of key k written from the current draw state in a headless frame.
std::vector<uint8_t> uniform_block(const PipelineConfig& k, uint32_t vtx_start,
                                   const prism::gfx::Range arrays[12]) {
    std::memcpy(draw_state.chan_ctrl, k.shader_config.chan_ctrl, sizeof draw_state.chan_ctrl);
    prism::gfx::frame_device().uniform_alignment = 256;
    prism::gfx::set_render_target_size(640, 480);
    EXPECT_TRUE(prism::gfx::begin_frame());
    const ShaderInfo info = prism::gfx::gx::build_shader_info(k.shader_config);
    const prism::gfx::Range r = prism::gfx::gx::build_uniform(info, vtx_start, arrays);
    const u8* p = prism::gfx::recording().packet->uniforms.data() + r.offset();
    std::vector<uint8_t> block(p, p + info.uniform_size);
    prism::gfx::finish();
    prism::gfx::end_frame();
    return block;
}

class GxShaderGpu : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override { ASSERT_TRUE(gpu.open(GetParam())) << "no device"; }
    void TearDown() override {
        gpu.flush();
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
    }

    // Runs a compute shader over `input` and returns its `out` words.
    std::vector<uint32_t> compute(const std::string& body, const std::vector<uint8_t>& input,
                                  uint32_t words, const std::string& prelude = {},
                                  const std::vector<uint8_t>* uniform = nullptr) {
        std::string text = prism::gfx::gx::shader_library() + prelude +
                           "@group(0) @binding(0) var<storage, read> inbuf: array<u32>;\n"
                           "@group(0) @binding(1) var<storage, read_write> out: array<u32>;\n";
        if (uniform)
            text += "@group(0) @binding(2) var<uniform> ubuf: Uniform;\n";
        text += "@compute @workgroup_size(1) fn main() {\n    _ = inbuf[0];\n" + body + "}\n";
        std::vector<uint32_t> result;
        const std::string error = gpu.scoped([&] {
            WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
            source.code = {text.c_str(), text.size()};
            WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
            md.nextInChain = &source.chain;
            auto module =
                wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(gpu.device.Get(), &md));
            WGPUComputePipelineDescriptor cd = WGPU_COMPUTE_PIPELINE_DESCRIPTOR_INIT;
            cd.compute.module = module.Get();
            cd.compute.entryPoint = {"main", 4};
            WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gpu.device.Get(), &cd);
            const auto in = gpu.buffer(input.data(), input.size(), WGPUBufferUsage_Storage);
            const std::vector<uint8_t> zero(4 * words, 0);
            const auto outb = gpu.buffer(zero.data(), zero.size(),
                                         WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc);
            wgpu::Buffer ub;
            if (uniform)
                ub = gpu.buffer(uniform->data(), uniform->size(), WGPUBufferUsage_Uniform);
            WGPUBindGroupEntry e[3] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                       WGPU_BIND_GROUP_ENTRY_INIT};
            e[0].binding = 0;
            e[0].buffer = in.Get();
            e[0].size = wgpuBufferGetSize(in.Get());
            e[1].binding = 1;
            e[1].buffer = outb.Get();
            e[1].size = 4 * words;
            if (uniform) {
                e[2].binding = 2;
                e[2].buffer = ub.Get();
                e[2].size = wgpuBufferGetSize(ub.Get());
            }
            WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
            gd.layout = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);
            gd.entryCount = uniform ? 3 : 2;
            gd.entries = e;
            auto group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(gpu.device.Get(), &gd));
            wgpuBindGroupLayoutRelease(gd.layout);
            WGPUBufferDescriptor rd = WGPU_BUFFER_DESCRIPTOR_INIT;
            rd.size = 4 * words;
            rd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
            auto readback = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(gpu.device.Get(), &rd));
            auto enc = wgpu::CommandEncoder::Acquire(
                wgpuDeviceCreateCommandEncoder(gpu.device.Get(), nullptr));
            WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(enc.Get(), nullptr);
            wgpuComputePassEncoderSetPipeline(pass, pipeline);
            wgpuComputePassEncoderSetBindGroup(pass, 0, group.Get(), 0, nullptr);
            wgpuComputePassEncoderDispatchWorkgroups(pass, 1, 1, 1);
            wgpuComputePassEncoderEnd(pass);
            wgpuComputePassEncoderRelease(pass);
            wgpuCommandEncoderCopyBufferToBuffer(enc.Get(), outb.Get(), 0, readback.Get(), 0,
                                                 4 * words);
            auto cmd = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(enc.Get(), nullptr));
            WGPUCommandBuffer list = cmd.Get();
            wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
            wgpuComputePipelineRelease(pipeline);
            WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
            info.mode = WGPUCallbackMode_WaitAnyOnly;
            info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
            if (!gpu.wait(wgpuBufferMapAsync(readback.Get(), WGPUMapMode_Read, 0, rd.size, info)))
                return;
            const auto* p = static_cast<const uint32_t*>(
                wgpuBufferGetConstMappedRange(readback.Get(), 0, rd.size));
            result.assign(p, p + words);
            wgpuBufferUnmap(readback.Get());
        });
        EXPECT_EQ(error, "");
        return result;
    }
    static float as_float(uint32_t w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }

    gxprobe::ProbeGpu gpu;
};

TEST_P(GxShaderGpu, CorpusCompilesWithoutAnError) {
    const auto corpus = jbx_test::every_case_or_sample(gxtest::shader_corpus(200, 24), 8);
    gxprobe::start_gx_pipelines(gpu);
    size_t failed = 0;
    for (size_t i = 0; i < corpus.size(); ++i) {
        wgpu::RenderPipeline pipeline;
        const std::string error =
            gpu.scoped([&] { pipeline = prism::gx::create_pipeline(corpus[i]); });
        if ((!error.empty() || !pipeline) && failed++ < 5)
            ADD_FAILURE() << "key " << i << ": " << error << "\n"
                          << prism::gfx::gx::generate_shader_source(corpus[i].shader_config);
    }
    gxprobe::stop_gx_pipelines();
    EXPECT_EQ(failed, 0u) << "of " << corpus.size();
}

TEST_P(GxShaderGpu, FetchLibrary) {
    // bytes: 80 00 | 12 34 | .. .. .. AA | BB CC | C0 | 01 00 | FC 00 3F
    const std::vector<uint8_t> in = {0x80, 0x00, 0x12, 0x34, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC,
                                     0xC0, 0x01, 0x00, 0xFC, 0x00, 0x3F, 0x11, 0x22, 0x33, 0x44};
    const auto out = compute("    out[0] = bitcast<u32>(fetch_s16_1(&inbuf, 0u, 15u, false));\n"
                             "    let c = fetch_rgba4(&inbuf, 2u, false);\n"
                             "    out[1] = bitcast<u32>(c.x); out[2] = bitcast<u32>(c.y);\n"
                             "    out[3] = bitcast<u32>(c.z); out[4] = bitcast<u32>(c.w);\n"
                             "    out[5] = load_u24(&inbuf, 7u, false);\n"
                             "    out[6] = load_u16(&inbuf, 7u, false);\n"
                             "    out[7] = bitcast<u32>(fetch_s8_1(&inbuf, 10u, 6u, false));\n"
                             "    out[8] = bitcast<u32>(fetch_u16_1(&inbuf, 11u, 8u, false));\n"
                             "    let r = fetch_rgba6(&inbuf, 13u, false);\n"
                             "    out[9] = bitcast<u32>(r.x); out[10] = bitcast<u32>(r.y);\n"
                             "    out[11] = bitcast<u32>(r.z); out[12] = bitcast<u32>(r.w);\n"
                             "    out[13] = load_u32_raw(&inbuf, 16u);\n"
                             "    out[14] = load_u32(&inbuf, 2u, false);\n"
                             "    out[15] = load_u8(&inbuf, 4000u);\n"
                             "    out[16] = load_u16(&inbuf, 7u, true);\n",
                             in, 17);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(as_float(out[0]), -1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(as_float(out[1 + i]), (i + 1) / 15.0f) << i;
    EXPECT_EQ(out[5], 0xAABBCCu);
    EXPECT_EQ(out[6], 0xAABBu) << "a pair across a word boundary";
    EXPECT_EQ(as_float(out[7]), -1.0f);
    EXPECT_EQ(as_float(out[8]), 1.0f);
    EXPECT_EQ(as_float(out[9]), 1.0f);
    EXPECT_EQ(as_float(out[10]), 0.0f);
    EXPECT_EQ(as_float(out[11]), 0.0f);
    EXPECT_EQ(as_float(out[12]), 1.0f);
    EXPECT_EQ(out[13], 0x44332211u) << "aligned: one word";
    EXPECT_EQ(out[14], 0x12340000u);
    EXPECT_EQ(out[15], 0u) << "beyond the buffer";
    EXPECT_EQ(out[16], 0xBBAAu);
}

// A block with every member, from a draw state of distinct values.
PipelineConfig every_member_key() {
    PipelineConfig k = position_key();
    ShaderConfig& sc = k.shader_config;
    sc.attrs[0].type = 1;
    sc.attrs[0].offset = 12;
    sc.vertex_stride = 13;
    sc.flags = 3;
    sc.fog_type = 2;
    sc.num_tev_stages = 4;
    sc.num_ind_stages = 1;
    for (u32 s = 0; s < 4; ++s) {
        TevStage& st = sc.tev_stages[s];
        st.color_pass = {0, 2, 4, 6};
        st.alpha_pass = {4, 5, 6, 7};
        st.tex_coord = s;
        st.tex_map = 2 * s;
        st.channel = s % 2;
        st.k_color_sel = 12 + s;
        st.k_alpha_sel = 16 + s;
        sc.tex_gens[s].src = 0;
        sc.tex_gens[s].post_mtx = 64 + 6 * s;
    }
    sc.tev_stages[0].ind_mtx = 2;
    for (ChanCtrl& c : sc.chan_ctrl) {
        c.lighting_enabled = true;
        c.amb_src = 0;
        c.mat_src = 0;
    }
    return k;
}

void fill_sentinels(DrawState& s) {
    float v = 1.0f;
    auto fill = [&](float* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            p[i] = (v += 1.0f);
    };
    fill(&s.pn_mtx[0].pos[0][0], sizeof s.pn_mtx / 4);
    fill(&s.proj[0][0], 16);
    fill(&s.tex_mtx[0][0][0], sizeof s.tex_mtx / 4);
    fill(&s.pt_tex_mtx[0][0][0], sizeof s.pt_tex_mtx / 4);
    fill(&s.tev_colors[0][0], 16);
    fill(&s.konst_colors[0][0], 16);
    for (Light& l : s.lights)
        fill(&l.pos[0], 20);
    for (ChanState& c : s.chan_state) {
        fill(c.mat_color, 4);
        fill(c.amb_color, 4);
        c.light_mask = static_cast<u64>(v);
    }
    fill(s.fog.color, 4);
    s.fog.a = 0.5f, s.fog.b = 0.25f, s.fog.c = 0.125f;
    for (IndMtx& m : s.ind_mtx) {
        fill(&m.m[0][0], 6);
        m.scale_exp = -3;
    }
    for (u32 i = 0; i < 8; ++i) {
        s.tex_coord_scale[i].s_size = static_cast<u16>(100 + i);
        s.tex_coord_scale[i].t_size = static_cast<u16>(200 + i);
        s.tex_coord_scale[i].point_offset = i % 2;
        s.texture_binds[i] = TextureBind{};
        s.texture_binds[i].snapshot.width = 8 + i;
        s.texture_binds[i].snapshot.height = 16 + i;
        s.texture_binds[i].snapshot.mode0 = i << 9;
    }
    s.point_size = 18;
    s.point_tex_offset = 2;
    s.render_viewport = {0, 0, 1280, 960, 0, 1};
    s.viewport = {0, 0, 640, 480, 0, 1};
    s.current_pn_mtx = 3;
}

// A compute statement copying one member's 32-bit words to `out` at its own offset.
std::string copy_member(const UniformMember& m) {
    const std::string name = std::string("ubuf.") + uniform_member_name(m.field);
    const u32 w = m.offset / 4;
    std::string out;
    auto vec = [&](const std::string& e, u32 at, u32 n, bool is_float) {
        for (u32 i = 0; i < n; ++i)
            out += fmt::format("    out[{}u] = {}({}{});\n", at + i, is_float ? "bitcast<u32>" : "",
                               e, n > 1 ? fmt::format("[{}]", i) : "");
    };
    const std::string type = uniform_member_type(m);
    if (type == "u32")
        vec(name, w, 1, false);
    else if (type == "f32")
        vec(name, w, 1, true);
    else if (type == "vec2f")
        vec(name, w, 2, true);
    else if (type == "vec2u")
        vec(name, w, 2, false);
    else if (type == "vec4f")
        vec(name, w, 4, true);
    else if (type == "array<vec4u, 3>" || type == "array<vec4f, 8>") {
        for (u32 i = 0; i < m.count; ++i)
            vec(fmt::format("{}[{}]", name, i), w + 4 * i, 4, type.find('f') != std::string::npos);
    } else if (type == "mat4x4f") {
        for (u32 c = 0; c < 4; ++c)
            vec(fmt::format("{}[{}]", name, c), w + 4 * c, 4, true);
    } else if (type.rfind("array<mat3x4f", 0) == 0) {
        for (u32 i = 0; i < m.count; ++i)
            for (u32 c = 0; c < 3; ++c)
                vec(fmt::format("{}[{}][{}]", name, i, c), w + 12 * i + 4 * c, 4, true);
    } else if (type == "array<mat2x4f, 3>") {
        for (u32 i = 0; i < 3; ++i)
            for (u32 c = 0; c < 2; ++c)
                vec(fmt::format("{}[{}][{}]", name, i, c), w + 8 * i + 4 * c, 4, true);
    } else if (type == "array<Light, 8>") {
        for (u32 i = 0; i < 8; ++i) {
            const std::string l = fmt::format("{}[{}]", name, i);
            vec(l + ".pos", w + 20 * i, 3, true);
            vec(l + ".dir", w + 20 * i + 4, 3, true);
            vec(l + ".color", w + 20 * i + 8, 4, true);
            vec(l + ".cos_att", w + 20 * i + 12, 3, true);
            vec(l + ".dist_att", w + 20 * i + 16, 3, true);
        }
    } else if (type == "Fog") {
        vec(name + ".color", w, 4, true);
        vec(name + ".a", w + 4, 1, true);
        vec(name + ".b", w + 5, 1, true);
        vec(name + ".c", w + 6, 1, true);
        vec(name + ".pad", w + 7, 1, true);
    } else {
        ADD_FAILURE() << "no copy for " << type;
    }
    return out;
}

TEST_P(GxShaderGpu, GeneratedStructReadsWhatTheWriterWrote) {
    const PipelineConfig k = every_member_key();
    const DrawState saved = draw_state;
    fill_sentinels(draw_state);
    prism::gfx::Range arrays[12];
    for (u32 i = 0; i < 12; ++i)
        arrays[i] = prism::gfx::Range(1000 * i + 7, 4);
    const std::vector<uint8_t> block = uniform_block(k, 0xABCD, arrays);
    draw_state = saved;
    const ShaderInfo info = prism::gfx::gx::build_shader_info(k.shader_config);

    const UniformLayout layout = uniform_layout(info, k.shader_config.chan_ctrl);
    for (UniformField f :
         {UniformField::LineTexcoordMask, UniformField::TevReg2, UniformField::LightState1a,
          UniformField::Cc1aMat, UniformField::KColor3, UniformField::PostMtx, UniformField::Fog,
          UniformField::IndMtx, UniformField::TexSizeBias6}) {
        bool found = false;
        for (u32 i = 0; i < layout.count; ++i)
            found |= layout.members[i].field == f;
        EXPECT_TRUE(found) << uniform_member_name(f);
    }
    std::string body;
    for (u32 i = 0; i < layout.count; ++i)
        body += copy_member(layout.members[i]);
    const std::string text = prism::gfx::gx::generate_shader_source(k.shader_config);
    const size_t from = std::strlen(prism::gfx::gx::shader_library());
    const std::string prelude = text.substr(from, text.find("@group(0)") - from);
    const auto out = compute(body, {0, 0, 0, 0}, layout.size / 4, prelude, &block);
    ASSERT_EQ(out.size(), layout.size / 4);
    for (u32 wi = 0; wi < layout.size / 4; ++wi) {
        uint32_t want;
        std::memcpy(&want, block.data() + 4 * wi, 4);
        if (out[wi] == 0 && want != 0) {
            // Only the light rows' padding words are not read by the shader.
            bool pad = false;
            for (u32 i = 0; i < layout.count; ++i) {
                const UniformMember& m = layout.members[i];
                if (m.field == UniformField::Lights && wi >= m.offset / 4 &&
                    wi < (m.offset + m.size) / 4 && (wi - m.offset / 4) % 4 == 3 &&
                    (wi - m.offset / 4) % 20 != 11)
                    pad = true;
            }
            if (pad)
                continue;
        }
        EXPECT_EQ(out[wi], want) << "word " << wi;
    }
}

class GxShaderPixels : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        dir = make_temp_dir("gx_shader_pixels");
        saved = draw_state;
    }
    void TearDown() override { draw_state = saved; }

    // The uniform block of key k from the draw state, with identity matrices.
    std::string uniform_of(const PipelineConfig& k) {
        for (auto& m : draw_state.pn_mtx)
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c)
                    m.pos[r][c] = m.nrm[r][c] = r == c ? 1.0f : 0.0f;
        for (u32 r = 0; r < 4; ++r)
            for (u32 c = 0; c < 4; ++c)
                draw_state.proj[r][c] = r == c ? 1.0f : 0.0f;
        draw_state.proj[2][2] = -0.5f;
        draw_state.proj[2][3] = -0.5f;
        draw_state.current_pn_mtx = 0;
        const prism::gfx::Range arrays[12];
        const std::vector<uint8_t> block = uniform_block(k, 0, arrays);
        return std::string(block.begin(), block.end());
    }
    // One full-target triangle of big-endian float positions.
    static std::string triangle() {
        std::string v;
        for (float f : {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f}) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            for (int s = 24; s >= 0; s -= 8)
                v += static_cast<char>(w >> s & 0xFF);
        }
        return v;
    }
    std::string render(const PipelineConfig& k) {
        write_file(dir + "/key", gxtest::key_bytes(k));
        write_file(dir + "/uniform", uniform_of(k));
        write_file(dir + "/verts", triangle());
        const process_result r = run_process(
            kProbe, {"render", "--adapter", jbx_test::cpu_adapter_short_name(GetParam()),
                     dir + "/key", dir + "/uniform", dir + "/verts", dir + "/out"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_file(dir + "/out");
    }
    static void expect_all(const std::string& px, std::initializer_list<int> rgba) {
        ASSERT_EQ(px.size(), 64u * 64 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            int c = 0;
            for (int want : rgba) {
                ASSERT_NEAR(static_cast<uint8_t>(px[i + c]), want, 1) << "pixel " << i / 4;
                ++c;
            }
        }
    }
    std::string dir;
    DrawState saved;
};

TEST_P(GxShaderPixels, KonstantColourAndAlpha) {
    PipelineConfig k = position_key();
    TevStage& st = k.shader_config.tev_stages[0];
    st.color_pass = {15, 15, 15, 14};
    st.alpha_pass = {7, 7, 7, 6};
    st.k_color_sel = 12;
    st.k_alpha_sel = 28;
    const float kc[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::memcpy(draw_state.konst_colors[0], kc, sizeof kc);
    expect_all(render(k), {51, 102, 153, 255});
}

TEST_P(GxShaderPixels, SubtractWithBiasAndHalfScale) {
    PipelineConfig k = position_key();
    TevStage& st = k.shader_config.tev_stages[0];
    st.color_pass = {15, 15, 15, 14};
    st.color_op = {1, 1, 3, 0, 1};
    st.k_color_sel = 6; // 2/8
    st.alpha_pass = {7, 7, 7, 6};
    st.k_alpha_sel = 0;
    expect_all(render(k), {96, 96, 96, 255});
}

TEST_P(GxShaderPixels, AlphaCompareOfColourInputsOnTheAlphaCombiner) {
    // Alpha op 8 (GT on red) compares the colour inputs: a' = 0.5 > b' = 0, so the
    // alpha is d + c' = 0 + 6/8.
    PipelineConfig k = position_key();
    TevStage& st = k.shader_config.tev_stages[0];
    st.color_pass = {13, 15, 15, 15};
    st.alpha_pass = {7, 7, 6, 7};
    st.k_alpha_sel = 2;
    st.alpha_op = {8, 0, 0, 0, 1};
    expect_all(render(k), {128, 128, 128, 191});
}

INSTANTIATE_TEST_SUITE_P(GxShader, GxShaderGpu,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(GxShader, GxShaderPixels,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

} // namespace

namespace {
class GxShaderProbeCompile : public ::testing::TestWithParam<CpuAdapter> {};

// Keys that differ only in fixed-function state name one shader, but each build makes
// its own module: none is kept past its pipeline's build.
TEST_P(GxShaderProbeCompile, KeysSharingAShaderShareItsLabelAndEachBuildMakesItsModule) {
    const std::string dir = make_temp_dir("gxprobe_compile");
    PipelineConfig a = position_key();
    PipelineConfig b = a;
    b.blend_mode = 1; // fixed-function state only
    PipelineConfig c = a;
    c.shader_config.tev_stages[0].color_pass.d = 12;
    write_file(dir + "/a", gxtest::key_bytes(a));
    write_file(dir + "/b", gxtest::key_bytes(b));
    write_file(dir + "/c", gxtest::key_bytes(c));
    const process_result r =
        run_process(kProbe, {"compile", "--adapter", jbx_test::cpu_adapter_short_name(GetParam()),
                             dir + "/a", dir + "/b", dir + "/c"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string ha = fmt::format("{:x}", XXH3_64bits(&a.shader_config, 2720));
    const std::string hc = fmt::format("{:x}", XXH3_64bits(&c.shader_config, 2720));
    auto lines = [&](const std::string& f, const PipelineConfig& k, const std::string& h) {
        return "ok " + dir + "/" + f + " GX Shader " + h + "\npipeline " + dir + "/" + f + " " +
               prism::gx::pipeline_label(k) + "\n";
    };
    EXPECT_EQ(r.out, lines("a", a, ha) + lines("b", b, ha) + lines("c", c, hc) +
                         "compiled 3 of 3, modules 3\n");
}

INSTANTIATE_TEST_SUITE_P(GxShader, GxShaderProbeCompile,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
} // namespace
