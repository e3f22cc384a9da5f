// Sprites drawn through the whole road (GX calls, the FIFO, the command processor, the GX
// back end's pipelines and textures) into a 640 x 480 EFB on both CPU adapters, read
// back at the pixels the sprite rules give.
#include "src/game/sprite.h"
#include "tests/sprites/draw/screen_fixture.h"
#include "tests/sprites/sprite_fixture.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <algorithm>
#include <cmath>

using drawtest::Rgba;
using namespace jbx::contentpack;

namespace {
// Sprite units across to render pixels: 576 units span the 640-pixel render width.
constexpr double kPixelsPerUnit = 640.0 / 576.0;

// A sprite quad in render pixels, from its position, its pattern centre and its size in
// sprite units, as the 2D projection maps them.
struct Quad {
    double x0, y0, x1, y1;
};
Quad quad_of(double x, double y, double cx, double cy, double w, double h) {
    return {(x - cx) * kPixelsPerUnit, y - cy, (x - cx + w) * kPixelsPerUnit, y - cy + h};
}
// A pixel is drawn when its centre lies in the quad (its left and top edges included).
bool covers(const Quad& q, uint32_t x, uint32_t y) {
    const double px = x + 0.5, py = y + 0.5;
    return px >= q.x0 && px < q.x1 && py >= q.y0 && py < q.y1;
}

// A 16 x 16 RGBA8 picture of four opaque 8 x 8 quadrants, so a mirrored, turned or
// shifted picture shows.
constexpr Rgba kQuadrant[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {200, 100, 50, 255}};
Rgba texel(int x, int y) {
    x = std::clamp(x, 0, 15), y = std::clamp(y, 0, 15); // clamped at the edges
    return kQuadrant[(y / 8) * 2 + x / 8];
}
Anm quadrant_picture() {
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(y * 16 + x) * 4 + c] = texel(x, y)[c];
    AnmBitmap bm;
    bm.bpp = 32;
    bm.format = 0;
    bm.width = bm.height = 16;
    bm.image = encode_gx_texels(6, 16, 16, rgba);
    return anm_single(std::move(bm));
}
// The picture at texel coordinates (u, v): the texel holding the point, or the weighted
// four around it.
std::array<double, 4> sample(double u, double v, bool bilinear) {
    std::array<double, 4> out{};
    if (!bilinear) {
        const Rgba t = texel(int(std::floor(u)), int(std::floor(v)));
        for (int c = 0; c < 4; ++c)
            out[c] = t[c];
        return out;
    }
    const double fu = u - 0.5, fv = v - 0.5;
    const int x = int(std::floor(fu)), y = int(std::floor(fv));
    const double a = fu - x, b = fv - y;
    for (int c = 0; c < 4; ++c)
        out[c] = texel(x, y)[c] * (1 - a) * (1 - b) + texel(x + 1, y)[c] * a * (1 - b) +
                 texel(x, y + 1)[c] * (1 - a) * b + texel(x + 1, y + 1)[c] * a * b;
    return out;
}

class SpriteGpu : public drawtest::Screen {
  protected:
    void SetUp() override {
        drawtest::Screen::SetUp();
        heap_use(); // the game heaps
        KySprInit();
    }
    void TearDown() override {
        KySprClose();
        drawtest::Screen::TearDown();
    }
    // One sprite in a group of its own at (x, y).
    static int16_t place(const Anm& a, float x, float y) {
        KYANM* anim = KySprAnimRead(anm_in_heap(write_anm(a)));
        int16_t g = KySprGrpCreate(1);
        KySprGrpMemberSet(g, 0, KySprCreate(anim, 0, 0));
        KySprPosSet(g, 0, x, y);
        return g;
    }
    static void draw_sprites() {
        KySprOrderBuild();
        KySprDrawSetup();
        KySprLayerDraw(0);
    }
};

