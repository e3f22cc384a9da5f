#include "tests/rml/rml_fixture.h"

namespace rmltest {
namespace {

using RmlStyle = RmlTest;

std::string Colour(Rml::Element* e, const char* property = "color") { return e->GetProperty(property)->ToString(); }

TEST_F(RmlStyle, SpecificityThenOrderThenInline) {
    struct Case {
        const char* sheet;
        const char* style;
        const char* expected;
    };
    const Case cases[] = {
        {"div { color: #f00; } .c { color: #0f0; }", "", "rgba(0,255,0,255)"},
        {".c { color: #0f0; } div { color: #f00; }", "", "rgba(0,255,0,255)"},
        {"#i { color: #00f; } .c { color: #0f0; }", "", "rgba(0,0,255,255)"},
        {".c { color: #0f0; } .c { color: #00f; }", "", "rgba(0,0,255,255)"},
        {"div.c { color: #0f0; } .c[title] { color: #00f; }", "", "rgba(0,0,255,255)"},
        {"#i { color: #00f; }", "color: rgba(1,2,3,4)", "rgba(1,2,3,4)"},
    };
    for (const Case& c : cases) {
        Rml::ElementDocument* doc =
            Load(std::string("<div id='i' class='c' title='t' style='") + c.style + "'>x</div>", c.sheet);
        EXPECT_EQ(Colour(doc->GetElementById("i")), c.expected) << c.sheet;
        doc->Close();
    }
}

TEST_F(RmlStyle, BasicColourKeywordsAreColours) {
    const std::pair<const char*, const char*> cases[] = {
        {"red", "rgba(255,0,0,255)"},     {"blue", "rgba(0,0,255,255)"},
        {"green", "rgba(0,128,0,255)"},   {"orange", "rgba(255,165,0,255)"},
        {"grey", "rgba(128,128,128,255)"}, {"transparent", "rgba(0,0,0,0)"},
        {"reddish", "rgba(255,255,255,255)"}, // not a colour: the initial white stays
    };
    for (const auto& [name, expected] : cases) {
        Rml::ElementDocument* doc = Load(std::string("<div id='i' style='color: ") + name + "'>x</div>");
        EXPECT_EQ(Colour(doc->GetElementById("i")), expected) << name;
        doc->Close();
    }
}

TEST_F(RmlStyle, ColourInheritsBackgroundDoesNot) {
    struct Case {
        const char* declaration;
        const char* property;
        const char* child_value;
    };
    const Case cases[] = {
        {"color: #123", "color", "rgba(17,34,51,255)"},
        {"background-color: #456", "background-color", "rgba(0,0,0,0)"},
        {"visibility: hidden", "visibility", "hidden"},
        {"pointer-events: none", "pointer-events", "none"},
        {"font-weight: bold", "font-weight", "bold"},
        {"white-space: nowrap", "white-space", "nowrap"},
        {"padding-left: 3px", "padding-left", "0px"},
        {"opacity: 0.5", "opacity", "1"},
    };
    for (const Case& c : cases) {
        Rml::ElementDocument* doc =
            Load("<div id='p'><span id='c'>t</span></div>", std::string("#p { ") + c.declaration + "; }");
        Rml::Element* child = doc->GetElementById("c");
        EXPECT_EQ(child->GetProperty(c.property)->ToString(), c.child_value) << c.declaration;
        EXPECT_EQ(child->GetFirstChild()->GetProperty(c.property)->ToString(), c.child_value) << c.declaration;
        doc->Close();
    }
}

TEST_F(RmlStyle, ValuesReadBackAsDeclared) {
    struct Case {
        const char* declaration;
        const char* property;
        const char* expected;
    };
    const Case cases[] = {
        {"width: 50%", "width", "50%"},          {"padding: 1px 2dp", "padding-left", "2dp"},
        {"margin: 0", "margin-top", "0px"},      {"display: flex", "display", "flex"},
        {"opacity: 0.25", "opacity", "0.25"},    {"color: #11223344", "color", "rgba(17,34,51,68)"},
        {"z-index: 3", "z-index", "3"},          {"white-space: pre-wrap", "white-space", "pre-wrap"},
        {"font-size: 2em", "font-size", "2em"},  {"visibility: hidden", "visibility", "hidden"},
        {"overflow: hidden auto", "overflow-y", "auto"},
        {"decorator: linear-gradient(90deg, #fff, #000)", "decorator", "linear-gradient(90deg, #fff, #000)"},
        {"backdrop-filter: blur(4px) brightness(0.5)", "backdrop-filter", "blur(4px) brightness(0.5)"},
    };
    for (const Case& c : cases) {
        Rml::ElementDocument* doc = Load("<div id='e'></div>", std::string("#e { ") + c.declaration + "; }");
        EXPECT_EQ(doc->GetElementById("e")->GetProperty(c.property)->ToString(), c.expected) << c.declaration;
        doc->Close();
    }
}

TEST_F(RmlStyle, InvalidValuesAreWarnedAboutAndIgnored) {
    const char* invalid[] = {"color: nonsense", "width: 12 px", "display: grid", "filter: glow(1)",
                             "transition: opacity", "opacity: 1 !important", "margin: 1px 2px 3px 4px 5px"};
    for (const char* declaration : invalid) {
        int before = Warnings();
        Rml::ElementDocument* doc =
            Load("<div id='e'></div>", std::string("#e { color: #010203; width: 5px; display: block; ") + declaration + "; }");
        Rml::Element* e = doc->GetElementById("e");
        EXPECT_GT(Warnings(), before) << declaration;
        EXPECT_EQ(Colour(e), "rgba(1,2,3,255)") << declaration;
        EXPECT_EQ(e->GetProperty("width")->ToString(), "5px") << declaration;
        EXPECT_FALSE(e->SetProperty("width", "wide"));
        doc->Close();
    }
}

TEST_F(RmlStyle, SelectorsMatchTheirElements) {
    struct Case {
        const char* selector;
        const char* matching; // ids, in document order
    };
    const Case cases[] = {
        {"row > label", "l1 l2"},
        {"pane label", "l1 l2 l3"},
        {"row + row", "r2"},
        {"row:first-child", "r1"},
        {"row:last-child", "r2"},
        {"[mode=x]", "r2"},
        {"[mode]", "r1 r2"},
        {"row:selected label", "l2"},
        {"*.k", "l3"},
    };
    Rml::ElementDocument* doc = Load(
        "<pane id='p'><row id='r1' mode=''><label id='l1'/></row><row id='r2' mode='x'><label id='l2'/></row></pane>"
        "<pane><box><label id='l3' class='k'/></box></pane>");
    doc->GetElementById("r2")->SetPseudoClass("selected", true);
    for (const Case& c : cases) {
        Rml::ElementList found;
        doc->QuerySelectorAll(found, c.selector);
        std::string ids;
        for (Rml::Element* e : found)
            ids += (ids.empty() ? "" : " ") + e->GetId();
        EXPECT_EQ(ids, c.matching) << c.selector;
    }
    EXPECT_EQ(doc->GetElementById("l2")->Closest("pane"), doc->GetElementById("p"));
    EXPECT_EQ(doc->GetElementById("r1")->Closest("row"), nullptr);
}

TEST_F(RmlStyle, AClassChangeRestylesItsSubtreeOnly) {
    std::string rows;
    for (int i = 0; i < 20; ++i)
        rows += "<row id='r" + std::to_string(i) + "'><label>a</label><value>b</value></row>";
    Rml::ElementDocument* doc = Load("<pane>" + rows + "</pane>", ".on { color: #f00; } value { color: #0f0; }");
    context->Update();
    size_t before = Rml::GetRestyledElementCount();
    doc->GetElementById("r7")->SetClass("on", true);
    context->Update();
    // The row, its two children and their text nodes.
    EXPECT_EQ(Rml::GetRestyledElementCount() - before, 5u);
    before = Rml::GetRestyledElementCount();
    doc->GetElementById("r7")->SetClass("unstyled", true);
    context->Update();
    EXPECT_EQ(Rml::GetRestyledElementCount() - before, 0u);
}

} // namespace
} // namespace rmltest
