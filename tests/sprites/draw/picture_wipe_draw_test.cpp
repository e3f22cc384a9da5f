#include "tests/gx_back/pipeline_builds.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "tests/data/data_content.h"
#include "tests/sprites/draw/draw_fixture.h"

#include <cmath>

using drawtest::be_f32;
using gxtest::pipeline_builds;

namespace {
// Swirl, tile flip, warp and shapes over the content pack's win.bin, each step's draws
// decoded: every draw's vertices as (x, y, z), colour and texture coordinate where the
// draw has them.
class PictureWipeDraw : public drawtest::Draw {
  protected:
    void SetUp() override {
        data_content_boot("wipedraw", {{0xF2, jbx::contentpack::win_archive()}});
        KyAramDirStore(0xF20000);
        drawtest::Draw::SetUp();
        omSysExitReq = 0;
        KyWipeInit();
        KyWipeCreate(1, 0, 1);
        step();
    }
    void TearDown() override {
        while (KyWipeCheck() && KyWipeWork.mode != KYWIPE_MODE_HOLD)
            step();
        KyWipeCreate(1, 0, 1);
        step();
        drawtest::Draw::TearDown();
    }
    struct Vertex {
        float x, y, z;
        uint8_t rgba[4];
        float s, t;
    };
    struct Quad {
        std::vector<Vertex> v;
        bool textured, coloured;
    };
    // One step: every quad it drew, each with its vertices. Consecutive quads in the same
    // state arrive as one draw, so a draw is split into its quads.
    std::vector<Quad> step() {
        KyWipeExec();
        prism::gx::fifo::flush();
        last_ind_stages = pipeline_builds().last_config.shader_config.num_ind_stages;
        last_copies = copies();
        std::vector<Quad> out;
        for (const prism::gfx::GxDraw& d : draws()) {
            gxtest::Bytes b = vertex_bytes(d);
            Quad q{};
            size_t stride = d.vertex_count ? b.size() / d.vertex_count : 0;
            q.coloured = stride == 16 || stride == 24;
            q.textured = stride == 20 || stride == 24;
            for (size_t at = 0; stride && at + stride <= b.size(); at += stride) {
                if (q.v.size() == 4) {
                    out.push_back(q);
                    q.v.clear();
                }
                const uint8_t* p = &b[at];
                Vertex v{be_f32(p), be_f32(p + 4), be_f32(p + 8), {255, 255, 255, 255}, 0, 0};
                size_t o = 12;
                if (q.coloured) {
                    memcpy(v.rgba, p + o, 4);
                    o += 4;
                }
                if (q.textured) {
                    v.s = be_f32(p + o);
                    v.t = be_f32(p + o + 4);
                }
                q.v.push_back(v);
            }
            out.push_back(q);
        }
        gxtest::Decode::TearDown();
        gxtest::Decode::SetUp();
        return out;
    }
    // The quad spans (x0, y0) - (x1, y1) in GXBegin order: top left, top right, bottom
    // right, bottom left.
    static void expect_rect(const Quad& q, float x0, float y0, float x1, float y1, uint8_t alpha) {
        ASSERT_EQ(q.v.size(), 4u);
        EXPECT_EQ(q.v[0].x, x0);
        EXPECT_EQ(q.v[0].y, y0);
        EXPECT_EQ(q.v[2].x, x1);
        EXPECT_EQ(q.v[2].y, y1);
        for (const Vertex& v : q.v)
            EXPECT_EQ(v.rgba[3], alpha);
    }
    uint32_t last_ind_stages = 0;
    std::vector<Copy> last_copies;
    // The copy reads (0, 0)-(width, 480) of the frame into a texture of half its size at
    // the wipe buffer's address, without clearing the frame.
    void expect_capture(const Copy& c, uint32_t width) {
        EXPECT_EQ(c.copy.x, 0u);
        EXPECT_EQ(c.copy.y, 0u);
        EXPECT_EQ(c.copy.width, width);
        EXPECT_EQ(c.copy.height, 480u);
        EXPECT_FALSE(c.clears_color);
        const auto& made = prism::gx::draw_state.copies_by_address.at(
            reinterpret_cast<uintptr_t>(KyWipeWork.buffer));
        EXPECT_EQ(c.copy.destination, made.texture);
        EXPECT_EQ(made.texture->width, width / 2);
        EXPECT_EQ(made.texture->height, 240u);
        EXPECT_EQ(made.texture->gxFormat, 4u); // RGB565
    }
};

TEST_F(PictureWipeDraw, ASwirlDrawsTheCaptureInsetThenTheFadeCover) {
    struct Case {
        int16_t type;
        float x0, y0, x1, y1;
    } cases[] = {{2, 10, 10, 630, 470}, {0x82, -19, -14, 659, 494}};
    for (const Case& c : cases) {
        KyWipeCreate(2, c.type, 30);
        std::vector<Quad> q = step();
        ASSERT_EQ(q.size(), 2u) << c.type;
        // Captured before the draw and again after it, so the turns accumulate.
        ASSERT_EQ(last_copies.size(), 2u);
        expect_capture(last_copies[1], 640);
        EXPECT_TRUE(q[0].textured);
        expect_rect(q[0], c.x0, c.y0, c.x1, c.y1, 224);
        EXPECT_EQ(q[0].v[0].s, 0.0f);
        EXPECT_EQ(q[0].v[2].s, 1.0f);
        EXPECT_FALSE(q[1].textured);
        expect_rect(q[1], 0, 0, 640, 480, 8); // trunc(1 / 30 x 255)
        while (KyWipeWork.mode == KYWIPE_MODE_OUT)
            step();
        KyWipeCreate(1, 0, 1);
        step();
    }
}

TEST_F(PictureWipeDraw, ATileFlipDrawsSixRowsOfSixCardsEachTurningInItsTurn) {
    KyWipeCreate(2, 4, 1);
    EXPECT_TRUE(step().empty()); // the out step only captures
    ASSERT_EQ(last_copies.size(), 1u);
    expect_capture(last_copies[0], 640);
    KyWipeCreate(1, 0x84, 40);
    std::vector<Quad> q = step();
    ASSERT_EQ(q.size(), 36u);
    const float left = -235.10263f, h = 235.0f, top = 176.32698f;
    // Rows from the bottom (n = 5) up, cards left to right; card (n, i) has turned
    // (frame - 6n + i) / (40 - 36) of its 270 degrees.
    for (int n = 5; n >= 0; --n)
        for (int i = 0; i <= 5; ++i) {
            const Quad& c = q[size_t((5 - n) * 6 + i)];
            ASSERT_EQ(c.v.size(), 4u);
            EXPECT_TRUE(c.textured);
            float pr = std::fmin(std::fmax((1.0f - 6 * n + i) / 4.0f, 0.0f), 1.0f);
            double t = 270.0 * pr * M_PI / 180.0;
            SCOPED_TRACE(testing::Message() << n << "," << i);
            EXPECT_NEAR(c.v[1].x, std::cos(t) * h + left + h, 1e-3); // right edge
            EXPECT_NEAR(c.v[1].z, std::sin(t) * h, 1e-3);
            EXPECT_NEAR(c.v[0].x, -std::cos(t) * h + left + h, 1e-3); // left edge
            EXPECT_NEAR(c.v[0].z, -std::sin(t) * h, 1e-3);
            EXPECT_EQ(c.v[0].y, top);
            EXPECT_EQ(c.v[2].y, -top);
            EXPECT_FLOAT_EQ(c.v[0].s, i / 6.0f);
            EXPECT_FLOAT_EQ(c.v[0].t, n / 6.0f);
            EXPECT_FLOAT_EQ(c.v[2].s, (i + 1) / 6.0f);
            EXPECT_FLOAT_EQ(c.v[2].t, (n + 1) / 6.0f);
        }
    // On the first frame only the top row turns, each column a frame ahead of the one on
    // its left: a quarter, a half, three quarters, then edge-on.
    EXPECT_NEAR(q[30].v[1].z, std::sin(67.5 * M_PI / 180.0) * h, 1e-3);
    EXPECT_NEAR(q[31].v[1].z, std::sin(135.0 * M_PI / 180.0) * h, 1e-3);
    EXPECT_NEAR(q[33].v[1].z, -h, 1e-3);
    EXPECT_NEAR(q[29].v[1].z, 0.0, 1e-3); // row 1 waits six frames
}

TEST_F(PictureWipeDraw, AWarpDarkensTheWholeCaptureThroughOneIndirectStage) {
    KyWipeCreate(2, 8, 40);
    std::vector<Quad> q = step();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(q[0].textured);
    expect_rect(q[0], 0, 0, 640, 480, 255);
    for (const Vertex& v : q[0].v) // 255 x (1 - 1 / 40), truncated
        EXPECT_EQ(std::vector<uint8_t>(v.rgba, v.rgba + 3), (std::vector<uint8_t>{248, 248, 248}));
    EXPECT_EQ(last_ind_stages, 1u);
    ASSERT_EQ(last_copies.size(), 1u); // the live picture, every frame
    expect_capture(last_copies[0], 640);
}

TEST_F(PictureWipeDraw, ACrossFadeCapturesTheWholeWidthAtHalfSize) {
    KyWipeCreate(2, 1, 30);
    EXPECT_TRUE(step().empty());
    ASSERT_EQ(last_copies.size(), 1u);
    expect_capture(last_copies[0], 640);
    KyWipeCreate(1, 0, 1);
    step();
    // A wide picture asks for all of its width into a buffer half as wide; how that maps
    // onto the render target is the front end's scaling.
    g_render_width = 848;
    KyWipeCreate(2, 1, 30);
    KyWipeExec();
    prism::gx::fifo::flush();
    const auto& s = prism::gx::draw_state;
    EXPECT_EQ(s.copy_src.left, 0u);
    EXPECT_EQ(s.copy_src.top, 0u);
    EXPECT_EQ(s.copy_src.width, 848u);
    EXPECT_EQ(s.copy_src.height, 480u);
    EXPECT_EQ(s.copy_dst_width, 424u);
    EXPECT_EQ(s.copy_dst_height, 240u);
    EXPECT_EQ(s.copy_dst_format, 4u);
    EXPECT_EQ(s.copy_dst_addr, reinterpret_cast<uintptr_t>(KyWipeWork.buffer));
}

TEST_F(PictureWipeDraw, AShapeWipeFramesTheShapeWithFourCovers) {
    KyWipeColorSet(10, 20, 30);
    KyWipeCreate(2, 7, 2);
    std::vector<Quad> q = step();
    // Frame 1 of 2: eased by sin 45 degrees; the shape spans (226, 169) - (413, 310),
    // every quad's alpha trunc(255 x 0.7071) = 180.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_TRUE(q[0].textured);
    expect_rect(q[0], 226, 169, 413, 310, 180);
    EXPECT_EQ(std::vector<uint8_t>(q[0].v[0].rgba, q[0].v[0].rgba + 3),
              (std::vector<uint8_t>{10, 20, 30}));
    expect_rect(q[1], 0, 0, 640, 169, 180);
    expect_rect(q[2], 0, 310, 640, 480, 180);
    expect_rect(q[3], 0, 169, 226, 310, 180);
    expect_rect(q[4], 413, 169, 640, 310, 180);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_FALSE(q[i].textured) << i;
}

} // namespace
