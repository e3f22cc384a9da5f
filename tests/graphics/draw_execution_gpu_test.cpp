// Draws executed on the render worker and read back: EFB clears by drawing, and GX draw
// records encoded with a test pipeline from the cache over the shared buffers.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/efb_fill.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tests/graphics/frame_gpu_fixture.h"

#include <cstring>

namespace gfx = prism::gfx;
using jbx_test::FrameLog;

namespace {

using Pixel = std::vector<uint8_t>;

class EfbClear : public jbx_test::FrameGpu {
  protected:
    // A frame whose first pass clears the EFB to (10, 20, 30, 40), then one clear draw.
    std::vector<uint8_t> clear_frame(const gfx::clear::PipelineConfig& config, double r, double g,
                                     double b, double a) {
        const float start[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f};
        std::memcpy(prism::gx::draw_state.clear_color, start, sizeof start);
        frame([&] {
            gfx::ClearDraw draw;
            draw.pipeline = gfx::find_clear_pipeline(config);
            draw.r = r, draw.g = g, draw.b = b, draw.a = a;
            gfx::push_efb_copy_draw(draw);
        });
        return read_back(color, kWidth, kHeight);
    }
    static gfx::clear::PipelineConfig config(bool color_write, bool alpha_write,
                                             uint32_t samples = 1) {
        gfx::clear::PipelineConfig c;
        c.sample_count = samples;
        c.color_write = color_write;
        c.alpha_write = alpha_write;
        return c;
    }
};

TEST_F(EfbClear, ColourOnlyKeepsTheAlphaAndAlphaOnlyKeepsTheColour) {
    auto p = clear_frame(config(true, false), 200 / 255.0, 100 / 255.0, 50 / 255.0, 1.0);
    EXPECT_EQ(pixel(p, 0, 0), (Pixel{200, 100, 50, 40}));
    EXPECT_EQ(pixel(p, kWidth - 1, kHeight - 1), (Pixel{200, 100, 50, 40}));
    p = clear_frame(config(false, true), 1.0, 1.0, 1.0, 77 / 255.0);
    EXPECT_EQ(pixel(p, 31, 17), (Pixel{10, 20, 30, 77}));
    p = clear_frame(config(true, true), 1 / 255.0, 2 / 255.0, 3 / 255.0, 4 / 255.0);
    EXPECT_EQ(pixel(p, 5, 40), (Pixel{1, 2, 3, 4}));
}

TEST_F(EfbClear, OnePipelineServesEveryColourOfOneSwitchSetAndSampleCount) {
    const uint64_t a = gfx::find_clear_pipeline(config(true, false));
    EXPECT_EQ(gfx::find_clear_pipeline(config(true, false)), a);
    EXPECT_NE(gfx::find_clear_pipeline(config(true, false, 4)), a);
    EXPECT_NE(gfx::find_clear_pipeline(config(true, true)), a);
    wgpu::RenderPipeline pipeline;
    EXPECT_TRUE(gfx::get_pipeline(gfx::find_clear_pipeline(config(true, false, 4)), pipeline) &&
                pipeline)
        << "a 4x multisampled clear pipeline is built";
}

TEST_F(EfbClear, AnIdWithoutAPipelineEncodesNothing) {
    auto p = clear_frame(config(true, true), 1.0, 1.0, 1.0, 1.0);
    ASSERT_EQ(pixel(p, 0, 0), (Pixel{255, 255, 255, 255}));
    const float start[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f};
    std::memcpy(prism::gx::draw_state.clear_color, start, sizeof start);
    frame([] {
        gfx::ClearDraw draw;
        draw.pipeline = 0x1234; // never looked up, so never built
        draw.r = draw.g = draw.b = draw.a = 1.0;
        gfx::push_efb_copy_draw(draw);
    });
    p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 0, 0), (Pixel{10, 20, 30, 40}));
}

