// One untextured quad through the whole road: GX calls, the FIFO, the command
// processor, the pipeline cache with the real builder, and the draw executor, read back
// from the EFB on both CPU adapters.
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "tests/gx_back/gx_road_fixture.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

namespace {
using jbx_test::CpuAdapter;

class GxPipelineRoad : public gxtest::RoadFrames {};

TEST_P(GxPipelineRoad, UntexturedQuadReadsBackAtExactPixels) {
    open_black();
    std::vector<uint8_t> px;
    // The first frames may skip the draw while its pipeline is built.
    for (int attempt = 0; attempt < 20; ++attempt) {
        frames.frame(gxtest::draw_left_half);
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
                         gxtest::adapter_suffix);

} // namespace
