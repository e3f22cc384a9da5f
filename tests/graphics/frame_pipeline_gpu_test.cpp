// The frame pipeline on a headless device (SwiftShader): frames begun, executed on the
// render worker and read back.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/debug_capture.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/render_worker.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/log.h"
#include "tests/graphics/frame_gpu_fixture.h"
#include "tests/graphics/worker_blocker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace gfx = prism::gfx;
namespace rw = prism::gfx::render_worker;

namespace {

using jbx_test::FrameLog;
using jbx_test::make_texture;
using jbx_test::view_of;

class FramePipeline : public jbx_test::FrameGpu {
  protected:
    // Processes events here (the worker is idle) until every staging buffer is mapped.
    static void wait_all_staging_mapped() {
        auto all_mapped = [] {
            for (uint32_t i = 0; i < gfx::kStagingBufferCount; ++i)
                if (gfx::staging::map_state(i) != gfx::MAP_MAPPED)
                    return false;
            return true;
        };
        for (int i = 0; i < 5000 && !all_mapped(); ++i) {
            const uint64_t epoch = rw::progress_epoch();
            gfx::process_instance_events();
            rw::wait_progress(epoch, 1'000'000);
        }
        ASSERT_TRUE(all_mapped());
    }
};

using Blocker = jbx_test::WorkerBlocker;

} // namespace

TEST_F(FramePipeline, FirstPassClearsToTheGxCopyClearColour) {
    prism::gx::draw_state.clear_color[0] = 200 / 255.0f;
    prism::gx::draw_state.clear_color[1] = 100 / 255.0f;
    prism::gx::draw_state.clear_color[2] = 50 / 255.0f;
    prism::gx::draw_state.clear_color[3] = 1.0f;
    frame([] {
        const auto& pass = gfx::recording().packet->passes[0];
        EXPECT_EQ(pass.label, "EFB");
        EXPECT_TRUE(pass.clear_color_flag);
        EXPECT_TRUE(pass.clear_depth_flag);
        EXPECT_EQ(pass.clear_depth, 0.0f) << "clear Z 0xFFFFFF is the far plane, reversed";
        ASSERT_EQ(pass.commands.size(), 2u);
        EXPECT_EQ(pass.commands[0].payload.viewport.width, float(kWidth));
        EXPECT_EQ(pass.commands[1].payload.scissor.height, kHeight);
    });
    const auto pixels = read_back(color, kWidth, kHeight);
    ASSERT_EQ(pixels.size(), kWidth * kHeight * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 200) << i;
        ASSERT_EQ(pixels[i + 1], 100) << i;
        ASSERT_EQ(pixels[i + 2], 50) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
    EXPECT_EQ(gfx::get_frame_counter(), 1u);
}

TEST_F(FramePipeline, UploadsReachTheirTexturesBeforeTheNextOp) {
    auto target = make_texture(gpu.device.Get(), 25, 3, WGPUTextureFormat_RGBA8Unorm,
                               WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
    std::vector<uint8_t> texels(300);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 7);
    frame([&] {
        gfx::TexelCopyTexture dst;
        dst.texture = target;
        gfx::queue_texture_upload(texels.data(), 100, 3, std::move(dst), {25, 3, 1});
        EXPECT_EQ(gfx::recording().packet->texture_uploads.size(), 768u);
    });
    EXPECT_EQ(read_back(target, 25, 3), texels);
}

TEST_F(FramePipeline, AnUploadPastTheRegionGetsItsOwnBuffer) {
    auto target = make_texture(gpu.device.Get(), 4096, 1600, WGPUTextureFormat_RGBA8Unorm,
                               WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
    std::vector<uint8_t> texels(4096 * 4 * 1600, 0);
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i] = static_cast<uint8_t>(i / 16384); // the row number
    frame([&] {
        gfx::TexelCopyTexture dst;
        dst.texture = target;
        gfx::queue_texture_upload(texels.data(), 16384, 1600, std::move(dst), {4096, 1600, 1});
        const auto& packet = *gfx::recording().packet;
        ASSERT_EQ(packet.uploads.size(), 1u);
        EXPECT_TRUE(packet.uploads[0].overflow) << "25 MiB exceed the 24 MiB region";
        EXPECT_EQ(packet.texture_uploads.size(), 0u);
    });
    const auto back = read_back(target, 4096, 1600);
    ASSERT_EQ(back.size(), texels.size());
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1000 * 16384], static_cast<uint8_t>(1000));
    EXPECT_EQ(back, texels);
}

