// The text draw read back from the FIFO decoded into the frame's draws.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/windows/window_fixture.h"
#include "tools/contentpack/win_pictures.h"

#include <cstring>

int32_t g_render_width = 640;
extern "C" int32_t __wrap_widescreen_render_width(void) {
    return g_render_width;
}

namespace {
float be_f32(const uint8_t* p) {
    uint32_t u = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    float f;
    memcpy(&f, &u, 4);
    return f;
}

class WinDraw : public gxtest::Decode {
  protected:
    void SetUp() override {
        int64_t before, base;
        win_test_setup(&before, &base);
        gxtest::Decode::SetUp();
    }
    void TearDown() override {
        gxtest::Decode::TearDown();
        win_test_teardown();
    }
    // A vertex: position, colour, texture coordinate.
    struct Vertex {
        float x, y, z;
        uint8_t rgba[4];
        float s, t;
    };
    static std::vector<Vertex> text_vertices(int16_t w) {
        KySprOrderBuild();
        KySprDrawSetup();
        KyWinTextDraw(KySprMemberGet(KyWinWork[w].grp, KYWIN_MEMBER_TEXT));
        prism::gx::fifo::flush();
        std::vector<Vertex> out;
        for (const prism::gfx::GxDraw& d : draws()) {
            gxtest::Bytes b = vertex_bytes(d);
            for (size_t at = 0; at + 24 <= b.size(); at += 24) {
                const uint8_t* p = b.data() + at;
                out.push_back({be_f32(p), be_f32(p + 4), be_f32(p + 8),
                               {p[12], p[13], p[14], p[15]}, be_f32(p + 16), be_f32(p + 20)});
            }
        }
        return out;
    }
};

TEST_F(WinDraw, GlyphsAreOneQuadListWithTheFontCellsAndPaletteColours) {
    int16_t w = KyWinCreate(-10000, -10000, 208, 112, 0);
    KyWinSpeedSet(w, 0);
    KyWinColorSet(w, 2);
    KyWinMesSet(w, KyMesAddr("Ab"));
    KyPrcRunAll(1);
    ASSERT_EQ(KyWinWork[w].glyphNum, 4);
    std::vector<Vertex> v = text_vertices(w);
    ASSERT_EQ(v.size(), 16u); // one list: 4 glyphs x 4
    EXPECT_EQ(draws().size(), 1u);
    // Glyph 3 is 'b' (byte 98, width 11): glyph number 50 = column 2, row 3.
    const KYWINGLYPH& g = KyWinWork[w].glyph[3];
    const Vertex* q = &v[12];
    float gw = 11 - 1;
    EXPECT_EQ(q[0].x, g.x + 1);
    EXPECT_EQ(q[1].x, g.x + gw);
    EXPECT_EQ(q[2].y, g.y + 23);
    EXPECT_FLOAT_EQ(q[0].s, 2 * 0.0625f);
    EXPECT_FLOAT_EQ(q[0].t, 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(q[1].s, 2 * 0.0625f + gw / 320.0f);
    EXPECT_FLOAT_EQ(q[2].t, 3.0f / 13.0f + 1.0f / 13.0f - 1.0f / 432.0f);
    const uint8_t want[4] = {255, 64, 128, 255}; // palette entry 2
    EXPECT_EQ(memcmp(q[0].rgba, want, 4), 0);
    EXPECT_EQ(v[0].rgba[0], 0); // the shadow in colour 0
    EXPECT_EQ(KyWinWork[w].glyph[3].age, 1);
    // The font the pack ships is opaque on exactly the columns the quad samples.
    EXPECT_EQ(jbx::contentpack::win_font_width('b'), 11);
}

TEST_F(WinDraw, AnEmptyWindowDrawsNothing) {
    int16_t w = KyWinCreate(0, 0, 64, 64, 0);
    EXPECT_TRUE(text_vertices(w).empty());
}

} // namespace
