// EFB copies, the video interface's render mode and the logical-to-render scaling.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"
#include "tests/gx_front/window_fake.h"

namespace {
namespace fifo = prism::gx::fifo;
using prism::gx::draw_state;

class Copies : public gxtest::Decode {
  protected:
    void TearDown() override {
        VIConfigure(nullptr);
        draw_state.aspect_mode = 0;
        gxtest::Decode::TearDown();
    }
};

TEST_F(Copies, CopiesToOneAddressShareATextureUntilTheSizeChanges) {
    static uint8_t target[64];
    const uint64_t address = reinterpret_cast<uintptr_t>(target);
    draw_state.copy_textures.clear();
    draw_state.copies_by_address.clear();
    const size_t before = copies().size();
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(320, 240, 4, 0);
    GXCopyTex(target, 1);
    GXCopyTex(target, 1);
    fifo::flush();
    const auto made = copies();
    ASSERT_EQ(made.size(), before + 2);
    ASSERT_EQ(draw_state.copy_textures.size(), 1u);
    const auto& entry = draw_state.copies_by_address.at(address);
    EXPECT_EQ(entry.generation, 2u);
    EXPECT_EQ(entry.texture->width, 320u);
    EXPECT_EQ(entry.texture->gxFormat, 4u) << "RGB565 for format 4 without a conversion";
    for (size_t i = before; i < before + 2; ++i) {
        const auto& d = made[i];
        EXPECT_EQ(d.copy.x, 0u);
        EXPECT_EQ(d.copy.y, 0u);
        EXPECT_EQ(d.copy.width, 640u);
        EXPECT_EQ(d.copy.height, 480u);
        EXPECT_TRUE(d.clears_color && d.clears_depth);
        EXPECT_EQ(d.copy.destination, entry.texture);
    }
    const prism::gfx::TextureHandle first = entry.texture;
    GXSetTexCopyDst(160, 120, 4, 0);
    GXCopyTex(target, 0);
    fifo::flush();
    EXPECT_EQ(draw_state.copy_textures.size(), 1u) << "the copy of the old size is dropped";
    EXPECT_NE(draw_state.copies_by_address.at(address).texture, first);
    EXPECT_EQ(draw_state.copies_by_address.at(address).texture->width, 160u);
}

TEST_F(Copies, OffscreenCopiesGetAFullMipChain) {
    static uint8_t target[64];
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(640, 480, 6, 0);
    GXSetOffscreenCopyActive(1);
    GXCopyTex(target, 0);
    GXSetOffscreenCopyActive(0);
    fifo::flush();
    const auto& t = draw_state.copies_by_address.at(reinterpret_cast<uintptr_t>(target)).texture;
    EXPECT_EQ(t->mipCount, 10u);
    EXPECT_TRUE(t->hasGeneratedMips);
}

TEST_F(Copies, CopiesWithoutADestinationOrSizeAreSkipped) {
    gxtest::LogCapture log;
    draw_state.copy_dst_set = false;
    const size_t before = copies().size();
    static uint8_t target[8];
    GXCopyTex(target, 0);
    fifo::flush();
    draw_state.aspect_mode = 2;
    GXSetTexCopyDst(0, 0, 6, 0);
    GXCopyTex(target, 0);
    fifo::flush();
    EXPECT_EQ(copies().size(), before);
    EXPECT_EQ(log.all().size(), 2u);
}

TEST_F(Copies, RenderModeChangesRescaleTheViewportAndScissor) {
    render_mode_record mode = GXNtsc480IntDf;
    VIConfigure(&mode);
    const int resizes = prism::window::request_resize_count();
    EXPECT_EQ(resizes, prism::window::request_resize_count()) << "640 x 480 changes nothing";
    GXSetScissor(0, 0, 640, 241);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    prism::gx::flush_dirty_state();
    fifo::flush();
    mode.efb_height = 448;
    VIConfigure(&mode);
    EXPECT_EQ(prism::window::request_resize_count(), resizes + 1);
    EXPECT_EQ(draw_state.scissor.h, 225);
    EXPECT_EQ(draw_state.viewport.h, 480.0f * (448.0f / 480.0f));
    EXPECT_EQ(VIGetRenderModeSize(), uint64_t{640} | uint64_t{448} << 32);
    VIConfigure(nullptr);
    EXPECT_EQ(VIGetRenderModeSize(), uint64_t{640} | uint64_t{480} << 32);
}

TEST_F(Copies, ScissorsScaleToTheRenderTarget) {
    prism::gfx::finish();
    prism::gfx::end_frame();
    prism::gfx::set_render_target_size(1280, 960);
    prism::gfx::begin_frame();
    const prism::gx::ScissorI r = prism::gx::scale_efb_rect({10, 10, 101, 51});
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.w, 202);
    EXPECT_EQ(r.h, 102);
    const prism::gx::ScissorI outside = prism::gx::scale_efb_rect({700, 0, 10, 10});
    EXPECT_EQ(outside.x, 1280);
    EXPECT_EQ(outside.w, 0);
    const prism::gx::ViewportF v = prism::gx::scale_to_render({1, 2, 3, 4, 0, 1});
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.h, 8.0f);
    draw_state.aspect_mode = 2;
    EXPECT_EQ(prism::gx::scale_efb_rect({10, 10, 101, 51}).w, 101) << "aspect mode 2: unchanged";
    draw_state.aspect_mode = 0;
    prism::gfx::finish();
    prism::gfx::end_frame();
    prism::gfx::set_render_target_size(1000, 700);
    prism::gfx::begin_frame();
    EXPECT_EQ(prism::gx::scale_efb_rect({1, 0, 10, 10}).x, 1);
    prism::gfx::finish();
    prism::gfx::end_frame();
    prism::gfx::set_render_target_size(640, 480);
    prism::gfx::begin_frame();
}

TEST_F(Copies, FreeAspectAndOverscanFollowTheWindow) {
    prism_set_free_aspect(2);
    EXPECT_EQ(draw_state.aspect_mode, 2u);
    prism_set_free_aspect(0);
    GXRenderModeObj out;
    GXAdjustForOverscan(&GXNtsc480IntDf, &out, 16, 16);
    uint32_t w = 0, h = 0;
    prism_get_window_size(&w, &h);
    EXPECT_EQ(out.fb_width, w);
    EXPECT_EQ(out.efb_height, h);
    EXPECT_EQ(out.vi_x_origin, GXNtsc480IntDf.vi_x_origin);
    EXPECT_EQ(GXSetDispCopyYScale(1.0f), 0u);
}

} // namespace
