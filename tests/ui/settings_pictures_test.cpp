// Every tab of the settings window drawn by the real layer on both CPU adapters, a row's
// description open beside its rows, checked against the rules at exact pixels.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"
#include "tests/ui/screen_check.h"
#include "tests/ui/ui_fixture.h"

#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "ui/screens/settings_window.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;

class SettingsPictures : public UiTest, public testing::WithParamInterface<const char*> {
  public:
    static void SetUpTestSuite() {}

  protected:
    void SetUp() override {
        start_layer(std::string(GetParam()) == "sv" ? jbx_test::CpuAdapter::Vulkan
                                                    : jbx_test::CpuAdapter::OpenGLES);
        UiTest::SetUp();
        launcher_config_defaults(launcher_config());
    }
    // Presents frames and takes screenshots until the document passes the check, or 20
    // tries: the frame rate on a CPU adapter follows the machine's load.
    static uitest::ScreenCheck checked_tab(Rml::ElementDocument* document, const std::string& tag) {
        const std::string dir = make_temp_dir(tag);
        char title[128];
        snprintf(title, sizeof title, "Gala Crossing \xE2\x80\x94 Native Port %s", build_version());
        uitest::ScreenCheck check;
        for (int attempt = 0; attempt < 20 && !check.passed(); ++attempt) {
            const uint64_t end = SDL_GetTicksNS() + uint64_t(attempt == 0 ? 600 : 200) * 1000000;
            while (SDL_GetTicksNS() < end) {
                prism_update();
                jbx_ui_frame();
                if (prism_begin_frame())
                    prism_end_frame();
            }
            const jbx_test::Picture shot =
                jbx_test::screenshot(getenv("DISPLAY"), dir, title, uitest::kWidth, uitest::kHeight);
            if (shot.width == uitest::kWidth)
                check = uitest::check_screen(shot, under_overlay({document}));
        }
        return check;
    }
};

TEST_P(SettingsPictures, EveryTabFollowsTheRules) {
    context()->ProcessMouseMove(0, 0, 0); // no row hovered
    auto* window = jbx_ui_push(std::make_unique<SettingsWindow>(false, 0, true), true);
    frame();
    for (int tab = 0; tab < window->tab_bar().tab_count(); ++tab) {
        const std::string name = window->tab_bar().tab_button(tab).element()->GetInnerRML();
        SCOPED_TRACE(name);
        if (tab > 0) {
            ASSERT_TRUE(window->select_tab(tab));
        }
        frame();
        // The first row's description beside the rows (About has none).
        if (window->panes().size() > 1)
            window->panes().front()->focus();
        const uitest::ScreenCheck check =
            checked_tab(window->document(), "settings_" + std::to_string(tab) + "_" + GetParam());
        EXPECT_TRUE(check.passed()) << check.wrong << " wrong of " << check.background << " + "
                                    << check.ink << " pixels; first " << check.first;
        EXPECT_GT(check.ink, 40u * 12) << "the tab's texts are drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, SettingsPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
