// Panes and the tab bar: moving between rows, the open row's mark, "submit" stopping at
// the pane, tabs selected or only focused on a move, and the wheel over a full bar.
#include "tests/ui/ui_fixture.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

class UiPaneTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        doc = push_styled("<div id='host' style='display:flex;flex-direction:row'></div>");
        host = doc->document()->GetElementById("host");
        heard.clear();
        doc->add_listener(nullptr, Rml::EventId::Keydown,
                          [this](Rml::Event&) { heard.push_back("keydown"); });
        doc->add_listener(nullptr, Rml::EventId::Submit,
                          [this](Rml::Event&) { heard.push_back("submit"); });
    }
    void TearDown() override {
        pane.reset();
        bar.reset();
        UiTest::TearDown();
    }
    // A list pane of rows, the second disabled when asked; rows submit on Confirm.
    void rows(int count, int disabled = -1) {
        pane = std::make_unique<Pane>(host, Pane::Type::List);
        for (int i = 0; i < count; ++i) {
            auto& r = pane->add_child<ControlledSelectButton>(ControlledSelectButton::Props{
                "row " + std::to_string(i), nullptr, nullptr, nullptr, true});
            r.set_disabled(i == disabled);
        }
        frame();
    }
    Component& row(int i) { return *pane->children()[static_cast<size_t>(i)]; }
    std::vector<int> marks() {
        std::vector<int> m;
        for (size_t i = 0; i < pane->children().size(); ++i)
            if (pane->children()[i]->is_selected())
                m.push_back(static_cast<int>(i));
        return m;
    }

    Document* doc = nullptr;
    Rml::Element* host = nullptr;
    std::unique_ptr<Pane> pane;
    std::unique_ptr<TabBar> bar;
    std::vector<std::string> heard;
};

class UiPanes : public UiPaneTest {};
class UiTabBar : public UiPaneTest {};

TEST_F(UiPanes, UpAndDownSkipDisabledRowsAndLetTheEndGoOn) {
    rows(3, 1);
    ASSERT_TRUE(row(0).focus());
    key(KI_DOWN);
    EXPECT_EQ(focused(), row(2).element());
    EXPECT_TRUE(heard.empty()) << "handled by the pane";
    key(KI_DOWN);
    EXPECT_EQ(focused(), row(2).element());
    EXPECT_EQ(heard, (std::vector<std::string>{"keydown"}));
    key(KI_UP);
    EXPECT_EQ(focused(), row(0).element());
}

TEST_F(UiPanes, RightMarksItsRowAndConfirmingTheOpenRowClearsIt) {
    rows(3);
    ASSERT_TRUE(row(1).focus());
    key(KI_RIGHT);
    EXPECT_EQ(marks(), (std::vector<int>{1}));
    EXPECT_EQ(heard, (std::vector<std::string>{"keydown"})) << "Right goes on to the window";
    heard.clear();
    key(KI_RETURN);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"submit"}));
    key(KI_RETURN);
    EXPECT_EQ(marks(), (std::vector<int>{1}));
    heard.clear();
    Rml::Dictionary handled;
    handled["handled"] = true;
    row(2).element()->DispatchEvent("submit", handled);
    EXPECT_EQ(marks(), (std::vector<int>{2}));
    EXPECT_TRUE(heard.empty()) << "a handled submit stops at the pane";
    Pane detail(host, Pane::Type::Detail);
    auto& d = detail.add_child<ControlledSelectButton>(
        ControlledSelectButton::Props{"d", nullptr, nullptr, nullptr, false});
    ASSERT_TRUE(d.focus());
    key(KI_RIGHT);
    EXPECT_FALSE(d.is_selected());
}

TEST_F(UiTabBar, TheSelectedTabBuildsAsItIsAdded) {
    std::vector<std::string> built;
    bar = std::make_unique<TabBar>(host, TabBar::Props{nullptr, 0, true});
    // The count shows when it ran: inside add_tab, before its tab existed.
    bar->add_tab("A", [&] { built.push_back("A" + std::to_string(bar->tab_count())); });
    bar->add_tab("B", [&] { built.push_back("B"); });
    EXPECT_EQ(built, (std::vector<std::string>{"A0"}));
    EXPECT_TRUE(bar->tab_button(0).is_selected());
    EXPECT_FALSE(bar->select_tab(0));
    bar->activate_selected();
    EXPECT_EQ(built, (std::vector<std::string>{"A0", "A2"}));
}

TEST_F(UiTabBar, WithoutSelectOnMoveAMoveOnlyFocusesAndSkipsTheSelectedTab) {
    bar = std::make_unique<TabBar>(host, TabBar::Props{nullptr, 1, false});
    for (const char* l : {"A", "B", "C"})
        bar->add_tab(l, nullptr);
    frame();
    ASSERT_TRUE(bar->tab_button(0).focus());
    key(KI_RIGHT);
    EXPECT_EQ(focused(), bar->tab_button(2).element());
    EXPECT_EQ(bar->focused_index(), 2);
    EXPECT_EQ(bar->selected_index(), 1);
    heard.clear();
    key(KI_RIGHT);
    EXPECT_EQ(heard, (std::vector<std::string>{"keydown"})) << "past the end it goes on";
}

TEST_F(UiTabBar, AVerticalWheelScrollsAFullBarSideways) {
    bar = std::make_unique<TabBar>(host, TabBar::Props{nullptr, 0, true});
    host->SetProperty("width", "300px");
    for (int i = 0; i < 12; ++i)
        bar->add_tab("Tab number " + std::to_string(i), nullptr);
    bar->element()->SetProperty("width", "300px");
    frame(2);
    Rml::Element* e = bar->element();
    ASSERT_GT(e->GetScrollWidth(), e->GetClientWidth() + 0.5f);
    hover(bar->tab_button(0).element());
    context()->SetDefaultScrollBehavior(Rml::ScrollBehavior::Instant, 1);
    context()->ProcessMouseWheel(Rml::Vector2f(0, 2), 0);
    frame();
    EXPECT_GT(e->GetScrollLeft(), 0);
    EXPECT_EQ(doc->document()->GetScrollTop(), 0);
}

} // namespace
