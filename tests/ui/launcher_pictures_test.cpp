// The launcher menu (with the pack's title art) and the graphics tuner drawn by the real
// layer on both CPU adapters under the overlay, whose controller warning is open (no pad
// and no keys on port 1), checked against the rules at exact pixels.
#include "tests/support/param_names.h"
#include "tests/ui/ui_fixture.h"

#include "runtime/config/config.h"
#include "runtime/disc/dvd_files.h"
#include "ui/screens/overlay.h"
#include "ui/screens/prelaunch.h"
#include "ui/screens/title_art.h"
#include "ui/screens/tuner.h"

namespace {

using namespace jbx::ui;

class LauncherPictures : public uitest::UiAdapterTest {
  protected:
    void SetUp() override {
        dvd_files_reset();
        title_art_reset_for_tests();
        UiAdapterTest::SetUp();
    }
    void TearDown() override {
        UiAdapterTest::TearDown();
        dvd_files_reset();
        title_art_reset_for_tests();
    }
    static bool warning_open() {
        auto* overlay = dynamic_cast<Overlay*>(jbx_ui_overlay_stack().front().get());
        return overlay && overlay->warning() && overlay->warning()->HasAttribute("open");
    }
};

TEST_P(LauncherPictures, TheMenuWithItsTitleArtFollowsTheRules) {
    const std::string pack = JBX_CONTENT_PACK_DIR;
    ASSERT_EQ(dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str()), 0);
    content_resolve();
    auto* menu = jbx_ui_push(std::make_unique<Prelaunch>(), true);
    ASSERT_TRUE(wordmark_available() && watermark_available());
    const uitest::ScreenCheck check = check_until_passed(
        under_overlay({menu->document()}), std::string("launcher_menu_") + GetParam());
    EXPECT_TRUE(check.passed()) << uitest::describe(check);
    EXPECT_TRUE(warning_open());
    // The three labels, the eyebrow, the disc status and version, the build version.
    EXPECT_GT(check.ink, 60u * 12);
}

TEST_P(LauncherPictures, TheTunerFollowsTheRules) {
    auto* tuner = jbx_ui_push(
        std::make_unique<GraphicsTuner>(
            GraphicsTunerProps{0, "Render scale", "Sharper pictures cost more time.", 0, 4, 0}, true),
        true);
    const uitest::ScreenCheck check = check_until_passed(
        under_overlay({tuner->document()}), std::string("launcher_tuner_") + GetParam());
    EXPECT_TRUE(check.passed()) << uitest::describe(check);
    EXPECT_TRUE(warning_open());
    EXPECT_GT(check.ink, 30u * 12);
}

INSTANTIATE_TEST_SUITE_P(Adapters, LauncherPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
