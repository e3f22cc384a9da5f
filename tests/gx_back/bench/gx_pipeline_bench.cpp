// A repeated scene through the GX calls: 60 frames of the same 40 draws over 6 keys
// (3 without a texture, 3 with), on a headless SwiftShader device. Pipelines and shader
// modules are built in the first frame only. Also the cost of a draw's texture bind
// group when its map's sampler is cached, against hashing a sampler descriptor.
#include "tests/gx_back/pipeline_builds.h"
#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/log.h"
#include "tests/gx_back/bench/seconds_per_call.h"
#include "tools/gxprobe/headless_frames.h"

#include <algorithm>
#include <cstdio>
#include <xxhash.h>

namespace {
using jbx_bench::seconds_per_call;

void quiet(uint32_t, const char*, const char*, size_t) {}

void scene() {
    Mtx44 ortho = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.5f, -0.5f}, {0, 0, 0, 1}};
    GXSetProjection(ortho, 1);
    Mtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, 0);
    GXSetCurrentMtx(0);
    GXSetNumChans(0);
    GXSetNumTevStages(1);
    GXSetTevColorOp(0, 0, 0, 0, 1, 0);
    GXSetTevAlphaOp(0, 0, 0, 0, 1, 0);
    GXSetTevKColor(0, GXColor{51, 102, 153, 255});
    GXSetTevKColorSel(0, 12);
    GXSetTevKAlphaSel(0, 28);
    GXSetTevAlphaIn(0, 7, 7, 7, 6);
    GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 1);
    GXSetVtxDesc(13, 1);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetVtxAttrFmt(0, 13, 1, 4, 0);
    for (int d = 0; d < 40; ++d) {
        const int key = d % 6;
        const bool textured = key >= 3;
        GXSetNumTexGens(textured ? 1 : 0);
        GXSetTevOrder(0, textured ? 0 : 0xFF, textured ? 0 : 0xFF, 0xFF);
        GXSetTevColorIn(0, 15, 15, 15, textured ? 8 : 14);
        GXSetBlendMode(key % 3 == 1 ? 1 : 0, 4, 5, 0);
        GXSetCullMode(key % 3 == 2 ? 2 : 0);
        GXSetZMode(1, 7, 1);
        const float x = -1.0f + 0.05f * static_cast<float>(d);
        GXBegin(0x80, 0, 4);
        for (auto [px, py] :
             {std::pair{x, -1.0f}, {x + 0.04f, -1.0f}, {x + 0.04f, 1.0f}, {x, 1.0f}}) {
            GXPosition3f32(px, py, 0);
            GXTexCoord2f32(0.5f, 0.5f);
        }
        GXEnd();
    }
    prism::gx::fifo::flush();
}
} // namespace

int main() {
    prism::set_log_callback(quiet);
    gxprobe::HeadlessFrames frames;
    if (!frames.start(jbx_test::CpuAdapter::Vulkan, 64, 64)) {
        printf("no device\n");
        return 1;
    }
    frames.frame([] {
        GXInit(nullptr, 0);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    });
    gxtest::PipelineBuilds& counts = gxtest::pipeline_builds();
    int pipelines = counts.pipeline_requests;
    uint64_t modules = prism::gfx::gx::shader_modules_created();
    frames.frame(scene);
    printf("frame 1: pipelines %d, modules %llu\n", counts.pipeline_requests - pipelines,
           static_cast<unsigned long long>(prism::gfx::gx::shader_modules_created() - modules));
    pipelines = counts.pipeline_requests;
    modules = prism::gfx::gx::shader_modules_created();
    for (int f = 2; f <= 60; ++f)
        frames.frame(scene);
    printf("frames 2-60: pipelines %d, modules %llu\n", counts.pipeline_requests - pipelines,
           static_cast<unsigned long long>(prism::gfx::gx::shader_modules_created() - modules));

    // One sampled map with a texture whose sampler stays cached. Both figures are taken
    // in the same frame, in turns, the best of three each, so that the render worker's
    // and the machine's load weigh on both alike.
    double group_s = 1e30, hash_s = 1e30;
    frames.frame([&] {
        prism::gx::TextureBind& b = prism::gx::draw_state.texture_binds[0];
        const uint8_t texel[4] = {1, 2, 3, 4};
        b.texture = prism::gfx::new_static_texture_2d(1, 1, 1, prism::gfx::GX_TF_RGBA8_PC,
                                                      {texel, 4}, false, "bench");
        b.snapshot.mode0 = 0xD9;
        prism::gx::ShaderInfo info;
        info.sampled_textures = 1;
        prism::gx::build_texture_bind_group(info);
        uint8_t descriptor[38] = {};
        volatile uint64_t sink = 0;
        for (int turn = 0; turn < 3; ++turn) {
            group_s = std::min(
                group_s, seconds_per_call([&] { prism::gx::build_texture_bind_group(info); }));
            hash_s = std::min(hash_s, seconds_per_call([&] {
                                  descriptor[0] ^= 1;
                                  sink = sink + XXH3_64bits(descriptor, sizeof descriptor);
                              }));
        }
        b = prism::gx::TextureBind{};
    });
    printf("build_texture_bind_group: %.0f ns on sampler-cache hits, XXH3 of 38 bytes %.0f ns\n",
           group_s * 1e9, hash_s * 1e9);
    frames.stop();
    return 0;
}
