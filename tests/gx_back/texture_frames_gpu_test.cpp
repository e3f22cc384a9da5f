// Texture objects on the graphics device's binding: made on the frame pipeline's device
// and uploaded through the frame, in real frames on both CPU adapters.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/texture_caches.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/texture_readback.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {
namespace gfx = prism::gfx;
using prism::gx::draw_state;

// An I8 tile in the program's writable data, which the runtime counts as game memory.
alignas(32) uint8_t g_tile[32];

class GxTextureFrames : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(frames.start(GetParam())) << "no device";
        gfx::TextureDevice device = gfx::default_texture_device();
        device.static_usage_extra = WGPUTextureUsage_CopySrc;
        gfx::set_texture_device(device);
    }
    void TearDown() override {
        for (prism::gx::TextureBind& b : draw_state.texture_binds)
            b = prism::gx::TextureBind{};
        prism::gx::clear_texture_caches();
        draw_state.tex_maps[0] = prism::gx::TexMap{};
        gfx::reset_texture_device();
        frames.stop();
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }
    std::vector<uint8_t> read(const gfx::TextureRef& t) {
        return gxprobe::read_texture_level(frames.gpu.device.Get(), frames.gpu.queue.Get(), t, 0,
                                           [&](WGPUFuture f) { return frames.gpu.wait(f); });
    }
    // The worker makes a texture and writes it while this thread waits without letting
    // go of anything (as the game thread goes on recording); the texels read back.
    void worker_writes_a_texture() {
        gfx::TextureHandle written;
        std::promise<void> done;
        std::array<uint8_t, 8 * 8 * 4> texels{};
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint8_t>(3 * i + 1);
        gfx::render_worker::enqueue([&] {
            gfx::DeviceContextScope context;
            written = gfx::new_dynamic_texture_2d(8, 8, 6, "written", 1);
            if (written && written->texture) {
                WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
                destination.texture = written->texture.Get();
                WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
                layout.bytesPerRow = 8 * 4;
                layout.rowsPerImage = 8;
                const WGPUExtent3D size{8, 8, 1};
                wgpuQueueWriteTexture(frames.gpu.queue.Get(), &destination, texels.data(),
                                      texels.size(), &layout, &size);
            }
            done.set_value();
        });
        done.get_future().wait();
        gfx::wait_worker_idle();
        ASSERT_TRUE(written && written->texture);
        const std::vector<uint8_t> back = read(*written);
        ASSERT_EQ(back.size(), texels.size());
        for (size_t i = 0; i < back.size(); ++i)
            ASSERT_EQ(back[i], texels[i]) << "byte " << i;
    }
    // Texture map 0 as an 8 x 4 I8 tile of texels a x i + b; what a draw sampling it needs.
    static prism::gx::ShaderInfo load_tile(int a, int b, uint32_t param_hash) {
        for (int i = 0; i < 32; ++i)
            g_tile[i] = static_cast<uint8_t>(a * i + b);
        prism::gx::TexMap& m = draw_state.tex_maps[0];
        m = prism::gx::TexMap{};
        m.data = reinterpret_cast<uintptr_t>(g_tile);
        m.width = 8;
        m.height = 4;
        m.format = 1;
        m.param_hash = param_hash;
        m.content_hash = param_hash ^ 0xFFFF;
        prism::gx::ShaderInfo info;
        info.sampled_textures = 1;
        return info;
    }
    gxprobe::HeadlessFrames frames;
};

TEST_P(GxTextureFrames, TheDeviceIsTheFramePipelines) {
    const gfx::TextureDevice& d = gfx::texture_device();
    EXPECT_EQ(d.device, frames.gpu.device.Get());
    EXPECT_EQ(d.surface_format, WGPUTextureFormat_RGBA8Unorm) << "the EFB colour target's";
    EXPECT_FALSE(d.caps.swizzle);
    const gfx::TextureHandle copy = gfx::new_dynamic_texture_2d(8, 8, 4, "copy", 1);
    ASSERT_TRUE(copy && copy->texture);
    EXPECT_EQ(copy->format, WGPUTextureFormat_RGBA8Unorm);
}

TEST_P(GxTextureFrames, ABoundTextureIsUploadedInItsFrame) {
    const prism::gx::ShaderInfo info = load_tile(7, 3, 0x1234);
    frames.frame([&] { prism::gx::bind_textures(info); });
    const gfx::TextureHandle t = draw_state.texture_binds[0].texture;
    ASSERT_TRUE(t && t->texture);
    const std::vector<uint8_t> texels = read(*t);
    ASSERT_EQ(texels.size(), 8u * 4 * 4);
    for (int i = 0; i < 32; ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(texels[4 * i + c], g_tile[i]) << "texel " << i;
}

// The FIFO flush makes textures on this thread while the worker still executes an
// earlier operation of the frame; under OpenGL ES both need the one context. The maker
// waits for the worker to let go, however long the operation takes.
TEST_P(GxTextureFrames, ATextureMadeWhileTheWorkerRunsAnOperationWaitsForTheContext) {
    const prism::gx::ShaderInfo info = load_tile(5, 1, 0x4321);
    ASSERT_TRUE(gfx::begin_frame());
    std::promise<void> entered, open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> worker_done{false};
    gfx::render_worker::enqueue([&] {
        gfx::DeviceContextScope context; // as every operation holds it
        entered.set_value();
        opened.wait();
        worker_done.store(true);
    });
    entered.get_future().wait();
    // Longer than the backend's own hand-off retries before it gives up.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        open.set_value();
    });
    prism::gx::bind_textures(info);
    const bool waited = worker_done.load();
    opener.join();
    gfx::finish();
    gfx::end_frame({});
    gfx::wait_worker_idle();
    if (GetParam() == jbx_test::CpuAdapter::OpenGLES) {
        EXPECT_TRUE(waited) << "the texture was made while the worker held the context";
    }

    const gfx::TextureHandle t = draw_state.texture_binds[0].texture;
    ASSERT_TRUE(t && t->texture);
    const std::vector<uint8_t> texels = read(*t);
    ASSERT_EQ(texels.size(), 8u * 4 * 4);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(texels[4 * i], g_tile[i]) << "texel " << i;
}