// An empty frame leaves out the clear of an EFB that holds its colour already: after any
// other work in the EFB it clears again, so each frame ends with the EFB at its colour.
TEST_F(EfbClear, EmptyFramesEndWithTheEfbAtTheirClearColourWhateverCameBefore) {
    auto empty_frame = [&](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const float colour[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        std::memcpy(prism::gx::draw_state.clear_color, colour, sizeof colour);
        frame();
        const std::vector<uint8_t> p = read_back(color, kWidth, kHeight);
        return std::vector<Pixel>{pixel(p, 0, 0), pixel(p, kWidth / 2, kHeight / 3),
                                  pixel(p, kWidth - 1, kHeight - 1)};
    };
    const std::vector<Pixel> start(3, Pixel{10, 20, 30, 40});
    EXPECT_EQ(empty_frame(10, 20, 30, 40), start);
    EXPECT_EQ(empty_frame(10, 20, 30, 40), start);
    WGPUColor held{};
    ASSERT_TRUE(gfx::efb_fill::known(color.Get(), held)) << "an empty frame's EFB is one colour";
    EXPECT_EQ(held.g, double(20 / 255.0f));
    // The clear frame's pass starts at the same colour, then draws over it.
    auto p = clear_frame(config(true, true), 1 / 255.0, 2 / 255.0, 3 / 255.0, 4 / 255.0);
    ASSERT_EQ(pixel(p, 7, 9), (Pixel{1, 2, 3, 4}));
    EXPECT_FALSE(gfx::efb_fill::known(color.Get(), held));
    EXPECT_EQ(empty_frame(10, 20, 30, 40), start);
    EXPECT_EQ(empty_frame(10, 20, 30, 40), start);
    EXPECT_EQ(empty_frame(90, 80, 70, 255), std::vector<Pixel>(3, Pixel{90, 80, 70, 255}));
    // Texels uploaded into the EFB's texture are cleared away by the frame's pass.
    const std::vector<uint8_t> texels(4 * 4 * 4, 0xEE);
    frame([&] {
        gfx::TexelCopyTexture into;
        into.texture = color;
        gfx::queue_texture_upload(texels.data(), 16, 4, std::move(into), {4, 4, 1});
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 1, 1), (Pixel{90, 80, 70, 255}));
}

TEST_F(EfbClear, AStoredSampleCountOtherThanOneOrFourIsRefused) {
    EXPECT_FALSE(gfx::clear::create_pipeline(config(true, false, 3)));
    EXPECT_TRUE(FrameLog::has("prism::gfx EFB clear pipeline: unsupported sample count 3"));
    EXPECT_TRUE(gfx::clear::create_pipeline(config(true, false, 1)));
}

// A GX-kind configuration the test's builder understands: blend 1 multiplies the output
// by the blend constant; 2 adds a texture bind group as group 2.
struct TestDrawConfig {
    uint32_t version = 14;
    uint32_t blend = 0;
};

WGPUDevice g_device;
wgpu::BindGroupLayout g_texture_layout;

wgpu::RenderPipeline build_test_draw(const TestDrawConfig& config) {
    static const char* kWgsl = R"(
@group(0) @binding(0) var<storage, read> verts: array<f32>;
struct Block { color: vec4f, base: u32 };
@group(1) @binding(0) var<uniform> block: Block;
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let at = block.base + 2u * i;
    return vec4f(verts[at], verts[at + 1u], 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f { return block.color; }
)";
    WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
    source.code = {kWgsl, WGPU_STRLEN};
    WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    md.nextInChain = &source.chain;
    auto module = wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(g_device, &md));
    const gfx::FrameResources& res = gfx::frame_resources();
    WGPUBindGroupLayout layouts[3] = {res.static_layout.Get(), res.uniform_layout.Get(),
                                      g_texture_layout.Get()};
    WGPUPipelineLayoutDescriptor ld = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    ld.bindGroupLayoutCount = config.blend == 2 ? 3 : 2;
    ld.bindGroupLayouts = layouts;
    auto layout = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(g_device, &ld));
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero};
    blend.alpha = blend.color;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = WGPUTextureFormat_RGBA8Unorm;
    target.blend = config.blend == 1 ? &blend : nullptr;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = module.Get();
    fragment.entryPoint = {"fs", WGPU_STRLEN};
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPUDepthStencilState depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    depth.format = WGPUTextureFormat_Depth32Float;
    depth.depthWriteEnabled = WGPUOptionalBool_False;
    depth.depthCompare = WGPUCompareFunction_Always;
    WGPURenderPipelineDescriptor pd = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    pd.layout = layout.Get();
    pd.vertex.module = module.Get();
    pd.vertex.entryPoint = {"vs", WGPU_STRLEN};
    pd.depthStencil = &depth;
    pd.fragment = &fragment;
    return wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(g_device, &pd));
}

