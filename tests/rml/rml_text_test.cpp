// Text through FreeType with the rectangle test font: line boxes, wrapping and glyph quads.
#include "tests/rml/rml_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using rmltest::TestFont;

class RmlText : public rmltest::RmlTest {
protected:
    void SetUp() override {
        RmlTest::SetUp();
        files.files["box.ttf"] = TestFont();
        ASSERT_TRUE(Rml::LoadFontFace("box.ttf"));
    }
    Rml::Element* Text(Rml::ElementDocument* doc, const char* id) { return doc->GetElementById(id)->GetFirstChild(); }
    // The quads drawn for an element, as (x0, y0, x1, y1) in context pixels.
    std::vector<std::array<float, 4>> Quads(Rml::Element* e, Rml::TextureHandle* texture = nullptr) {
        std::vector<std::array<float, 4>> out;
        for (const Rml::Element::CompiledPart& part : e->GetCompiledGeometry()) {
            const auto& g = render.geometry.at(part.geometry);
            for (size_t v = 0; v + 3 < g.vertices.size(); v += 4)
                out.push_back({g.vertices[v].position.x, g.vertices[v].position.y, g.vertices[v + 2].position.x,
                               g.vertices[v + 2].position.y});
            if (texture && !*texture)
                *texture = part.texture;
        }
        return out;
    }
    const char* sheet = "body{font-family:'JBX Box';font-size:20px;line-height:normal}";
};

TEST_F(RmlText, GlyphsInkExactPixelsFromTheAtlas) {
    Rml::ElementDocument* doc = Load("<div id='d'>AB\xe4\xb8\x80</div>", sheet);
    context->Update();
    context->Render();
    Rml::TextureHandle texture = 0;
    auto quads = Quads(Text(doc, "d"), &texture);
    // 'A' (65 mod 8 = 1) at pen 0, 'B' (2) at pen 10, a missing glyph draws .notdef (width 1) at pen 20.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0], (std::array<float, 4>{1, 4, 3, 16}));
    EXPECT_EQ(quads[1], (std::array<float, 4>{11, 4, 14, 16}));
    EXPECT_EQ(quads[2], (std::array<float, 4>{21, 4, 22, 16}));
    const auto& atlas = render.generated.at(texture);
    const auto& g = render.geometry.at(Text(doc, "d")->GetCompiledGeometry()[0].geometry);
    for (size_t v = 0; v < g.vertices.size(); v += 4) {
        float u0 = g.vertices[v].tex_coord.x * atlas.dimensions.x, v0 = g.vertices[v].tex_coord.y * atlas.dimensions.y;
        float u1 = g.vertices[v + 2].tex_coord.x * atlas.dimensions.x, v1 = g.vertices[v + 2].tex_coord.y * atlas.dimensions.y;
        EXPECT_FLOAT_EQ(u1 - u0, g.vertices[v + 2].position.x - g.vertices[v].position.x);
        EXPECT_FLOAT_EQ(v1 - v0, g.vertices[v + 2].position.y - g.vertices[v].position.y);
        auto texel = [&](int x, int y) { return atlas.data[(size_t(y) * atlas.dimensions.x + x) * 4 + 3]; };
        for (int y = int(v0); y < int(v1); ++y)
            for (int x = int(u0); x < int(u1); ++x)
                ASSERT_EQ(texel(x, y), 255);
        for (int y = int(v0) - 1; y <= int(v1); ++y)
            EXPECT_EQ(texel(int(u0) - 1, y) | texel(int(u1), y), 0) << "clear texel around the glyph";
    }
    EXPECT_TRUE(std::all_of(g.vertices.begin(), g.vertices.end(),
                            [](const Rml::Vertex& v) { return v.colour == Rml::ColourbPremultiplied(255, 255); }));
}

TEST_F(RmlText, LinesWrapAtSpacesAndFollowWhiteSpace) {
    struct Case {
        const char* style;
        const char* text;
        float height;
        std::vector<std::string> fragments;
    } cases[] = {
        {"width:50px", "aaa bbb", 40, {"aaa", "bbb"}},
        {"width:50px", "aaa\xc2\xa0" "bbb", 20, {"aaa\xc2\xa0" "bbb"}},
        {"white-space:pre", "a\nb", 40, {"a", "b"}},
        {"", "a\n   b", 20, {"a b"}},
        {"white-space:nowrap;width:20px", "a b c", 20, {"a b c"}},
        {"", "a<br/>b", 40, {"a"}},
        {"line-height:30px", "x", 30, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rml::ElementDocument* doc = Load(std::string("<div id='d' style='") + c.style + "'>" + c.text + "</div>", sheet);
        context->Update();
        EXPECT_FLOAT_EQ(doc->GetElementById("d")->GetOffsetHeight(), c.height);
        std::vector<std::string> got;
        for (const Rml::TextFragment& f : Text(doc, "d")->GetLayoutBox().fragments)
            got.push_back(f.text);
        EXPECT_EQ(got, c.fragments);
        doc->Close();
        context->Update();
    }
}

TEST_F(RmlText, CentredTextAndShrinkToFitUseAdvances) {
    Rml::ElementDocument* doc = Load("<div id='c' style='width:100px;text-align:center'>ab</div>"
                                     "<div style='position:absolute;top:50px'><span id='s'>abc</span></div>",
                                     sheet);
    context->Update();
    EXPECT_FLOAT_EQ(Text(doc, "c")->GetAbsoluteLeft(), 40);
    EXPECT_FLOAT_EQ(doc->GetElementById("s")->GetOffsetWidth(), 30);
    EXPECT_FLOAT_EQ(doc->GetElementById("s")->GetParentNode()->GetOffsetWidth(), 30);
}

TEST_F(RmlText, FacesAreReadFromTheFileAndBadOnesRefused) {
    std::string font = TestFont();
    files.files["cut.ttf"] = font.substr(0, font.size() / 3);
    int before = Warnings();
    EXPECT_FALSE(Rml::LoadFontFace("cut.ttf"));
    EXPECT_EQ(Warnings(), before + 1);
    // An unknown family falls back to the first face, warned once.
    Rml::ElementDocument* doc = Load("<div id='a' style='font-family:Nothing'>x</div><div style='font-family:Nothing'>y</div>",
                                     "body{font-size:20px;line-height:normal}");
    context->Update();
    EXPECT_EQ(Warnings(), before + 2);

    EXPECT_FLOAT_EQ(doc->GetElementById("a")->GetOffsetHeight(), 20);
}

TEST_F(RmlText, TheProgramsFetchedFontsLoad) {
    const char* const names[] = {"AlegreyaSC-Regular.ttf", "AlegreyaSC-Bold.ttf", "MaterialSymbolsRounded-Regular.ttf",
                                 "Festiva-Monochromatic.otf", "Inter-Regular.ttf", "Inter-Bold.ttf"};
    for (const char* name : names) {
        std::ifstream in(std::string(JBX_BINARY_DIR) + "/bin/res/fonts/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        ASSERT_GT(s.str().size(), 1000u) << name;
        files.files[name] = s.str();
        EXPECT_TRUE(Rml::LoadFontFace(name)) << name;
        files.files["cut"] = s.str().substr(0, s.str().size() / 2);
        int before = Warnings();
        EXPECT_FALSE(Rml::LoadFontFace("cut")) << name;
        EXPECT_EQ(Warnings(), before + 1);
    }
}

} // namespace
