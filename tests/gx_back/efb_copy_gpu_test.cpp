// The copy executor, depth snapshots and depth peeks in the process, on a SwiftShader
// device with the core feature set: what the probe's single runs cannot show.
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_front/gx.h"
#include "graphics/log.h"
#include "tools/gxprobe/probe_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace gfx = prism::gfx;
namespace peek = prism::gfx::depth_peek;

namespace {

std::mutex g_log_mutex;
std::vector<std::string> g_log;

void capture(uint32_t level, const char* module, const char* message, size_t length) {
    std::lock_guard lock(g_log_mutex);
    g_log.push_back(std::string(prism::log_level_name(level)) + " " + module + ": " +
                    std::string(message, length));
}

size_t count_lines(const std::string& line) {
    std::lock_guard lock(g_log_mutex);
    size_t n = 0;
    for (const std::string& l : g_log)
        n += l == line;
    return n;
}

int64_t g_now;
int64_t test_clock() {
    return g_now;
}

constexpr WGPUTextureUsage kAttachment =
    WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc;

class GxCopyGpu : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            std::lock_guard lock(g_log_mutex);
            g_log.clear();
        }
        prism::set_log_callback(capture);
        prism::set_log_level(0);
        ASSERT_TRUE(session.start(jbx_test::CpuAdapter::Vulkan));
        ASSERT_TRUE(session.gpu.core) << "SwiftShader offers the core feature set";
        g_now = 1'000'000'000;
        peek::set_clock(test_clock);
        render_mode_record mode{};
        mode.fb_width = 16;
        mode.efb_height = 8;
        VIConfigure(&mode);
    }
    void TearDown() override {
        VIConfigure(nullptr);
        peek::set_clock(nullptr);
        EXPECT_TRUE(session.report_errors());
        session.stop();
        prism::set_log_callback(nullptr);
        prism::set_log_level(1);
    }

    // A sealed EFB pass over fresh W x H targets whose depth it clears to `depth`.
    gfx::RenderPass depth_pass(uint32_t w, uint32_t h, float depth, uint32_t samples = 1) {
        gfx::RenderPass pass;
        pass.label = "EFB";
        pass.width = w;
        pass.height = h;
        pass.sample_count = samples;
        pass.sealed = pass.targets_efb = pass.final_efb_pass = 1;
        const wgpu::Texture color =
            session.make_texture(w, h, WGPUTextureFormat_RGBA8Unorm, kAttachment, {}, 4, samples);
        const wgpu::Texture z =
            session.make_texture(w, h, WGPUTextureFormat_Depth32Float, kAttachment, {}, 4, samples);
        pass.color_view = gxprobe::ProbeSession::view_of(color);
        pass.depth_view = pass.depth_source_view = gxprobe::ProbeSession::view_of(z);
        pass.copy_source_texture = color;
        pass.copy_source_view = pass.color_view;
        pass.clear_color_flag = pass.clear_depth_flag = 1;
        pass.clear_depth = depth;
        keep.push_back(color);
        keep.push_back(z);
        return pass;
    }
    // A W x H depth texture whose texel n (row-major) holds hashed_depth(n), drawn by a
    // shader as depth is only written by passes.
    static float hashed_depth(uint32_t n) {
        return float((n * 2654435761u) >> 12) / 1048576.0f; // 20 bits: exact in f32
    }
    wgpu::Texture hashed_depth_texture(uint32_t w, uint32_t h) {
        const wgpu::Texture z = session.make_texture(w, h, WGPUTextureFormat_Depth32Float,
                                                     kAttachment);
        const std::string code = R"(
@vertex fn vs_main(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    var p = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    return vec4f(p[i], 0.0, 1.0);
}
@fragment fn fs_main(@builtin(position) pos: vec4f) -> @builtin(frag_depth) f32 {
    let n = u32(pos.y) * )" + std::to_string(w) + R"(u + u32(pos.x);
    return f32((n * 2654435761u) >> 12u) / 1048576.0;
}
)";
        const wgpu::ShaderModule module =
            gfx::make_shader_module(session.gpu.device.Get(), "Hashed depth", code);
        WGPUDepthStencilState ds = WGPU_DEPTH_STENCIL_STATE_INIT;
        ds.format = WGPUTextureFormat_Depth32Float;
        ds.depthWriteEnabled = WGPUOptionalBool_True;
        ds.depthCompare = WGPUCompareFunction_Always;
        WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
        fs.module = module.Get();
        fs.entryPoint = {"fs_main", 7};
        WGPURenderPipelineDescriptor d = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
        d.vertex.module = module.Get();
        d.vertex.entryPoint = {"vs_main", 7};
        d.depthStencil = &ds;
        d.fragment = &fs;
        const auto pipeline = wgpu::RenderPipeline::Acquire(
            wgpuDeviceCreateRenderPipeline(session.gpu.device.Get(), &d));
        const wgpu::TextureView view = gxprobe::ProbeSession::view_of(z);
        session.record([&](WGPUCommandEncoder e) {
            WGPURenderPassDepthStencilAttachment a = WGPU_RENDER_PASS_DEPTH_STENCIL_ATTACHMENT_INIT;
            a.view = view.Get();
            a.depthLoadOp = WGPULoadOp_Clear;
            a.depthStoreOp = WGPUStoreOp_Store;
            a.depthClearValue = 0.0f;
            WGPURenderPassDescriptor rd = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
            rd.depthStencilAttachment = &a;
            auto p = wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(e, &rd));
            wgpuRenderPassEncoderSetPipeline(p.Get(), pipeline.Get());
            wgpuRenderPassEncoderDraw(p.Get(), 3, 1, 0, 0);
            wgpuRenderPassEncoderEnd(p.Get());
        });
        return z;
    }
    void execute(const gfx::RenderPass& pass) {
        session.record([&](WGPUCommandEncoder e) { gfx::execute_render_pass(e, pass, 0); }, true);
    }

    gxprobe::ProbeSession session;
    std::vector<wgpu::Texture> keep;
};