// 1.25 MiB, more than a new ring stages, is staged in the region from the next frame
// on; 5 MiB, more than the regions grow to, always gets a buffer of its own.
TEST_F(FramePipeline, AnUploadPastTheRegionsSizeSoFarIsStagedInTheRegionByLaterFrames) {
    for (uint32_t rows : {640u, 2560u}) {
        constexpr uint32_t kW = 512;
        auto target = make_texture(gpu.device.Get(), kW, rows, WGPUTextureFormat_RGBA8Unorm,
                                   WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
        std::vector<uint8_t> texels(kW * 4 * rows);
        for (bool later : {false, true}) {
            for (size_t i = 0; i < texels.size(); ++i)
                texels[i] = static_cast<uint8_t>(i * 13 + later + rows);
            const bool staged = later && rows == 640;
            frame([&] {
                gfx::TexelCopyTexture dst;
                dst.texture = target;
                gfx::queue_texture_upload(texels.data(), kW * 4, rows, std::move(dst),
                                          {kW, rows, 1});
                const auto& packet = *gfx::recording().packet;
                EXPECT_EQ(bool(packet.uploads[0].overflow), !staged) << rows;
                EXPECT_EQ(packet.texture_uploads.size(), staged ? texels.size() : 0u) << rows;
            });
            EXPECT_EQ(read_back(target, kW, rows), texels) << rows << " " << later;
        }
    }
}

TEST_F(FramePipeline, AThirdFrameWaitsForAnEndOfFrameTask) {
    wait_all_staging_mapped();
    Blocker blocker;
    blocker.submit();
    frame();
    frame();
    EXPECT_EQ(gfx::frame_resources().frame_slots.free_count(), 0u);
    std::atomic<bool> begun{false};
    std::thread third([&] {
        begun = gfx::begin_frame();
        gfx::finish();
        gfx::end_frame({});
    });
    EXPECT_FALSE(begun.load()) << "both slots wait for the held worker";
    blocker.open();
    third.join();
    EXPECT_TRUE(begun.load());
    rw::sync();
    EXPECT_EQ(gfx::get_frame_counter(), 3u);
}

// The worker and the recording thread call the device at once: a device that does not
// lock itself corrupts the library's command recording, so starting on one is reported.
TEST_F(FramePipeline, StartingOnADeviceThatDoesNotLockItselfIsReported) {
    const std::string warning =
        "prism::gfx initialize_with: the device does not lock itself; calls from the render "
        "worker and the recording thread may corrupt each other";
    EXPECT_TRUE(
        wgpuDeviceHasFeature(gpu.device.Get(), WGPUFeatureName_ImplicitDeviceSynchronization));
    EXPECT_FALSE(FrameLog::has(warning));
    TearDown();
    gpu.locking = false;
    SetUp();
    EXPECT_TRUE(FrameLog::has(warning));
    gpu.locking = true;
}

TEST_F(FramePipeline, ReplayNeverWaitsAndRefusesWhileAFrameIsOpen) {
    // Let the five initial mappings finish.
    while (!gfx::process_events(1'000'000)) {
    }
    EXPECT_TRUE(gfx::process_events(0));
    ASSERT_TRUE(gfx::begin_frame());
    EXPECT_FALSE(gfx::process_events(0)) << "a frame is open";
    const uint32_t slots = gfx::frame_resources().frame_slots.free_count();
    const uint32_t staging = gfx::staging::pool().free_count();
    EXPECT_FALSE(gfx::begin_frame_replay());
    EXPECT_EQ(gfx::frame_resources().frame_slots.free_count(), slots);
    EXPECT_EQ(gfx::staging::pool().free_count(), staging);
    gfx::finish();
    gfx::end_frame({});
    rw::sync();
    while (!gfx::process_events(1'000'000)) {
    }
    EXPECT_TRUE(gfx::begin_frame_replay());
    gfx::finish();
    gfx::end_frame({});
}

TEST_F(FramePipeline, StagingBuffersAreMappedWholeWhenThePipelineStarts) {
    // No events processed yet: every buffer is writable over its whole size already,
    // so a replayed frame (which never waits for a mapping) can begin at once.
    for (uint32_t i = 0; i < gfx::kStagingBufferCount; ++i) {
        ASSERT_EQ(gfx::staging::map_state(i), gfx::MAP_MAPPED) << i;
        for (uint32_t r = 0; r < 5; ++r) {
            const auto region = static_cast<gfx::StagingRegionIndex>(r);
            uint8_t* bytes = gfx::staging::region(i, region);
            ASSERT_NE(bytes, nullptr) << i << " region " << r;
            bytes[0] = bytes[gfx::staging::layout(i).size[r] - 1] = 0xA5;
        }
    }
    EXPECT_FALSE(gfx::staging::request_mapping(4, false)) << "a mapped buffer maps no more";
    ASSERT_TRUE(gfx::begin_frame_replay());
    EXPECT_EQ(gfx::recording().packet->staging_index, 0u);
    gfx::finish();
    gfx::end_frame({});
}

TEST_F(FramePipeline, ACancelledMappingIsRequestedAgainByTheNextFrame) {
    wait_all_staging_mapped();
    for (uint32_t i = 0; i < gfx::kStagingBufferCount; ++i)
        EXPECT_EQ(gfx::staging::map_state(i), gfx::MAP_MAPPED) << i;
    EXPECT_FALSE(gfx::staging::request_mapping(0, false)) << "only an unmapped buffer maps";

    gfx::staging::unmap(0);
    gfx::staging::on_mapped(0, WGPUMapAsyncStatus_CallbackCancelled, {"gone", 4}, false);
    EXPECT_EQ(gfx::staging::map_state(0), gfx::MAP_UNMAPPED);
    { EXPECT_TRUE(jbx_test::FrameLog::has("prism::gfx Buffer mapping CallbackCancelled: gone")); }
    ASSERT_TRUE(gfx::begin_frame());
    EXPECT_EQ(gfx::recording().packet->staging_index, 0u);
    EXPECT_EQ(gfx::staging::map_state(0), gfx::MAP_MAPPED);
    EXPECT_NE(gfx::recording().packet->vertices.data(), nullptr);
    gfx::finish();
    gfx::end_frame({});
}

TEST_F(FramePipeline, AStagingIndexReturnsOnlyOnceMappedAgain) {
    frame();
    rw::sync();
    // The end-of-frame task asked for the mapping; until its callback the index is not
    // free, and a free index is always mapped.
    for (int i = 0; i < 10000 && gfx::staging::pool().free_count() < gfx::kStagingBufferCount;
         ++i) {
        for (uint32_t s = 0; s < gfx::kStagingBufferCount; ++s) {
            const auto lowest = gfx::staging::pool().first_free();
            if (lowest) {
                EXPECT_EQ(gfx::staging::map_state(*lowest), gfx::MAP_MAPPED);
            }
        }
        const uint64_t epoch = rw::progress_epoch();
        gfx::process_instance_events();
        rw::wait_progress(epoch, 1'000'000);
    }
    EXPECT_EQ(gfx::staging::pool().free_count(), gfx::kStagingBufferCount);
}

TEST_F(FramePipeline, SixHundredFramesLeaveNothingBehind) {
    auto texture = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst |
                                    WGPUTextureUsage_CopySrc);
    auto copy_target = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                    WGPUTextureUsage_CopyDst);
    auto layout = texture_layout();
    std::vector<uint8_t> big(16384 * 1600);
    std::atomic<int> dirty{0};
    size_t most_bind_groups = 0;
    for (int f = 0; f < 600; ++f) {
        // A new texture every frame: a new bind-group key every frame.
        auto sampled = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                    WGPUTextureUsage_TextureBinding);
        auto view = view_of(sampled);
        frame(
            [&] {
                request_group(layout, view);
                const uint8_t bytes[64] = {};
                gfx::push_verts(bytes, sizeof bytes, 4);
                gfx::push_uniform(bytes, 16);
                gfx::TexelCopyTexture dst;
                dst.texture = texture;
                if (f % 100 == 0) {
                    auto large =
                        make_texture(gpu.device.Get(), 4096, 1600, WGPUTextureFormat_RGBA8Unorm,
                                     WGPUTextureUsage_CopyDst);
                    gfx::TexelCopyTexture to_large;
                    to_large.texture = large;
                    gfx::queue_texture_upload(big.data(), 16384, 1600, std::move(to_large),
                                              {4096, 1600, 1});
                } else {
                    gfx::queue_texture_upload(bytes, 16, 4, std::move(dst), {4, 4, 1});
                }
                gfx::TexelCopyTexture from, to;
                from.texture = texture;
                to.texture = copy_target;
                gfx::queue_texture_copy(std::move(from), std::move(to), {4, 4, 1});
                gfx::set_scissor({1, 1, 2, 2}); // dropped: the copy closed the pass
            },
            [&](wgpu::CommandEncoder& encoder) {
                WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
                auto commands =
                    wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
                WGPUCommandBuffer list = commands.Get();
                wgpuQueueSubmit(gfx::get_queue().Get(), 1, &list);
                gfx::record_present();
            });
        rw::sync();
        for (const auto& packet : gfx::recording().packets) {
            if (!packet.passes.empty() || !packet.copies.empty() || !packet.tasks.empty() ||
                !packet.uploads.empty())
                ++dirty;
        }
        most_bind_groups = std::max(most_bind_groups, gfx::bind_group_count());
    }
    EXPECT_EQ(dirty.load(), 0);
    EXPECT_LE(most_bind_groups, 33u + 16u) << "ageing keeps the cache bounded";
    EXPECT_GT(gfx::get_present_rate(), 0.0f);
}

