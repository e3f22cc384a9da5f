// What one full-screen quad costs the CPU adapters at file select's target size
// (1280 x 960), drawn through the GX road: a konst colour, a plain texture, the texture
// blended, and file select's background (the texture times the raster colour, blended
// by its alpha, with the alpha test the screen sets), each against a frame without
// draws. Every frame is recorded, submitted and waited for; the adapters rasterise on
// every core, so each line gives the process CPU time a quad beside the wall clock.
#include "graphics/gx_back/clear_fold.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tests/gx_back/gx_road_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1280, kHeight = 960;
constexpr int kQuads = 8;   // a frame's quads, each over the whole target
constexpr int kFrames = 24; // timed frames a round
constexpr int kRounds = 3;

alignas(32) uint8_t g_texels[32 * 32 * 4];

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void whole_target_quads(bool textured) {
    for (int q = 0; q < kQuads; ++q) {
        GXBegin(0x80, 0, 4);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            GXPosition3f32(c[0], c[1], 0);
            if (textured)
                GXTexCoord2f32((c[0] + 1) / 2, (1 - c[1]) / 2);
        }
        GXEnd();
    }
    prism::gx::fifo::flush();
}

// A 32 x 32 RGBA8 texture sampled bilinearly with clamped edges, as file select's
// background sprite is, on texture coordinate 0.
void texture_state() {
    static GXTexObj obj;
    GXInitTexObj(&obj, g_texels, 32, 32, 6 /* RGBA8 */, 0, 0, 0);
    GXInitTexObjLOD(&obj, 1, 1, 0, 0, 0, 0, 0, 0);
    GXLoadTexObj(&obj, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(0, 1 /* 2x4 */, 4 /* TEX0 */, 60 /* identity */, 0, 125);
    GXSetVtxDesc(13, 1);
    GXSetVtxAttrFmt(0, 13, 1, 4, 0);
    GXSetTevOrder(0, 0, 0, 0xFF);
}

void konst_colour() {
    gxtest::konst_colour_state(GXColor{0, 0, 0, 0}, GXColor{200, 100, 50, 255});
    whole_target_quads(false);
}

// The texel as it is, blended by its alpha or not.
void texture(bool blended) {
    gxtest::konst_colour_state(GXColor{0, 0, 0, 0}, GXColor{0, 0, 0, 255});
    texture_state();
    GXSetTevColorIn(0, 15, 15, 15, 8);
    GXSetTevAlphaIn(0, 7, 7, 7, 4);
    GXSetBlendMode(blended ? 1 : 0, 4, 5, 0);
    whole_target_quads(true);
}

// File select's background: the texel times the raster colour (the channel's material
// colour), blended by alpha, drawn where its alpha is at least 1.
void background() {
    gxtest::konst_colour_state(GXColor{0, 0, 0, 0}, GXColor{0, 0, 0, 255});
    texture_state();
    GXSetNumChans(1);
    GXSetChanCtrl(4 /* COLOR0A0 */, 0, 0, 0, 0, 0, 2);
    GXSetChanMatColor(4, GXColor{255, 255, 255, 255});
    GXSetTevOrder(0, 0, 0, 4);
    GXSetTevColorIn(0, 15, 8, 10, 15);
    GXSetTevAlphaIn(0, 7, 4, 5, 7);
    GXSetAlphaCompare(6, 1, 0, 6, 1);
    GXSetBlendMode(1, 4, 5, 0);
    whole_target_quads(true);
}

void nothing() {
    gxtest::konst_colour_state(GXColor{0, 0, 0, 0}, GXColor{0, 0, 0, 255});
    prism::gx::fifo::flush();
}

struct Case {
    const char* name;
    void (*draw)();
    int quads;
};
constexpr Case kCases[] = {{"without draws", nothing, 0},
                           {"konst colour", konst_colour, kQuads},
                           {"texture", [] { texture(false); }, kQuads},
                           {"texture blended", [] { texture(true); }, kQuads},
                           {"file select's background", background, kQuads}};

struct Figures {
    double cpu_ms = 0, wall_ms = 1e30; // a frame: CPU over every round, wall the best round
};

void settle(gxprobe::HeadlessFrames& frames, void (*draw)()) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        frames.frame(draw);
        uint32_t queued = 0, created = 0;
        prism::gfx::pipeline_stats(queued, created);
        if (queued == 0 && attempt > 0)
            break;
    }
}
} // namespace

int main() {
    prism::set_log_level(prism::LOG_ERROR);
    for (size_t i = 0; i < sizeof g_texels; ++i)
        g_texels[i] = static_cast<uint8_t>(0x80 | (i * 37));
    // Every quad is drawn: a first whole-target quad would otherwise become the clear.
    prism::gx::set_clear_folding(false);
    for (jbx_test::CpuAdapter adapter :
         {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES}) {
        const char* name = adapter == jbx_test::CpuAdapter::Vulkan ? "swiftshader" : "llvmpipe";
        const prism::gx::DrawState saved = prism::gx::draw_state;
        gxprobe::HeadlessFrames frames;
        if (!frames.start(adapter, kWidth, kHeight)) {
            printf("%s: no device\n", name);
            continue;
        }
        frames.frame([] {
            GXInit(nullptr, 0);
            prism::gx::flush_dirty_state();
            prism::gx::fifo::flush();
        });
        for (const Case& c : kCases)
            settle(frames, c.draw);
        std::vector<Figures> figures(std::size(kCases));
        for (int round = 0; round < kRounds; ++round)
            for (size_t i = 0; i < std::size(kCases); ++i) {
                const double cpu = process_cpu_ms();
                const auto start = Clock::now();
                for (int f = 0; f < kFrames; ++f)
                    frames.frame(kCases[i].draw);
                const double wall =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                figures[i].cpu_ms += (process_cpu_ms() - cpu) / (kFrames * kRounds);
                figures[i].wall_ms = std::min(figures[i].wall_ms, wall / kFrames);
            }
        const Figures& empty = figures[0];
        printf("%s at %u x %u: a frame without draws %.2f ms CPU, %.2f ms wall\n", name, kWidth,
               kHeight, empty.cpu_ms, empty.wall_ms);
        for (size_t i = 1; i < std::size(kCases); ++i) {
            const double n = kCases[i].quads;
            printf("  %s: %.2f ms CPU, %.2f ms wall a full-screen quad\n", kCases[i].name,
                   (figures[i].cpu_ms - empty.cpu_ms) / n, (figures[i].wall_ms - empty.wall_ms) / n);
        }
        fflush(stdout);
        frames.stop();
        prism::gx::draw_state = saved;
    }
    return 0;
}
