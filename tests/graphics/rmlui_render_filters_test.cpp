// The UI renderer's filter and gradient records, compiled without a device.
#include "graphics/log.h"
#include "graphics/rmlui/render_interface.h"
#include "tests/graphics/frame_gpu_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using jbx_test::FrameLog;
using Renderer = prism::rmlui::WebGPURenderInterface;
using Filter = Renderer::Filter;
using prism::rmlui::GradientUniforms;

class RmlUiRenderFilters : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLog::clear();
        prism::set_log_callback(FrameLog::capture);
    }
    void TearDown() override {
        for (Rml::CompiledFilterHandle f : filters)
            r.ReleaseFilter(f);
        for (Rml::CompiledShaderHandle s : shaders)
            r.ReleaseShader(s);
        prism::set_log_callback(nullptr);
    }
    const Filter* filter(const char* name, Rml::Dictionary parameters = {}) {
        const Rml::CompiledFilterHandle f = r.CompileFilter(name, parameters);
        if (f)
            filters.push_back(f);
        return reinterpret_cast<const Filter*>(f);
    }
    const GradientUniforms* shader(const char* name, Rml::Dictionary parameters) {
        const Rml::CompiledShaderHandle s = r.CompileShader(name, parameters);
        if (s)
            shaders.push_back(s);
        return reinterpret_cast<const GradientUniforms*>(s);
    }
    static std::vector<float> matrix(const Filter* f) { return {f->matrix, f->matrix + 16}; }
    static Rml::Dictionary with(const char* key, Rml::Variant value) {
        Rml::Dictionary d;
        d[key] = std::move(value);
        return d;
    }
    static Rml::ColorStopList stops(int n) {
        Rml::ColorStopList list;
        for (int i = 0; i < n; ++i)
            list.push_back({Rml::ColourbPremultiplied(uint8_t(i), 0, 0, 255),
                            {float(i) / float(n), Rml::Unit::NUMBER}});
        return list;
    }

    Renderer r;
    std::vector<Rml::CompiledFilterHandle> filters;
    std::vector<Rml::CompiledShaderHandle> shaders;
};

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(RmlUiRenderFilters, DefaultsAndRecords) {
    const Filter* blur = filter("blur");
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->type, Renderer::FILTER_BLUR);
    EXPECT_FLOAT_EQ(blur->sigma, 1);
    const Filter* opacity = filter("opacity", with("value", 0.25f));
    EXPECT_EQ(opacity->type, Renderer::FILTER_OPACITY);
    EXPECT_FLOAT_EQ(opacity->value, 0.25f);
    // Brightness 3 triples the colour channels; invert 3 is invert 1.
    EXPECT_FLOAT_EQ(filter("brightness", with("value", 3.0f))->matrix[0], 3);
    EXPECT_EQ(matrix(filter("invert", with("value", 3.0f))),
              matrix(filter("invert", with("value", 1.0f))));
    const Filter* invert = filter("invert");
    EXPECT_FLOAT_EQ(invert->matrix[0], -1);
    EXPECT_FLOAT_EQ(invert->matrix[12], 1) << "plus alpha";
    EXPECT_EQ(matrix(filter("hue-rotate", with("value", 0.0f))), kIdentity);
    EXPECT_EQ(matrix(filter("grayscale", with("value", 0.0f))), kIdentity);
}