TEST_F(FramePipeline, BindGroupsAreKeyedByLayoutAndEntriesNotLabel) {
    auto texture = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_TextureBinding);
    auto view = view_of(texture);
    auto layout = texture_layout();
    WGPUBindGroupEntry be = WGPU_BIND_GROUP_ENTRY_INIT;
    be.binding = 0;
    be.textureView = view.Get();
    WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    bd.layout = layout.Get();
    bd.entryCount = 1;
    bd.entries = &be;
    bd.label = {"one", 3};
    const uint64_t id = gfx::get_bind_group_id(bd);
    bd.label = {"two", 3};
    EXPECT_EQ(gfx::get_bind_group_id(bd), id);
    EXPECT_TRUE(gfx::get_bind_group(bd) == gfx::get_bind_group_by_id(id));
    EXPECT_EQ(gfx::bind_group_count(), 1u);

    auto recreated = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                  WGPUTextureUsage_TextureBinding);
    auto other_view = view_of(recreated);
    be.textureView = other_view.Get();
    EXPECT_NE(gfx::get_bind_group_id(bd), id) << "a recreated texture is a new key";

    EXPECT_FALSE(gfx::get_bind_group_by_id(0x1234));
    EXPECT_TRUE(
        jbx_test::FrameLog::has("prism::gfx get_bind_group_by_id: unknown bind group 0x1234"));
}

