// The in-game menu bar on the real layer: the remembered tab, Back, and the quit question.
#include "tests/ui/ui_fixture.h"

#include "runtime/config/config.h"
#include "ui/screens/menu_bar.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using jbx::ui::jbx_ui_main_stack;
using jbx::ui::jbx_ui_push;
using jbx::ui::NavCommand;
using uitest::UiTest;
using namespace Rml::Input;

class MenuBar : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        menu = jbx_ui_push(std::make_unique<jbx::ui::MenuBar>(), true);
        frame();
    }
    // Frames on the engine's clock until the fades have run.
    static bool settle(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    Rml::Element* tab(int n) const { return menu->tab_bar()->tab_button(n).element(); }
    bool shown() const {
        return menu->document()->IsVisible() && menu->is_visible();
    }
    jbx::ui::MenuBar* menu = nullptr;
};

TEST_F(MenuBar, ShowingAgainFocusesTheTabFocusedWhenItWasHidden) {
    ASSERT_TRUE(menu->is_visible());
    EXPECT_EQ(focused(), tab(0));
    key(KI_RIGHT);
    EXPECT_EQ(focused(), tab(1));
    menu->hide(false);
    ASSERT_TRUE(settle([&] { return !menu->document()->IsVisible(); }));
    menu->show();
    EXPECT_EQ(focused(), tab(1));
    EXPECT_EQ(menu->tab_bar()->selected_index(), -1);
}

TEST_F(MenuBar, BackHidesAnOpenMenuAndFallsThroughOnAHiddenOne) {
    Rml::Dictionary parameters;
    Rml::Event event(menu->document(), Rml::GetEventSpecification(Rml::EventId::Keydown),
                     parameters, true);
    EXPECT_TRUE(menu->on_nav_command(event, NavCommand::Back));
    EXPECT_FALSE(menu->is_visible());
    EXPECT_FALSE(menu->on_nav_command(event, NavCommand::Back));
    ASSERT_TRUE(settle([&] { return !menu->document()->IsVisible(); }));
    EXPECT_FALSE(menu->closing());
    EXPECT_EQ(jbx_ui_main_stack().size(), 1u) << "hidden, kept on its stack";
}

TEST_F(MenuBar, CancelInTheQuitQuestionShowsTheMenuAgainOnQuit) {
    key(KI_RIGHT);
    key(KI_RETURN);
    ASSERT_EQ(jbx_ui_main_stack().size(), 2u);
    auto* modal = dynamic_cast<jbx::ui::Modal*>(jbx_ui_main_stack().back().get());
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(menu->is_visible());
    frame();
    ASSERT_EQ(focused(), modal->buttons()[0]->element());
    EXPECT_NE(modal->buttons()[0]->element()->GetInnerRML().find("Cancel"), std::string::npos);
    key(KI_RETURN);
    ASSERT_TRUE(settle([&] { return jbx_ui_main_stack().size() == 1u; }));
    EXPECT_TRUE(shown());
    EXPECT_EQ(focused(), tab(1));
    EXPECT_FALSE(launcher_quit_requested());
}

} // namespace
