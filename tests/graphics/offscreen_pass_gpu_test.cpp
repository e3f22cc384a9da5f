// EFB copies, offscreen passes and pass snapshots recorded into real frames on a
// headless SwiftShader device: the pass structure, then what the worker made of it.
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/texture_objects.h"
#include "tests/graphics/frame_gpu_fixture.h"

#include <cstring>

namespace gfx = prism::gfx;
using jbx_test::FrameLog;

namespace {

using Pixel = std::vector<uint8_t>;
constexpr uint32_t kRgba8 = 6; // GX copy format

class OffscreenPass : public jbx_test::FrameGpu {
  protected:
    void SetUp() override {
        FrameGpu::SetUp();
        const float start[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f};
        std::memcpy(prism::gx::draw_state.clear_color, start, sizeof start);
    }
    gfx::TextureHandle destination(uint32_t w, uint32_t h) {
        auto t = std::make_shared<gfx::TextureRef>();
        t->texture = jbx_test::make_texture(gpu.device.Get(), w, h, WGPUTextureFormat_RGBA8Unorm,
                                            WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc |
                                                WGPUTextureUsage_TextureBinding);
        t->width = w;
        t->height = h;
        return t;
    }
    static std::deque<gfx::RenderPass>& passes() { return gfx::recording().packet->passes; }
    static const gfx::Command& command(const gfx::RenderPass& p, size_t i) {
        return p.commands.at(i);
    }
    // The EFB picture (x, y, x ^ y, 255), written before the frame.
    void write_pattern() {
        std::vector<uint8_t> bytes;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                bytes.insert(bytes.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
        WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        dst.texture = color.Get();
        WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
        layout.bytesPerRow = kWidth * 4;
        layout.rowsPerImage = kHeight;
        const WGPUExtent3D extent{kWidth, kHeight, 1};
        wgpuQueueWriteTexture(gpu.queue.Get(), &dst, bytes.data(), bytes.size(), &layout, &extent);
    }
    // Two copies in a row: the second's pass records only its copy.
    void copy_twice_with_nothing_between();
    // The first pass loads what is in the EFB instead of clearing it.
    static void load_first_pass() {
        gfx::RenderPass& p = *gfx::current_pass();
        p.clear_color_flag = 0;
        p.clear_depth_flag = 0;
    }
};

class OffscreenPassMsaa : public OffscreenPass {
  protected:
    uint32_t samples() const override { return 4; }
};

const float kCopyClear[4] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f};

// Depth snapshots need the core feature set, which SwiftShader has.
class OffscreenPassCore : public OffscreenPass {
  protected:
    bool core_features() const override { return true; }

    // The R32Float values behind a snapshot view, drawn into a readable texture once the
    // worker has run everything queued.
    std::vector<float> read_snapshot(const wgpu::TextureView& view) {
        gfx::render_worker::sync();
        const WGPUDevice device = gpu.device.Get();
        const WGPUBindGroupLayoutEntry entry =
            gfx::texture_entry(0, WGPUTextureSampleType_UnfilterableFloat);
        const wgpu::BindGroupLayout layout =
            gfx::make_bind_group_layout(device, "snapshot read", &entry, 1);
        static const char kRead[] = R"(
@group(0) @binding(0) var src: texture_2d<f32>;
fn map_uv(uv: vec2f) -> vec2f { return uv; }
@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f {
    return vec4f(textureLoad(src, vec2i(in.position.xy), 0).r, 0.0, 0.0, 1.0);
}
)";
        const wgpu::ShaderModule module = gfx::make_shader_module(
            device, "snapshot read", std::string(gfx::kCoveringVertexWgsl) + kRead);
        const wgpu::RenderPipeline pipeline = gfx::make_covering_pipeline(
            device, "snapshot read", layout.Get(), module.Get(), WGPUTextureFormat_R32Float);
        const wgpu::BindGroup group = gfx::get_bind_group_by_id(request_group(layout, view));
        const wgpu::Texture target =
            jbx_test::make_texture(device, kWidth, kHeight, WGPUTextureFormat_R32Float,
                                   WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
        auto encoder =
            wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device, nullptr));
        gfx::draw_covering_pass(encoder.Get(), "snapshot read", jbx_test::view_of(target).Get(),
                                nullptr, pipeline.Get(), group.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
        const std::vector<uint8_t> bytes = read_back(target, kWidth, kHeight);
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }

