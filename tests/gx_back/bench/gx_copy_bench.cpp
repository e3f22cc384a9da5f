// EFB copy conversions, palette conversion and mip generation on SwiftShader, each
// against a plain texture-to-texture copy of the same target size, timed in turns with
// it; every call is recorded, submitted and waited for, on a device made with the
// program's Dawn toggles. The adapter's rasteriser runs on every core while the plain
// copy is one memcpy, so each line also gives the process CPU time per call, and the run
// the machine's load: wall-clock figures move with what else runs.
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
#include <utility>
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
    double ms = 1e30;  // wall clock per call, the best round
    double cpu_ms = 0; // process CPU per call over all rounds
};

using Record = std::function<void(WGPUCommandEncoder)>;

// One round of about 100 ms of calls, added to t.
void time_round(gxprobe::ProbeSession& session, const Record& fn, Timing& t, int& calls_so_far) {
    const double cpu_start = process_cpu_ms();
    const double cpu_before = t.cpu_ms * calls_so_far;
    int calls = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        session.record(fn);
        ++calls;
        elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    } while (elapsed < 100);
    t.ms = std::min(t.ms, elapsed / calls);
    calls_so_far += calls;
    t.cpu_ms = (cpu_before + process_cpu_ms() - cpu_start) / calls_so_far;
}

// Ten rounds each of the call and of its baseline, taken in turns so that both meet the
// same load on a shared machine.
std::pair<Timing, Timing> time_against(gxprobe::ProbeSession& session, const Record& fn,
                                       const Record& baseline) {
    session.record(fn); // warm-up: pipelines and bind groups made
    session.record(baseline);
    std::pair<Timing, Timing> t;
    int calls = 0, baseline_calls = 0;
    for (int round = 0; round < 10; ++round) {
        time_round(session, fn, t.first, calls);
        time_round(session, baseline, t.second, baseline_calls);
    }
    return t;
}

void print_load() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    if (in >> one)
        printf("machine load average %s on %u cores\n", one.c_str(),
               std::thread::hardware_concurrency());
}

// What the GPU work is measured against: a plain copy of a whole W x H RGBA8 texture
// into another.
struct TextureCopy {
    wgpu::Texture from, to;
    uint32_t w, h;
    TextureCopy(gxprobe::ProbeSession& session, uint32_t w, uint32_t h)
        : from(session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage)),
          to(session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage)), w(w), h(h) {}
    void operator()(WGPUCommandEncoder e) const {
        WGPUTexelCopyTextureInfo src = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        src.texture = from.Get();
        WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        dst.texture = to.Get();
        const WGPUExtent3D extent{w, h, 1};
        wgpuCommandEncoderCopyTextureToTexture(e, &src, &dst, &extent);
    }
};

void report(gxprobe::ProbeSession& session, const char* what, const Record& fn, uint32_t w,
            uint32_t h) {
    const TextureCopy copy(session, w, h);
    const auto [t, c] = time_against(session, fn, copy);
    printf("%s: %.3f ms, texture copy %.3f ms, ratio %.2f (goal 8)\n", what, t.ms, c.ms,
           t.ms / c.ms);
    printf("  process CPU per call %.3f ms, texture copy %.3f ms\n", t.cpu_ms, c.cpu_ms);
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
    char what[64];
    snprintf(what, sizeof what, "copy %s %ux%u", name, w, h);
    report(session, what, [&](WGPUCommandEncoder e) { execute_render_pass(e, pass, 0); }, w, h);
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
    report(session, "palette 256x256",
           [&](WGPUCommandEncoder e) { tex_palette_conv::convert(e, c); }, n, n);
}

void bench_mipgen(gxprobe::ProbeSession& session) {
    constexpr uint32_t n = 512;
    const TextureHandle t = new_render_texture(n, n, GX_TF_I8, "Copy Conv Texture", 10);
    report(session, "mipgen 512x512 10 levels",
           [&](WGPUCommandEncoder e) { tex_copy_conv::generate_mips(e, *t); }, n, n);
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
