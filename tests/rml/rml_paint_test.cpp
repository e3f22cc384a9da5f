// Paint: colours, opacity, images, progress fill, field caret and selection, gradients and filters.
#include "tests/rml/rml_fixture.h"

namespace {

class RmlPaint : public rmltest::RmlTest {
protected:
    Rml::ElementDocument* Show(const std::string& body, const std::string& sheet = "") {
        Rml::ElementDocument* doc = Load(body, sheet);
        context->Update();
        render.calls.clear();
        render.draws.clear();
        context->Render();
        return doc;
    }
    // The vertices of an element's compiled part `index`.
    const std::vector<Rml::Vertex>& Vertices(Rml::Element* e, size_t index = 0) {
        return render.geometry.at(e->GetCompiledGeometry().at(index).geometry).vertices;
    }
    // The calls from `from` on whose names are in `names`, in order.
    std::vector<std::string> Calls(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const std::string& c : render.calls)
            for (const char* n : names)
                if (c == n)
                    out.push_back(c);
        return out;
    }
};

TEST_F(RmlPaint, OpacityMultipliesPremultipliedColourDownTheTree) {
    Rml::ElementDocument* doc = Show("<div id='a' style='opacity:0.5;background-color:#f00'>"
                                     "<div id='b' style='background-color:#00ff0080;border-width:0 0 2px 0;border-color:#00f'/></div>",
                                     "div{height:10px}");
    struct Case {
        const char* id;
        size_t vertex;
        Rml::ColourbPremultiplied colour;
        float x, y;
    } cases[] = {
        {"a", 0, {128, 0, 0, 128}, 0, 0},
        {"b", 0, {0, 64, 0, 64}, 0, 0},
        {"b", 4, {0, 0, 128, 128}, 0, 10},
    };
    for (const Case& c : cases) {
        const Rml::Vertex& v = Vertices(doc->GetElementById(c.id)).at(c.vertex);
        EXPECT_EQ(v.colour, c.colour) << c.id << c.vertex;
        EXPECT_EQ(v.position.x, c.x);
        EXPECT_EQ(v.position.y, c.y);
    }
    doc->GetElementById("a")->SetProperty("visibility", "hidden");
    context->Update();
    render.draws.clear();
    context->Render();
    EXPECT_TRUE(render.draws.empty());
}

TEST_F(RmlPaint, ABoxSizedByItsContentDrawsItsBackgroundAtItsNewSize) {
    Rml::ElementDocument* doc = Show("<div id='box'><div id='in'/></div>",
                                     "#box{position:absolute;right:0;top:0;background-color:#f00}"
                                     "#in{display:block;width:40px;height:10px}");
    Rml::Element* box = doc->GetElementById("box");
    auto widest = [&] {
        float x = 0;
        for (const Rml::Vertex& v : Vertices(box))
            x = std::max(x, v.position.x);
        return x;
    };
    EXPECT_EQ(widest(), 40);
    doc->GetElementById("in")->SetProperty("width", "60px");
    context->Update();
    context->Render();
    EXPECT_EQ(box->GetOffsetWidth(), 60);
    EXPECT_EQ(widest(), 60);
}

TEST_F(RmlPaint, ImagesDrawTheirTextureOverTheContentBox) {
    render.providers["t"] = Rml::Vector2i(30, 20);
    Rml::ElementDocument* doc = Show("<img id='i' src='jbxtex://t' style='padding:1px'/>"
                                     "<div id='d' style='decorator:image(jbxtex://t);width:8px;height:4px'/>");
    Rml::Element* img = doc->GetElementById("i");
    ASSERT_EQ(img->GetCompiledGeometry().size(), 1u);
    EXPECT_NE(img->GetCompiledGeometry()[0].texture, 0u);
    EXPECT_EQ(Vertices(img)[0].position.x, 1);
    EXPECT_EQ(Vertices(img)[2].position.x, 31);
    EXPECT_EQ(Vertices(img)[2].tex_coord.x, 1);
    Rml::Element* div = doc->GetElementById("d");
    ASSERT_EQ(div->GetCompiledGeometry().size(), 1u);
    EXPECT_EQ(Vertices(div)[2].position.x, 8);
    EXPECT_EQ(Vertices(div)[2].position.y, 4);
}

TEST_F(RmlPaint, ProgressFillsItsValueOfTheContentWidth) {
    Rml::ElementDocument* doc = Show("<progress id='p' value='0.25' style='display:block;width:200px;height:6px;padding:3px'/>",
                                     "fill{background-color:#fff}");
    auto* progress = static_cast<Rml::ElementProgress*>(doc->GetElementById("p"));
    const Rml::LayoutBox& fill = progress->GetFill()->GetLayoutBox();
    EXPECT_FLOAT_EQ(fill.size.x, 50);
    EXPECT_FLOAT_EQ(fill.size.y, 6);
    EXPECT_FLOAT_EQ(fill.position.x, 3);
    progress->SetValue(1);
    context->Update();
    EXPECT_FLOAT_EQ(progress->GetFill()->GetLayoutBox().size.x, 200);
}

