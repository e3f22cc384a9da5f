// Idle frames: a document that did not change replays its last frame's calls; a change records anew.
#include "tests/rml/rml_fixture.h"

#include "ui/rml/element_paint.h"

#include <sstream>

namespace {

class RmlDrawList : public rmltest::RmlTest {
protected:
    void SetUp() override {
        RmlTest::SetUp();
        files.files["box.ttf"] = rmltest::TestFont();
        ASSERT_TRUE(Rml::LoadFontFace("box.ttf"));
    }
    // One Update and Render: each drawing call with its arguments (resources compiled or released left
    // out), layers named by their first use in the frame.
    std::vector<std::string> Frame() {
        render.calls.clear();
        render.draws.clear();
        render.composites.clear();
        render.scissors.clear();
        context->Update();
        context->Render();
        std::vector<std::string> out;
        size_t draw = 0, composite = 0, scissor = 0;
        std::map<Rml::LayerHandle, size_t> layers{{0, 0}};
        auto layer = [&](Rml::LayerHandle h) { return layers.emplace(h, layers.size()).first->second; };
        for (const std::string& call : render.calls) {
            if (call.starts_with("Compile") || call.starts_with("Release") || call.ends_with("Texture"))
                continue;
            std::ostringstream line;
            line << call;
            if (call == "RenderGeometry") {
                const auto& d = render.draws.at(draw++);
                line << ' ' << d.geometry << " at " << d.translation.x << ',' << d.translation.y << " tex " << d.texture;
            } else if (call == "CompositeLayers") {
                const auto& c = render.composites.at(composite++);
                line << ' ' << layer(c.source) << '>' << layer(c.destination) << " mode " << int(c.blend_mode);
                for (Rml::CompiledFilterHandle f : c.filters)
                    line << " f" << f;
            } else if (call == "SetScissorRegion") {
                const Rml::Rectanglei& r = render.scissors.at(scissor++);
                line << ' ' << r.p0.x << ',' << r.p0.y << ' ' << r.p1.x << ',' << r.p1.y;
            }
            out.push_back(line.str());
        }
        return out;
    }
    static size_t Recorded() { return Rml::Paint::GetRecordedDrawListCount(); }
};

const char* const kSheet = "body{font-family:'JBX Box';font-size:10px;line-height:normal}"
                           "div{display:block;height:10px} .on{background-color:#f00} #h:hover{background-color:#0f0}"
                           "fill{background-color:#fff}";
const char* const kBody = "<div id='pane' style='overflow-y:auto;height:25px'><div>a</div><div>b</div><div>c</div></div>"
                          "<div id='c'/><div id='h'/><div id='t'>text</div>"
                          "<div style='background-color:#fff;filter:blur(2px)'>x</div>"
                          "<div style='backdrop-filter:grayscale(1)'/>"
                          "<progress id='p' value='0.5' style='display:block;width:100px;height:4px'/>"
                          "<input id='f' value='abc' style='display:block;width:100px;height:14px'/>";

TEST_F(RmlDrawList, IdleFramesReplayAndEachChangeShowsInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(Rml::ElementDocument*)> change;
    } cases[] = {
        {"class", [](Rml::ElementDocument* d) { d->GetElementById("c")->SetClass("on", true); }},
        {"scroll", [](Rml::ElementDocument* d) { d->GetElementById("pane")->SetScrollTop(5); }},
        {"text", [](Rml::ElementDocument* d) { d->GetElementById("t")->SetInnerRML("other words"); }},
        {"progress", [](Rml::ElementDocument* d) { static_cast<Rml::ElementProgress*>(d->GetElementById("p"))->SetValue(1); }},
        {"hover", [this](Rml::ElementDocument* d) {
             Rml::Element* h = d->GetElementById("h");
             context->ProcessMouseMove(int(h->GetAbsoluteLeft()) + 1, int(h->GetAbsoluteTop()) + 1, 0);
         }},
        {"focus", [](Rml::ElementDocument* d) { d->GetElementById("f")->Focus(); }},
        {"property", [](Rml::ElementDocument* d) { d->GetElementById("h")->SetProperty("height", "20px"); }},
    };
    for (const Case& c : cases) {
        Rml::ElementDocument* doc = Load(kBody, kSheet);
        std::vector<std::string> last = Frame();
        ASSERT_FALSE(last.empty());
        for (int i = 0; i < 2; ++i) {
            size_t recorded = Recorded();
            EXPECT_EQ(Frame(), last) << c.name;
            EXPECT_EQ(Recorded(), recorded) << c.name;
        }
        c.change(doc);
        size_t recorded = Recorded();
        std::vector<std::string> changed = Frame();
        EXPECT_NE(changed, last) << c.name;
        EXPECT_EQ(Recorded(), recorded + 1) << c.name;
        EXPECT_EQ(Frame(), changed) << c.name;
        EXPECT_EQ(Recorded(), recorded + 1) << c.name;
        doc->Close();
        context->ProcessMouseLeave();
        context->Update();
    }
}