class GxDrawExec : public jbx_test::FrameGpu {
  protected:
    void SetUp() override {
        FrameGpu::SetUp();
        g_device = gpu.device.Get();
        g_texture_layout = texture_layout();
        std::memset(prism::gx::draw_state.clear_color, 0, sizeof prism::gx::draw_state.clear_color);
    }
    void TearDown() override {
        FrameGpu::TearDown();
        g_texture_layout = nullptr;
    }
    // A bind group of the texture layout over a new 4 x 4 texture.
    uint64_t texture_group() {
        textures.push_back(jbx_test::make_texture(
            gpu.device.Get(), 4, 4, WGPUTextureFormat_RGBA8Unorm, WGPUTextureUsage_TextureBinding));
        return request_group(g_texture_layout, jbx_test::view_of(textures.back()));
    }
    std::vector<wgpu::Texture> textures;
    static uint64_t pipeline(uint32_t blend = 0) {
        TestDrawConfig c;
        c.blend = blend;
        return gfx::find_pipeline_impl(gfx::ShaderType::GX, c, build_test_draw,
                                       gfx::PipelinePriority::Immediate);
    }
    // A quad over pixels [x0, x1) x [y0, y1): four vertices and the uniform block.
    static gfx::GxDraw quad(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                            const float color[4]) {
        auto nx = [](uint32_t x) { return 2.0f * float(x) / float(kWidth) - 1.0f; };
        auto ny = [](uint32_t y) { return 1.0f - 2.0f * float(y) / float(kHeight); };
        const float v[8] = {nx(x0), ny(y0), nx(x1), ny(y0), nx(x1), ny(y1), nx(x0), ny(y1)};
        gfx::GxDraw d;
        d.vertex_range = gfx::push_verts(v, sizeof v, 4);
        d.vertex_count = 4;
        gfx::UniformWriter w = gfx::begin_uniform(32);
        std::memcpy(w.data, color, 16);
        const uint32_t base = d.vertex_range.offset() / 4;
        std::memcpy(w.data + 16, &base, 4);
        d.uniform_range = gfx::Range(w.offset, 32);
        indexed(d, {0, 1, 2, 2, 3, 0});
        return d;
    }
    static void indexed(gfx::GxDraw& d, std::vector<uint16_t> indices, uint32_t skip_bytes = 0) {
        const gfx::Range r = gfx::push_indices(indices.data(), indices.size() * 2, 4);
        d.index_range = gfx::Range(r.offset() + skip_bytes, r.size() - skip_bytes);
        d.index_count = static_cast<uint32_t>((r.size() - skip_bytes) / 2);
    }
};

constexpr float kRed[4] = {1, 0, 0, 1}, kWhite[4] = {1, 1, 1, 1};

TEST_F(GxDrawExec, AQuadCoversExactlyItsPixels) {
    frame([] {
        gfx::GxDraw d = quad(8, 8, 24, 20, kRed);
        d.pipeline = pipeline();
        gfx::push_draw(d);
    });
    const auto p = read_back(color, kWidth, kHeight);
    const Pixel red{255, 0, 0, 255}, clear{0, 0, 0, 0};
    EXPECT_EQ(pixel(p, 8, 8), red);
    EXPECT_EQ(pixel(p, 23, 19), red);
    EXPECT_EQ(pixel(p, 15, 14), red);
    EXPECT_EQ(pixel(p, 7, 8), clear);
    EXPECT_EQ(pixel(p, 24, 8), clear);
    EXPECT_EQ(pixel(p, 8, 7), clear);
    EXPECT_EQ(pixel(p, 23, 20), clear);
}