    // The frame opens with depth d0; a snapshot, a second one with nothing between, then
    // a replayed copy's depth clear to d1 and a third. The second hands out the first's
    // view; the third is a new one; each holds the depth of its pass.
    void check_snapshots() {
        prism::gx::draw_state.clear_depth = 0x400000;
        const float d0 = 1.0f - float(0x400000) / 16777215.0f, d1 = 0.25f;
        gfx::PassSnapshot first, second, third;
        frame([&] {
            ASSERT_TRUE(gfx::resolve_pass(false, true, first));
            ASSERT_TRUE(gfx::resolve_pass(false, true, second));
            gfx::clear_efb_replay_copy(false, false, true, kCopyClear, d1);
            ASSERT_TRUE(gfx::resolve_pass(false, true, third));
        });
        ASSERT_TRUE(first.depth);
        EXPECT_EQ(second.depth.Get(), first.depth.Get()) << "nothing drawn or cleared between";
        ASSERT_TRUE(third.depth);
        EXPECT_NE(third.depth.Get(), first.depth.Get()) << "the depth was cleared between";
        EXPECT_FALSE(FrameLog::has("prism::gfx resolve_pass: depth snapshots are unsupported on "
                                   "this device"));
        const std::vector<float> a = read_snapshot(first.depth), b = read_snapshot(third.depth);
        ASSERT_EQ(a.size(), size_t{kWidth} * kHeight);
        ASSERT_EQ(b.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_NEAR(a[i], d0, 1e-6) << "pixel " << i;
            ASSERT_NEAR(b[i], d1, 1e-6) << "pixel " << i;
        }
    }
};

class OffscreenPassCoreMsaa : public OffscreenPassCore {
  protected:
    uint32_t samples() const override { return 4; }
};

TEST_F(OffscreenPass, AColourOnlyClearDrawsColourButNotAlphaInALoadingPass) {
    auto dst = destination(kWidth, kHeight);
    frame([&] {
        gfx::queue_efb_copy(dst, {0, 0, int(kWidth), int(kHeight)}, true, false, false, kCopyClear,
                            0.0f, kRgba8);
        ASSERT_EQ(passes().size(), 2u);
        EXPECT_TRUE(passes()[0].sealed);
        EXPECT_EQ(passes()[0].pending_copy.destination, dst);
        const gfx::RenderPass& next = passes()[1];
        EXPECT_EQ(next.label, "EFB");
        EXPECT_FALSE(next.clear_color_flag);
        EXPECT_FALSE(next.clear_depth_flag);
        ASSERT_EQ(command(next, 0).type, gfx::CommandType::Draw);
        const gfx::DrawCommand& draw = command(next, 0).payload.draw;
        EXPECT_EQ(draw.type, gfx::ShaderType::Clear);
        gfx::clear::PipelineConfig colour_only;
        colour_only.color_write = 1;
        EXPECT_EQ(draw.clear.pipeline, gfx::find_clear_pipeline(colour_only));
        EXPECT_EQ(draw.clear.g, double(kCopyClear[1]));
        EXPECT_EQ(command(next, 1).type, gfx::CommandType::SetViewport);
        EXPECT_EQ(command(next, 2).type, gfx::CommandType::SetScissor);
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 3, 3), (Pixel{200, 100, 50, 40}));
    EXPECT_EQ(pixel(read_back(dst->texture, kWidth, kHeight), 3, 3), (Pixel{10, 20, 30, 40}))
        << "the copy was taken before the clear";
}

TEST_F(OffscreenPass, ACopiedRectangleHoldsTheSourcesPixels) {
    write_pattern();
    auto dst = destination(16, 12);
    frame([&] {
        load_first_pass();
        gfx::queue_efb_copy(dst, {20, 9, 16, 12}, false, false, false, kCopyClear, 0.0f, kRgba8);
    });
    const auto p = read_back(dst->texture, 16, 12);
    for (uint32_t y : {0u, 5u, 11u})
        for (uint32_t x : {0u, 7u, 15u})
            EXPECT_EQ(pixel(p, x, y, 16),
                      (Pixel{uint8_t(20 + x), uint8_t(9 + y), uint8_t((20 + x) ^ (9 + y)), 255}))
                << x << "," << y;
}

