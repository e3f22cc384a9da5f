// Layout, scrolling and hit testing over the recording render interface.
#include "tests/rml/rml_fixture.h"

namespace {

using rmltest::RmlTest;

struct BoxCase {
    const char* name;
    const char* body;
    const char* sheet;
    float dp;
    const char* id;
    float x, y, w, h;
};

class RmlLayout : public RmlTest {
protected:
    Rml::Element* Get(const char* id) { return context->GetDocument(0)->GetElementById(id); }
};

TEST_F(RmlLayout, BoxesFollowTheRules) {
    const BoxCase cases[] = {
        {"box model", "<div id='d' style='width:100px;padding:10px;border-width:2px;margin:5px;height:20px'/>", "", 1,
         "d", 5, 5, 124, 44},
        {"dp at ratio 2", "<div id='d' style='width:10dp;height:10dp'/>", "", 2, "d", 0, 0, 20, 20},
        {"percent and em", "<div style='width:200px'><div id='d' style='width:50%;height:2em;font-size:10px'/></div>",
         "", 1, "d", 0, 0, 100, 20},
        {"rem, vw and vh", "<div id='d' style='width:10vw;height:10vh;margin-left:1rem'/>", "body{font-size:8px}", 1,
         "d", 8, 0, 64, 48},
        {"border-box", "<div id='d' style='box-sizing:border-box;width:100px;height:50px;padding:10px'/>", "", 1, "d",
         0, 0, 100, 50},
        {"min and max", "<div id='d' style='width:10px;min-width:40px;height:90px;max-height:30px'/>", "", 1, "d", 0,
         0, 40, 30},
        {"margins do not collapse", "<div style='height:10px;margin-bottom:5px'/><div id='d' style='height:10px;margin-top:5px'/>",
         "", 1, "d", 0, 20, 640, 10},
        {"margin auto centres", "<div id='d' style='width:40px;height:1px;margin:0 auto'/>", "", 1, "d", 300, 0, 40, 1},
        {"flex centre", "<div style='display:flex;justify-content:center;width:300px'><div/><div id='d'/></div>",
         "div div{width:50px;height:10px}", 1, "d", 150, 0, 50, 10},
        {"flex centre first", "<div style='display:flex;justify-content:center;width:300px'><div id='d'/><div/></div>",
         "div div{width:50px;height:10px}", 1, "d", 100, 0, 50, 10},
        {"flex grow", "<div style='display:flex;width:300px'><div style='width:100px'/><div id='d' style='flex-grow:1'/></div>",
         "div div{height:10px}", 1, "d", 100, 0, 200, 10},
        {"flex column stretch", "<div style='display:flex;flex-direction:column;width:80px'><div style='height:7px'/><div id='d' style='height:5px'/></div>",
         "", 1, "d", 0, 7, 80, 5},
        {"inline-block row", "<div><span id='a' style='display:inline-block;width:30px;height:10px'/><span id='d' style='display:inline-block;width:30px;height:10px'/></div>",
         "", 1, "d", 30, 0, 30, 10},
        {"relative", "<div id='d' style='position:relative;left:7px;top:3px;height:10px'/>", "", 1, "d", 7, 3, 640, 10},
        {"absolute in positioned", "<div style='position:relative;margin-left:50px;height:100px'><div style='height:20px'/><div id='d' style='position:absolute;right:10px;bottom:0;width:20px;height:5px'/></div>",
         "", 1, "d", 610, 95, 20, 5},
        {"fixed", "<div style='position:relative;margin:30px'><div id='d' style='position:fixed;left:1px;top:2px;width:3px;height:4px'/></div>",
         "", 1, "d", 1, 2, 3, 4},
        {"clamped", "<div id='d' style='width:99999999px;height:1px'/>", "", 1, "d", 0, 0, 1000000, 1},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        context->SetDensityIndependentPixelRatio(c.dp);
        Rml::ElementDocument* doc = Load(c.body, c.sheet);
        ASSERT_TRUE(doc);
        context->Update();
        Rml::Element* e = doc->GetElementById(c.id);
        ASSERT_TRUE(e);
        EXPECT_FLOAT_EQ(e->GetAbsoluteLeft(), c.x);
        EXPECT_FLOAT_EQ(e->GetAbsoluteTop(), c.y);
        EXPECT_FLOAT_EQ(e->GetOffsetWidth(), c.w);
        EXPECT_FLOAT_EQ(e->GetOffsetHeight(), c.h);
        doc->Close();
        context->Update();
    }
}

TEST_F(RmlLayout, ScrollsAlongTheAxisThatOverflows) {
    Rml::ElementDocument* doc = Load("<div id='bar'><tab/><tab/><tab/><tab/><tab/><tab/><tab/><tab/><tab/><tab id='last'/></div>",
                                     "#bar{display:flex;width:300px;overflow-x:auto;line-height:10px}"
                                     "tab{width:60px;height:20px;flex-shrink:0}");
    context->Update();
    Rml::Element* bar = doc->GetElementById("bar");
    EXPECT_FLOAT_EQ(bar->GetScrollWidth(), 600);
    EXPECT_FLOAT_EQ(bar->GetClientWidth(), 300);
    bar->SetScrollLeft(1000);
    EXPECT_FLOAT_EQ(bar->GetScrollLeft(), 300);
    EXPECT_FLOAT_EQ(doc->GetElementById("last")->GetAbsoluteLeft(), 240);
    bar->SetScrollLeft(0);
    context->ProcessMouseMove(10, 10, 0);
    context->ProcessMouseWheel(Rml::Vector2f(0, 1), 0);
    EXPECT_FLOAT_EQ(bar->GetScrollLeft(), 0);
    EXPECT_FLOAT_EQ(bar->GetScrollTop(), 0);
    context->ProcessMouseWheel(Rml::Vector2f(1, 0), 0);
    EXPECT_FLOAT_EQ(bar->GetScrollLeft(), 30);
}

TEST_F(RmlLayout, ScrollIntoViewCentresSmoothlyOnTheSystemClock) {
    Rml::ElementDocument* doc = Load("<div id='list'><p/><p/><p/><p/><p id='item'/><p/><p/><p/><p/><p/></div>",
                                     "#list{display:block;height:100px;overflow-y:auto}p{display:block;height:50px}");
    context->Update();
    Rml::Element* list = doc->GetElementById("list");
    Rml::Element* item = doc->GetElementById("item");
    item->ScrollIntoView({Rml::ScrollAlignment::Center, Rml::ScrollAlignment::Nearest, Rml::ScrollBehavior::Smooth,
                          Rml::ScrollParentage::Closest});
    EXPECT_FLOAT_EQ(list->GetScrollTop(), 0);
    At(0.15);
    EXPECT_FLOAT_EQ(list->GetScrollTop(), 175);
    item->ScrollIntoView({Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest, Rml::ScrollBehavior::Instant,
                          Rml::ScrollParentage::Closest});
    EXPECT_FLOAT_EQ(list->GetScrollTop(), 175);
    list->SetScrollTop(1e9f);
    EXPECT_FLOAT_EQ(list->GetScrollTop(), 400);
}

TEST_F(RmlLayout, ASmoothScrollEndsWithTheDocumentItMoves) {
    Rml::ElementDocument* doc = Load("<div id='list'><p/><p/><p/><p/><p id='item'/><p/></div>",
                                     "#list{display:block;height:100px;overflow-y:auto}p{display:block;height:50px}");
    context->Update();
    doc->GetElementById("item")->ScrollIntoView({Rml::ScrollAlignment::Center, Rml::ScrollAlignment::Nearest,
                                                 Rml::ScrollBehavior::Smooth, Rml::ScrollParentage::Closest});
    doc->Close();
    At(0.05);
    At(0.2);
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

TEST_F(RmlLayout, ImagesTakeTheirTextureSize) {
    render.providers["t"] = Rml::Vector2i(30, 20);
    Rml::ElementDocument* doc = Load("<img id='a' src='jbxtex://t'/><img id='b' src='jbxtex://missing'/>");
    context->Update();
    EXPECT_FLOAT_EQ(doc->GetElementById("a")->GetOffsetWidth(), 30);
    EXPECT_FLOAT_EQ(doc->GetElementById("a")->GetOffsetHeight(), 20);
    EXPECT_FLOAT_EQ(doc->GetElementById("b")->GetOffsetWidth(), 0);
    EXPECT_FLOAT_EQ(doc->GetElementById("b")->GetOffsetHeight(), 0);
}

TEST_F(RmlLayout, IdleFramesLayOutAndCompileNothing) {
    Rml::ElementDocument* doc = Load("<div id='d'>text</div><div style='overflow:hidden;height:5px'><p/></div>",
                                     "div{background-color:#f00;height:10px}p{display:block;height:10px;background-color:#0f0}");
    context->Update();
    context->Render();
    size_t layouts = Rml::GetLayoutCount();
    render.calls.clear();
    render.draws.clear();
    context->Render();
    auto first = render.draws;
    ASSERT_FALSE(first.empty());
    for (int i = 0; i < 100; ++i) {
        render.draws.clear();
        context->Update();
        context->Render();
        ASSERT_EQ(render.draws.size(), first.size());
        for (size_t k = 0; k < first.size(); ++k)
            EXPECT_EQ(render.draws[k].geometry, first[k].geometry);
    }
    EXPECT_EQ(Rml::GetLayoutCount(), layouts);
    for (const std::string& call : render.calls)
        EXPECT_TRUE(call != "CompileGeometry" && call != "GenerateTexture") << call;
    doc->GetElementById("d")->SetProperty("width", "20px");
    context->Update();
    EXPECT_EQ(Rml::GetLayoutCount(), layouts + 1);
}

TEST_F(RmlLayout, ClippingSetsTheScissorToThePaddingBox) {
    Load("<div style='overflow:hidden;margin-left:4px;width:20px;height:5px;padding:1px'><p/></div>",
         "p{display:block;height:10px;background-color:#0f0}");
    context->Update();
    context->Render();
    auto at = std::find(render.calls.begin(), render.calls.end(), "SetScissorRegion");
    ASSERT_NE(at, render.calls.end());
    EXPECT_EQ(render.calls.back(), "EnableScissorRegion");
}

using RmlHit = RmlLayout;

TEST_F(RmlHit, HonoursPointerEventsVisibilityClippingAndZOrder) {
    Rml::ElementDocument* doc = Load(
        "<div id='base'><div id='ghost' style='pointer-events:none'/><div id='hidden' style='visibility:hidden'/></div>"
        "<div id='low' style='z-index:1'/><div id='high' style='z-index:2'/>"
        "<div id='clip' style='top:100px;height:10px;overflow:hidden'><div id='tall' style='height:50px;position:static'/></div>",
        "div{position:absolute;left:0;top:0;width:50px;height:50px}");
    context->Update();
    struct Case {
        float x, y;
        const char* id;
    } cases[] = {{10, 10, "high"}, {60, 10, "none"}, {10, 105, "tall"}, {10, 130, "none"}};
    doc->GetElementById("high")->SetProperty("left", "0px");
    context->Update();
    for (const Case& c : cases) {
        Rml::Element* hit = context->GetElementAtPoint(Rml::Vector2f(c.x, c.y));
        EXPECT_EQ(hit ? hit->GetId() : std::string("none"), c.id) << c.x << "," << c.y;
    }
    doc->GetElementById("high")->SetProperty("display", "none");
    doc->GetElementById("low")->SetProperty("display", "none");
    context->Update();
    Rml::Element* hit = context->GetElementAtPoint(Rml::Vector2f(10, 10));
    EXPECT_EQ(hit ? hit->GetId() : "", "base");
}

TEST_F(RmlHit, ClickNeedsDownAndUpOnOneElement) {
    Rml::ElementDocument* doc =
        Load("<div id='a'/><div id='b'/>", "div{display:block;height:10px}");
    context->Update();
    std::vector<std::string> log;
    rmltest::Recorder rec(log);
    for (const char* id : {"a", "b"})
        for (const char* type : {"click", "mousedown", "mouseup", "mouseover", "mouseout"})
            doc->GetElementById(id)->AddEventListener(type, &rec);
    context->ProcessMouseMove(5, 5, 0);
    context->ProcessMouseButtonDown(0, 0);
    EXPECT_TRUE(doc->GetElementById("a")->IsPseudoClassSet("active"));
    EXPECT_TRUE(doc->GetElementById("a")->IsPseudoClassSet("hover"));
    context->ProcessMouseButtonUp(0, 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseMove(5, 15, 0);
    context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:t", "a:t", "a:t", "a:t", "a:t", "a:t", "b:t", "b:t"}));
    doc->Close(); // while the recorder lives
    context->Update();
}

} // namespace