TEST_F(RmlUiRenderFilters, DropShadowColoursArePremultiplied) {
    const Filter* black = filter("drop-shadow");
    ASSERT_TRUE(black);
    EXPECT_EQ(std::vector<uint8_t>(black->color, black->color + 4),
              (std::vector<uint8_t>{0, 0, 0, 255}));
    Rml::Dictionary p = with("color", Rml::String("#c86432"));
    p["offset"] = Rml::Vector2f(2, -3);
    p["sigma"] = 4.0f;
    const Filter* given = filter("drop-shadow", p);
    EXPECT_EQ(std::vector<uint8_t>(given->color, given->color + 4),
              (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_FLOAT_EQ(given->offset[1], -3);
    const Filter* half = filter("drop-shadow", with("color", Rml::Colourb(200, 100, 50, 128)));
    EXPECT_EQ(std::vector<uint8_t>(half->color, half->color + 4),
              (std::vector<uint8_t>{100, 50, 25, 128}));
}

// A NaN sigma would reach the integer conversion of log2 in the blur's level.
TEST_F(RmlUiRenderFilters, NanAndInfiniteParametersTakeTheirDefaults) {
    for (float bad : {kNaN, kInf, -kInf}) {
        EXPECT_FLOAT_EQ(filter("blur", with("sigma", bad))->sigma, 1);
        EXPECT_FLOAT_EQ(filter("opacity", with("value", bad))->value, 1);
        EXPECT_EQ(matrix(filter("saturate", with("value", bad))), kIdentity);
        Rml::Dictionary p = with("color_stop_list", stops(2));
        p["radius"] = Rml::Vector2f(bad, 4);
        EXPECT_FLOAT_EQ(shader("radial-gradient", p)->v[0], 1);
    }
}

TEST_F(RmlUiRenderFilters, UnknownFiltersAndShadersAreRefused) {
    EXPECT_FALSE(filter("wobble"));
    EXPECT_TRUE(FrameLog::has("prism::rmlui::RenderInterface Unsupported RmlUi filter 'wobble'"));
    EXPECT_FALSE(shader("square-gradient", with("color_stop_list", stops(2))));
    EXPECT_TRUE(
        FrameLog::has("prism::rmlui::RenderInterface Unsupported RmlUi shader 'square-gradient'"));
    EXPECT_FALSE(shader("linear-gradient", {}));
    EXPECT_TRUE(FrameLog::has(
        "prism::rmlui::RenderInterface RmlUi shader 'linear-gradient' missing color stop list"));
    FrameLog::clear();
    EXPECT_FALSE(shader("linear-gradient", with("color_stop_list", stops(0))));
    EXPECT_TRUE(FrameLog::lines().empty()) << "an empty list is silent";
}

TEST_F(RmlUiRenderFilters, GradientBlocks) {
    Rml::Dictionary radial = with("color_stop_list", stops(20));
    radial["radius"] = Rml::Vector2f(2, 4);
    radial["center"] = Rml::Vector2f(5, 6);
    radial["repeating"] = true;
    const GradientUniforms* g = shader("radial-gradient", radial);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->function, 4);
    EXPECT_EQ(g->num_stops, 16) << "20 stops keep the first 16";
    EXPECT_FLOAT_EQ(g->v[0], 0.5f);
    EXPECT_FLOAT_EQ(g->v[1], 0.25f);
    EXPECT_FLOAT_EQ(g->p[1], 6);
    EXPECT_FLOAT_EQ(g->stop_colors[15][0], 15 / 255.f);
    EXPECT_FLOAT_EQ(g->stop_positions[15], 15 / 20.f);

    Rml::Dictionary linear = with("color_stop_list", stops(2));
    linear["p0"] = Rml::Vector2f(1, 2);
    linear["p1"] = Rml::Vector2f(11, 2);
    const GradientUniforms* l = shader("linear-gradient", linear);
    EXPECT_EQ(l->function, 0);
    EXPECT_EQ(std::vector<float>({l->p[0], l->v[0], l->v[1]}), (std::vector<float>{1, 10, 0}));

    Rml::Dictionary conic = with("color_stop_list", stops(2));
    conic["angle"] = float(M_PI / 2);
    const GradientUniforms* c = shader("conic-gradient", conic);
    EXPECT_EQ(c->function, 2);
    EXPECT_NEAR(c->v[0], 0, 1e-6);
    EXPECT_NEAR(c->v[1], 1, 1e-6);
}

} // namespace