TEST_F(OffscreenPass, TheFrameStatisticsCountPassesCopiesAndClears) {
    auto dst = destination(16, 12);
    frame([&] {
        gfx::queue_efb_copy(dst, {0, 0, 32, 24}, true, true, true, kCopyClear, 0.0f, kRgba8);
        gfx::begin_offscreen(8, 8);
        gfx::end_offscreen();
    });
    gfx::render_worker::sync();
    const gfx::FrameStats& s = *gfx::get_frame_stats();
    EXPECT_EQ(s.passes, 3u) << "the EFB pass, the offscreen one, the EFB pass after the copy";
    EXPECT_EQ(s.offscreen_passes, 1u);
    EXPECT_EQ(s.efb_copies, 1u);
    EXPECT_EQ(s.efb_copy_pixels, 32u * 24u);
    EXPECT_EQ(s.efb_copy_texels, 16u * 12u);
    EXPECT_EQ(s.clears, 3u) << "the frame's first pass, the copy's and the offscreen pass's";
    EXPECT_EQ(s.dropped_draws, 0u);
}

TEST_F(OffscreenPass, SkippingOffscreenWorkLeavesACopysDestinationAsItWas) {
    write_pattern();
    auto dst = destination(16, 12);
    for (bool skip : {true, false}) {
        gfx::set_skip_offscreen_work(skip);
        frame([&] {
            load_first_pass();
            gfx::queue_efb_copy(dst, {20, 9, 16, 12}, false, false, false, kCopyClear, 0.0f,
                                kRgba8);
        });
        const Pixel copied = pixel(read_back(dst->texture, 16, 12), 0, 0, 16);
        EXPECT_EQ(copied, skip ? (Pixel{0, 0, 0, 0}) : (Pixel{20, 9, 20 ^ 9, 255}))
            << (skip ? "skipped" : "copied");
    }
}

void OffscreenPass::copy_twice_with_nothing_between() {
    auto a = destination(kWidth, kHeight), b = destination(kWidth, kHeight);
    frame([&] {
        gfx::queue_efb_copy(a, {0, 0, int(kWidth), int(kHeight)}, false, false, false, kCopyClear,
                            0.0f, kRgba8);
        gfx::queue_efb_copy(b, {0, 0, int(kWidth), int(kHeight)}, false, false, false, kCopyClear,
                            0.0f, kRgba8);
        ASSERT_EQ(passes().size(), 3u);
        EXPECT_FALSE(passes()[0].copy_only) << "the first pass clears the EFB";
        EXPECT_TRUE(passes()[1].copy_continuation);
        EXPECT_TRUE(passes()[1].copy_only);
    });
    EXPECT_EQ(pixel(read_back(b->texture, kWidth, kHeight), 9, 9), (Pixel{10, 20, 30, 40}))
        << "copied from the targets the first pass left";
}

TEST_F(OffscreenPass, TwoCopiesWithNothingBetweenMakeTheSecondPassCopyOnly) {
    copy_twice_with_nothing_between();
}

TEST_F(OffscreenPassMsaa, TwoCopiesWithNothingBetweenMakeTheSecondPassCopyOnly) {
    copy_twice_with_nothing_between();
}

TEST_F(OffscreenPassMsaa, AClearedCopyDiscardsTheSamplesItClears) {
    auto a = destination(kWidth, kHeight);
    frame([&] {
        gfx::queue_efb_copy(a, {0, 0, int(kWidth), int(kHeight)}, true, true, true, kCopyClear,
                            0.0f, kRgba8);
        EXPECT_EQ(passes()[0].color_store_op, uint32_t{WGPUStoreOp_Discard});
        EXPECT_EQ(passes()[0].depth_store_op, uint32_t{WGPUStoreOp_Discard});
        EXPECT_TRUE(passes()[1].clear_color_flag && passes()[1].clear_depth_flag);
        EXPECT_EQ(passes()[1].commands.size(), 2u) << "no clear draw when both channels clear";
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 0, 0), (Pixel{200, 100, 50, 255}));
}

