// EFB copy conversions, palette conversion and mip generation on SwiftShader, each
// against a plain texture-to-texture copy of the same target size in the same run; every
// call is recorded, submitted and waited for, on a device made with the program's Dawn
// toggles. The adapter's rasteriser runs on every core while the plain copy is one memcpy,
// so each line also gives the process CPU time per call, and the run the machine's load:
// wall-clock figures move with what else runs.
#include "graphics/frame/frame_execution.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "graphics/log.h"
#include "tools/gxprobe/probe_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace prism::gfx;

namespace {
using Clock = std::chrono::steady_clock;

constexpr WGPUTextureUsage kUsage = WGPUTextureUsage_RenderAttachment |
                                    WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc |
                                    WGPUTextureUsage_CopyDst;

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timing {
    double ms = 0;     // wall clock per call, the best of five rounds
    double cpu_ms = 0; // process CPU per call over all rounds
};

// Five rounds of about 200 ms each.
Timing time_calls(gxprobe::ProbeSession& session,
                  const std::function<void(WGPUCommandEncoder)>& fn) {
    session.record(fn); // warm-up: pipelines and bind groups made
    Timing t{1e30, 0};
    const double cpu_start = process_cpu_ms();
    int total = 0;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            session.record(fn);
            ++calls;
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        } while (elapsed < 200);
        t.ms = std::min(t.ms, elapsed / calls);
        total += calls;
    }
    t.cpu_ms = (process_cpu_ms() - cpu_start) / total;
    return t;
}

void print_load() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    if (in >> one)
        printf("machine load average %s on %u cores\n", one.c_str(),
               std::thread::hardware_concurrency());
}

// A plain copy of a whole W x H RGBA8 texture into another.
Timing texture_copy(gxprobe::ProbeSession& session, uint32_t w, uint32_t h) {
    const wgpu::Texture from = session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage);
    const wgpu::Texture to = session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage);
    return time_calls(session, [&](WGPUCommandEncoder e) {
        WGPUTexelCopyTextureInfo src = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        src.texture = from.Get();
        WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        dst.texture = to.Get();
        const WGPUExtent3D extent{w, h, 1};
        wgpuCommandEncoderCopyTextureToTexture(e, &src, &dst, &extent);
    });
}

void report(const char* what, const Timing& t, const Timing& copy) {
    printf("%s: %.3f ms, texture copy %.3f ms, ratio %.2f\n", what, t.ms, copy.ms, t.ms / copy.ms);
    printf("  process CPU per call %.3f ms, texture copy %.3f ms\n", t.cpu_ms, copy.cpu_ms);
}

void bench_copy(gxprobe::ProbeSession& session, uint32_t format, const char* name, uint32_t w = 640,
                uint32_t h = 480) {
    const wgpu::Texture color = session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage);
    const wgpu::Texture depth =
        session.make_texture(w, h, WGPUTextureFormat_Depth32Float,
                             WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding);
    RenderPass pass = session.copy_pass(color, w, h, 0, 0, w, h, format,
                                        new_render_texture(w, h, format, "Copy Conv Texture", 1));
    pass.depth_source_view = gxprobe::ProbeSession::view_of(depth);
    const Timing t =
        time_calls(session, [&](WGPUCommandEncoder e) { execute_render_pass(e, pass, 0); });
    char what[64];
    snprintf(what, sizeof what, "copy %s %ux%u", name, w, h);
    report(what, t, texture_copy(session, w, h));
}

void bench_palette(gxprobe::ProbeSession& session) {
    constexpr uint32_t n = 256;
    const wgpu::Texture source = session.make_texture(n, n, WGPUTextureFormat_RGBA8Unorm, kUsage);
    std::vector<uint8_t> tlut(256 * 4, 0x7F);
    PaletteConversion c;
    c.variant = tex_palette_conv::FromFloat8;
    c.source = gxprobe::ProbeSession::wrap(source, n, n, WGPUTextureFormat_RGBA8Unorm);
    c.destination = new_render_texture(n, n, GX_TF_RGBA8, "GX Dynamic Palette Texture", 1);
    c.palette = new_static_texture_2d(256, 1, 1, GX_TF_NONE, {tlut.data(), tlut.size()}, true,
                                      "Loaded TLUT");
    const Timing t =
        time_calls(session, [&](WGPUCommandEncoder e) { tex_palette_conv::convert(e, c); });
    report("palette 256x256", t, texture_copy(session, n, n));
}

void bench_mipgen(gxprobe::ProbeSession& session) {
    constexpr uint32_t n = 512;
    const TextureHandle t = new_render_texture(n, n, GX_TF_I8, "Copy Conv Texture", 10);
    const Timing timing =
        time_calls(session, [&](WGPUCommandEncoder e) { tex_copy_conv::generate_mips(e, *t); });
    report("mipgen 512x512 10 levels", timing, texture_copy(session, n, n));
}
} // namespace

int main() {
    prism::set_log_level(prism::LOG_WARNING);
    print_load();
    // Robustness and validation off, as in the program.
    WGPUDawnTogglesDescriptor toggles = prism::gpu::device_toggles();
    gxprobe::ProbeSession session;
    if (!session.start(jbx_test::CpuAdapter::Vulkan, &toggles.chain))
        return 1;
    bench_copy(session, GX_TF_I8, "GX_TF_I8");
    bench_copy(session, GX_TF_RGB565, "GX_TF_RGB565");
    if (tex_copy_conv::has_pipeline(GX_TF_Z16))
        bench_copy(session, GX_TF_Z16, "GX_TF_Z16");
    else
        printf("copy GX_TF_Z16 640x480: no depth conversion on this device\n");
    // The fixed cost of one pass, where the rasteriser has next to nothing to do.
    bench_copy(session, GX_TF_I8, "GX_TF_I8", 8, 8);
    bench_palette(session);
    bench_mipgen(session);
    print_load();
    return session.report_errors() ? 0 : 1;
}
