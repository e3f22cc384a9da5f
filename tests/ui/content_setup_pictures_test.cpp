// The content setup window drawn by the real layer on both CPU adapters over the launcher
// menu, under the overlay: an import held part-way (its bar filled to the fraction its
// detail line gives) and the menu once the import has made the content ready, with the
// import's notice over it, checked at exact pixels.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"
#include "tests/ui/picker_standin.h"
#include "tests/ui/ui_fixture.h"

#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"
#include "ui/content/content_import.h"
#include "ui/content/content_setup.h"
#include "ui/screens/overlay.h"
#include "ui/screens/prelaunch.h"
#include "ui/screens/title_art.h"

#include <memory>

namespace {

using jbx::ui::ContentSetup;
using jbx::ui::Prelaunch;

// The import waits before its file after this many.
constexpr int32_t kHeldAfterFiles = 40;

// The overlay's time stands still: a notice stays on screen, its bar full, until the case ends.
const jbx::ui::OverlayClocks kStillClocks = {[] { return int64_t{1}; }, [] { return int64_t{1}; },
                                             [] { return int64_t{1'000'000'000}; }};

class ContentSetupPictures : public uitest::UiAdapterTest {
  protected:
    void SetUp() override {
        UiAdapterTest::SetUp();
        dir = make_temp_dir("content_setup_pictures");
        picker = std::make_unique<uitest::PickerStandIn>(dir);
        picker->answer(JBX_CONTENT_PACK_DIR);
        snprintf(launcher_config()->content_root, JBX_CONFIG_CONTENT_ROOT_BYTES, "%s/content/TQ4K58",
                 dir.c_str());
        dvd_files_reset();
        jbx::ui::title_art_reset_for_tests();
    }
    void TearDown() override {
        content_import_hold_for_tests(-1);
        jbx::ui::overlay_use_clocks(nullptr);
        jbx::ui::jbx_ui_clear_stacks();
        content_import_reset();
        launcher_config()->content_root[0] = '\0';
        dvd_files_reset();
        jbx::ui::title_art_reset_for_tests();
        picker.reset();
        UiAdapterTest::TearDown();
    }
    // The main stack's shown documents, bottom first, and the overlay over them.
    std::vector<Rml::ElementDocument*> shown() const {
        std::vector<Rml::ElementDocument*> out;
        for (auto& d : jbx::ui::jbx_ui_main_stack())
            if (d->document() && d->document()->IsVisible(true))
                out.push_back(d->document());
        return under_overlay(out);
    }
    std::string dir;
    std::unique_ptr<uitest::PickerStandIn> picker;
};

TEST_P(ContentSetupPictures, AnImportPartWayAndTheMenuAfterItFollowTheRules) {
    content_resolve();
    auto* menu = jbx::ui::jbx_ui_push(std::make_unique<Prelaunch>(), true);
    frame(2);
    ASSERT_EQ(menu->buttons()[0]->element()->GetInnerRML(), "Select Game");
    key(Rml::Input::KI_RETURN);
    frame();
    auto* setup = dynamic_cast<ContentSetup*>(jbx::ui::jbx_ui_main_stack().back().get());
    ASSERT_NE(setup, nullptr);
    content_import_hold_for_tests(kHeldAfterFiles);
    testing::internal::CaptureStdout();
    setup->action_buttons()[1]->focus();
    key(Rml::Input::KI_RETURN);
    content_import_progress p{};
    // Until this import runs: the picker answers on a thread of its own, and until then the
    // snapshot still holds the last import's counters.
    for (int i = 0; i < 30000 && (setup->state() != ContentSetup::Importing ||
                                  p.files_done < kHeldAfterFiles);
         ++i) {
        frame();
        SDL_Delay(1);
        content_import_snapshot(&p);
    }
    ASSERT_EQ(p.files_done, kHeldAfterFiles);
    ASSERT_EQ(setup->state(), ContentSetup::Importing);

    jbx_test::Picture picture;
    const uitest::ScreenCheck importing =
        check_until_passed(shown(), std::string("content_importing_") + GetParam(), &picture);
    EXPECT_TRUE(importing.passed()) << uitest::describe(importing);
    // The bar's fill: the fraction of the content box that the detail line gives.
    auto* bar = dynamic_cast<Rml::ElementProgress*>(setup->progress_bar());
    ASSERT_NE(bar, nullptr);
    content_import_snapshot(&p);
    const float fraction = jbx::ui::content_progress_fraction(p);
    EXPECT_EQ(bar->GetValue(), fraction);
    EXPECT_EQ(setup->detail_element()->GetInnerRML(),
              escape_rml_text(jbx::ui::content_progress_detail(p)));
    const Rml::LayoutBox& box = bar->GetLayoutBox();
    const Rml::LayoutBox& fill = bar->GetFill()->GetLayoutBox();
    EXPECT_NEAR(fill.size.x, box.client_size.x * fraction, 0.01);
    EXPECT_GT(fill.size.x, 20.f) << "a fill worth checking";
    EXPECT_LT(fill.size.x, box.client_size.x - 20.f);
    const Rml::Colourb c = bar->GetFill()->GetComputedValues().background_color();
    const uint32_t rgb = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    int filled = 0;
    const int y = int(box.position.y + box.size.y / 2);
    for (int x = 0; x < int(picture.width); ++x)
        filled += picture.rgb_at(uint32_t(x), uint32_t(y)) == rgb;
    EXPECT_NEAR(filled, fill.size.x, 1.5) << "the fill's pixels on the bar's middle row";

    jbx::ui::overlay_use_clocks(&kStillClocks);
    content_import_hold_for_tests(-1);
    for (int i = 0; i < 30000 && jbx::ui::jbx_ui_main_stack().size() > 1; ++i) {
        frame();
        SDL_Delay(1);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(jbx::ui::jbx_ui_main_stack().size(), 1u) << out;
    EXPECT_NE(out.find("[CONTENT] import complete -- content root ready"), std::string::npos);
    frame(2);
    EXPECT_EQ(menu->buttons()[0]->element()->GetInnerRML(), "Play");
    EXPECT_EQ(menu->document()->GetElementById("disc-status-label")->GetInnerRML(), "Content ready.");
    const uitest::ScreenCheck finished =
        check_until_passed(shown(), std::string("content_ready_") + GetParam());
    EXPECT_TRUE(finished.passed()) << uitest::describe(finished);
    // The import's notice was among what was checked: open, over the menu.
    auto* overlay = dynamic_cast<jbx::ui::Overlay*>(jbx::ui::jbx_ui_overlay_stack().front().get());
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_TRUE(overlay->toast()->IsClassSet("content"));
    EXPECT_TRUE(overlay->toast()->HasAttribute("open"));
    EXPECT_NE(overlay->toast()->GetInnerRML().find("Content imported"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ContentSetupPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
