#include "tests/rml/rml_fixture.h"

namespace rmltest {
namespace {

class RmlEvents : public RmlTest {
protected:
    // A focused span in a div; capture then bubble listeners on the root, the document and the
    // div, two on the span.
    void SetUpTree() {
        doc = Load("<div id='div'><span id='span' tabindex='0'>t</span></div>");
        div = doc->GetElementById("div");
        span = doc->GetElementById("span");
        for (Rml::Element* e : {context->GetRootElement(), static_cast<Rml::Element*>(doc), div}) {
            e->AddEventListener("keydown", &capture, true);
            e->AddEventListener("keydown", &bubble, false);
            e->AddEventListener("focus", &capture, true);
            e->AddEventListener("focus", &bubble, false);
        }
        span->AddEventListener("keydown", &first, false);
        span->AddEventListener("keydown", &second, true);
        ASSERT_TRUE(span->Focus());
        log.clear();
    }
    std::vector<std::string> log;
    Recorder capture{log}, bubble{log}, first{log, "1"}, second{log, "2"};
    Rml::ElementDocument* doc = nullptr;
    Rml::Element* div = nullptr;
    Rml::Element* span = nullptr;
};

TEST_F(RmlEvents, KeydownRunsCaptureTargetThenBubble) {
    SetUpTree();
    EXPECT_TRUE(context->ProcessKeyDown(Rml::Input::KI_DOWN, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"#root:c", "body:c", "div:c", "span1:t", "span2:t", "div:b", "body:b",
                                             "#root:b"}));
}

TEST_F(RmlEvents, StoppingAtTheTargetEndsWhereItSays) {
    struct Case {
        bool immediate;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {false, {"#root:c", "body:c", "div:c", "span1:t", "span2:t"}},
        {true, {"#root:c", "body:c", "div:c", "span1:t"}},
    };
    SetUpTree();
    for (const Case& c : cases) {
        first.on_event = [&c](Rml::Event& e) {
            if (c.immediate)
                e.StopImmediatePropagation();
            else
                e.StopPropagation();
        };
        log.clear();
        EXPECT_FALSE(context->ProcessKeyDown(Rml::Input::KI_UP, 0));
        EXPECT_EQ(log, c.heard) << c.immediate;
    }
}

TEST_F(RmlEvents, FocusReachesCaptureListenersAndItsTargetOnly) {
    SetUpTree();
    div->SetAttribute("tabindex", "0");
    span->AddEventListener("focus", &first, false);
    ASSERT_TRUE(div->Focus());
    span->Focus();
    EXPECT_EQ(log, (std::vector<std::string>{"#root:c", "body:c", "div:t", "div:t", "#root:c", "body:c", "div:c",
                                             "span1:t"}));
}

TEST_F(RmlEvents, AListenerRemovingTheTargetsParent) {
    SetUpTree();
    Recorder remover(log, "x");
    span->AddEventListener("keydown", &remover, false);
    remover.on_event = [this](Rml::Event&) { doc->RemoveChild(div); };
    context->ProcessKeyDown(Rml::Input::KI_LEFT, 0);
    // The removed div's and span's listeners were told once each, when the dispatch ended.
    EXPECT_EQ(capture.detached, 2);
    EXPECT_EQ(bubble.detached, 2);
    EXPECT_EQ(first.detached, 1);
    EXPECT_EQ(second.detached, 1);
    EXPECT_EQ(remover.detached, 1);
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());
}

TEST_F(RmlEvents, AListenerRemovedMidDispatchDoesNotRun) {
    SetUpTree();
    first.on_event = [this](Rml::Event&) { span->RemoveEventListener("keydown", &second, true); };
    context->ProcessKeyDown(Rml::Input::KI_RIGHT, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "span2:t"), 0);
    EXPECT_EQ(second.detached, 1);
}

TEST_F(RmlEvents, KeyParametersAndBooleanConversions) {
    SetUpTree();
    int key = -1;
    bool shift = false, ctrl = true;
    first.on_event = [&](Rml::Event& e) {
        key = e.GetParameter("key_identifier", 0);
        shift = e.GetParameter("shift_key", false);
        ctrl = e.GetParameter("ctrl_key", true);
    };
    context->ProcessKeyDown(Rml::Input::KI_F1, Rml::Input::KM_SHIFT);
    EXPECT_EQ(key, 107);
    EXPECT_TRUE(shift);
    EXPECT_FALSE(ctrl);

    struct Case {
        Rml::Variant value;
        bool expected;
    };
    const Case cases[] = {{true, true}, {2, true}, {0.5f, true}, {0, false},
                          {"true", true}, {"TRUE", true}, {"yes", false}, {"0", false}};
    for (const Case& c : cases) {
        Rml::Dictionary parameters;
        parameters["handled"] = c.value;
        bool handled = !c.expected;
        first.on_event = [&](Rml::Event& e) { handled = e.GetParameter("handled", false); };
        span->DispatchEvent("keydown", parameters);
        EXPECT_EQ(handled, c.expected) << c.value.Get<std::string>();
    }
}

TEST_F(RmlEvents, CustomTypesBubbleAndStop) {
    SetUpTree();
    span->AddEventListener("controllerchange", &first, false);
    doc->AddEventListener("controllerchange", &bubble, false);
    EXPECT_TRUE(span->DispatchEvent("controllerchange", Rml::Dictionary()));
    EXPECT_EQ(log, (std::vector<std::string>{"span1:t", "body:b"}));
    first.on_event = [](Rml::Event& e) { e.StopPropagation(); };
    log.clear();
    EXPECT_FALSE(span->DispatchEvent("controllerchange", Rml::Dictionary()));
    EXPECT_EQ(log, (std::vector<std::string>{"span1:t"}));
    // Not interruptible: stopping does nothing.
    log.clear();
    EXPECT_TRUE(span->DispatchEvent("controllerchange", Rml::Dictionary(), false, true));
    EXPECT_EQ(log, (std::vector<std::string>{"span1:t", "body:b"}));
}

TEST_F(RmlEvents, CloseInsideADispatchWaitsForItsEnd) {
    SetUpTree();
    first.on_event = [this](Rml::Event&) {
        doc->Close();
        EXPECT_EQ(context->GetNumDocuments(), 1);
    };
    context->ProcessKeyDown(Rml::Input::KI_ESCAPE, 0);
    EXPECT_EQ(log.back(), "#root:b");
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

} // namespace
} // namespace rmltest
