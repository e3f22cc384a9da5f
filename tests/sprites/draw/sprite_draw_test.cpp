#include "tests/gx_back/pipeline_builds.h"
#include "src/game/scene.h"
#include "src/game/gx_enums.h"
#include "src/game/sprite.h"
#include "tests/sprites/draw/draw_fixture.h"

#include "runtime/frame/run_state.h"
#include "tests/support/isolated.h"

#include <cstdlib>
#include <string>

using namespace jbx::contentpack;
using drawtest::be_f32;
using gxtest::pipeline_builds;
using prism::gx::draw_state;

int32_t g_render_width = 640;
extern "C" int32_t __wrap_widescreen_render_width(void) {
    return g_render_width;
}

namespace {
class SpriteDraw : public drawtest::Draw {
  protected:
    void SetUp() override {
        drawtest::Draw::SetUp();
        KySprInit();
    }
    void TearDown() override {
        KySprClose();
        drawtest::Draw::TearDown();
    }
    static KYANM* read(const Anm& a) { return KySprAnimRead(anm_in_heap(write_anm(a))); }
    static int16_t single(KYANM* a, int16_t pri = 0) {
        int16_t g = KySprGrpCreate(1);
        KySprGrpMemberSet(g, 0, KySprCreate(a, pri, 0));
        return g;
    }
    static void draw_layer(int32_t layer = 0) {
        KySprOrderBuild();
        KySprDrawSetup();
        KySprLayerDraw(layer);
    }
    // A sprite vertex: position (three floats), texture coordinate (two floats).
    struct Vertex {
        float x, y, z, s, t;
    };
    static std::vector<Vertex> sprite_vertices() {
        std::vector<Vertex> out;
        for (auto& v : vertices(20))
            out.push_back(
                {be_f32(&v[0]), be_f32(&v[4]), be_f32(&v[8]), be_f32(&v[12]), be_f32(&v[16])});
        return out;
    }
};

TEST_F(SpriteDraw, PrioritiesDrawHighestFirstAndEqualsInTheOrderAdded) {
    // Sizes tell the three apart: each quad spans its picture around the centre.
    KYANM* a8 = read(anm_solid(8, 8, 255, 255, 255, 255));
    KYANM* a16 = read(anm_solid(16, 16, 255, 255, 255, 255));
    KYANM* a24 = read(anm_solid(24, 24, 255, 255, 255, 255));
    int16_t g = KySprGrpCreate(3);
    KySprGrpMemberSet(g, 0, KySprCreate(a8, 100, 0));
    KySprGrpMemberSet(g, 1, KySprCreate(a16, 200, 0));
    KySprGrpMemberSet(g, 2, KySprCreate(a24, 100, 0));
    draw_layer();
    std::vector<Vertex> v = sprite_vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].x, -8.0f);  // priority 200
    EXPECT_EQ(v[4].x, -4.0f);  // the first 100
    EXPECT_EQ(v[8].x, -12.0f); // the second 100
    EXPECT_EQ(v[2].x, 8.0f);
    EXPECT_EQ(v[2].y, 8.0f);
}

TEST_F(SpriteDraw, AnOpaqueWhiteSpriteUsesOneTevStageAndTransparencyTwo) {
    int16_t g = single(read(anm_solid(8, 8, 1, 2, 3, 255)));
    draw_layer();
    prism::gx::fifo::flush();
    EXPECT_EQ(pipeline_builds().last_config.shader_config.num_tev_stages, 1u);
    KySprTPLvlSet(g, 0, 254.0f / 255.0f);
    draw_layer();
    prism::gx::fifo::flush();
    EXPECT_EQ(pipeline_builds().last_config.shader_config.num_tev_stages, 2u);
    // Colour register 0: the sprite's colour with layer alpha x transparency / 256.
    EXPECT_FLOAT_EQ(draw_state.tev_colors[1][3] * 255.0f, float(255 * 254 / 256));
}

TEST_F(SpriteDraw, FlipBitsSwapTheTextureCoordinates) {
    struct Case {
        uint8_t flip;
        float s0, t0;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        Anm anm = anm_solid(8, 8, 255, 255, 255, 255);
        anm.patterns[0].layers[0].flip = c.flip;
        int16_t g = single(read(anm));
        draw_layer();
        std::vector<Vertex> v = sprite_vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].s, c.s0) << int(c.flip);
        EXPECT_EQ(v[0].t, c.t0) << int(c.flip);
        EXPECT_EQ(v[2].s, 1 - c.s0) << int(c.flip);
        EXPECT_EQ(v[2].t, 1 - c.t0) << int(c.flip);
        KySprGrpKill(g);
        gxtest::Decode::TearDown();
        gxtest::Decode::SetUp();
    }
}

TEST_F(SpriteDraw, WidescreenMovesScissorsWithTheCentredPicture) {
    g_render_width = 848;
    int16_t g = single(read(anm_solid(8, 8, 255, 255, 255, 255)));
    struct Case {
        int16_t x, y, w, h;
        int32_t ex, ey, ew, eh;
    } cases[] = {{0, 0, 640, 480, 0, 0, 848, 480},
                 {100, 50, 200, 100, 204, 50, 200, 100},
                 {-200, 0, 100, 480, 0, 0, 4, 480}, // the 4 pixels right of the left edge
                 {10, 10, 0, 5, 0, 0, 0, 0},
                 {700, 0, 100, 480, 804, 0, 44, 480}};
    for (const Case& c : cases) {
        KySprGrpScissorSet(g, c.x, c.y, c.w, c.h);
        draw_layer();
        prism::gx::fifo::flush();
        EXPECT_EQ(draw_state.scissor.x, c.ex) << c.x;
        EXPECT_EQ(draw_state.scissor.y, c.ey) << c.x;
        EXPECT_EQ(draw_state.scissor.w, c.ew) << c.x;
        EXPECT_EQ(draw_state.scissor.h, c.eh) << c.x;
    }
}

