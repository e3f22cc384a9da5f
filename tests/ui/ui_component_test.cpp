// The component model on the real layer: state shown to the style sheets, the disabled
// state keeping handlers away, and a hidden document's input filter.
#include "tests/ui/ui_fixture.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

class UiComponent : public UiTest {};

// A document that counts the focus requests the frame and show() make.
class CountingDocument : public Document {
  public:
    using Document::Document;
    bool focus() override {
        ++focus_calls;
        return false;
    }
    int focus_calls = 0;
};

TEST_F(UiComponent, SelectedAndDisabledShowOnceAndBlur) {
    Document* d = push_document("<div id='a' tabindex='0'>row</div>");
    Rml::Element* a = d->document()->GetElementById("a");
    ASSERT_NE(a, nullptr);
    Component c(a);
    frame();
    c.set_selected(true);
    frame();
    const size_t restyled = Rml::GetRestyledElementCount();
    c.set_selected(true);
    frame();
    EXPECT_EQ(Rml::GetRestyledElementCount(), restyled);
    EXPECT_TRUE(a->IsPseudoClassSet("selected"));

    ASSERT_TRUE(c.focus());
    EXPECT_EQ(focused(), a);
    c.set_disabled(true);
    EXPECT_NE(focused(), a);
    ASSERT_NE(a->GetAttribute("disabled"), nullptr);
    EXPECT_EQ(a->GetAttribute<Rml::String>("disabled", "x"), "");
    EXPECT_TRUE(c.is_disabled());
    EXPECT_FALSE(c.focus());
    c.set_disabled(false);
    EXPECT_FALSE(a->HasAttribute("disabled"));
    EXPECT_TRUE(c.focus());
}

TEST_F(UiComponent, ADisabledWidgetHearsNoClickAndNoneReachesNoHandler) {
    Document* d = push_document("<div id='row' tabindex='0' style='width:200px;height:40px'>x</div>");
    frame();
    Rml::Element* row = d->document()->GetElementById("row");
    std::vector<NavCommand> heard;
    struct Widget : FluentComponent<Widget> {
        using FluentComponent::FluentComponent;
    } w(row);
    w.on_nav_command([&](Rml::Event&, NavCommand c) {
        heard.push_back(c);
        return true;
    });
    ASSERT_TRUE(w.focus());
    key(KI_A);
    click(row);
    key(KI_RETURN);
    w.set_disabled(true);
    click(row);
    ASSERT_TRUE(row->Focus(true));
    key(KI_RETURN);
    EXPECT_EQ(heard, (std::vector<NavCommand>{NavCommand::Confirm, NavCommand::Confirm}));
}

TEST_F(UiComponent, AHiddenDocumentHoldingFocusTakesOnlyTheMenuKey) {
    auto* d = jbx_ui_push(std::make_unique<CountingDocument>(
                              "<rml><head></head><body><div id='row' tabindex='0'>x</div></body></rml>"),
                          true);
    frame();
    Rml::Element* row = d->document()->GetElementById("row");
    std::vector<std::string> heard;
    struct Widget : FluentComponent<Widget> {
        using FluentComponent::FluentComponent;
    } w(row);
    w.on_nav_command([&](Rml::Event&, NavCommand c) {
        heard.push_back(std::to_string(static_cast<int>(c)));
        return false;
    });
    w.add_listener(nullptr, Rml::EventId::Mousescroll,
                   [&](Rml::Event&) { heard.push_back("wheel"); });
    ASSERT_TRUE(row->Focus(true));
    d->hide(false);
    ASSERT_EQ(focused(), row) << "the hidden document keeps the focus";
    ASSERT_FALSE(d->is_visible());
    key(KI_UP);
    key(KI_DOWN);
    row->DispatchEvent("click", Rml::Dictionary());
    Rml::Dictionary wheel;
    wheel["wheel_delta_y"] = 1.0f;
    row->DispatchEvent("mousescroll", wheel);
    key(KI_F1, KM_SHIFT);
    EXPECT_TRUE(heard.empty()) << heard.front();
    EXPECT_FALSE(d->is_visible());
    key(KI_F1);
    EXPECT_TRUE(d->is_visible());
    EXPECT_EQ(heard, (std::vector<std::string>{"9"}));
}

TEST_F(UiComponent, ShowKeepsAFocusInsideTheDocument) {
    auto* d = jbx_ui_push(std::make_unique<CountingDocument>(
                              "<rml><head></head><body><div id='row' tabindex='0'>x</div></body></rml>"),
                          true);
    EXPECT_EQ(d->focus_calls, 1) << "a fresh document puts focus on its first control";
    Rml::Element* row = d->document()->GetElementById("row");
    ASSERT_TRUE(row->Focus(true));
    d->show();
    EXPECT_EQ(d->focus_calls, 1);
    EXPECT_EQ(focused(), row);
    d->hide(false);
    EXPECT_FALSE(d->closing());
    d->hide(true);
    EXPECT_TRUE(d->closing());
}

} // namespace