TEST_F(GxCopyGpu, MipLevelViewsAreMadeOnTheFirstCopyOnly) {
    std::vector<uint8_t> source;
    for (uint32_t i = 0; i < 8 * 8; ++i)
        source.insert(source.end(), {uint8_t(i % 2 ? 240 : 0), uint8_t(i % 2 ? 240 : 0),
                                     uint8_t(i % 2 ? 240 : 0), 255});
    const wgpu::Texture color =
        session.make_texture(8, 8, WGPUTextureFormat_RGBA8Unorm, kAttachment, source);
    gfx::RenderPass pass =
        session.copy_pass(color, 8, 8, 0, 0, 8, 8, 1, gfx::new_render_texture(8, 8, 1, "Copy", 4));
    gfx::TextureRef& t = *pass.pending_copy.destination;

    execute(pass);
    ASSERT_EQ(t.levelViews.size(), 4u);
    const std::vector<wgpu::TextureView> first = t.levelViews;
    execute(pass);
    EXPECT_EQ(t.levelViews, first) << "the second copy reuses the views";

    // Intensities 16 and 16 + 0.859 x 240 = 222 alternate; every reduced level averages.
    const std::vector<uint8_t> levels = session.read_levels(t);
    ASSERT_EQ(levels.size(), (64u + 16 + 4 + 1) * 4);
    EXPECT_NEAR(levels[0], 16, 1);
    EXPECT_NEAR(levels[4], 222, 1);
    for (size_t i = 64 * 4; i < levels.size(); ++i)
        ASSERT_NEAR(levels[i], 119, 1) << "byte " << i;
}

TEST_F(GxCopyGpu, SkippedDepthCopyLeavesTheDestinationAndWarnsOncePerFormat) {
    gfx::RenderPass pass = depth_pass(4, 4, 0.5f);
    pass.pending_copy.destination = gfx::new_dynamic_texture_2d(4, 4, 6, "Resolved Texture", 1);
    pass.pending_copy.format = 22; // GX_TF_Z24X8
    pass.pending_copy.width = pass.pending_copy.height = 4;
    const std::vector<uint8_t> fill(4 * 4 * 4, 0x5C);
    WGPUTexelCopyTextureInfo dst = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    dst.texture = pass.pending_copy.destination->texture.Get();
    WGPUTexelCopyBufferLayout layout{0, 16, 4};
    const WGPUExtent3D size{4, 4, 1};
    wgpuQueueWriteTexture(session.gpu.queue.Get(), &dst, fill.data(), fill.size(), &layout, &size);

    EXPECT_EQ(gfx::efb_copy_path(pass), gfx::EfbCopyPath::Skipped);
    execute(pass);
    execute(pass);
    EXPECT_EQ(session.read_levels(*pass.pending_copy.destination), fill);
    EXPECT_EQ(count_lines("warning prism::gfx::tex_copy_conv: EFB copy in depth format GX_TF_Z24X8 "
                          "skipped: no depth conversion on this device"),
              1u);
    pass.pending_copy.format = 60; // GX_CTF_Z16L: a warning of its own
    execute(pass);
    EXPECT_EQ(count_lines("warning prism::gfx::tex_copy_conv: EFB copy in depth format GX_CTF_Z16L "
                          "skipped: no depth conversion on this device"),
              1u);
}

