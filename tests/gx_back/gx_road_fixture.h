// The road tests' frames: the frame pipeline on a headless device of each CPU adapter
// over a 64 x 64 EFB, and one untextured quad drawn through the GX calls.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "tools/gxprobe/headless_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace gxtest {

class RoadFrames : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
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
    // GX initialised in a frame of its own: the clear colour a frame opens with is the
    // one decoded before it, black here.
    void open_black() {
        frames.frame([] {
            GXInit(nullptr, 0);
            GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
            prism::gx::flush_dirty_state();
            prism::gx::fifo::flush();
        });
    }
    prism::gx::DrawState saved;
    gxprobe::HeadlessFrames frames;
};

// "sv" and "gl" as the suites' instances are named.
inline std::string adapter_suffix(const ::testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
    return jbx_test::cpu_adapter_short_name(info.param);
}

inline constexpr GXColor kLeftHalfColor{51, 102, 153, 255};

// One TEV stage giving konst colour `colour` everywhere through an orthographic identity
// over the 640 x 480 viewport, nothing tested or blended, positions direct f32; the copy
// clears to `clear`.
inline void konst_colour_state(GXColor clear, GXColor colour) {
    GXSetCopyClear(clear, 0xFFFFFF);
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
    GXSetTevKColor(0, colour);
    GXSetTevKColorSel(0, 12);
    GXSetTevKAlphaSel(0, 28);
    GXSetZMode(0, 7, 0);
    GXSetBlendMode(0, 4, 5, 0);
    GXSetCullMode(0);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 1);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
}

// Konstant colour (51, 102, 153, 255) over the left half of the target.
inline void draw_left_half() {
    konst_colour_state(GXColor{0, 0, 0, 0}, kLeftHalfColor);
    GXBegin(0x80, 0, 4);
    GXPosition3f32(-1, -1, 0);
    GXPosition3f32(0, -1, 0);
    GXPosition3f32(0, 1, 0);
    GXPosition3f32(-1, 1, 0);
    GXEnd();
    prism::gx::fifo::flush();
}

// Map 0's texel colour over the whole target through texture coordinate 0 (0 to 1 from
// the top left), on the state set before.
inline void draw_texture_over_target() {
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(0, 1 /* 2x4 */, 4 /* TEX0 */, 60 /* identity */, 0, 125);
    GXSetTevOrder(0, 0, 0, 0xFF);
    GXSetTevColorIn(0, 15, 15, 15, 8 /* texel colour */);
    GXSetVtxDesc(13, 1);
    GXSetVtxAttrFmt(0, 13, 1, 4, 0);
    GXBegin(0x80, 0, 4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0);
        GXTexCoord2f32((c[0] + 1) / 2, (1 - c[1]) / 2);
    }
    GXEnd();
    prism::gx::fifo::flush();
}

} // namespace gxtest