TEST_F(OffscreenPass, AnOffscreenPassSealsAPassWithAPendingCopyAndResumesInALoadingEfbPass) {
    auto dst = destination(kWidth, kHeight);
    frame([&] {
        gfx::current_pass()->pending_copy.destination = dst;
        gfx::begin_offscreen(32, 16);
        ASSERT_EQ(passes().size(), 2u);
        EXPECT_TRUE(passes()[0].sealed);
        EXPECT_FALSE(gfx::recording().saved_pass);
        EXPECT_EQ(passes()[1].label, "Offscreen");
        EXPECT_EQ(gfx::get_render_target_size(), uint64_t{32} | uint64_t{16} << 32);
        gfx::end_offscreen();
        ASSERT_EQ(passes().size(), 3u);
        EXPECT_TRUE(passes()[1].skip) << "nothing takes the offscreen picture";
        const gfx::RenderPass& efb = passes()[2];
        EXPECT_EQ(efb.label, "EFB");
        EXPECT_FALSE(efb.clear_color_flag || efb.clear_depth_flag) << "it loads the EFB";
        EXPECT_EQ(efb.width, kWidth);
        EXPECT_TRUE(efb.targets_efb);
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 1, 1), (Pixel{10, 20, 30, 40}));
}

TEST_F(OffscreenPass, AnOffscreenPassSuspendsAnEfbPassWithoutACopy) {
    frame([&] {
        gfx::set_viewport({1, 2, 3, 4, 0, 1});
        gfx::begin_offscreen(8, 8);
        EXPECT_EQ(passes().size(), 1u) << "the EFB pass is taken out";
        EXPECT_TRUE(gfx::recording().saved_pass);
        gfx::end_offscreen();
        ASSERT_EQ(passes().size(), 2u);
        const gfx::RenderPass& resumed = passes()[1];
        EXPECT_TRUE(resumed.clear_color_flag) << "the frame's first pass, back in place";
        EXPECT_EQ(resumed.commands.back().type, gfx::CommandType::SetScissor);
        const gfx::Viewport& v = resumed.commands[resumed.commands.size() - 2].payload.viewport;
        EXPECT_EQ(v.x, 1.0f);
        EXPECT_EQ(v.height, 4.0f);
    });
}

TEST_F(OffscreenPass, OffscreenTargetsAreCachedForOneSize) {
    frame([&] {
        auto view_of = [&](uint32_t w, uint32_t h) {
            gfx::begin_offscreen(w, h);
            WGPUTextureView v = gfx::current_pass()->color_view.Get();
            gfx::end_offscreen();
            return v;
        };
        const WGPUTextureView first = view_of(32, 32);
        EXPECT_EQ(view_of(32, 32), first) << "the same size reuses its targets";
        EXPECT_NE(view_of(16, 8), first);
        EXPECT_NE(view_of(32, 32), first) << "the other size released them";
    });
}

// The pipeline stops and starts again on another device: a pass of the same size gets
// targets of the new device (the old ones would fail its validation).
TEST_F(OffscreenPass, TargetsGoWithThePipelineThatMadeThem) {
    auto executed_pass = [&] {
        frame([&] {
            ASSERT_TRUE(gfx::create_pass(24, 16));
            gfx::PassSnapshot out;
            ASSERT_TRUE(gfx::resolve_pass(true, false, out));
            EXPECT_FALSE(passes()[passes().size() - 2].skip) << "its colour was handed out";
            gfx::begin_offscreen(8, 8);
            gfx::end_offscreen();
        });
    };
    executed_pass();
    TearDown();
    SetUp();
    executed_pass();
    gpu.flush();
    EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
}

TEST_F(OffscreenPass, ResolvingColourInsideACreatedPassHandsOutItsViewAndKeepsThePass) {
    frame([&] {
        ASSERT_TRUE(gfx::create_pass(24, 16));
        const size_t offscreen = passes().size() - 1;
        gfx::PassSnapshot out;
        ASSERT_TRUE(gfx::resolve_pass(true, false, out));
        const gfx::RenderPass& p = passes()[offscreen];
        EXPECT_EQ(out.color.Get(), p.copy_source_view.Get());
        EXPECT_EQ(out.color_format, uint32_t{WGPUTextureFormat_RGBA8Unorm});
        EXPECT_EQ(out.width, 24u);
        EXPECT_EQ(out.height, 16u);
        EXPECT_FALSE(p.color_snapshot) << "no copy";
        EXPECT_TRUE(p.sealed);
        EXPECT_FALSE(p.skip) << "its colour was handed out";
        EXPECT_FALSE(gfx::is_offscreen_active());
        EXPECT_EQ(passes().back().label, "EFB");
    });
}