TEST_F(FramePipeline, BindGroupsUnusedFor33FramesGoAtTheNextMultipleOf16) {
    auto texture = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_TextureBinding);
    auto other = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                              WGPUTextureUsage_TextureBinding);
    auto view_a = view_of(texture), view_b = view_of(other);
    auto layout = texture_layout();
    auto request = [&](const wgpu::TextureView& view) { return request_group(layout, view); };
    auto third = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                              WGPUTextureUsage_TextureBinding);
    auto view_c = view_of(third);
    const uint64_t untouched = request(view_a); // last used at frame 0
    const uint64_t kept = request(view_c);      // its id kept and marked every frame
    uint32_t gone_at = 0;
    for (uint32_t f = 0; f < 64 && gone_at == 0; ++f) {
        frame([&] {
            request(view_b); // asked for every frame
            EXPECT_TRUE(gfx::touch_bind_group(kept));
        });
        rw::sync();
        if (!gfx::get_bind_group_by_id(untouched))
            gone_at = gfx::get_frame_counter();
    }
    EXPECT_EQ(gone_at, 48u) << "33 frames untouched at 33, removed at 48";
    EXPECT_EQ(gfx::bind_group_count(), 2u) << "the ones used every frame stay";
    EXPECT_TRUE(gfx::get_bind_group_by_id(kept));
    EXPECT_FALSE(gfx::touch_bind_group(untouched)) << "gone: asked for again";
}

