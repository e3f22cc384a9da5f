// The UI renderer in real frames on both CPU adapters: the passes it records, its
// textures, scissor, layers, clip mask and filter passes, and the pixels they give.
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/rmlui/texture_providers.h"
#include "tests/graphics/frame_gpu_fixture.h"
#include "tools/contentpack/image_file_encoder.h"
#include "tools/rmlprobe/ui_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using jbx_test::CpuAdapter;
using jbx_test::FrameLog;
using Renderer = prism::rmlui::WebGPURenderInterface;
using Labels = std::vector<std::string>;
using Pixel = std::array<uint8_t, 4>;
namespace gfx = prism::gfx;

constexpr uint32_t kW = 64, kH = 48;

Rml::Dictionary one(const char* key, Rml::Variant value) {
    Rml::Dictionary d;
    d[key] = std::move(value);
    return d;
}
constexpr char kModule[] = "prism::rmlui::RenderInterface ";

class RmlUiRender : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        FrameLog::clear();
        prism::set_log_callback(FrameLog::capture);
        ASSERT_TRUE(ui.start(GetParam(), kW, kH)) << "no device";
    }
    void TearDown() override {
        for (Rml::CompiledGeometryHandle g : geometry)
            r().ReleaseGeometry(g);
        ui.stop();
        prism::set_log_callback(nullptr);
        EXPECT_TRUE(ui.frames.gpu.errors.empty()) << ui.frames.gpu.errors.front();
    }
    Renderer& r() { return ui.renderer(); }
    // A quad in context pixels of one premultiplied colour, texture coordinates 0 to 1.
    Rml::CompiledGeometryHandle quad(float x0, float y0, float x1, float y1, Pixel c) {
        const Rml::ColourbPremultiplied colour(c[0], c[1], c[2], c[3]);
        const std::vector<Rml::Vertex> v = {{{x0, y0}, colour, {0, 0}},
                                            {{x1, y0}, colour, {1, 0}},
                                            {{x1, y1}, colour, {1, 1}},
                                            {{x0, y1}, colour, {0, 1}}};
        const std::vector<int> i = {0, 1, 2, 0, 2, 3};
        geometry.push_back(r().CompileGeometry(v, i));
        return geometry.back();
    }
    Pixel at(const std::vector<uint8_t>& p, uint32_t x, uint32_t y) const {
        const size_t i = (size_t{y} * kW + x) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
    // How often a label occurs.
    static size_t count(const Labels& labels, const std::string& label) {
        return static_cast<size_t>(std::count(labels.begin(), labels.end(), label));
    }
    static std::string log(const std::string& message) { return kModule + message; }

    rmlprobe::UiFrames ui;
    std::vector<Rml::CompiledGeometryHandle> geometry;
};

TEST_P(RmlUiRender, AFrameThatDrawsNothingRecordsNoPass) {
    EXPECT_EQ(ui.frame({}), Labels{});
    EXPECT_FALSE(ui.drew);
    EXPECT_EQ(ui.frame({}, std::array<uint8_t, 3>{1, 2, 3}), Labels{});
    EXPECT_FALSE(ui.drew);
}

