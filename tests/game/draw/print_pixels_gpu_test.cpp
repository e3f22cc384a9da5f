// The debug print drawn through the FIFO, the command processor and the GX back end on
// both CPU adapters, read back from the EFB. The font is nearest-sampled at texel centres
// (a cell of 8 texels over 8 pixels at scale 1, the cell starting one texel row down),
// so every pixel of a glyph's quad follows from the font's bits alone.
#include "src/game/fault.h"
#include "src/game/print.h"
#include "tests/graphics/screen_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {
using jbx_test::CpuAdapter;
using jbx_test::ScreenFrames;
using Rgba = ScreenFrames::Rgba;

constexpr GXColor kClear{32, 96, 160, 255};
constexpr Rgba kClearRgb{32, 96, 160, 255};

// Whether the font texel at (column, row) of glyph v's cell as drawn is set: the cell's
// rows 1 to 7, then the first row of the cell below it.
bool texel_set(uint8_t v, int column, int row) {
    const int texel_row = row + 1;
    const uint8_t glyph = texel_row < 8 ? v : static_cast<uint8_t>(v + 16);
    return KyFaultFont[glyph][texel_row & 7] & (0x80 >> column);
}

class PrintPixels : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        KyPrintInit();
        ASSERT_TRUE(screen.start(GetParam(), kClear)) << "no device";
    }
    void TearDown() override {
        screen.stop();
        KyPrintClear();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }
    ::testing::AssertionResult pixel_is(uint32_t x, uint32_t y, Rgba want, int tol = 0) const {
        const Rgba p = screen.at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int(want[c])) > tol)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                       << int(p[2]) << ", not " << int(want[0]) << " " << int(want[1]) << " "
                       << int(want[2]);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult rect_is(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                       Rgba want, int tol = 0) const {
        int misses = 0;
        ::testing::AssertionResult first = ::testing::AssertionSuccess();
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                if (auto r = pixel_is(x, y, want, tol); !r && misses++ == 0)
                    first = r;
        if (misses == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << misses << " pixels differ; " << first.message();
    }
    // Every pixel of glyph v's quad at (x, y), `scale` pixels a texel: `on` where its texel
    // is set, `off` otherwise.
    ::testing::AssertionResult glyph_is(uint8_t v, uint32_t x, uint32_t y, Rgba on,
                                        Rgba off = kClearRgb, int scale = 1) const {
        int misses = 0;
        ::testing::AssertionResult first = ::testing::AssertionSuccess();
        for (int row = 0; row < 8 * scale; ++row)
            for (int col = 0; col < 8 * scale; ++col) {
                const Rgba want = texel_set(v, col / scale, row / scale) ? on : off;
                if (auto r = pixel_is(x + col, y + row, want); !r && misses++ == 0)
                    first = r;
            }
        if (misses == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << misses << " pixels of '" << char(v) << "' differ; " << first.message();
    }
    ScreenFrames screen;
};

// Two glyphs in the default colour (15, white) side by side, and nothing else drawn.
TEST_P(PrintPixels, GlyphsShowTheirFontBitsInTheirColourCellByCell) {
    ASSERT_GE(KyPrint(100, 60, 1.0f, "AZ"), 0);
    ASSERT_TRUE(screen.draw(KyPrintDraw)) << "no frame drew everything";
    const Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(glyph_is('A', 100, 60, white));
    EXPECT_TRUE(glyph_is('Z', 108, 60, white));
    EXPECT_TRUE(rect_is(0, 0, 640, 60, kClearRgb));
    EXPECT_TRUE(rect_is(0, 68, 640, 480, kClearRgb));
    EXPECT_TRUE(rect_is(0, 60, 100, 68, kClearRgb));
    EXPECT_TRUE(rect_is(116, 60, 640, 68, kClearRgb));
}

// A colour code, a shadow code and a size code: the colour is palette entry byte - 1, the
// shadow quad lies 1.33 pixels right and down (truncated to 1) under the glyph, and 0xFF 32
// doubles the cell to 16 pixels of 2 x 2 texels.
TEST_P(PrintPixels, ColourShadowAndSizeCodesShowAsTheirRulesSay) {
    ASSERT_GE(KyPrint(200, 100, 1.0f, "\xFE\x0B" "H"), 0);       // colour 10, red
    ASSERT_GE(KyPrint(300, 100, 1.0f, "\xFE\x0E\xFD\x01" "W"), 0); // 13 cyan over black
    ASSERT_GE(KyPrint(400, 100, 1.0f, "\xFF\x20" "8"), 0);        // white, twice the size
    ASSERT_TRUE(screen.draw(KyPrintDraw)) << "no frame drew everything";

    EXPECT_TRUE(glyph_is('H', 200, 100, {255, 0, 0, 255}));
    EXPECT_TRUE(glyph_is('8', 400, 100, {255, 255, 255, 255}, kClearRgb, 2));
    // The shadowed glyph: cyan on its own bits; where only the shadow's bits are set, black.
    const Rgba cyan{0, 255, 255, 255}, black{0, 0, 0, 255};
    int shadow_only = 0;
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            const bool own = row < 8 && col < 8 && texel_set('W', col, row);
            const bool shadow = row >= 1 && col >= 1 && texel_set('W', col - 1, row - 1);
            const Rgba want = own ? cyan : shadow ? black : kClearRgb;
            shadow_only += !own && shadow;
            EXPECT_TRUE(pixel_is(300 + col, 100 + row, want));
        }
    EXPECT_GT(shadow_only, 5);
    EXPECT_TRUE(rect_is(0, 0, 640, 100, kClearRgb));
    EXPECT_TRUE(rect_is(0, 116, 640, 480, kClearRgb));
}

