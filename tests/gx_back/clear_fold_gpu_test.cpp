// Draws that paint the whole target one constant colour first in a pass become the
// pass's clear; each case's picture, read back from the EFB on both CPU adapters, is
// the picture of the same frame with every draw recorded as it came.
#include "graphics/gx_back/clear_fold.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tests/gx_back/gx_road_fixture.h"
#include "tools/gxprobe/probe_gpu.h"

#include <cstdint>
#include <vector>

namespace {

alignas(32) uint8_t g_white_tile[32];

// One stage giving konst colour `color` everywhere, nothing blended, tested or written
// but colour and alpha; the frames after clear to green of alpha 0, so that whatever
// shows through a draw differs from it.
void solid_state(GXColor color) {
    gxtest::konst_colour_state(GXColor{0, 255, 0, 0}, color);
    GXSetScissor(0, 0, 640, 480);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
}

constexpr GXColor kMagenta{255, 0, 255, 255};

// A quad from (x0, y0) to (x1, y1) in clip space; (-1, -1, 1, 1) is the whole target.
void quad(float x0, float y0, float x1, float y1) {
    GXBegin(0x80, 0, 4);
    GXPosition3f32(x0, y0, 0);
    GXPosition3f32(x1, y0, 0);
    GXPosition3f32(x1, y1, 0);
    GXPosition3f32(x0, y1, 0);
    GXEnd();
    prism::gx::fifo::flush();
}

void whole_target() {
    solid_state(kMagenta);
    quad(-1, -1, 1, 1);
}

struct FoldCase {
    const char* name;
    bool folds;
    void (*draw)();
};

const FoldCase kCases[] = {
    {"whole target", true, whole_target},
    {"blended by its alpha of one", true,
     [] {
         solid_state(kMagenta);
         GXSetBlendMode(1, 4, 5, 0);
         quad(-1, -1, 1, 1);
     }},
    {"alpha left as the clear had it", true,
     [] {
         solid_state(kMagenta);
         GXSetAlphaUpdate(0);
         quad(-1, -1, 1, 1);
     }},
    {"beyond the target", true,
     [] {
         solid_state(kMagenta);
         quad(-1.5f, -2, 3, 1.25f);
     }},
    {"one pixel short", false,
     [] {
         solid_state(kMagenta);
         quad(-1, -1, 1 - 2.0f / 64, 1);
     }},
    {"blended additively", false,
     [] {
         solid_state(kMagenta);
         GXSetBlendMode(1, 1, 1, 0);
         quad(-1, -1, 1, 1);
     }},
    {"writing depth", false,
     [] {
         solid_state(kMagenta);
         GXSetZMode(1, 7, 1);
         quad(-1, -1, 1, 1);
     }},
    {"after another draw", false,
     [] {
         gxtest::draw_left_half();
         solid_state(kMagenta);
         quad(-1, -1, 1, 1);
     }},
    {"half a channel", false,
     [] {
         solid_state(GXColor{255, 128, 0, 255});
         quad(-1, -1, 1, 1);
     }},
    {"textured", false,
     [] {
         for (uint8_t& t : g_white_tile)
             t = 0xFF;
         GXTexObj obj;
         GXInitTexObj(&obj, g_white_tile, 8, 4, 1 /* I8 */, 0, 0, 0);
         GXLoadTexObj(&obj, 0);
         solid_state(kMagenta);
         gxtest::draw_texture_over_target();
     }},
};

class GxClearFoldRoad : public gxtest::RoadFrames {
  protected:
    void TearDown() override {
        prism::gx::set_clear_folding(true);
        RoadFrames::TearDown();
    }
    // The frame's picture once no pipeline it needs is still waiting to be built (until
    // then draws are skipped), and how many draws became clears in that last frame.
    std::vector<uint8_t> settled(void (*draw)(), uint64_t& folded) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            frames.frame(draw);
            uint32_t queued = 0, created = 0;
            prism::gfx::pipeline_stats(queued, created);
            if (queued == 0 && attempt > 0)
                break;
        }
        const uint64_t before = prism::gx::get_folded_clear_count();
        frames.frame(draw);
        folded = prism::gx::get_folded_clear_count() - before;
        return gxprobe::read_rgba8(frames.gpu, frames.color(), 64, 64);
    }
};

TEST_P(GxClearFoldRoad, AFoldedDrawLeavesThePictureItWouldHaveDrawn) {
    open_black();
    for (const FoldCase& c : kCases) {
        SCOPED_TRACE(c.name);
        uint64_t folded = 0, unfolded_count = 0;
        prism::gx::set_clear_folding(false);
        const std::vector<uint8_t> drawn = settled(c.draw, unfolded_count);
        prism::gx::set_clear_folding(true);
        const std::vector<uint8_t> picture = settled(c.draw, folded);
        EXPECT_EQ(unfolded_count, 0u);
        EXPECT_EQ(folded, c.folds ? 1u : 0u);
        ASSERT_EQ(drawn.size(), 64u * 64 * 4);
        ASSERT_EQ(picture.size(), drawn.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (picture[i] != drawn[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 << ": "
                                 << int{picture[first]} << " against " << int{drawn[first]};
    }
    // The whole-target quad itself was drawn: magenta everywhere.
    uint64_t folded = 0;
    const std::vector<uint8_t> px = settled(whole_target, folded);
    ASSERT_EQ(px.size(), 64u * 64 * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        ASSERT_TRUE(px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 255 && px[i + 3] == 255) << i / 4;
}

INSTANTIATE_TEST_SUITE_P(GxPipeline, GxClearFoldRoad,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         gxtest::adapter_suffix);

} // namespace
