// Shader generation against module and pipeline creation, on both CPU adapters; and the
// per-pipeline and per-draw CPU work (shader information, the uniform block).
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_services.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/log.h"
#include "tests/gx_back/bench/seconds_per_call.h"
#include "tests/gx_back/gx_keys.h"
#include "tests/gx_back/shader_corpus.h"
#include "tools/gxprobe/probe_gpu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

using jbx_bench::seconds_per_call;

namespace {
using namespace prism::gx;
using Clock = std::chrono::steady_clock;

// Sixteen textured stages with fog, lighting, post matrices and an alpha test.
PipelineConfig large_key() {
    PipelineConfig k = gxtest::position_key();
    ShaderConfig& sc = k.shader_config;
    sc.attrs[0].type = 1;
    sc.attrs[0].offset = 12;
    sc.attrs[13] = {1, 2, 4, 13, 0, 0, 0, 0};
    sc.attrs[11] = {1, 1, 5, 21, 0, 0, 0, 0};
    sc.vertex_stride = 25;
    sc.fog_type = 4;
    sc.num_tev_stages = 16;
    for (u32 s = 0; s < 16; ++s) {
        TevStage& st = sc.tev_stages[s];
        st.color_pass = {8, 0, 14, 10};
        st.alpha_pass = {4, 0, 6, 5};
        st.tex_coord = s % 8;
        st.tex_map = s % 8;
        st.channel = 4;
        st.k_color_sel = 12 + s % 4;
        st.k_alpha_sel = 16 + s % 16;
        st.color_op.out_reg = s % 4;
    }
    for (u32 j = 0; j < 8; ++j) {
        sc.tex_gens[j].src = 4;
        sc.tex_gens[j].type = j % 2;
        sc.tex_gens[j].post_mtx = 64 + 3 * j;
    }
    sc.chan_ctrl[0].lighting_enabled = true;
    sc.alpha_compare = {4, 10, 0, 7, 0};
    return k;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}
} // namespace

int main() {
    prism::set_log_level(prism::LOG_ERROR);
    prism::gfx::frame_device().uniform_alignment = 256;
    const PipelineConfig small = gxtest::position_key(), large = large_key();
    double generate_us = 0;
    for (const auto& [name, key] : {std::pair{"minimal", small}, std::pair{"16-stage", large}}) {
        size_t bytes = 0;
        const double s = seconds_per_call(
            [&] { bytes = prism::gfx::gx::generate_shader_source(key.shader_config).size(); });
        printf("generate %s: %zu bytes, %.1f us\n", name, bytes, s * 1e6);
        if (key.shader_config.num_tev_stages == 16)
            generate_us = s * 1e6;
    }
    ShaderInfo info;
    const double info_s =
        seconds_per_call([&] { info = prism::gfx::gx::build_shader_info(large.shader_config); });
    printf("build_shader_info 16-stage: %.0f ns\n", info_s * 1e9);

    prism::gfx::set_render_target_size(640, 480);
    prism::gfx::begin_frame();
    std::memcpy(draw_state.chan_ctrl, large.shader_config.chan_ctrl, sizeof draw_state.chan_ctrl);
    PipelineConfig full = large;
    const ShaderInfo big = prism::gfx::gx::build_shader_info(full.shader_config);
    prism::gfx::Range arrays[12];
    int writes = 0;
    const double uniform_s = seconds_per_call([&] {
        prism::gfx::gx::build_uniform(big, 0, arrays);
        if (++writes == 2000) {
            // Keep within the frame's uniform region.
            prism::gfx::finish();
            prism::gfx::end_frame();
            prism::gfx::begin_frame();
            writes = 0;
        }
    });
    printf("build_uniform %u bytes: %.0f ns\n", big.uniform_size, uniform_s * 1e9);
    prism::gfx::finish();
    prism::gfx::end_frame();

    const auto corpus = gxtest::shader_corpus(200, 24);
    for (jbx_test::CpuAdapter adapter :
         {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES}) {
        const char* name = jbx_test::cpu_adapter_short_name(adapter);
        gxprobe::ProbeGpu gpu;
        if (!gpu.open(adapter)) {
            printf("create %s: no device\n", name);
            continue;
        }
        gxprobe::start_gx_pipelines(gpu);
        std::vector<double> ms, gen_ms;
        for (const PipelineConfig& k : corpus) {
            const auto t0 = Clock::now();
            const std::string text = prism::gfx::gx::generate_shader_source(k.shader_config);
            const auto t1 = Clock::now();
            gpu.scoped([&] {
                const auto module =
                    prism::gfx::gx::create_shader_module(gpu.device.Get(), k.shader_config);
                prism::gx::build_pipeline(k, module, "bench");
            });
            const auto t2 = Clock::now();
            gen_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count() -
                         gen_ms.back());
        }
        const double p50 = percentile(ms, 0.5);
        printf("create %s: p50 %.2f ms, p95 %.2f ms, max %.2f ms\n", name, p50,
               percentile(ms, 0.95), *std::max_element(ms.begin(), ms.end()));
        printf("ratio generate/create %s: %.4f\n", name, percentile(gen_ms, 0.5) / p50);
        gxprobe::stop_gx_pipelines();
    }
    (void)generate_us;
    return 0;
}
