#include "tests/rml/rml_fixture.h"

namespace rmltest {
namespace {

class RmlTransitions : public RmlTest {
protected:
    Rml::Element* Window(const char* sheet) {
        doc = Load("<window id='w' open=''><div id='inside'/></window>", sheet);
        doc->AddEventListener("transitionend", &heard);
        heard.on_event = [this](Rml::Event& e) { properties.push_back(e.GetParameter<std::string>("property", "")); };
        At(0);
        return doc->GetElementById("w");
    }
    float Opacity(Rml::Element* e) { return e->GetProperty("opacity")->Get<float>(); }
    Rml::ElementDocument* doc = nullptr;
    std::vector<std::string> log, properties;
    Recorder heard{log};
};

const char* const kSheet = "window { opacity: 0; transition: opacity 0.2s linear; } window[open] { opacity: 1; }";

TEST_F(RmlTransitions, AnAttributeChangeRunsTheDeclaredTransition) {
    Rml::Element* w = Window(kSheet);
    EXPECT_FLOAT_EQ(Opacity(w), 1);
    w->RemoveAttribute("open");
    At(0);
    EXPECT_FLOAT_EQ(Opacity(w), 1);
    At(0.1);
    EXPECT_FLOAT_EQ(Opacity(w), 0.5f);
    EXPECT_TRUE(log.empty());
    At(0.2);
    EXPECT_FLOAT_EQ(Opacity(w), 0);
    EXPECT_EQ(log, std::vector<std::string>{"body:b"});
    EXPECT_EQ(properties, std::vector<std::string>{"opacity"});
    At(0.5);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RmlTransitions, NoRuleNoTransitionAndInterruptedOnesSendNothing) {
    Rml::Element* w = Window("window { opacity: 0; } window[open] { opacity: 1; }");
    w->RemoveAttribute("open");
    At(0.05);
    EXPECT_FLOAT_EQ(Opacity(w), 0);
    At(1);
    EXPECT_TRUE(log.empty());

    w = Window(kSheet);
    w->RemoveAttribute("open");
    At(0);
    At(0.1);
    w->SetAttribute("open", std::string());
    At(0.1);
    At(0.2);
    EXPECT_FLOAT_EQ(Opacity(w), 0.75f);
    At(0.3);
    EXPECT_FLOAT_EQ(Opacity(w), 1);
    // Only the second run ends.
    EXPECT_EQ(properties, std::vector<std::string>{"opacity"});
}

TEST_F(RmlTransitions, VisibleHoldsAndEachPropertyEndsOnce) {
    Rml::Element* w = Window(
        "window { visibility: hidden; color: #000; transition: visibility color 0.4s cubic-in-out; }"
        "window[open] { visibility: visible; color: #fff; }");
    w->RemoveAttribute("open");
    At(0);
    At(0.39);
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(w->GetProperty("color")->Get<Rml::Colourb>().red, 0);
    At(0.2 + 0.0);
    At(0.4);
    EXPECT_FALSE(w->IsVisible());
    std::sort(properties.begin(), properties.end());
    EXPECT_EQ(properties, (std::vector<std::string>{"color", "visibility"}));
}

} // namespace
} // namespace rmltest