// The worker ages the cache with the counter it read before taking the lock; a group the
// game thread marked in the next frame meanwhile was dropped with all of that frame's draws.
TEST_F(FramePipeline, AgeingWithAnEarlierCounterKeepsGroupsMarkedSince) {
    auto texture = make_texture(gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_TextureBinding);
    auto view = view_of(texture);
    auto layout = texture_layout();
    while (gfx::get_frame_counter() < 20) {
        frame([] {});
        rw::sync();
    }
    const uint32_t now = gfx::get_frame_counter();
    const uint64_t id = request_group(layout, view); // marked at `now`
    gfx::age_bind_groups((now - 1) & ~15u);
    EXPECT_TRUE(gfx::touch_bind_group(id)) << "marked after the counter was read";
    gfx::age_bind_groups(((now + 48) & ~15u));
    EXPECT_FALSE(gfx::touch_bind_group(id)) << "unused for 33 frames still goes";
}

TEST_F(FramePipeline, SamplersAreSharedAcrossLabels) {
    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.label = {"a", 1};
    auto first = gfx::get_sampler(sd);
    sd.label = {"b", 1};
    EXPECT_TRUE(gfx::get_sampler(sd) == first);
    sd.magFilter = WGPUFilterMode_Linear;
    EXPECT_FALSE(gfx::get_sampler(sd) == first);
}

TEST(FrameExecution, PassLabelsAndClampedScissors) {
    gfx::RenderPass pass;
    EXPECT_EQ(gfx::pass_label(pass, 3), "Render pass 3");
    pass.label = "EFB";
    EXPECT_EQ(gfx::pass_label(pass, 3), "EFB 3");

    struct Case {
        gfx::ScissorRect in, out;
    } cases[] = {
        {{700, 0, 100, 480}, {640, 0, 0, 480}},
        {{600, 400, 100, 100}, {600, 400, 40, 80}},
        {{0, 0, 640, 480}, {0, 0, 640, 480}},
        {{10, 500, 5, 5}, {10, 480, 5, 0}},
    };
    for (const Case& c : cases) {
        const gfx::ScissorRect got = gfx::clamp_scissor(c.in, 640, 480);
        EXPECT_EQ(got.x, c.out.x);
        EXPECT_EQ(got.y, c.out.y);
        EXPECT_EQ(got.width, c.out.width);
        EXPECT_EQ(got.height, c.out.height);
    }
}

TEST(FrameExecution, TheLastPassKeepsDepthOnlyWhenSomethingReadsIt) {
    gfx::RenderPass pass;
    pass.last_pass = 1;
    EXPECT_EQ(gfx::depth_store_op(pass, false), WGPUStoreOp_Discard);
    EXPECT_EQ(gfx::depth_store_op(pass, true), WGPUStoreOp_Store) << "a depth peek reads it";
    static int dummy;
    pass.pending_copy.destination =
        gfx::TextureHandle(reinterpret_cast<gfx::TextureRef*>(&dummy), [](gfx::TextureRef*) {});
    pass.pending_copy.format = 0x16; // GX_TF_Z24X8
    EXPECT_EQ(gfx::depth_store_op(pass, false), WGPUStoreOp_Store);
    pass.pending_copy.format = 6; // a colour copy
    EXPECT_EQ(gfx::depth_store_op(pass, false), WGPUStoreOp_Discard);
    pass.last_pass = 0;
    EXPECT_EQ(gfx::depth_store_op(pass, false), WGPUStoreOp_Store);
}

