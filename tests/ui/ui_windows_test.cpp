// Windows and modals: tabs and panes driven by keys, Back leaving panes and closing the
// window through its closing transition, the digit keys, modals' own Back and Left and
// Right, and the safe-area padding.
#include "tests/ui/ui_fixture.h"

#include "graphics/sdl3_adapter/sdl3_ui.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

class UiWindows : public UiTest {
  protected:
    // Three tabs, each two list panes of three submitting rows.
    Window* three_tabs() {
        auto* w = jbx_ui_push(std::make_unique<Window>(), false);
        for (int t = 0; t < 3; ++t)
            w->add_tab("Tab " + std::to_string(t), [this, w, t](Rml::Element* content) {
                ++builds[t];
                for (int p = 0; p < 2; ++p) {
                    Pane& pane = w->add_pane(content, Pane::Type::List);
                    for (int r = 0; r < 3; ++r)
                        pane.add_child<ControlledSelectButton>(ControlledSelectButton::Props{
                            "row", nullptr, nullptr, nullptr, true});
                }
            });
        w->show();
        frame();
        return w;
    }
    static Component& row(Window* w, int pane, int r) {
        return *w->panes()[static_cast<size_t>(pane)]->children()[static_cast<size_t>(r)];
    }
    // Frames until the window's document is gone from the stack (bounded).
    static bool closes(Document* d) {
        for (int i = 0; i < 400; ++i) {
            frame();
            bool found = false;
            for (auto& doc : jbx_ui_main_stack())
                found |= doc.get() == d;
            if (!found)
                return true;
            SDL_Delay(2);
        }
        return false;
    }
    static bool holds_focus(Document* d) {
        Rml::Element* f = focused();
        return f == d->document() || d->document()->Contains(f);
    }
    int builds[3] = {};
};

TEST_F(UiWindows, TabsMoveOnlyInsideTheRow) {
    Window* w = three_tabs();
    ASSERT_TRUE(w->select_tab(1));
    const int before = builds[2];
    key(KI_RIGHT);
    EXPECT_EQ(w->tab_bar().selected_index(), 2);
    EXPECT_EQ(builds[2], before + 1);
    key(KI_RIGHT);
    EXPECT_EQ(w->tab_bar().selected_index(), 2);
    EXPECT_EQ(builds[2], before + 1);
    key(KI_3);
    EXPECT_EQ(w->tab_bar().selected_index(), 2);
    for (KeyIdentifier k : {KI_0, KI_NUMPAD1})
        key(k);
    EXPECT_EQ(w->tab_bar().selected_index(), 2);
    ASSERT_TRUE(w->focus());
    key(KI_1);
    EXPECT_EQ(w->tab_bar().selected_index(), 0);
    EXPECT_EQ(focused(), row(w, 0, 0).element()) << "a digit puts focus into the first pane";
    ASSERT_TRUE(w->focus());
    key(KI_3);
    EXPECT_EQ(w->tab_bar().selected_index(), 2);
    ASSERT_TRUE(w->select_tab(0) || w->tab_bar().selected_index() == 0);
    key(KI_PRIOR);
    EXPECT_EQ(w->tab_bar().selected_index(), 0);
}

TEST_F(UiWindows, BackLeavesPanesThenClosesTheWindowWhenItsTransitionEnds) {
    auto* below = push_document("<div id='b' tabindex='0'>below</div>");
    Window* w = three_tabs();
    ASSERT_TRUE(row(w, 0, 1).focus());
    key(KI_RIGHT);
    EXPECT_EQ(focused(), row(w, 1, 0).element());
    EXPECT_TRUE(row(w, 0, 1).is_selected());
    key(KI_ESCAPE);
    EXPECT_EQ(focused(), row(w, 0, 1).element());
    EXPECT_FALSE(row(w, 0, 1).is_selected());
    key(KI_ESCAPE);
    EXPECT_EQ(focused(), w->tab_bar().tab_button(0).element());
    key(KI_ESCAPE);
    EXPECT_FALSE(w->is_visible());
    EXPECT_FALSE(w->window_element()->HasAttribute("open"));
    EXPECT_TRUE(w->close_requested());
    EXPECT_FALSE(w->closing()) << "still fading out";
    // A transition end from inside the window does not finish the hide.
    w->tab_bar().element()->DispatchEvent("transitionend", Rml::Dictionary());
    EXPECT_FALSE(w->closing());
    EXPECT_TRUE(holds_focus(below)) << "the document below was shown again";
    EXPECT_TRUE(closes(w));
}

TEST_F(UiWindows, AWindowWithoutATransitionClosesAtOnce) {
    reset_resource_root_for_tests("/nonexistent");
    auto* w = jbx_ui_push(std::make_unique<Window>(), true);
    reset_resource_root_for_tests(nullptr);
    frame();
    w->hide(true);
    EXPECT_TRUE(w->closing());
    jbx_ui_frame();
    EXPECT_TRUE(jbx_ui_main_stack().empty());
}

TEST_F(UiWindows, AModalMovesBetweenItsActionsAndClosesOnEscape) {
    auto* below = push_document("<div id='b' tabindex='0'>below</div>");
    std::vector<int> pressed;
    auto* m = jbx_ui_push(
        std::make_unique<Modal>(Modal::Props{
            "Quit?", "Really <b>quit</b>?",
            {{"Yes", [&](Modal&) { pressed.push_back(0); }},
             {"No", [&](Modal&) { pressed.push_back(1); }}},
            nullptr, "", ""}),
        true);
    frame();
    ASSERT_EQ(m->buttons().size(), 2u);
    EXPECT_EQ(focused(), m->buttons()[0]->element());
    key(KI_RIGHT);
    EXPECT_EQ(focused(), m->buttons()[1]->element());
    Rml::Dictionary right;
    right["key_identifier"] = static_cast<int>(KI_RIGHT);
    Rml::Event event(m->buttons()[1]->element(), Rml::GetEventSpecification("keydown"), right, true);
    EXPECT_FALSE(m->on_nav_command(event, NavCommand::Right));
    key(KI_RETURN);
    EXPECT_EQ(pressed, (std::vector<int>{1}));
    EXPECT_TRUE(m->is_visible()) << "an action does not close the modal by itself";
    key(KI_ESCAPE);
    EXPECT_FALSE(m->is_visible());
    EXPECT_TRUE(holds_focus(below));
    EXPECT_TRUE(closes(m));
    Modal empty(Modal::Props{"t", "b", {}, nullptr, "", ""});
    EXPECT_FALSE(empty.focus());
}

TEST_F(UiWindows, TheMinimumPaddingFollowsTheContextHeight) {
    auto* w = jbx_ui_push(std::make_unique<Window>(), true);
    const Rml::Vector2i saved = context()->GetDimensions();
    const float ratio = context()->GetDensityIndependentPixelRatio();
    context()->SetDensityIndependentPixelRatio(1);
    context()->SetDimensions({1280, 720});
    w->update();
    EXPECT_EQ(w->padding(), (std::array<float, 4>{64, 64, 64, 64}));
    EXPECT_EQ(w->document()->GetProperty<float>("padding-left"), 64);
    context()->SetDimensions({1280, 600});
    w->update();
    EXPECT_EQ(w->padding(), (std::array<float, 4>{16, 16, 16, 16}));
    context()->SetDimensions(saved);
    context()->SetDensityIndependentPixelRatio(ratio);
}

} // namespace