TEST_F(GxCopyGpu, EveryDepthFormatButZ16IsSkipped) {
    gfx::RenderPass pass = depth_pass(4, 4, 0.5f);
    pass.pending_copy.width = pass.pending_copy.height = 4;
    for (uint32_t format : {17u, 22u, 48u, 57u, 58u, 60u}) {
        for (uint32_t size : {2u, 4u}) {
            pass.pending_copy.destination =
                gfx::new_dynamic_texture_2d(size, size, 6, "Resolved Texture", 1);
            pass.pending_copy.format = format;
            EXPECT_EQ(gfx::efb_copy_path(pass), gfx::EfbCopyPath::Skipped) << format;
            execute(pass);
        }
    }
    pass.pending_copy.format = 19;
    EXPECT_EQ(gfx::efb_copy_path(pass), gfx::EfbCopyPath::Convert);
}

struct ConversionCase {
    uint32_t format;
    uint8_t expected[4]; // of the source texel (40, 50, 60, 70)
};

TEST_F(GxCopyGpu, EveryColourConversionWritesItsChannels) {
    // Intensity of (40, 50, 60): 16 + 0.257 x 40 + 0.504 x 50 + 0.098 x 60 = 57.36; in four
    // bits floor(57.36 / 255 x 16) = 3, stored as 51.
    const ConversionCase cases[] = {
        {0, {51, 51, 51, 51}},  {1, {57, 57, 57, 57}},  {2, {51, 51, 51, 68}},
        {3, {57, 57, 57, 70}},  {4, {40, 50, 60, 255}}, {32, {34, 34, 34, 34}},
        {34, {34, 34, 34, 68}}, {35, {40, 40, 40, 70}}, {39, {70, 70, 70, 70}},
        {40, {40, 40, 40, 40}}, {41, {50, 50, 50, 50}}, {42, {60, 60, 60, 60}},
        {43, {40, 40, 40, 50}}, {44, {50, 50, 50, 60}},
    };
    const std::vector<uint8_t> texel = {40, 50, 60, 70};
    const wgpu::Texture color =
        session.make_texture(1, 1, WGPUTextureFormat_RGBA8Unorm, kAttachment, texel);
    gfx::RenderPass pass = session.copy_pass(color, 1, 1, 0, 0, 1, 1, 0, nullptr);
    EXPECT_EQ(gfx::tex_copy_conv::conversion_formats().size(), 15u);
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.format);
        pass.pending_copy.format = c.format;
        pass.pending_copy.destination = gfx::new_render_texture(1, 1, c.format, "Copy", 1);
        ASSERT_EQ(gfx::efb_copy_path(pass), gfx::EfbCopyPath::Convert);
        execute(pass);
        const std::vector<uint8_t> got = session.read_levels(*pass.pending_copy.destination);
        ASSERT_EQ(got.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1) << "channel " << i;
    }
}

// The texel (hi, hi, hi, lo) of the 16 high bits of the GX depth of the reversed depth d.
std::vector<uint8_t> z16_texel(float d) {
    const float far = std::clamp(1.0f - d, 0.0f, 1.0f);
    const uint32_t z = std::min(uint32_t(far * 16777215.0f + 0.5f), 0xFFFFFFu) >> 8;
    const uint8_t hi = uint8_t(z >> 8), lo = uint8_t(z & 0xFF);
    return {hi, hi, hi, lo};
}