// Boxes: exactly their rectangle in their colour; a half-transparent one blends over what
// lies under it (alpha 128 of 255), and a glyph queued after it draws over it.
TEST_P(PrintPixels, BoxesFillTheirRectangleAndBlendByTheirAlpha) {
    ASSERT_GE(KyPrintBox(50, 200, 30, 20, 10, 200, 30, 255), 0);
    ASSERT_GE(KyPrintBox(150, 200, 16, 10, 250, 250, 250, 128), 0);
    ASSERT_GE(KyPrint(60, 206, 1.0f, "\xFE\x01" "M"), 0); // colour 0, black
    ASSERT_TRUE(screen.draw(KyPrintDraw)) << "no frame drew everything";

    const Rgba green{10, 200, 30, 255};
    EXPECT_TRUE(glyph_is('M', 60, 206, {0, 0, 0, 255}, green));
    EXPECT_TRUE(rect_is(50, 200, 60, 220, green));
    EXPECT_TRUE(rect_is(68, 200, 80, 220, green));
    EXPECT_TRUE(rect_is(49, 199, 81, 200, kClearRgb));
    EXPECT_TRUE(rect_is(49, 220, 81, 221, kClearRgb));
    EXPECT_TRUE(rect_is(49, 200, 50, 220, kClearRgb));
    EXPECT_TRUE(rect_is(80, 200, 81, 220, kClearRgb));
    const double a = 128.0 / 255.0;
    const Rgba mixed{uint8_t(std::lround(250 * a + 32 * (1 - a))),
                     uint8_t(std::lround(250 * a + 96 * (1 - a))),
                     uint8_t(std::lround(250 * a + 160 * (1 - a))), 255};
    EXPECT_TRUE(rect_is(150, 200, 166, 210, mixed, 2));
    EXPECT_TRUE(rect_is(166, 200, 170, 210, kClearRgb));
    EXPECT_TRUE(rect_is(150, 210, 170, 212, kClearRgb));
}

INSTANTIATE_TEST_SUITE_P(PrintPixels, PrintPixels,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });
} // namespace
