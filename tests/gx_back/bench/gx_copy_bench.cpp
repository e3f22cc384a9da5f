// EFB copy conversions, palette conversion and mip generation on SwiftShader, each
// against a plain texture-to-texture copy of the same target size in the same run; every
// call is recorded, submitted and waited for.
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "graphics/log.h"
#include "tools/gxprobe/probe_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace prism::gfx;

namespace {
using Clock = std::chrono::steady_clock;

constexpr WGPUTextureUsage kUsage = WGPUTextureUsage_RenderAttachment |
                                    WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc |
                                    WGPUTextureUsage_CopyDst;

// Milliseconds per call, the best of five rounds of about 200 ms each.
double ms_per_call(gxprobe::ProbeSession& session,
                   const std::function<void(WGPUCommandEncoder)>& fn) {
    session.record(fn); // warm-up: pipelines and bind groups made
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            session.record(fn);
            ++calls;
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        } while (elapsed < 200);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

// A plain copy of a whole W x H RGBA8 texture into another.
double texture_copy_ms(gxprobe::ProbeSession& session, uint32_t w, uint32_t h) {
    const wgpu::Texture from = session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage);
    const wgpu::Texture to = session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kUsage);
    return ms_per_call(session, [&](WGPUCommandEncoder e) {
        WGPUTexelCopyTextureInfo src = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        src.texture = from.Get();
        WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        dst.texture = to.Get();
        const WGPUExtent3D extent{w, h, 1};
        wgpuCommandEncoderCopyTextureToTexture(e, &src, &dst, &extent);
    });
}

void report(const char* what, double ms, double copy_ms) {
    printf("%s: %.3f ms, texture copy %.3f ms, ratio %.2f\n", what, ms, copy_ms, ms / copy_ms);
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
    const double ms =
        ms_per_call(session, [&](WGPUCommandEncoder e) { execute_render_pass(e, pass, 0); });
    char what[64];
    snprintf(what, sizeof what, "copy %s %ux%u", name, w, h);
    report(what, ms, texture_copy_ms(session, w, h));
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
    const double ms =
        ms_per_call(session, [&](WGPUCommandEncoder e) { tex_palette_conv::convert(e, c); });
    report("palette 256x256", ms, texture_copy_ms(session, n, n));
}

void bench_mipgen(gxprobe::ProbeSession& session) {
    constexpr uint32_t n = 512;
    const TextureHandle t = new_render_texture(n, n, GX_TF_I8, "Copy Conv Texture", 10);
    const double ms =
        ms_per_call(session, [&](WGPUCommandEncoder e) { tex_copy_conv::generate_mips(e, *t); });
    report("mipgen 512x512 10 levels", ms, texture_copy_ms(session, n, n));
}
} // namespace

int main() {
    prism::set_log_level(prism::LOG_WARNING);
    gxprobe::ProbeSession session;
    if (!session.start(jbx_test::CpuAdapter::Vulkan))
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
    return session.report_errors() ? 0 : 1;
}