TEST(FrameExecution, APassGetsNoDepthOnlyWhenItDrawsNothingAndDiscardsIt) {
    const struct {
        bool draws, stencil;
        uint32_t store;
        bool depth;
    } cases[] = {
        {false, false, WGPUStoreOp_Discard, false},  {true, false, WGPUStoreOp_Discard, true},
        {false, true, WGPUStoreOp_Discard, true},    {false, false, WGPUStoreOp_Store, true},
        {false, false, WGPUStoreOp_Undefined, true},
    };
    for (const auto& c : cases) {
        gfx::RenderPass pass;
        pass.has_draws = c.draws;
        pass.has_stencil = c.stencil;
        EXPECT_EQ(gfx::records_depth(pass, c.store), c.depth)
            << c.draws << " " << c.stencil << " " << c.store;
    }
}

TEST(FrameLifecycle, PresentRateCountsTheLastSecond) {
    std::vector<uint64_t> times;
    for (int i = 0; i <= 60; ++i)
        times.push_back(5'000'000'000 + uint64_t(i) * 1'000'000'000 / 60);
    EXPECT_FLOAT_EQ(gfx::present_rate_of(times.data(), times.size(), times.back()), 60.0f);
    EXPECT_EQ(gfx::present_rate_of(times.data(), 1, times[0]), 0.0f);
    EXPECT_EQ(gfx::present_rate_of(times.data(), 2, times[1] + 2'000'000'000), 0.0f)
        << "older than a second";
}

TEST(FrameLifecycleDeathTest, EndingAFrameWithAPassOpenIsFatal) {
    EXPECT_DEATH(
        {
            auto& r = gfx::recording();
            r.packet = &r.packets[0];
            r.packets[0].passes.emplace_back();
            r.pass_index = 0;
            gfx::end_frame({});
        },
        "end_frame called before finish finalized the current render pass");
    EXPECT_DEATH(
        {
            auto& r = gfx::recording();
            r.packet = &r.packets[0];
            r.offscreen_active = true;
            gfx::finish();
        },
        "finish called while offscreen rendering is active");
}

TEST_F(FramePipeline, DebugReadbackPadsRowsAndKeepsTheRedBytes) {
    auto texture = make_texture(gpu.device.Get(), 100, 10, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
    std::vector<uint8_t> texels(100 * 10 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i % 4 == 0 ? i / 4 : 0xEE);
    frame([&] {
        gfx::TexelCopyTexture dst;
        dst.texture = texture;
        gfx::queue_texture_upload(texels.data(), 400, 10, std::move(dst), {100, 10, 1});
    });
    rw::sync();
    gfx::Readback back;
    rw::enqueue([&] {
        back = gfx::read_texture(texture.Get(), 0, 0, 100, 10, "Shadow Dump Readback Buffer");
    });
    rw::sync();
    EXPECT_EQ(back.pitch, 512u);
    ASSERT_EQ(back.bytes.size(), 512u * 10);
    const std::vector<uint8_t> grey = gfx::red_bytes(back, 100, 10);
    ASSERT_EQ(grey.size(), 1000u);
    for (size_t i = 0; i < grey.size(); ++i)
        ASSERT_EQ(grey[i], static_cast<uint8_t>(i)) << i;

    EXPECT_EQ(prism_gx_debug_dump_copy_png(0x80001000, "/nonexistent/dir/x.png"), 0)
        << "no copy resolved at that address";
    EXPECT_EQ(gfx::capture_format_code(WGPUTextureFormat_BGRA8Unorm), 3);
    EXPECT_EQ(gfx::capture_format_code(WGPUTextureFormat_RGBA16Float), 0);
}