TEST_P(RmlUiRender, TheBaseLayerIsClearedOrTheGamePicture) {
    const auto div = quad(10, 20, 30, 40, {200, 100, 50, 255});
    EXPECT_EQ(ui.frame([&] { r().RenderGeometry(div, {0, 0}, 0); }),
              Labels{"RmlUi transparent base layer pass"});
    EXPECT_TRUE(ui.drew);
    std::vector<uint8_t> p = ui.read_target();
    EXPECT_EQ(at(p, 10, 20), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(at(p, 29, 39), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(at(p, 30, 39), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(p, 9, 20), (Pixel{0, 0, 0, 0}));

    EXPECT_EQ(ui.frame([&] { r().RenderGeometry(div, {0, 0}, 0); }, std::array<uint8_t, 3>{9, 8, 7}),
              (Labels{"RmlUi game frame copy pass", "RmlUi base layer pass"}));
    p = ui.read_target();
    EXPECT_EQ(at(p, 10, 20), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(at(p, 0, 0), (Pixel{9, 8, 7, 255}));
}

TEST_P(RmlUiRender, TexturesUploadAtTheirFirstDrawOnly) {
    const std::vector<uint8_t> texels(4 * 4 * 4, 0x80);
    const Rml::TextureHandle filled = r().GenerateTexture(texels, {4, 4});
    const Rml::TextureHandle empty = r().GenerateTexture({}, {4, 4});
    const auto q = quad(0, 0, 8, 8, {255, 255, 255, 255});
    // The white texture stands in for none: draw with it first, then count.
    ui.frame([&] { r().RenderGeometry(q, {0, 0}, 0); });
    size_t uploads = 0;
    ui.frame([&] {
        r().RenderGeometry(q, {0, 0}, filled);
        r().RenderGeometry(q, {8, 0}, filled);
        r().RenderGeometry(q, {16, 0}, empty);
        uploads = gfx::recording().packet->uploads.size();
    });
    EXPECT_EQ(uploads, 1u);
    ui.frame([&] {
        r().RenderGeometry(q, {0, 0}, filled);
        uploads = gfx::recording().packet->uploads.size();
    });
    EXPECT_EQ(uploads, 0u);
    EXPECT_EQ(at(ui.read_target(), 2, 2), (Pixel{0x80, 0x80, 0x80, 0x80}));
    r().ReleaseTexture(filled);
    r().ReleaseTexture(empty);
    // Fewer bytes than the sides take (the upload would read past them), or no sides:
    // no texture.
    EXPECT_EQ(r().GenerateTexture(Rml::Span<const Rml::byte>(texels.data(), 10), {4, 4}), 0u);
    EXPECT_EQ(r().GenerateTexture(texels, {0, 4}), 0u);
    EXPECT_EQ(r().GenerateTexture(texels, {4, -1}), 0u);
}

TEST_P(RmlUiRender, TheScissorIsClampedToTheContextAndTheTarget) {
    struct Case {
        bool enabled;
        Rml::Rectanglei region;
        gfx::ScissorRect expected;
    } cases[] = {
        {false, Rml::Rectanglei::FromCorners({5, 5}, {10, 10}), {0, 0, kW, kH}},
        {true, Rml::Rectanglei::FromCorners({10, 5}, {5, 10}), {0, 0, kW, kH}}, // inverted
        {true, Rml::Rectanglei::FromCorners({5, 6}, {20, 30}), {5, 6, 15, 24}},
        {true, Rml::Rectanglei::FromCorners({-5, -6}, {500, 600}), {0, 0, kW, kH}},
        {true, Rml::Rectanglei::FromCorners({70, 50}, {90, 60}), {kW, kH, 0, 0}},
    };
    // The context is larger than the target: a disabled scissor covers the target.
    r().set_context_size(100, 100);
    const auto q = quad(0, 0, 1, 1, {1, 1, 1, 1});
    for (const Case& c : cases) {
        gfx::ScissorRect got;
        ui.frame([&] {
            r().RenderGeometry(q, {0, 0}, 0);
            r().SetScissorRegion(c.region);
            r().EnableScissorRegion(c.enabled);
            got = gfx::recording().last_scissor;
        });
        SCOPED_TRACE(testing::Message() << c.region.p0.x << "," << c.region.p0.y << " "
                                        << c.region.p1.x << "," << c.region.p1.y);
        EXPECT_EQ(std::vector<uint32_t>({got.x, got.y, got.width, got.height}),
                  std::vector<uint32_t>(
                      {c.expected.x, c.expected.y, c.expected.width, c.expected.height}));
    }
    r().EnableScissorRegion(false);
}

TEST_P(RmlUiRender, ProviderTexturesAreCheckedAndPremultiplied) {
    const uint8_t pixels[8] = {200, 100, 50, 128, 200, 100, 50, 128};
    struct Case {
        uint32_t w, h;
        uint64_t size;
        bool loads;
    } cases[] = {
        {1, 1, 4, true},   {2, 1, 8, true},  {2, 2, 15, false}, {0, 1, 4, false},
        {1, 0, 4, false},  {65536, 65536, 0, false}, // 2^34 bytes: wraps to 0 in 32 bits
    };
    const auto q = quad(0, 0, 1, 1, {255, 255, 255, 255});
    for (const Case& c : cases) {
        prism::rmlui::register_texture_provider("test", [&](std::string_view) {
            return std::optional<prism::rmlui::RuntimeTexture>({c.w, c.h, pixels, c.size, false});
        });
        FrameLog::clear();
        Rml::Vector2i dims;
        const Rml::TextureHandle t = r().LoadTexture(dims, "test://picture");
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.size);
        EXPECT_EQ(t != 0, c.loads);
        EXPECT_EQ(FrameLog::has(log("Runtime texture provider returned invalid texture! Path: "
                                    "test://picture")),
                  !c.loads);
        if (!t)
            continue;
        EXPECT_EQ(dims, Rml::Vector2i(int(c.w), int(c.h)));
        ui.frame([&] { r().RenderGeometry(q, {0, 0}, t); });
        EXPECT_EQ(at(ui.read_target(), 0, 0), (Pixel{100, 50, 25, 128}));
        r().ReleaseTexture(t);
    }
    prism::rmlui::unregister_texture_provider("test");
}

TEST_P(RmlUiRender, PngFilesLoadPremultipliedAndBadOnesAreRefused) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("rmlui_png_" + std::string(jbx_test::cpu_adapter_short_name(GetParam())));
    std::filesystem::create_directories(dir);
    const image_encode::Bytes png = image_encode::png_rgba8(2, 1, {200, 100, 50, 128, 0, 0, 0, 0});
    std::ofstream(dir / "a.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(dir / "bad.png", std::ios::binary) << "not a picture";
    Rml::Vector2i dims;
    const Rml::TextureHandle t = r().LoadTexture(dims, (dir / "a.png").string());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(dims, Rml::Vector2i(2, 1));
    const auto q = quad(0, 0, 2, 1, {255, 255, 255, 255});
    ui.frame([&] { r().RenderGeometry(q, {0, 0}, t); });
    EXPECT_EQ(at(ui.read_target(), 0, 0), (Pixel{100, 50, 25, 128}));
    r().ReleaseTexture(t);

    const std::string bad = (dir / "bad.png").string();
    EXPECT_EQ(r().LoadTexture(dims, bad), 0u);
    EXPECT_TRUE(FrameLog::has(log("Failed to load texture! Path: " + bad)));
    bool decode_reported = false;
    for (const std::string& line : FrameLog::lines())
        decode_reported |= line.starts_with(log("Failed to load image '" + bad + "': "));
    EXPECT_TRUE(decode_reported);
    EXPECT_EQ(r().LoadTexture(dims, (dir / "missing.png").string()), 0u);
    std::filesystem::remove_all(dir);
}

TEST_P(RmlUiRender, GammaFollowsTheColourFormat) {
    Renderer srgb, bgra;
    srgb.set_color_format(WGPUTextureFormat_RGBA8UnormSrgb);
    bgra.set_color_format(WGPUTextureFormat_BGRA8Unorm);
    EXPECT_FLOAT_EQ(srgb.gamma(), 2.2f);
    EXPECT_FLOAT_EQ(bgra.gamma(), 1.0f);
}

TEST_P(RmlUiRender, LayersAreHandedOutInOrderAndKeptAcrossFrames) {
    wgpu::Texture first, second;
    Labels labels = ui.frame([&] {
        EXPECT_EQ(r().PushLayer(), 1u);
        EXPECT_EQ(r().PushLayer(), 2u);
        first = r().layer_texture(1);
        r().PopLayer();
        r().PopLayer();
    });
    EXPECT_EQ(count(labels, "RmlUi pushed layer pass"), 2u);
    ui.frame([&] {
        EXPECT_EQ(r().PushLayer(), 1u);
        second = r().layer_texture(1);
    });
    EXPECT_TRUE(first && first.Get() == second.Get()) << "the same texture in the next frame";
    FrameLog::clear();
    ui.frame([&] { r().PopLayer(); });
    EXPECT_EQ(FrameLog::count(log("RmlUi requested PopLayer with no pushed layer")), 1u);
}

TEST_P(RmlUiRender, CompositingTakesTheShortestPath) {
    const Rml::CompiledFilterHandle opaque = r().CompileFilter("opacity", one("value", 1.0f));
    const Rml::CompiledFilterHandle faint_blur = r().CompileFilter("blur", one("sigma", 0.2f));
    const Rml::CompiledFilterHandle sepia = r().CompileFilter("sepia", one("value", 1.0f));
    const Rml::CompiledFilterHandle half = r().CompileFilter("opacity", one("value", 0.5f));
    const Rml::CompiledFilterHandle blur = r().CompileFilter("blur", one("sigma", 2.0f));
    struct Case {
        std::vector<Rml::CompiledFilterHandle> filters;
        bool onto_itself;
        Labels passes; // after the pushed layer's pass
    } cases[] = {
        {{opaque, faint_blur}, false, {"RmlUi layer direct composite pass"}},
        {{sepia, half}, false, {"RmlUi simple filter composite pass"}},
        {{sepia, half, blur},
         false,
         {"RmlUi layer copy pass", "RmlUi color matrix pass", "RmlUi opacity pass",
          "RmlUi blur transfer pass", "RmlUi vertical blur pass", "RmlUi horizontal blur pass",
          "RmlUi blur upscale pass", "RmlUi layer composite pass"}},
        {{}, true, {"RmlUi layer copy pass", "RmlUi layer composite pass"}},
    };
    for (const Case& c : cases) {
        Labels labels = ui.frame([&] {
            const Rml::LayerHandle layer = r().PushLayer();
            r().CompositeLayers(layer, c.onto_itself ? layer : 0, Rml::BlendMode::Blend, c.filters);
        });
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(Labels(labels.begin() + 2, labels.end()), c.passes);
    }
    for (auto f : {opaque, faint_blur, sepia, half, blur})
        r().ReleaseFilter(f);
}

TEST_P(RmlUiRender, TheBlurRunsAtAReducedLevel) {
    struct Case {
        float sigma;
        size_t downsamples, transfers;
    } cases[] = {{1, 0, 1}, {4.5f, 1, 0}, {6, 2, 1}};
    for (const Case& c : cases) {
        const Rml::CompiledFilterHandle blur = r().CompileFilter("blur", one("sigma", c.sigma));
        Labels labels = ui.frame([&] {
            const Rml::LayerHandle layer = r().PushLayer();
            r().CompositeLayers(layer, 0, Rml::BlendMode::Blend, {&blur, 1});
        });
        SCOPED_TRACE(c.sigma);
        EXPECT_EQ(count(labels, "RmlUi blur downsample pass"), c.downsamples);
        EXPECT_EQ(count(labels, "RmlUi blur transfer pass"), c.transfers);
        EXPECT_EQ(count(labels, "RmlUi vertical blur pass"), 1u);
        r().ReleaseFilter(blur);
    }
}

TEST_P(RmlUiRender, ClipMasksNestUpTo255AndSetInverseClipsOutside) {
    const auto hole = quad(10, 10, 20, 20, {255, 255, 255, 255});
    const auto all = quad(0, 0, float(kW), float(kH), {255, 0, 0, 255});
    ui.frame([&] {
        r().EnableClipMask(true);
        r().RenderToClipMask(Rml::ClipMaskOperation::SetInverse, hole, {0, 0});
        r().RenderGeometry(all, {0, 0}, 0);
        r().EnableClipMask(false);
    });
    const std::vector<uint8_t> p = ui.read_target();
    EXPECT_EQ(at(p, 15, 15), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(p, 5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(p, 25, 15), (Pixel{255, 0, 0, 255}));

    FrameLog::clear();
    const std::string nesting = log("RmlUi clip mask nesting exceeded stencil capacity; further "
                                    "nested clipping may be incorrect");
    ui.frame([&] {
        r().EnableClipMask(true);
        for (int i = 0; i < 255; ++i)
            r().RenderToClipMask(Rml::ClipMaskOperation::Intersect, hole, {0, 0});
        EXPECT_EQ(FrameLog::count(nesting), 0u);
        r().RenderToClipMask(Rml::ClipMaskOperation::Intersect, hole, {0, 0});
        r().EnableClipMask(false);
    });
    EXPECT_EQ(FrameLog::count(nesting), 1u);
}

TEST_P(RmlUiRender, SavingALayerWithAnEmptyScissorGivesNothingSilently) {
    Rml::TextureHandle saved = 1, kept = 0;
    ui.frame([&] {
        r().RenderGeometry(quad(0, 0, 4, 4, {1, 2, 3, 255}), {0, 0}, 0);
        FrameLog::clear();
        r().SetScissorRegion(Rml::Rectanglei::FromCorners({10, 10}, {10, 40}));
        saved = r().SaveLayerAsTexture();
        r().SetScissorRegion(Rml::Rectanglei::FromCorners({0, 0}, {2, 2}));
        kept = r().SaveLayerAsTexture();
    });
    EXPECT_EQ(saved, 0u);
    EXPECT_TRUE(FrameLog::lines().empty());
    EXPECT_NE(kept, 0u);
    r().ReleaseTexture(kept);
    r().SetScissorRegion(Rml::Rectanglei::FromCorners({0, 0}, {0, 0}));
}

// A draw too large for the frame's vertex region is left out, warned once a frame.
TEST_P(RmlUiRender, DrawsThatDoNotFitTheFrameAreSkipped) {
    const size_t count = (gfx::kStagingRegions[gfx::REGION_VERTEX].size / sizeof(Rml::Vertex)) + 4;
    const std::vector<Rml::Vertex> vertices(count);
    const std::vector<int> indices = {0, 1, 2};
    geometry.push_back(r().CompileGeometry(vertices, indices));
    const auto small = quad(0, 0, 4, 4, {9, 9, 9, 255});
    const std::string skipped = log("RmlUi draw skipped: the frame's vertex region is full");
    for (int frame = 1; frame <= 2; ++frame) {
        ui.frame([&] {
            r().RenderGeometry(geometry.front(), {0, 0}, 0);
            r().RenderGeometry(geometry.front(), {0, 0}, 0);
            r().RenderGeometry(small, {0, 0}, 0);
        });
        EXPECT_EQ(FrameLog::count(skipped), size_t(frame));
    }
    EXPECT_EQ(at(ui.read_target(), 1, 1), (Pixel{9, 9, 9, 255})) << "the draws that fit are made";
}

// Draw records replayed as recorded: full-screen draws of the copy variant (shader
// values above 9 are the copy too) over a texture of one colour.
class RmlUiRenderDraws : public RmlUiRender {
  protected:
    void SetUp() override {
        RmlUiRender::SetUp();
        prism::gfx::DeviceContextScope context;
        for (wgpu::Texture* t : {&a, &b})
            *t = jbx_test::make_texture(ui.frames.gpu.device.Get(), 1, 1,
                                        WGPUTextureFormat_RGBA8Unorm,
                                        WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    }
    void TearDown() override {
        a = b = nullptr;
        RmlUiRender::TearDown();
    }
    // In a frame: the textures filled, a pass without stencil on the target opened.
    void open_pass() {
        for (auto [t, c] : {std::pair{&a, kA}, std::pair{&b, kB}}) {
            gfx::TexelCopyTexture into;
            into.texture = *t;
            gfx::queue_texture_upload(c.data(), 4, 1, std::move(into), {1, 1, 1});
        }
        gfx::RenderPassDescriptor d;
        d.label = "test pass";
        d.color_view = ui.target.view;
        d.width = kW;
        d.height = kH;
        d.color_load_op = WGPULoadOp_Clear;
        gfx::begin_render_pass(d);
    }
    static uint64_t copy_pipeline(uint32_t shader, uint32_t vertex_kind) {
        prism::rmlui::PipelineConfig c;
        c.shader = shader;
        c.color_format = WGPUTextureFormat_RGBA8Unorm;
        c.vertex_kind = vertex_kind;
        c.depth_stencil_format = WGPUTextureFormat_Stencil8;
        c.stencil_mode = 0;
        return gfx::find_rmlui_pipeline(c);
    }
    static prism::rmlui::DrawRecord fullscreen(uint64_t pipeline, uint64_t group1) {
        prism::rmlui::DrawRecord d;
        d.pipeline = pipeline;
        d.group1 = group1;
        d.fullscreen = 1;
        d.vertex_count = 3;
        return d;
    }
    static uint64_t group(const wgpu::Texture& t) {
        // Under OpenGL ES the device is one thread's at a time: the view is made holding it.
        prism::gfx::DeviceContextScope context;
        return prism::rmlui::make_texture_bind_group(jbx_test::view_of(t));
    }
    static constexpr Pixel kA{50, 60, 70, 80}, kB{1, 2, 3, 4};
    wgpu::Texture a, b;
};

TEST_P(RmlUiRenderDraws, FullScreenCopiesForEveryFullScreenVertexKind) {
    for (auto [shader, kind] : {std::pair{12u, 1u}, std::pair{2u, 7u}}) {
        // clang 14 lambdas cannot capture structured bindings.
        ui.frame([&, shader = shader, kind = kind] {
            open_pass();
            prism::rmlui::DrawRecord d = fullscreen(copy_pipeline(shader, kind), group(a));
            // Ranges a full-screen draw never binds: far beyond the shared buffers.
            d.vertex_offset = d.index_offset = 0xFFFFFF00u;
            d.vertex_size = d.index_size = 0x100;
            gfx::push_rmlui_draw(prism::rmlui::to_command(d));
        });
        const std::vector<uint8_t> p = ui.read_target();
        SCOPED_TRACE(testing::Message() << "shader " << shader << ", vertex kind " << kind);
        EXPECT_EQ(at(p, 0, 0), kA);
        EXPECT_EQ(at(p, kW - 1, kH - 1), kA);
    }
}

TEST_P(RmlUiRenderDraws, GroupIdsOfZeroKeepThePreviousGroups) {
    ui.frame([&] {
        open_pass();
        const uint64_t copy = copy_pipeline(2, 1);
        gfx::set_scissor({0, 0, kW / 2, kH});
        gfx::push_rmlui_draw(prism::rmlui::to_command(fullscreen(copy, group(b))));
        gfx::set_scissor({kW / 2, 0, kW / 2, kH});
        gfx::push_rmlui_draw(prism::rmlui::to_command(fullscreen(copy, 0)));
    });
    const std::vector<uint8_t> p = ui.read_target();
    EXPECT_EQ(at(p, 0, 0), kB);
    EXPECT_EQ(at(p, kW - 1, 0), kB) << "group 1 of the draw before";
}

INSTANTIATE_TEST_SUITE_P(RmlUiRender, RmlUiRenderDraws,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(RmlUiRender, RmlUiRender,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

} // namespace
