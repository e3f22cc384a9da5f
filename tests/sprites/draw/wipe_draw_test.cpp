#include "runtime/memory/game_heaps.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "tests/sprites/draw/draw_fixture.h"

using drawtest::be_f32;

namespace {
class WipeDraw : public drawtest::Draw {
  protected:
    void SetUp() override {
        drawtest::Draw::SetUp();
        omSysExitReq = 0;
        KyWipeInit();
    }
    // The untextured cover: position (three floats) and colour (four bytes).
    struct Vertex {
        float x, y;
        uint8_t rgba[4];
    };
    std::vector<Vertex> step() {
        KyWipeExec();
        std::vector<Vertex> out;
        for (auto& v : vertices(16))
            out.push_back({be_f32(&v[0]), be_f32(&v[4]), {v[12], v[13], v[14], v[15]}});
        gxtest::Decode::TearDown();
        gxtest::Decode::SetUp();
        return out;
    }
};

TEST_F(WipeDraw, TheFirstFrameIsAnOpaqueBlackCoverOfTheWholeWidth) {
    for (int32_t width : {640, 848}) {
        g_render_width = width;
        std::vector<Vertex> v = step();
        ASSERT_EQ(v.size(), 4u) << width;
        EXPECT_EQ(v[0].x, 0.0f);
        EXPECT_EQ(v[0].y, 0.0f);
        EXPECT_EQ(v[2].x, float(width));
        EXPECT_EQ(v[2].y, 480.0f);
        for (const Vertex& c : v)
            EXPECT_EQ(std::vector<uint8_t>(c.rgba, c.rgba + 4),
                      (std::vector<uint8_t>{0, 0, 0, 255}));
    }
}

TEST_F(WipeDraw, AWipeInFadesFromOpaqueAfterItsFirstFrame) {
    KyWipeCreate(1, 0, 30);
    std::vector<Vertex> first = step();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].rgba[3], 255);
    std::vector<Vertex> second = step();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0].rgba[3], 238); // 255 - trunc(2 / 30 x 255)
    for (int frame = 3; frame < 30; ++frame)
        EXPECT_FALSE(step().empty()) << frame;
    step(); // frame 30 ends it

    EXPECT_EQ(KyWipeWork.mode, KYWIPE_MODE_IDLE);
    EXPECT_TRUE(step().empty()); // idle: nothing drawn
}

TEST_F(WipeDraw, CapturesAreHalfTheRenderWidthSoAWideScreenFits) {
    g_render_width = 848;
    KyWipeCreate(1, 0, 1);
    step();
    KyWipeCreate(2, 1, 30);
    step();
    ASSERT_NE(KyWipeWork.buffer, nullptr);
    EXPECT_EQ(KyWipeWork.bufW, 424);
    EXPECT_EQ(KyWipeWork.bufH, 240);
    EXPECT_GE(jbx_heap_block_size(KyWipeWork.buffer), 424u * 240 * 2);
    KyWipeCreate(1, 0x81, 30); // kept: the held picture fades out
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(KyWipeWork.buffer, nullptr);
}

} // namespace