// Device work inside device work on the worker (a texture made while an operation runs)
// keeps the context until the outer work is done: the other thread cannot take it in
// between, where the worker would go on without it.
TEST_P(GxTextureFrames, AnInnerPieceOfDeviceWorkKeepsTheContextForTheOuterOne) {
    std::promise<void> inner_done;
    std::atomic<bool> taken{false};
    std::atomic<bool> taken_in_between{false};
    gfx::render_worker::enqueue([&] {
        gfx::DeviceContextScope outer;
        const gfx::TextureHandle made = gfx::new_render_texture(8, 8, 6, "inner", 1);
        EXPECT_TRUE(made && made->texture);
        inner_done.set_value();
        // Gives the other thread its chance to take the context.
        for (int i = 0; i < 300 && !taken.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        taken_in_between.store(taken.load());
        const gfx::TextureHandle after = gfx::new_render_texture(8, 8, 6, "after", 1);
        EXPECT_TRUE(after && after->texture);
    });
    inner_done.get_future().wait();
    gfx::acquire_device_context();
    taken.store(true);
    gfx::release_device_context();
    gfx::wait_worker_idle();
    if (GetParam() == jbx_test::CpuAdapter::OpenGLES) {
        EXPECT_FALSE(taken_in_between.load());
    }
}

// Device work done here outside any frame operation (a texture's last reference going,
// offscreen targets made mid-frame) must not leave the context on this thread: the
// worker's next piece of work could not take it and would write nothing.
TEST_P(GxTextureFrames, TheLastReleaseOfATextureHereLeavesTheContextFreeForTheWorker) {
    gfx::TextureHandle dropped = gfx::new_render_texture(8, 8, 6, "dropped", 1);
    ASSERT_TRUE(dropped && dropped->texture);
    gfx::wait_worker_idle();
    dropped.reset();
    worker_writes_a_texture();
}

TEST_P(GxTextureFrames, OffscreenTargetsMadeHereLeaveTheContextFreeForTheWorker) {
    ASSERT_TRUE(gfx::begin_frame());
    gfx::wait_worker_idle();
    // The worker waits (holding nothing) so the pass sealed here runs after the targets
    // are made.
    std::promise<void> go;
    gfx::render_worker::enqueue([ready = go.get_future().share()] { ready.wait(); });
    gfx::begin_offscreen(16, 16);
    go.set_value();
    worker_writes_a_texture();
    gfx::end_offscreen();
    gfx::finish();
    gfx::end_frame({});
    gfx::wait_worker_idle();
}

// A bind group made here while the worker holds the context, and the worker then looks
// into the bind-group cache (as its end-of-frame ageing does): the maker must not wait
// for the context while it holds the cache's lock, or both wait for ever.
TEST_P(GxTextureFrames, ABindGroupMadeHereWaitsForTheContextWithoutTheCacheLock) {
    wgpu::BindGroupLayout layout;
    {
        gfx::DeviceContextScope context;
        WGPUBindGroupLayoutDescriptor ld = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
        layout = wgpu::BindGroupLayout::Acquire(
            wgpuDeviceCreateBindGroupLayout(frames.gpu.device.Get(), &ld));
    }
    std::promise<void> entered, asking;
    std::shared_future<void> maker_asks = asking.get_future().share();
    std::promise<size_t> looked;
    gfx::render_worker::enqueue([&] {
        gfx::DeviceContextScope context;
        entered.set_value();
        maker_asks.wait();
        // Gives the maker time to reach its wait for the context.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        looked.set_value(gfx::bind_group_count());
    });
    entered.get_future().wait();
    std::promise<bool> made;
    std::thread maker([&] {
        WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
        bd.layout = layout.Get();
        asking.set_value();
        made.set_value(static_cast<bool>(gfx::get_bind_group(bd)));
    });
    std::future<bool> group = made.get_future();
    // A watchdog, not a time limit on the work: waiting for ever has no other end.
    if (group.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the maker and the worker wait for each other";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    maker.join();
    EXPECT_TRUE(group.get());
    gfx::wait_worker_idle();
    EXPECT_LE(looked.get_future().get(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, GxTextureFrames,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

} // namespace