TEST_F(GxCopyGpu, Z16PacksEveryTexelOfUnscaledAndScaledCopies) {
    struct ScaleCase {
        uint32_t w, h;   // the destination's size, from the whole 8 x 4 source
        uint32_t shift;  // destination pixel x, y read source texel (x, y) >> shift
    };
    for (const ScaleCase c : {ScaleCase{8, 4, 0}, ScaleCase{16, 8, 1}}) {
        SCOPED_TRACE(c.w);
        const wgpu::Texture color = session.make_texture(8, 4, WGPUTextureFormat_RGBA8Unorm,
                                                         kAttachment);
        gfx::RenderPass pass = session.copy_pass(color, 8, 4, 0, 0, 8, 4, 19,
                                                 gfx::new_render_texture(c.w, c.h, 19, "Copy", 1));
        const wgpu::Texture z = hashed_depth_texture(8, 4);
        pass.depth_source_view = gxprobe::ProbeSession::view_of(z);
        ASSERT_EQ(gfx::efb_copy_path(pass), gfx::EfbCopyPath::Convert);
        execute(pass);
        std::vector<uint8_t> expected;
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                const std::vector<uint8_t> t =
                    z16_texel(hashed_depth((y >> c.shift) * 8 + (x >> c.shift)));
                expected.insert(expected.end(), t.begin(), t.end());
            }
        EXPECT_EQ(session.read_levels(*pass.pending_copy.destination), expected);
    }
}

TEST_F(GxCopyGpu, DepthSnapshotsReadTheDepthSingleAndMultisampled) {
    ASSERT_TRUE(gfx::tex_copy_conv::has_depth_snapshot());
    for (uint32_t samples : {1u, 4u}) {
        SCOPED_TRACE(samples);
        gfx::RenderPass pass = depth_pass(4, 2, 0.25f, samples);
        const wgpu::Texture snapshot =
            session.make_texture(4, 2, WGPUTextureFormat_R32Float, kAttachment);
        pass.depth_snapshot_view = gxprobe::ProbeSession::view_of(snapshot);
        execute(pass);
        const auto t = gxprobe::ProbeSession::wrap(snapshot, 4, 2, WGPUTextureFormat_R32Float);
        const std::vector<uint8_t> bytes = session.read_levels(*t);
        ASSERT_EQ(bytes.size(), 32u);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            EXPECT_EQ(v, 0.25f) << "texel " << i / 4;
        }
    }
}

using DepthPeekGpu = GxCopyGpu;

TEST_F(DepthPeekGpu, SnapshotsStartAtMostOnePer33Milliseconds) {
    ASSERT_TRUE(peek::available());
    const gfx::RenderPass pass = depth_pass(16, 8, 0.5f);
    int snapshots = 0;
    for (int64_t t = 0; t <= 50'000'000; t += 5'000'000) {
        g_now = 1'000'000'000 + t;
        peek::request();
        if (peek::due())
            ++snapshots;
        execute(pass);
        EXPECT_FALSE(peek::is_requested() && peek::due()) << "at " << t;
    }
    EXPECT_EQ(snapshots, 2) << "at 0 and at 35 ms";
    EXPECT_TRUE(peek::is_requested()) << "the last request waits for the interval's end";
    EXPECT_EQ(peek::dropped_requests(), 0u);
}

TEST_F(DepthPeekGpu, TwoRequestsBeforeAPassStartOneSnapshot) {
    const gfx::RenderPass pass = depth_pass(16, 8, 0.5f);
    peek::request();
    peek::request();
    execute(pass);
    EXPECT_FALSE(peek::is_requested());
    g_now += 40'000'000;
    EXPECT_FALSE(peek::due()) << "nothing is asked any more";
}

TEST_F(DepthPeekGpu, RequestsFindingEverySlotBusyAreDroppedAndCounted) {
    const gfx::RenderPass pass = depth_pass(16, 8, 0.5f);
    for (int i = 0; i < 4; ++i) {
        peek::request();
        execute(pass);
        g_now += 40'000'000;
    }
    EXPECT_EQ(peek::dropped_requests(), 1u) << "three slots wait to be mapped";
    EXPECT_EQ(count_lines("debug prism::gfx::depth_peek: depth peek: request dropped, 1 so far"),
              1u);

    // Mapping frees them: the result arrives and a new snapshot finds a slot.
    ASSERT_TRUE(session.map_depth_peeks());
    EXPECT_EQ(peek::read(15, 7), 0x800000u);
    EXPECT_FALSE(peek::read(16, 0));
    peek::request();
    execute(pass);
    EXPECT_EQ(peek::dropped_requests(), 1u);

    peek::reset();
    EXPECT_FALSE(peek::read(0, 0)) << "reset empties the result";
    EXPECT_FALSE(peek::is_requested());
}

} // namespace
