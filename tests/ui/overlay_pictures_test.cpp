// The in-game screens drawn by the real layer on both CPU adapters and checked against
// their layout and style: the overlay with its frame-rate counter, the console in input
// and in log mode, and the menu bar.
#include "tests/support/param_names.h"
#include "tests/ui/screen_check.h"
#include "tests/ui/ui_fixture.h"

#include "features/console/console.h"
#include "features/stats/stats.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "ui/screens/console_screen.h"
#include "ui/screens/menu_bar.h"
#include "ui/screens/overlay.h"

namespace {

using namespace jbx::ui;

class OverlayPictures : public uitest::UiAdapterTest {
  protected:
    void SetUp() override {
        UiAdapterTest::SetUp();
        saved = *launcher_config();
        launcher_config()->show_fps = 1;
        launcher_config()->fps_corner = 3;
        overlay = jbx_ui_overlay_stack().front().get();
    }
    void TearDown() override {
        *launcher_config() = saved;
        UiAdapterTest::TearDown();
    }
    void expect_rules(const std::string& name, const std::vector<Rml::ElementDocument*>& docs) {
        const uitest::ScreenCheck check =
            check_until_passed(docs, "overlay_" + name + "_" + GetParam());
        EXPECT_TRUE(check.passed()) << name << ": " << uitest::describe(check);
    }
    Document* overlay = nullptr;
    jbx_launcher_config saved{};
};

TEST_P(OverlayPictures, TheCounterAndTheConsoleInBothModesFollowTheRules) {
    expect_rules("counter", {overlay->document()});
    EXPECT_NE(overlay->document()->GetElementById("fps")->GetInnerRML(), "");
    jbx_ui_game_frame();
    Console* console = nullptr;
    for (auto& d : jbx_ui_main_stack())
        if (auto* c = dynamic_cast<Console*>(d.get()))
            console = c;
    ASSERT_NE(console, nullptr);
    jbx_stat_bar_set_mode(1);
    expect_rules("console_input", {console->document(), overlay->document()});
    for (int i = 0; i < 30; ++i)
        jbx_console_print("line %d <b> & \"quoted\"", i);
    jbx_stat_bar_set_mode(2);
    expect_rules("console_log", {console->document(), overlay->document()});
    EXPECT_NE(console->output()->GetInnerRML().find("line 29 &lt;b&gt;"), std::string::npos);
}

TEST_P(OverlayPictures, TheMenuBarFollowsTheRules) {
    auto* menu = jbx_ui_push(std::make_unique<MenuBar>(), true);
    expect_rules("menu_bar", {menu->document(), overlay->document()});
}

INSTANTIATE_TEST_SUITE_P(Adapters, OverlayPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
