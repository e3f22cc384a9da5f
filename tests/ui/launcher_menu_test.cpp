// The launcher menu's screen on the real layer: moving between its buttons, the content
// state it shows, the windows it opens and the restart notice, its close, and the pacing.
#include "tests/ui/ui_fixture.h"

#include "runtime/config/config.h"
#include "runtime/disc/dvd_files.h"
#include "ui/content/content_setup.h"
#include "ui/screens/launcher_menu.h"
#include "ui/screens/prelaunch.h"
#include "ui/screens/settings_window.h"
#include "ui/screens/title_art.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

bool g_restart_needed;

class LauncherMenu : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_restart_needed = false;
        config_set_heap_scale_query([] { return g_restart_needed; });
        dvd_files_reset();
        title_art_reset_for_tests();
    }
    void TearDown() override {
        config_set_heap_scale_query(nullptr);
        dvd_files_reset();
        title_art_reset_for_tests();
        UiTest::TearDown();
    }
    static void use_pack() {
        const std::string pack = JBX_CONTENT_PACK_DIR;
        ASSERT_EQ(dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str()), 0);
        content_resolve();
    }
    Prelaunch* open_menu() {
        content_resolve();
        menu = jbx_ui_push(std::make_unique<Prelaunch>(), true);
        frame(2);
        return menu;
    }
    Rml::Element* button(int i) const {
        return menu->buttons()[static_cast<size_t>(i)]->element();
    }
    Document* top() const { return jbx_ui_main_stack().back().get(); }
    bool gone(Document* d) {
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
    Prelaunch* menu = nullptr;
};

TEST_F(LauncherMenu, UpAndDownWrapRoundAndSkipDisabledButtons) {
    open_menu();
    ASSERT_EQ(menu->buttons().size(), 3u);
    ASSERT_EQ(focused(), button(0));
    key(KI_UP);
    EXPECT_EQ(focused(), button(2)) << "up from the first goes to the last";
    key(KI_DOWN);
    EXPECT_EQ(focused(), button(0)) << "down from the last goes to the first";
    menu->buttons()[2]->set_disabled(true);
    key(KI_UP);
    EXPECT_EQ(focused(), button(1)) << "a disabled target is passed in the same direction";
    key(KI_DOWN);
    EXPECT_EQ(focused(), button(1)) << "past the end nothing is focused";
    key(KI_F1);
    frame();
    EXPECT_TRUE(menu->is_visible()) << "F1 leaves the menu alone";
    EXPECT_EQ(focused(), button(1));
}

TEST_F(LauncherMenu, WithoutContentTheMenuOffersSelectGameAndTheContentSetup) {
    open_menu();
    Rml::ElementDocument* doc = menu->document();
    EXPECT_EQ(button(0)->GetInnerRML(), "Select Game");
    EXPECT_EQ(doc->GetElementById("disc-status")->GetAttribute<Rml::String>("status", ""), "bad");
    EXPECT_EQ(doc->GetElementById("disc-status-label")->GetInnerRML(), "Game content not found.");
    EXPECT_EQ(doc->GetElementById("disc-version")->GetProperty("display")->ToString(), "none");
    EXPECT_NE(doc->GetInnerRML().find("GALA CROSSING"), std::string::npos)
        << "no title art: the text title";
    key(KI_RETURN);
    frame();
    auto* setup = dynamic_cast<ContentSetup*>(top());
    ASSERT_NE(setup, nullptr) << "no content: the first button opens the content setup";
    EXPECT_TRUE(setup->is_visible());
    EXPECT_FALSE(menu->is_visible()) << "the root closes under the window";
    EXPECT_TRUE(menu->document()->HasAttribute("open")) << "the background stays";
    key(KI_ESCAPE);
    EXPECT_TRUE(gone(setup));
    EXPECT_TRUE(menu->is_visible());
    use_pack();
    frame();
    EXPECT_EQ(button(0)->GetInnerRML(), "Play") << "content found meanwhile";
    EXPECT_EQ(doc->GetElementById("disc-status-label")->GetInnerRML(), "Content ready.");
    EXPECT_EQ(doc->GetElementById("disc-status")->GetAttribute<Rml::String>("status", ""), "good");
    EXPECT_EQ(doc->GetElementById("disc-version")->GetProperty("display")->ToString(), "block");
}

TEST_F(LauncherMenu, TheRestartNoticeShowsOncePerVisitOfSettings) {
    g_restart_needed = true;
    open_menu();
    auto notices = [] {
        int n = 0;
        for (auto& d : jbx_ui_main_stack())
            if (auto* m = dynamic_cast<Modal*>(d.get()); m && !m->closing() && !m->close_requested())
                n += m->document()->GetInnerRML().find("Apply Options") != std::string::npos;
        return n;
    };
    EXPECT_EQ(notices(), 1);
    key(KI_RETURN);
    frame(2);
    EXPECT_EQ(notices(), 0);
    EXPECT_TRUE(menu->is_visible());
    key(KI_DOWN);
    key(KI_RETURN);
    frame();
    Document* settings = top();
    ASSERT_NE(dynamic_cast<SettingsWindow*>(settings), nullptr);
    key(KI_ESCAPE);
    EXPECT_TRUE(gone(settings));
    EXPECT_EQ(notices(), 1) << "again after the visit";
    key(KI_RETURN);
    frame(2);
    EXPECT_EQ(notices(), 0);
    menu->show();
    EXPECT_EQ(notices(), 0) << "answered for this visit";
}

TEST_F(LauncherMenu, PlayWithContentClosesTheMenuThroughItsTransition) {
    use_pack();
    open_menu();
    EXPECT_NE(menu->document()->GetInnerRML().find("jbxtex://wordmark"), std::string::npos)
        << "the title art variant";
    EXPECT_EQ(button(0)->GetInnerRML(), "Play");
    click(button(0));
    EXPECT_TRUE(launcher_play_requested());
    EXPECT_TRUE(menu->close_requested());
    EXPECT_FALSE(menu->closing()) << "the closing transition runs first";
    EXPECT_TRUE(gone(menu));
}

TEST_F(LauncherMenu, WithoutItsSheetTheMenuClosesAtOnce) {
    reset_resource_root_for_tests("/nonexistent-resources");
    open_menu();
    reset_resource_root_for_tests(nullptr);
    menu->hide(true);
    EXPECT_TRUE(menu->closing());
    EXPECT_TRUE(gone(menu));
}

TEST_F(LauncherMenu, TheVersionIsShownWithoutALeadingV) {
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {{"v1.2", "1.2"}, {"1.2", "1.2"}, {"vv3", "v3"}, {"", ""}, {"V1", "V1"}};
    for (const auto& c : cases)
        EXPECT_EQ(launcher_version_text(c.version), c.shown) << c.version;
    open_menu();
    EXPECT_EQ(menu->document()->GetElementById("version-text")->GetInnerRML(),
              launcher_version_text(build_version()));
}

TEST(LauncherPace, ALatePassIsFollowedAtOnce) {
    const struct {
        int64_t base, now, sleep, next;
    } cases[] = {
        {0, 1000000, kLauncherPassNs - 1000000, kLauncherPassNs},
        {0, kLauncherPassNs - 1, 1, kLauncherPassNs},
        {0, kLauncherPassNs, 0, kLauncherPassNs},
        {0, 40000000, 0, 40000000},
    };
    for (const auto& c : cases) {
        const LauncherPace p = launcher_pace(c.base, c.now);
        EXPECT_EQ(p.sleep_ns, c.sleep) << c.now;
        EXPECT_EQ(p.next_base, c.next) << c.now;
    }
}

} // namespace