// Centre (8, 8) at (90, 100): the picture spans x 82..98 and y 92..108 in sprite units,
// x 91.1..108.9 in pixels, so columns 91-108 and rows 92-107. A sprite filters its
// textures bilinearly from creation; without attribute 0x0008 each pixel takes its
// nearest texel whole.
TEST_P(SpriteGpu, AnOpaqueSpriteCoversExactlyThePixelsOfItsPositionAndCentre) {
    struct Case {
        bool bilinear;
        double tolerance; // the adapters' filter weights are fixed-point
    };
    for (const Case& k : {Case{false, 0.0}, Case{true, 2.0}}) {
        SCOPED_TRACE(k.bilinear ? "bilinear" : "nearest");
        const int16_t g = place(quadrant_picture(), 90, 100);
        if (!k.bilinear)
            KySprAttrReset(g, 0, KYSPR_ATTR_BILINEAR);
        const Quad q = quad_of(90, 100, 8, 8, 16, 16);
        ASSERT_TRUE(screen.draw(draw_sprites)) << "no whole frame";
        int wrong = 0, drawn = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                std::array<double, 4> want;
                for (int c = 0; c < 4; ++c)
                    want[c] = kClearRgba[c];
                if (covers(q, x, y)) {
                    want = sample((x + 0.5 - q.x0) / (q.x1 - q.x0) * 16,
                                  (y + 0.5 - q.y0) / (q.y1 - q.y0) * 16, k.bilinear);
                    ++drawn;
                }
                const Rgba got = screen.at(x, y);
                bool same = true;
                for (int c = 0; c < 4; ++c)
                    same &= std::fabs(got[c] - want[c]) <= k.tolerance;
                if (!same && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << text(got) << ", want ("
                                  << want[0] << ", " << want[1] << ", " << want[2] << ", "
                                  << want[3] << ")";
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(drawn, 18 * 16);
        // The corners' texels, and the first pixels outside on every side.
        EXPECT_EQ(screen.at(91, 92), kQuadrant[0]);
        EXPECT_EQ(screen.at(108, 92), kQuadrant[1]);
        EXPECT_EQ(screen.at(91, 107), kQuadrant[2]);
        EXPECT_EQ(screen.at(108, 107), kQuadrant[3]);
        EXPECT_EQ(screen.at(90, 100), kClearRgba);
        EXPECT_EQ(screen.at(109, 100), kClearRgba);
        EXPECT_EQ(screen.at(100, 91), kClearRgba);
        EXPECT_EQ(screen.at(100, 108), kClearRgba);
        KySprGrpKill(g);
    }
}

// The group matrix R(90) x T(centre x scale) x S(1, 0.5625) + (193.5, 200) over the
// sprite's S(2, 1) + (20, 0) takes a pattern point (px, py) to (184.5 - 0.5625 py,
// 230 + 2 px): the picture stands turned a quarter clockwise, x 180..189 (pixels
// 200-209) and y 214..246, its top-left quadrant at the top right.
TEST_P(SpriteGpu, AGroupTurnsScalesAndMovesItsMemberAsTheMatricesSay) {
    const int16_t g = place(quadrant_picture(), 20, 0);
    KySprAttrReset(g, 0, KYSPR_ATTR_BILINEAR);
    KySprScaleSet(g, 0, 2, 1);
    KySprGrpPosSet(g, 193.5f, 200);
    KySprGrpZRotSet(g, 90);
    KySprGrpScaleSet(g, 1, 0.5625f);
    KySprGrpCenterSet(g, 10, 16);
    ASSERT_TRUE(screen.draw(draw_sprites)) << "no whole frame";
    int wrong = 0, drawn = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            // The pixel centre in sprite units, back to texel coordinates.
            const double xu = (x + 0.5) / kPixelsPerUnit, yu = y + 0.5;
            const double u = (yu - 230) / 2 + 8, v = (184.5 - xu) / 0.5625 + 8;
            Rgba want = kClearRgba;
            if (u >= 0 && u < 16 && v >= 0 && v < 16) {
                want = texel(int(u), int(v));
                ++drawn;
            }
            const Rgba got = screen.at(x, y);
            if (got != want && ++wrong <= 8)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << text(got) << ", want "
                              << text(want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn, 10 * 32);
    EXPECT_EQ(screen.at(209, 214), kQuadrant[0]);
    EXPECT_EQ(screen.at(209, 245), kQuadrant[1]);
    EXPECT_EQ(screen.at(200, 214), kQuadrant[2]);
    EXPECT_EQ(screen.at(200, 245), kQuadrant[3]);
}

// Colour and transparency take the second stage (texture x colour register, alpha
// layer alpha x transparency / 256) and blend over the frame with source alpha.
TEST_P(SpriteGpu, ATintedTranslucentSpriteBlendsItsTintedColourOverTheFrame) {
    const int16_t g = place(anm_solid(16, 16, 200, 100, 50, 255), 288, 240);
    KySprColorSet(g, 0, 255, 128, 64);
    KySprTPLvlSet(g, 0, 0.5f); // 127.5: alpha trunc(255 x 127.5 / 256) = 127
    const Quad q = quad_of(288, 240, 8, 8, 16, 16);
    ASSERT_TRUE(screen.draw(draw_sprites)) << "no whole frame";
    const double a = 127 / 255.0;
    const double tinted[3] = {200.0, 100 * 128 / 255.0, 50 * 64 / 255.0};
    const uint8_t clear[3] = {kClear.r, kClear.g, kClear.b};
    int wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const Rgba got = screen.at(x, y);
            for (int c = 0; c < 3; ++c) {
                const double want = covers(q, x, y) ? tinted[c] * a + clear[c] * (1 - a) : clear[c];
                // Two 8-bit products and a blend: within 2 of the exact value.
                if (std::fabs(got[c] - want) > 2.0 && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                  << int(got[c]) << ", want " << want;
            }
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, SpriteGpu,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         drawtest::adapter_name);

} // namespace