TEST_F(RmlPaint, FieldsDrawSelectionBehindTheValueAndACaretWhileFocused) {
    Rml::ElementDocument* doc = Show("<input id='f' value='abc' style='display:block;width:100px;height:14px;color:#f00'/>",
                                     "selection{background-color:#00f}");
    auto* field = static_cast<Rml::ElementFormControlInput*>(doc->GetElementById("f"));
    EXPECT_TRUE(field->GetCompiledGeometry().empty()); // no font, no caret: nothing to draw
    field->Focus();
    field->SetSelectionRange(0, 2);
    context->Update();
    render.draws.clear();
    context->Render();
    ASSERT_EQ(field->GetCompiledGeometry().size(), 1u);
    const auto& caret = Vertices(field);
    EXPECT_EQ(caret[0].colour, Rml::ColourbPremultiplied(255, 0, 0, 255));
    EXPECT_EQ(caret[2].position.x - caret[0].position.x, 1);
    EXPECT_FLOAT_EQ(caret[2].position.y - caret[0].position.y, 14.4f);
    Rml::Element* selection = field->GetSelectionElement();
    ASSERT_FALSE(render.draws.empty());
    // Without a font the selection has no width; its geometry still comes before the caret.
    EXPECT_EQ(render.draws.back().geometry, field->GetCompiledGeometry()[0].geometry);
    EXPECT_FLOAT_EQ(selection->GetLayoutBox().size.y, 14.4f);
}

TEST_F(RmlPaint, GradientsCompileShadersWithTheirParameters) {
    Show("<div style='width:100px;height:50px;decorator:linear-gradient(to right, #f00, #00f 50%, #0f0)'/>"
         "<div style='width:100px;height:50px;decorator:repeating-radial-gradient(circle 10px at 20px 30px, #000, #fff)'/>"
         "<div style='width:100px;height:50px;decorator:conic-gradient(from 90deg, #000, #fff)'/>");
    ASSERT_EQ(render.compiled_shaders.size(), 3u);
    const auto& [linear, lp] = render.compiled_shaders[0];
    EXPECT_EQ(linear, "linear-gradient");
    EXPECT_NEAR(Rml::Get(lp, "p0", Rml::Vector2f()).x, 0, 1e-3);
    EXPECT_NEAR(Rml::Get(lp, "p1", Rml::Vector2f()).x, 100, 1e-3);
    EXPECT_NEAR(Rml::Get(lp, "p1", Rml::Vector2f()).y, 25, 1e-3);
    auto stops = Rml::Get(lp, "color_stop_list", Rml::ColorStopList());
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_FLOAT_EQ(stops[1].position.number, 0.5f);
    EXPECT_FLOAT_EQ(stops[2].position.number, 1);
    EXPECT_FALSE(Rml::Get(lp, "repeating", true));
    const auto& [radial, rp] = render.compiled_shaders[1];
    EXPECT_EQ(radial, "radial-gradient");
    EXPECT_TRUE(Rml::Get(rp, "repeating", false));
    EXPECT_EQ(Rml::Get(rp, "center", Rml::Vector2f()), Rml::Vector2f(20, 30));
    EXPECT_EQ(Rml::Get(rp, "radius", Rml::Vector2f()), Rml::Vector2f(10, 10));
    const auto& [conic, cp] = render.compiled_shaders[2];
    EXPECT_EQ(conic, "conic-gradient");
    EXPECT_NEAR(Rml::Get(cp, "angle", 0.f), 1.5708f, 1e-4);
    EXPECT_EQ(Calls({"RenderShader"}).size(), 3u);
}

TEST_F(RmlPaint, FiltersDrawThroughLayers) {
    Show("<div style='height:10px;background-color:#fff;filter:blur(2px) opacity(50%)'/>"
         "<div style='height:10px;background-color:#fff;backdrop-filter:grayscale(1)'/>");
    ASSERT_EQ(render.compiled_filters.size(), 3u);
    EXPECT_EQ(render.compiled_filters[0].first, "blur");
    EXPECT_FLOAT_EQ(Rml::Get(render.compiled_filters[0].second, "sigma", 0.f), 2);
    EXPECT_FLOAT_EQ(Rml::Get(render.compiled_filters[1].second, "value", 0.f), 0.5f);
    EXPECT_EQ(render.compiled_filters[2].first, "grayscale");
    EXPECT_EQ(Calls({"PushLayer", "RenderGeometry", "CompositeLayers", "PopLayer"}),
              (std::vector<std::string>{"PushLayer", "RenderGeometry", "CompositeLayers", "PopLayer", "PushLayer",
                                        "CompositeLayers", "CompositeLayers", "PopLayer", "RenderGeometry"}));
}

} // namespace
