// The content setup window drawn by the real layer on both CPU adapters over the launcher
// menu: an import held part-way (its bar filled to the fraction its detail line gives)
// and the menu once the import has made the content ready, checked at exact pixels.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"
#include "tests/ui/screen_check.h"
#include "tests/ui/ui_fixture.h"

#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"
#include "ui/content/content_import.h"
#include "ui/content/content_setup.h"
#include "ui/screens/prelaunch.h"
#include "ui/screens/title_art.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using jbx::ui::ContentSetup;
using jbx::ui::Prelaunch;
using uitest::UiTest;

// The import waits before its file after this many.
constexpr int32_t kHeldAfterFiles = 40;

class ContentSetupPictures : public UiTest, public testing::WithParamInterface<const char*> {
  public:
    static void SetUpTestSuite() {}

  protected:
    void SetUp() override {
        start_layer(std::string(GetParam()) == "sv" ? jbx_test::CpuAdapter::Vulkan
                                                    : jbx_test::CpuAdapter::OpenGLES);
        UiTest::SetUp();
        dir = make_temp_dir("content_setup_pictures");
        fs::create_directories(dir + "/bin");
        const std::string zenity = dir + "/bin/zenity";
        write_file(zenity, std::string("#!/bin/sh\nprintf '%s\\n' '") + JBX_CONTENT_PACK_DIR + "'\n");
        chmod(zenity.c_str(), 0755);
        const char* path = getenv("PATH");
        saved_path = path ? path : "";
        setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        snprintf(launcher_config()->content_root, JBX_CONFIG_CONTENT_ROOT_BYTES, "%s/content/TQ4K58",
                 dir.c_str());
        dvd_files_reset();
        jbx::ui::title_art_reset_for_tests();
    }
    void TearDown() override {
        content_import_hold_for_tests(-1);
        jbx::ui::jbx_ui_clear_stacks();
        content_import_reset();
        launcher_config()->content_root[0] = '\0';
        dvd_files_reset();
        jbx::ui::title_art_reset_for_tests();
        setenv("PATH", saved_path.c_str(), 1);
        UiTest::TearDown();
    }
    static void present_for(int ms) {
        const uint64_t end = SDL_GetTicksNS() + uint64_t(ms) * 1000000;
        while (SDL_GetTicksNS() < end) {
            prism_update();
            jbx_ui_frame();
            if (prism_begin_frame())
                prism_end_frame();
        }
    }
    // Screenshots until the documents pass the check (20 tries); the picture kept.
    uitest::ScreenCheck check(const std::vector<Rml::ElementDocument*>& documents,
                              jbx_test::Picture* picture) {
        char title[128];
        snprintf(title, sizeof title, "Gala Crossing \xE2\x80\x94 Native Port %s", build_version());
        uitest::ScreenCheck result;
        for (int attempt = 0; attempt < 20 && !result.passed(); ++attempt) {
            present_for(attempt == 0 ? 600 : 200);
            *picture = jbx_test::screenshot(getenv("DISPLAY"), dir, title, uitest::kWidth, uitest::kHeight);
            if (picture->width != uitest::kWidth)
                continue;
            result = uitest::check_screen(*picture, documents);
        }
        return result;
    }
    // The main stack's shown documents, bottom first. The overlay's notices are its own
    // pictures' business: the launcher's screens are checked without them.
    std::vector<Rml::ElementDocument*> shown() const {
        std::vector<Rml::ElementDocument*> out;
        for (auto& d : jbx::ui::jbx_ui_main_stack())
            if (d->document() && d->document()->IsVisible(true))
                out.push_back(d->document());
        return out;
    }
    std::string dir, saved_path;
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
    for (int i = 0; i < 30000 && p.files_done < kHeldAfterFiles; ++i) {
        frame();
        SDL_Delay(1);
        content_import_snapshot(&p);
    }
    ASSERT_EQ(p.files_done, kHeldAfterFiles);
    ASSERT_EQ(setup->state(), ContentSetup::Importing);

    jbx_test::Picture picture;
    uitest::ScreenCheck importing = check(shown(), &picture);
    EXPECT_TRUE(importing.passed()) << importing.wrong << " wrong of " << importing.background << " + "
                                    << importing.ink << " pixels; first " << importing.first;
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
    uitest::ScreenCheck finished = check(shown(), &picture);
    EXPECT_TRUE(finished.passed()) << finished.wrong << " wrong of " << finished.background << " + "
                                   << finished.ink << " pixels; first " << finished.first;
}

INSTANTIATE_TEST_SUITE_P(Adapters, ContentSetupPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
