// A window's text drawn through the sprite layer, the FIFO, the command processor and the
// GX back end on both CPU adapters, read back from the EFB. The pack's font is opaque on
// exactly the columns a glyph's quad samples, so where each glyph lands, in which
// colour, follows from the layout and drawing rules alone.
#include "tests/graphics/screen_frames.h"
#include "tests/windows/window_fixture.h"
#include "tools/contentpack/win_pictures.h"

#include <cmath>
#include <sstream>

namespace {
using jbx_test::CpuAdapter;
using jbx_test::ScreenFrames;
using Rgba = ScreenFrames::Rgba;

constexpr GXColor kClear{32, 96, 160, 255};
constexpr Rgba kClearRgb{32, 96, 160, 255};
// Sprite space is 576 units over the 640 pixels of the EFB, 480 over 480.
constexpr double kPxPerUnit = 640.0 / 576.0;

void draw_layer0() {
    KySprOrderBuild();
    KySprDrawSetup();
    KySprLayerDraw(0);
}

class WinPixels : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        int64_t before, base;
        win_test_setup(&before, &base);
        ASSERT_TRUE(screen.start(GetParam(), kClear)) << "no device";
    }
    void TearDown() override {
        if (HasFailure()) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            for (char& c : name)
                c = c == '/' ? '_' : c;
            screen.save_ppm("window_pixels_" + name + ".ppm");
        }
        screen.stop();
        win_test_teardown();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }
    // A window whose message was laid out whole (speed 0) in one pass of the process.
    // A colour below 0 leaves the window's own.
    int16_t window_with(float x, float y, int16_t w, int16_t h, int16_t frame, const char* mes,
                        bool with_frame, int16_t colour = -1) {
        int16_t win = KyWinCreate(x, y, w, h, frame);
        if (!with_frame)
            KyWinBGTPLvlSet(win, 0);
        KyWinSpeedSet(win, 0);
        if (colour >= 0)
            KyWinColorSet(win, colour);
        KyWinMesSet(win, KyMesAddr(mes));
        WinTest::frames();
        return win;
    }
    // Every pixel of [x0, x1) x [y0, y1) within `tol` of `want` in red, green and blue;
    // the first miss and the count of misses otherwise.
    ::testing::AssertionResult rect_is(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                       Rgba want, int tol = 0) const {
        int misses = 0;
        std::ostringstream first;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) {
                Rgba p = screen.at(x, y);
                bool ok = true;
                for (int c = 0; c < 3; ++c)
                    ok = ok && std::abs(int(p[c]) - int(want[c])) <= tol;
                if (!ok && misses++ == 0)
                    first << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1])
                          << " " << int(p[2]) << ", not " << int(want[0]) << " " << int(want[1])
                          << " " << int(want[2]);
            }
        if (misses == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << misses << " pixels differ; " << first.str();
    }
    ScreenFrames screen;
};