TEST_F(SpriteDraw, TwoHooksOnOneLayerDrawOnlyTheFirstEntrysSpriteLayer) {
    int16_t a = single(read(anm_solid(8, 8, 255, 255, 255, 255)));
    int16_t b = single(read(anm_solid(16, 16, 255, 255, 255, 255)));
    KySprLayerSet(a, 0, 3);
    KySprLayerSet(b, 0, 5);
    KySprLayerHookSet(3, 15);
    KySprLayerHookSet(5, 15);
    KySprOrderBuild();
    Ky3DCameraBit = 1;
    Ky3DLayerHook[0][15](15);
    std::vector<Vertex> v = sprite_vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, -4.0f);
}

TEST_F(SpriteDraw, AGridOf40By20LayersDrawsTwoCellsOfFourVertices) {
    int16_t g = single(read(anm_solid(40, 20, 255, 255, 255, 255)));
    KySprRot3DSet(KySprGrpWork[g].member[0]);
    draw_layer();
    prism::gx::fifo::flush();
    uint32_t total = 0;
    for (const prism::gfx::GxDraw& d : draws())
        total += d.vertex_count;
    EXPECT_EQ(total, 8u);
}

TEST_F(SpriteDraw, IndexDataWithoutAPaletteLoadsNoPalette) {
    AnmBitmap bm;
    bm.format = 3;
    bm.bpp = 24;
    bm.width = bm.height = 8;
    bm.image = anm_tiled_bytes(3, 8, 8);
    bm.palette_at_image = true;
    single(read(anm_single(bm)));
    const prism::gx::TlutSlot before = draw_state.tluts[0];
    draw_layer();
    prism::gx::fifo::flush();
    EXPECT_EQ(draw_state.tex_maps[0].format, 9u);
    EXPECT_EQ(draw_state.tluts[0].data, before.data);
    EXPECT_EQ(draw_state.tluts[0].entries, before.entries);
}

// One picture loaded into two maps sends what two single loads send: a plain picture, an
// indexed one with its palette and one without.
TEST_F(SpriteDraw, LoadingIntoTwoMapsSendsWhatTwoSingleLoadsSend) {
    AnmBitmap ci4;
    ci4.format = 4;
    ci4.bpp = 4;
    ci4.width = ci4.height = 8;
    ci4.image = anm_tiled_bytes(4, 8, 8);
    ci4.palette.assign(32, 0x5A);
    AnmBitmap ci8;
    ci8.format = 3;
    ci8.bpp = 24;
    ci8.width = ci8.height = 8;
    ci8.image = anm_tiled_bytes(3, 8, 8);
    ci8.palette_at_image = true;
    KYANM* anims[] = {read(anm_solid(8, 8, 9, 8, 7, 255)), read(anm_single(ci4)),
                      read(anm_single(ci8))};
    const auto sent = [](auto load) {
        prism::gx::fifo::reset();
        load();
        return std::vector<uint8_t>(prism::gx::fifo::data(),
                                    prism::gx::fifo::data() + prism::gx::fifo::size());
    };
    for (KYANM* a : anims) {
        ASSERT_NE(a, nullptr);
        const std::vector<uint8_t> twice = sent([&] {
            KySprTexLoad(a, 0, 1, GX_CLAMP, GX_REPEAT, 1);
            KySprTexLoad(a, 0, 2, GX_CLAMP, GX_REPEAT, 1);
        });
        EXPECT_GT(twice.size(), 100u);
        EXPECT_EQ(sent([&] { spr_tex_load_maps(a, 0, 1, 2, GX_CLAMP, GX_REPEAT, 1); }), twice)
            << int(a->bmp[0].dataFmt);
    }
}

TEST_F(SpriteDraw, AGridSkipsALayerOfNoSize) {
    Anm anm = anm_solid(40, 20, 255, 255, 255, 255);
    anm.patterns[0].layers[0].corners = {};
    int16_t g = single(read(anm));
    KySprRot3DSet(KySprGrpWork[g].member[0]);
    draw_layer();
    prism::gx::fifo::flush();
    EXPECT_TRUE(draws().empty());
}

TEST_F(SpriteDraw, TheCensusPrintsTextureLoadsOfItsTwoTicksOnly) {
    struct Case {
        const char* value;
        bool prints;
    } cases[] = {{"5", true}, {"abc", false}, {"0", false}, {"-3", false}, {"5x", false}};
    for (const Case& c : cases) {
        JBX_ISOLATED({
            setenv("JBX_DRAW_CENSUS_OBJ", c.value, 1);
            single(read(anm_solid(8, 8, 255, 255, 255, 255)));
            std::string out;
            for (uint32_t tick : {4u, 5u, 6u, 7u}) {
                jbx_tick_count = tick;
                testing::internal::CaptureStdout();
                draw_layer();
                out += std::to_string(tick) + ":" + testing::internal::GetCapturedStdout();
            }
            size_t lines = 0;
            for (size_t at = out.find("[CENSUS-OBJ]    SprTexLoad anim="); at != std::string::npos;
                 at = out.find("[CENSUS-OBJ]", at + 1))
                ++lines;
            EXPECT_EQ(lines, c.prints ? 2u : 0u) << c.value << "\n" << out;
            if (c.prints) {
                EXPECT_NE(out.find("5:[CENSUS-OBJ]"), std::string::npos) << out;
                EXPECT_NE(out.find("bmpNo=0 texMap=0 fmt=6 8x8"), std::string::npos) << out;
            }
        });
    }
}

} // namespace
