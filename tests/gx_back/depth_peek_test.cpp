// Depth peeks without a device: where the logical image lies in the attachment, and the
// result store the reads answer from.
#include "graphics/gx_back/depth_peek.h"

#include <gtest/gtest.h>

#include <cmath>

namespace peek = prism::gfx::depth_peek;

namespace {

struct ParamsCase {
    uint32_t lw, lh, aw, ah, aspect;
    float offset_x, offset_y, scale_x, scale_y;
};

TEST(DepthPeekParams, LogicalImageFitsStretchesOrKeepsPixelsByAspectMode) {
    const ParamsCase cases[] = {
        {640, 480, 1280, 960, 0, 0, 0, 2, 2},   // same aspect: scaled
        {640, 480, 1920, 960, 0, 320, 0, 2, 2}, // wider: pillarboxed
        {640, 480, 1920, 960, 1, 0, 0, 3, 2},   // stretched
        {640, 480, 1920, 960, 2, 0, 0, 1, 1},   // attachment pixels as they are
        {640, 480, 640, 960, 0, 0, 240, 1, 1},  // taller: letterboxed
    };
    for (const ParamsCase& c : cases) {
        const peek::Params p = peek::params_for(c.lw, c.lh, c.aw, c.ah, c.aspect);
        SCOPED_TRACE(::testing::Message() << c.aw << "x" << c.ah << " aspect " << c.aspect);
        EXPECT_EQ(p.dstSize[0], c.lw);
        EXPECT_EQ(p.dstSize[1], c.lh);
        EXPECT_EQ(p.srcSize[0], c.aw);
        EXPECT_EQ(p.srcSize[1], c.ah);
        EXPECT_EQ(p.offset[0], c.offset_x);
        EXPECT_EQ(p.offset[1], c.offset_y);
        EXPECT_EQ(p.scale[0], c.scale_x);
        EXPECT_EQ(p.scale[1], c.scale_y);
    }
}

TEST(DepthPeekParams, LogicalPixelSamplesTheAttachmentPixelUnderItsCentre) {
    const peek::Params p = peek::params_for(640, 480, 1280, 960, 0);
    // The compute pass: floor(offset + (x + 0.5, y + 0.5) x scale).
    EXPECT_EQ(std::floor(p.offset[0] + 10.5f * p.scale[0]), 21.0f);
    EXPECT_EQ(std::floor(p.offset[1] + 20.5f * p.scale[1]), 41.0f);
}

TEST(DepthPeekResults, ReadsAnswerInsideTheResultMaskedTo24Bits) {
    peek::reset();
    EXPECT_FALSE(peek::read(0, 0)) << "no result yet";
    std::vector<uint32_t> values(640 * 480, 0x123456);
    values.back() = 0xFF654321; // only 24 bits are depth
    peek::set_results(640, 480, std::move(values));
    EXPECT_EQ(peek::read(0, 0), 0x123456u);
    EXPECT_EQ(peek::read(639, 479), 0x654321u);
    EXPECT_FALSE(peek::read(640, 0));
    EXPECT_FALSE(peek::read(0, 480));
    peek::reset();
    EXPECT_FALSE(peek::read(0, 0));
}

TEST(DepthPeekResults, AShortResultIsCompletedWithZeros) {
    peek::set_results(4, 4, {1, 2, 3});
    EXPECT_EQ(peek::read(2, 0), 3u);
    EXPECT_EQ(peek::read(3, 3), 0u) << "never read past what was given";
    peek::reset();
}

TEST(DepthPeekResults, WithoutADeviceNothingIsRequested) {
    EXPECT_FALSE(peek::available());
    peek::request();
    EXPECT_FALSE(peek::is_requested());
    EXPECT_FALSE(peek::due());
}

} // namespace