// One glyph 'b' (width 11 in the table): its quad runs from x0 + 1 to x0 + 10 units and
// samples the cell's 10 opaque columns. With the glyph at x0 = 179 units the quad spans
// pixels 200 to 210, one texel a pixel, so all 10 columns read back in the palette colour
// and none beside them. The drop shadow (colour 0) lies 2 units right and down, under it.
TEST_P(WinPixels, AGlyphReadsBackInItsPaletteColourOnExactlyItsOpaqueColumns) {
    ASSERT_EQ(jbx::contentpack::win_font_width('b'), 11);
    int16_t w = window_with(171, 100, 208, 112, 0, "b", false, 2);
    ASSERT_EQ(KyWinWork[w].glyphNum, 2);
    ASSERT_TRUE(screen.draw(draw_layer0)) << "no frame drew everything";

    const Rgba pink{255, 64, 128, 255}, black{0, 0, 0, 255};
    // The glyph: x0 + 1 = 180 units is pixel 200, y0 = 108 the top row, 23 rows.
    EXPECT_TRUE(rect_is(200, 108, 210, 131, pink));
    EXPECT_TRUE(rect_is(199, 100, 200, 140, kClearRgb)) << "left of the glyph";
    EXPECT_TRUE(rect_is(195, 107, 215, 108, kClearRgb)) << "above";
    // The shadow's quad spans 202.2 to 212.2 pixels and rows 110 to 132: pure black where
    // the glyph leaves it, the clear colour past it.
    EXPECT_TRUE(rect_is(210, 110, 212, 133, black)) << "the shadow right of the glyph";
    EXPECT_TRUE(rect_is(203, 131, 212, 133, black)) << "the shadow below the glyph";
    EXPECT_TRUE(rect_is(210, 108, 213, 110, kClearRgb)) << "right, above the shadow";
    EXPECT_TRUE(rect_is(212, 110, 215, 134, kClearRgb)) << "right of the shadow";
    EXPECT_TRUE(rect_is(200, 133, 215, 135, kClearRgb)) << "below the shadow";
    EXPECT_TRUE(rect_is(200, 131, 202, 133, kClearRgb)) << "left of the shadow";
    // Its first column samples 0.28 of a texel into texel 0: alpha 0.78 over the clear
    // colour, within 0.04 (the adapters' filter weights are coarser than that).
    const Rgba edge{uint8_t(32 * 0.222), uint8_t(96 * 0.222), uint8_t(160 * 0.222), 255};
    EXPECT_TRUE(rect_is(202, 131, 203, 133, edge, 7)) << "the shadow's blended first column";
    // Nothing else of the screen was drawn.
    EXPECT_TRUE(rect_is(0, 0, 640, 100, kClearRgb));
    EXPECT_TRUE(rect_is(0, 140, 640, 480, kClearRgb));
}

// A line of glyphs of several widths and two colours (text codes 30) in frame type 1,
// whose palette differs: every pixel whose bilinear sample lies wholly inside a glyph's
// opaque columns is that glyph's colour, and in the two rows above the shadows every
// pixel outside the glyphs' quads is the clear colour.
TEST_P(WinPixels, EachGlyphOfALineCoversItsOwnColumnsInItsColour) {
    const char* mes = "\x1e\x07"
                      "Wm\x1e\x02"
                      "0b";
    int16_t w = window_with(100, 200, 320, 112, 1, mes, false);
    ASSERT_EQ(KyWinWork[w].glyphNum, 8);
    ASSERT_TRUE(screen.draw(draw_layer0)) << "no frame drew everything";

    struct Glyph {
        char byte;
        Rgba color;
    };
    const Glyph line[] = {{'W', {255, 160, 0, 255}},
                          {'m', {255, 160, 0, 255}},
                          {'0', {0, 0, 255, 255}},
                          {'b', {0, 0, 255, 255}}};
    const int y0 = 200 + 8;
    double x0 = 100 + 8; // units; each glyph advances by its width + the spacing 1
    std::vector<std::pair<double, double>> quads; // pixel spans
    int exact = 0;
    for (const Glyph& g : line) {
        const int opaque = jbx::contentpack::win_font_width(uint8_t(g.byte)) - 1;
        const double left = (x0 + 1) * kPxPerUnit, right = (x0 + opaque) * kPxPerUnit;
        quads.push_back({left, right});
        for (int px = int(left); px <= int(right); ++px) {
            const double centre = px + 0.5;
            const double texel = (centre - left) / (right - left) * opaque;
            if (centre < left + 0.05 || centre > right - 0.05 || texel < 0.55 ||
                texel > opaque - 0.55)
                continue; // an edge pixel, blended with what lies under it
            EXPECT_TRUE(rect_is(px, y0, px + 1, y0 + 23, g.color)) << g.byte << " column " << px;
            ++exact;
        }
        x0 += opaque + 2;
    }
    EXPECT_GE(exact, 40);
    for (int px = 100; px < 260; ++px) {
        bool near = false;
        for (auto [l, r] : quads)
            near = near || (px + 0.5 > l - 0.05 && px + 0.5 < r + 0.05);
        if (!near) {
            EXPECT_TRUE(rect_is(px, y0, px + 1, y0 + 2, kClearRgb)) << "column " << px;
        }
    }
}

