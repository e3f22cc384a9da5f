#include "tests/rml/rml_fixture.h"

#include <limits>

namespace rmltest {
namespace {

using RmlParse = RmlTest;

TEST_F(RmlParse, EntitiesMakeOneTextNodeAndEscapeBack) {
    Rml::ElementDocument* doc = Load("<div id='d'></div>");
    Rml::Element* d = doc->GetElementById("d");
    d->SetInnerRML("&lt;b&gt;&amp;&quot;&#x2022;&nbsp;");
    ASSERT_EQ(d->GetNumChildren(), 1);
    auto* text = dynamic_cast<Rml::ElementText*>(d->GetFirstChild());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "<b>&\"\xE2\x80\xA2\xC2\xA0");
    EXPECT_EQ(d->GetInnerRML(), "&lt;b&gt;&amp;&quot;\xE2\x80\xA2&nbsp;");
}

TEST_F(RmlParse, MarkupReadsBackAsWritten) {
    struct Case {
        const char* rml;
        const char* inner;
    };
    const Case cases[] = {
        {"<a b=>x</a>", "<a b=\"\">x</a>"},
        {"&#xZZ;&unknown;&#65;", "&amp;#xZZ;&amp;unknown;A"},
        {"<p x='1' y=\"2\" z=3>t</p>", "<p x=\"1\" y=\"2\" z=\"3\">t</p>"},
        {"<br><img src=\"a.png\"/><input type=text />", "<br/><img src=\"a.png\"/><input type=\"text\"/>"},
        {"<a><b></a>c", "<a><b></b></a>c"},
        {"</q>stray", "stray"},
        {"<div id=\"x\" cl", ""},
        {"<!-- note --><span>s</span>  \n  ", "<span>s</span>"},
        {"\xff\xfe ok", "\xEF\xBF\xBD\xEF\xBF\xBD ok"},
        {"<div title=\"a&lt;&quot;\"/>", "<div title=\"a&lt;&quot;\"></div>"},
        {"<b>&#xd;</b>&#32;&#x9;", "<b>&#xd;</b>&#x20;&#x9;"},
        {"<a>x</a>&amp;</q>&#xc;", "<a>x</a>&amp;\f"},
        {"&#32;</q>&#32;<b/>", "&#x20;&#x20;<b></b>"},
    };
    Rml::ElementDocument* doc = Load("<div id='d'></div>");
    Rml::Element* d = doc->GetElementById("d");
    for (const Case& c : cases) {
        d->SetInnerRML(c.rml);
        EXPECT_EQ(d->GetInnerRML(), c.inner) << c.rml;
        d->SetInnerRML(c.inner);
        EXPECT_EQ(d->GetInnerRML(), c.inner) << c.inner;
    }
}

TEST_F(RmlParse, NestingPast256IsCutWithAWarning) {
    std::string rml;
    for (int i = 0; i < 300; ++i)
        rml += "<div>";
    rml += "deep";
    Rml::ElementDocument* doc = Load("<div id='d'></div>");
    int before = Warnings();
    doc->GetElementById("d")->SetInnerRML(rml);
    int depth = 0;
    for (Rml::Element* e = doc->GetElementById("d")->GetFirstChild(); e; e = e->GetFirstChild())
        ++depth;
    EXPECT_EQ(depth, 256);
    EXPECT_GT(Warnings(), before);
}

TEST_F(RmlParse, DocumentTakesBodyAttributesAndStartsHidden) {
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(
        "<rml><head><title>t</title></head><body id='b' class='x'>\n  <div>one</div>\n  <div>two</div>\n</body></rml>");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTagName(), "body");
    EXPECT_EQ(doc->GetId(), "b");
    EXPECT_TRUE(doc->IsClassSet("x"));
    EXPECT_EQ(doc->GetNumChildren(), 2);
    EXPECT_EQ(doc->GetProperty("visibility")->Get<int>(), int(Rml::Style::Visibility::Hidden));
    EXPECT_FALSE(doc->IsVisible());
    doc->Show();
    EXPECT_TRUE(doc->IsVisible());
    EXPECT_EQ(context->LoadDocumentFromMemory("<rml><head></head></rml>"), nullptr);
}

// A document's numbers can be any size: read as an integer they are held at its ends,
// and a NaN is no number (the default is kept).
TEST_F(RmlParse, AttributeNumbersOutOfRangeAreHeldAtTheEnds) {
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(
        "<rml><head></head><body><input type='number' maxlength='3111111111111111111111111111'/>"
        "<div a='-1e300' b='nan' c='42'/></body></rml>");
    ASSERT_NE(doc, nullptr);
    Rml::Element* input = doc->GetChild(0);
    Rml::Element* div = doc->GetChild(1);
    EXPECT_EQ(input->GetAttribute<int>("maxlength", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(div->GetAttribute<int>("a", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(div->GetAttribute<int>("b", 7), 7);
    EXPECT_EQ(div->GetAttribute<int>("c", 0), 42);
}

TEST_F(RmlParse, LinksToFoldersOrDevicesLoadNoSheet) {
    Rml::SetFileInterface(nullptr); // the built-in stdio one
    for (const char* href : {"/", "/dev/zero", "/nonexistent.rcss"}) {
        int before = Warnings();
        Rml::ElementDocument* doc = context->LoadDocumentFromMemory(
            std::string("<rml><head><link type='text/rcss' href='") + href + "'/></head><body><div/></body></rml>");
        ASSERT_NE(doc, nullptr) << href;
        EXPECT_GT(Warnings(), before) << href;
        doc->Close();
    }
}

TEST_F(RmlParse, CreatedInputIsATextField) {
    Rml::ElementDocument* doc = Load("");
    Rml::ElementPtr input = doc->CreateElement("input");
    EXPECT_NE(Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(input.get()), nullptr);
    Rml::ElementPtr div = doc->CreateElement("div");
    EXPECT_EQ(Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(div.get()), nullptr);
    EXPECT_EQ(Rml::StringUtilities::LengthUTF8("a\xE2\x80\xA2z"), 3u);
}

} // namespace
} // namespace rmltest
