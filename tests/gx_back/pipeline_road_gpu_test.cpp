// One untextured quad through the whole road: GX calls, the FIFO, the command
// processor, the pipeline cache with the real builder, and the draw executor, read back
// from the EFB on both CPU adapters.
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

namespace {
using jbx_test::CpuAdapter;

class GxPipelineRoad : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        saved = prism::gx::draw_state;
        ASSERT_TRUE(frames.start(GetParam(), 64, 64)) << "no device";
    }
    void TearDown() override {
        frames.stop();
        prism::gx::draw_state = saved;
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }
    prism::gx::DrawState saved;
    gxprobe::HeadlessFrames frames;
};

// Konstant colour (51, 102, 153, 255) over the left half of the target.
void draw_left_half() {
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    Mtx44 ortho = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.5f, -0.5f}, {0, 0, 0, 1}};
    GXSetProjection(ortho, 1);
    Mtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, 0);
    GXSetCurrentMtx(0);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetNumChans(0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, 0xFF, 0xFF, 0xFF);
    GXSetTevColorIn(0, 15, 15, 15, 14);
    GXSetTevAlphaIn(0, 7, 7, 7, 6);
    GXSetTevColorOp(0, 0, 0, 0, 1, 0);
    GXSetTevAlphaOp(0, 0, 0, 0, 1, 0);
    GXSetTevKColor(0, GXColor{51, 102, 153, 255});
    GXSetTevKColorSel(0, 12);
    GXSetTevKAlphaSel(0, 28);
    GXSetZMode(0, 7, 0);
    GXSetBlendMode(0, 4, 5, 0);
    GXSetCullMode(0);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 1);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXBegin(0x80, 0, 4);
    GXPosition3f32(-1, -1, 0);
    GXPosition3f32(0, -1, 0);
    GXPosition3f32(0, 1, 0);
    GXPosition3f32(-1, 1, 0);
    GXEnd();
    prism::gx::fifo::flush();
}

TEST_P(GxPipelineRoad, UntexturedQuadReadsBackAtExactPixels) {
    // The clear colour a frame opens with is the one decoded before it.
    frames.frame([] {
        GXInit(nullptr, 0);
        GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    });
    std::vector<uint8_t> px;
    // The first frames may skip the draw while its pipeline is built.
    for (int attempt = 0; attempt < 20; ++attempt) {
        frames.frame(draw_left_half);
        px = gxprobe::read_rgba8(frames.gpu, frames.color(), 64, 64);
        if (px.size() == 64 * 64 * 4 && px[0] == 51)
            break;
    }
    ASSERT_EQ(px.size(), 64u * 64 * 4);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const uint8_t* p = &px[4 * (y * 64 + x)];
            if (x < 32) {
                ASSERT_EQ(p[0], 51) << x << "," << y;
                ASSERT_EQ(p[1], 102) << x << "," << y;
                ASSERT_EQ(p[2], 153) << x << "," << y;
                ASSERT_EQ(p[3], 255) << x << "," << y;
            } else {
                ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(GxPipeline, GxPipelineRoad,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(info.param == CpuAdapter::Vulkan ? "sv" : "gl");
                         });

} // namespace