// The whole window, frame and all: the text sprite draws after the background and edge of
// the same priority, so the glyph reads back exactly over the frame.
TEST_P(WinPixels, TheTextDrawsOverTheWindowsFrame) {
    int16_t w = window_with(171, 100, 208, 112, 0, "b", true);
    ASSERT_EQ(KyWinWork[w].glyphNum, 2);
    ASSERT_TRUE(screen.draw(draw_layer0)) << "no frame drew everything";
    EXPECT_TRUE(rect_is(200, 108, 210, 131, {255, 255, 255, 255})) << "palette entry 7";
    EXPECT_TRUE(rect_is(210, 110, 212, 133, {0, 0, 0, 255})) << "the shadow";
    // The frame covers the window's 208 x 112 units; outside it the clear colour stays.
    EXPECT_NE(screen.at(300, 150), kClearRgb) << "inside the window";
    EXPECT_TRUE(rect_is(0, 0, 640, 99, kClearRgb));
    EXPECT_TRUE(rect_is(0, 213, 640, 480, kClearRgb));
}

// The frame's edge picture covers the window opaquely: in each of the window's 16 x 16
// tiles it reads back as the tile the tile map picks there (value / 16), corners, edges
// and inside, in each frame type's own picture: the tile's colour in the band along its
// outer sides, the inside colour within it.
TEST_P(WinPixels, TheFrameShowsItsNineTilesAroundTheWindow) {
    struct Frame {
        int16_t type;
        uint32_t edge; // the edge picture's file index
    };
    constexpr int kBand = jbx::contentpack::WIN_FRAME_BORDER;
    // Where in a tile to look, by its column or row class (0 first, 1 between, 2 last):
    // within the band, and just past it.
    constexpr int kInBand[3] = {kBand / 2, 8, 16 - kBand / 2};
    constexpr int kPastBand[3] = {kBand + 4, 8, 16 - kBand - 4};
    for (Frame f : {Frame{0, 0x06}, Frame{3, 0x0B}}) {
        int16_t w = KyWinCreate(171, 100, 208, 112, f.type); // 13 x 7 tiles
        ASSERT_TRUE(screen.draw(draw_layer0)) << "no frame drew everything";
        const auto inside = jbx::contentpack::win_tile_color(f.edge, 8);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 13; ++col) {
                const int tcol = col == 0 ? 0 : col == 12 ? 2 : 1;
                const int trow = row == 0 ? 0 : row == 6 ? 2 : 1;
                // The tile map's values / 16 by position: corners 0-3, then left, right,
                // bottom and top edges, and the inside.
                const int tile[3][3] = {{0, 7, 1}, {4, 8, 5}, {2, 6, 3}};
                const auto c = jbx::contentpack::win_tile_color(f.edge, tile[trow][tcol]);
                auto at = [&](int ux, int uy, std::array<uint8_t, 4> want, const char* where) {
                    const uint32_t x = uint32_t(std::lround((171 + 16 * col + ux) * kPxPerUnit));
                    const uint32_t y = uint32_t(100 + 16 * row + uy);
                    EXPECT_TRUE(rect_is(x - 1, y - 1, x + 1, y + 1, {want[0], want[1], want[2], 255}))
                        << "frame type " << f.type << ", tile " << col << ", " << row << " " << where;
                };
                at(kInBand[tcol], kInBand[trow], c, "band");
                at(kPastBand[tcol], kPastBand[trow], inside, "past the band");
            }
        EXPECT_TRUE(rect_is(0, 0, 640, 99, kClearRgb));
        EXPECT_TRUE(rect_is(0, 213, 640, 480, kClearRgb));
        KyWinKill(w);
    }
}

INSTANTIATE_TEST_SUITE_P(WinPixels, WinPixels,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

} // namespace