TEST_F(OffscreenPass, ResolvingAnEfbPassCopiesItsColourIntoASnapshot) {
    frame([&] {
        gfx::PassSnapshot out;
        ASSERT_TRUE(gfx::resolve_pass(true, false, out));
        const gfx::RenderPass& p = passes()[0];
        EXPECT_TRUE(p.color_snapshot);
        EXPECT_TRUE(out.color);
        EXPECT_EQ(out.width, kWidth);
        EXPECT_FALSE(p.no_resolve);
        EXPECT_EQ(passes().size(), 2u);
    });
}

TEST_F(OffscreenPass, SnapshotTargetsStayWithTheDeviceTheyWereMadeOn) {
    frame([&] {
        gfx::PassSnapshot out;
        ASSERT_TRUE(gfx::resolve_pass(true, false, out));
    });
    // The pipeline stops and starts again on a new device, the EFB of the same size.
    TearDown();
    SetUp();
    for (int i = 0; i < 2; ++i) // both frame slots' pools
        frame([&] {
            gfx::PassSnapshot out;
            ASSERT_TRUE(gfx::resolve_pass(true, false, out));
        });
    gfx::render_worker::sync();
    gpu.flush();
    EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
}

TEST_F(OffscreenPass, SizesOfZeroOrBeyondTheDeviceAndNestingAreRefused) {
    frame([&] {
        const uint32_t too_big = gfx::frame_device().max_texture_dimension_2d + 1;
        EXPECT_FALSE(gfx::create_pass(0, 16));
        EXPECT_TRUE(FrameLog::has("prism::gfx create_pass: invalid size 0x16"));
        EXPECT_FALSE(gfx::create_pass(too_big, 4));
        gfx::begin_offscreen(5, 0);
        EXPECT_TRUE(FrameLog::has("prism::gfx begin_offscreen: invalid size 5x0"));
        gfx::begin_offscreen(too_big, 1);
        EXPECT_FALSE(gfx::is_offscreen_active());
        EXPECT_EQ(passes().size(), 1u);
        gfx::begin_offscreen(8, 8);
        gfx::begin_offscreen(4, 4);
        EXPECT_TRUE(FrameLog::has(
            "prism::gfx begin_offscreen: an offscreen pass is already active (nesting is "
            "unsupported)"));
        EXPECT_EQ(gfx::get_render_target_size(), uint64_t{8} | uint64_t{8} << 32)
            << "drawing stays in the active pass";
        EXPECT_FALSE(gfx::create_pass(4, 4));
        gfx::end_offscreen();
    });
}

TEST_F(OffscreenPass, DepthSnapshotsWithoutDeviceSupportWarnOnce) {
    frame([&] {
        gfx::PassSnapshot out;
        EXPECT_TRUE(gfx::resolve_pass(false, true, out));
        EXPECT_TRUE(gfx::resolve_pass(false, true, out));
        EXPECT_FALSE(out.depth);
    });
    EXPECT_EQ(FrameLog::count("prism::gfx resolve_pass: depth snapshots are unsupported on this "
                              "device"),
              1u)
        << "once per run";
    gfx::PassSnapshot out;
    EXPECT_FALSE(gfx::resolve_pass(true, false, out)) << "no frame";
    EXPECT_TRUE(FrameLog::has("prism::gfx resolve_pass: called outside an active render pass"));
}

TEST_F(OffscreenPass, AReplayedCopysClearOpensAPassThatClearsTheChosenChannels) {
    frame([&] {
        gfx::clear_efb_replay_copy(false, false, false, kCopyClear, 0.5f);
        EXPECT_EQ(passes().size(), 1u) << "nothing chosen, nothing done";
        gfx::clear_efb_replay_copy(false, true, true, kCopyClear, 0.5f);
        ASSERT_EQ(passes().size(), 2u);
        const gfx::RenderPass& p = passes()[1];
        EXPECT_EQ(p.label, "EFB replay-copy clear");
        EXPECT_FALSE(p.clear_color_flag);
        EXPECT_TRUE(p.clear_depth_flag);
        EXPECT_EQ(p.clear_depth, 0.5f);
        EXPECT_EQ(command(p, 0).payload.draw.type, gfx::ShaderType::Clear) << "alpha only";
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 0, 0), (Pixel{10, 20, 30, 255}));
}

TEST_F(OffscreenPassCore, DepthSnapshotsHoldThePassDepthAndAreReusedUntilItChanges) {
    check_snapshots();
}

TEST_F(OffscreenPassCoreMsaa, DepthSnapshotsOfAMultisampledEfbReadSampleZero) {
    check_snapshots();
}

} // namespace