// A quad copied to the GPU before the regions outgrow their staging buffer, one written
// before and copied after, one written into the larger buffer, and one copied before
// the shared buffers grew but drawn after all draw; the next frame's staging holds the
// larger sizes from the start.
TEST_F(GxDrawExec, QuadsOnBothSidesOfARegionGrowingMidFrameDraw) {
    auto copy_target = std::make_shared<gfx::TextureRef>();
    copy_target->texture =
        jbx_test::make_texture(gpu.device.Get(), 16, 16, WGPUTextureFormat_RGBA8Unorm,
                               WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    copy_target->width = copy_target->height = 16;
    const gfx::StagingRegionIndex grown[] = {gfx::REGION_VERTEX, gfx::REGION_UNIFORM,
                                             gfx::REGION_INDEX, gfx::REGION_STORAGE};
    std::vector<uint8_t> padding(0x50000, 0);
    frame([&] {
        gfx::GxDraw a = quad(0, 0, 8, 8, kRed);
        a.pipeline = pipeline();
        gfx::push_draw(a);
        // Staged and copied now, drawn only once the buffers have grown.
        gfx::GxDraw kept = quad(40, 0, 48, 8, kWhite);
        kept.pipeline = pipeline();
        // The copy ends the pass: the worker copies what is staged so far.
        gfx::queue_efb_copy(copy_target, {0, 0, 16, 16}, false, false, false, nullptr, 0.0f, 6);
        gfx::GxDraw b = quad(16, 0, 24, 8, kWhite);
        b.pipeline = pipeline();
        gfx::push_draw(b);
        const gfx::FramePacket& packet = *gfx::recording().packet;
        for (gfx::StagingRegionIndex r : grown)
            ASSERT_NE(packet.sources[r].buffer, nullptr) << r;
        gfx::push_verts(padding.data(), padding.size(), 0);
        gfx::push_uniform(padding.data(), padding.size());
        gfx::push_indices(padding.data(), 0x12000, 0);
        gfx::push_storage(padding.data(), 0x12000);
        EXPECT_EQ(packet.grown.size(), 4u);
        for (gfx::StagingRegionIndex r : grown)
            EXPECT_EQ(packet.sources[r].offset, 0u) << r << " moved to its own buffer";
        gfx::GxDraw c = quad(32, 0, 40, 8, kRed);
        c.pipeline = pipeline();
        gfx::push_draw(c);
        gfx::push_draw(kept);
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 4, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(p, 20, 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel(p, 36, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(p, 44, 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel(p, 28, 4), (Pixel{0, 0, 0, 0}));
    frame([&] {
        const gfx::FramePacket& packet = *gfx::recording().packet;
        EXPECT_GE(packet.vertices.capacity(), 0x80000u);
        EXPECT_GE(packet.uniforms.capacity(), 0x80000u);
        EXPECT_GE(packet.indices.capacity(), 0x20000u);
        EXPECT_GE(packet.storage.capacity(), 0x20000u);
        EXPECT_TRUE(packet.grown.empty());
        gfx::GxDraw d = quad(48, 0, 56, 8, kWhite);
        d.pipeline = pipeline();
        gfx::push_draw(d);
    });
    EXPECT_EQ(pixel(read_back(color, kWidth, kHeight), 52, 4), (Pixel{255, 255, 255, 255}));
}

TEST_F(GxDrawExec, AnIndexOffsetOfSixBytesStartsAtIndexThree) {
    frame([] {
        gfx::GxDraw d = quad(0, 0, 32, 24, kRed);
        d.pipeline = pipeline();
        // The first three indices make the top-right half, the last three the bottom-left.
        indexed(d, {0, 1, 2, 0, 3, 2}, 6);
        gfx::push_draw(d);
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 2, 20), (Pixel{255, 0, 0, 255})) << "triangle 0-3-2";
    EXPECT_EQ(pixel(p, 30, 2), (Pixel{0, 0, 0, 0})) << "triangle 0-1-2 is not drawn";
}

TEST_F(GxDrawExec, ConstantAlphaSetsTheBlendConstantAndAllOnesLeavesIt) {
    frame([] {
        gfx::GxDraw a = quad(0, 0, 16, 16, kWhite);
        a.pipeline = pipeline(1);
        a.constant_alpha = 255;
        gfx::push_draw(a);
        gfx::GxDraw b = quad(16, 0, 32, 16, kWhite);
        b.pipeline = pipeline(1);
        b.constant_alpha = UINT32_MAX;
        gfx::push_draw(b);
        gfx::GxDraw c = quad(32, 0, 48, 16, kWhite);
        c.pipeline = pipeline(1);
        c.constant_alpha = 51;
        gfx::push_draw(c);
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 4, 4), (Pixel{0, 0, 0, 255})) << "(0, 0, 0, 1.0)";
    EXPECT_EQ(pixel(p, 20, 4), (Pixel{0, 0, 0, 255})) << "untouched";
    EXPECT_EQ(pixel(p, 36, 4), (Pixel{0, 0, 0, 51}));
}

TEST_F(GxDrawExec, TheSameTextureBindGroupTwiceInARowIsLookedUpAndBoundOnce) {
    uint64_t before = 0;
    frame([&] {
        const uint64_t a = texture_group(), b = texture_group();
        before = gfx::bind_group_lookup_count();
        // Id 0 keeps what the previous draw bound.
        for (uint64_t group : {a, a, uint64_t{0}, a, b}) {
            gfx::GxDraw d = quad(0, 0, 8, 8, kRed);
            d.pipeline = pipeline(2);
            d.bind_group = group;
            gfx::push_draw(d);
        }
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gfx::bind_group_lookup_count() - before, 2u);
}

TEST_F(GxDrawExec, ADrawWhoseTextureBindGroupIsUnknownIsDropped) {
    frame([&] {
        gfx::GxDraw d = quad(0, 0, 8, 8, kRed);
        d.pipeline = pipeline(2);
        d.bind_group = 0xA1;
        gfx::push_draw(d);
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 2, 2), (Pixel{0, 0, 0, 0}));
    EXPECT_TRUE(FrameLog::has("prism::gfx get_bind_group_by_id: unknown bind group 0xa1"));
}

TEST_F(GxDrawExec, ADrawWithoutABuiltPipelineIsSkippedWithoutBindingAnything) {
    frame([] {
        gfx::GxDraw d = quad(0, 0, 32, 24, kRed);
        d.pipeline = 0x5151; // no entry
        d.bind_group = 0xC3;
        d.constant_alpha = 255;
        gfx::push_draw(d);
    });
    const auto p = read_back(color, kWidth, kHeight);
    EXPECT_EQ(pixel(p, 4, 4), (Pixel{0, 0, 0, 0}));
    EXPECT_FALSE(FrameLog::has("prism::gfx get_bind_group_by_id: unknown bind group 0xc3"));
}

} // namespace