TEST_F(RmlDrawList, AReplayedDocumentSendsTheScissorTheDocumentsBelowLeft) {
    Rml::ElementDocument* below = Load("<div id='clip' style='overflow:hidden;height:10px'>"
                                       "<div style='height:20px;background-color:#fff'/></div>");
    Load("<div style='height:10px;background-color:#fff'/>");
    auto scissor_calls = [](const std::vector<std::string>& frame) {
        std::vector<std::string> out;
        for (const std::string& call : frame)
            if (call.starts_with("EnableScissorRegion") || call.starts_with("SetScissorRegion"))
                out.push_back(call);
        return out;
    };
    const std::vector<std::string> clipped{"EnableScissorRegion", "SetScissorRegion 0,0 640,10", "EnableScissorRegion"};
    Frame();
    EXPECT_EQ(scissor_calls(Frame()), clipped);
    // Only the document below records again; the top one's replay follows the scissor it left.
    for (const char* overflow : {"visible", "hidden"}) {
        size_t recorded = Recorded();
        below->GetElementById("clip")->SetProperty("overflow", overflow);
        EXPECT_EQ(scissor_calls(Frame()),
                  overflow[0] == 'h' ? clipped : std::vector<std::string>{"EnableScissorRegion"});
        EXPECT_EQ(Recorded(), recorded + 1) << overflow;
    }
}

TEST_F(RmlDrawList, ReorderedDocumentsReplayInTheirNewOrder) {
    Rml::ElementDocument* first = Load("<div style='height:10px;background-color:#f00'/>");
    Load("<div style='height:10px;background-color:#0f0'/>");
    std::vector<std::string> frame = Frame();
    size_t recorded = Recorded();
    first->PullToFront();
    std::vector<std::string> reordered = Frame();
    EXPECT_EQ(Recorded(), recorded);
    EXPECT_NE(reordered, frame);
    std::sort(frame.begin(), frame.end());
    std::sort(reordered.begin(), reordered.end());
    EXPECT_EQ(reordered, frame);
}

TEST_F(RmlDrawList, RunningTransitionsRecordEachFrameUntilTheyEnd) {
    Rml::ElementDocument* doc = Load("<div id='c' style='transition:background-color 1s linear'/>", kSheet);
    Frame();
    doc->GetElementById("c")->SetClass("on", true);
    std::vector<std::string> previous = Frame();
    for (double t : {0.25, 0.5, 1.5}) {
        system.SetElapsedTime(t);
        size_t recorded = Recorded();
        std::vector<std::string> frame = Frame();
        EXPECT_EQ(Recorded(), recorded + 1) << t;
        EXPECT_NE(frame, previous) << t;
        previous = frame;
    }
    size_t recorded = Recorded();
    EXPECT_EQ(Frame(), previous);
    EXPECT_EQ(Recorded(), recorded);
}

// The stamps say, before a frame is drawn, whether it would send what the last one sent.
TEST_F(RmlDrawList, ReplayStampsStayAsLongAsTheFrameWouldSendTheSameCalls) {
    Rml::ElementDocument* below =
        Load("<div id='c' style='transition:background-color 1s linear'/><div style='background-color:#fff'/>", kSheet);
    Rml::ElementDocument* above = Load("<div id='a'/>", kSheet);
    std::vector<uint64_t> stamps, last;
    // The stamps after an Update, as a pass asks before it draws; empty when a list must be recorded.
    auto stamps_now = [&] {
        context->Update();
        if (!context->GetReplayStamps(stamps))
            stamps.clear();
        return stamps;
    };
    EXPECT_TRUE(stamps_now().empty()) << "nothing recorded yet";
    std::vector<std::string> frame = Frame();
    last = stamps_now();
    EXPECT_EQ(last.size(), 2u);
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(stamps_now(), last) << "an idle frame";

    struct Case {
        const char* name;
        std::function<void()> change;
        bool shows = true; // the frame differs from the last
    } cases[] = {
        {"class", [&] { above->GetElementById("a")->SetClass("on", true); }},
        {"order", [&] { below->PullToFront(); }},
        {"hidden", [&] { above->Hide(); }},
        {"shown", [&] { above->Show(); }},
        // A fade: its first frame shows where it starts; each step until the end records again.
        {"fade", [&] { below->GetElementById("c")->SetClass("on", true); }, false},
        {"fade step", [&] { system.SetElapsedTime(0.5); }},
        {"faded", [&] { system.SetElapsedTime(2); }},
    };
    for (const Case& c : cases) {
        c.change();
        // Before the frame: a list to record again, or stamps that already differ.
        const std::vector<uint64_t> before = stamps_now();
        EXPECT_TRUE(before.empty() || before != last) << c.name;
        const std::vector<std::string> changed = Frame();
        EXPECT_EQ(changed != frame, c.shows) << c.name;
        last = stamps_now();
        frame = changed;
    }
    EXPECT_FALSE(last.empty()) << "the fade ran out";
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(stamps_now(), last);
}

} // namespace
