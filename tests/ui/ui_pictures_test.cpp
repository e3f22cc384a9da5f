// The toolkit's windows drawn by the real layer on both CPU adapters: a modal over a
// tabbed window, checked against the rules at exact pixels, its dialog centred.
#include "tests/support/param_names.h"
#include "tests/ui/ui_fixture.h"

#include "characters/minigame.h"

namespace {

using namespace jbx::ui;

using UiWindowPictures = uitest::UiAdapterTest;

TEST_P(UiWindowPictures, AModalOverAWindowFollowsTheRules) {
    auto* window = jbx_ui_push(std::make_unique<Window>(), true);
    window->add_tab("General", [window](Rml::Element* content) {
        Pane& list = window->add_pane(content, Pane::Type::List);
        list.add_heading("Display");
        list.add_child<ControlledSelectButton>(ControlledSelectButton::Props{
            "Window mode", [] { return std::string("Windowed"); }, nullptr, nullptr, true});
        list.add_child<ControlledSelectButton>(ControlledSelectButton::Props{
            "Scale", [] { return std::string("2x"); }, nullptr, [] { return true; }, true});
        Pane& detail = window->add_pane(content, Pane::Type::Detail);
        detail.add_text("Choose how the game shows.");
    });
    window->add_tab("Audio", nullptr);
    auto* modal = jbx_ui_push(
        std::make_unique<Modal>(Modal::Props{"Quit the game?", "Progress since the last save is lost.",
                                             {{"Quit", nullptr}, {"Stay", nullptr}}, nullptr, "", ""}),
        true);
    jbx_test::Picture picture;
    const uitest::ScreenCheck check =
        check_until_passed(under_overlay({window->document(), modal->document()}),
                           std::string("ui_pictures_") + GetParam(), &picture);
    ASSERT_EQ(context()->GetDimensions(), Rml::Vector2i(uitest::kWidth, uitest::kHeight));
    ASSERT_EQ(picture.width, uitest::kWidth) << "no screenshot of the window";
    EXPECT_TRUE(check.passed()) << uitest::describe(check);
    EXPECT_GT(check.ink, 500u);
    // The dialog, found by its own colour, sits in the middle of the window.
    Rml::Element* dialog = modal->dialog();
    const uint32_t want = uint32_t(dialog->GetComputedValues().background_color().red) << 16 |
                          uint32_t(dialog->GetComputedValues().background_color().green) << 8 |
                          dialog->GetComputedValues().background_color().blue;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (picture.rgb_at(x, y) == want) {
                x0 = std::min(x0, int(x));
                y0 = std::min(y0, int(y));
                x1 = std::max(x1, int(x) + 1);
                y1 = std::max(y1, int(y) + 1);
            }
    ASSERT_GE(x1, 0) << "no dialog on screen";
    EXPECT_NEAR((x0 + x1) / 2.0, uitest::kWidth / 2.0, 1.0);
    EXPECT_NEAR((y0 + y1) / 2.0, uitest::kHeight / 2.0, 1.0);
    EXPECT_NEAR(x1 - x0, dialog->GetOffsetWidth(), 1.0);
}

TEST_P(UiWindowPictures, ASkippedMinigameShowsItsNoticeOnce) {
    testing::internal::CaptureStdout();
    jbx_minigame_skip_turn_end();
    jbx_minigame_skip_duel();
    testing::internal::GetCapturedStdout();
    jbx_ui_game_frame();
    jbx_ui_game_frame();
    auto& queue = jbx_ui_toast_queue();
    ASSERT_EQ(queue.size(), 1u) << "one notice for the skips before a frame";
    EXPECT_EQ(queue.front().kind, "minigame");
    EXPECT_EQ(queue.front().title, "Minigame Skipped");
    EXPECT_EQ(queue.front().text,
              "Minigames are not available yet. The board continues without minigame coin awards.");
    Document* overlay = jbx_ui_overlay_stack().front().get();
    const uitest::ScreenCheck check =
        check_until_passed({overlay->document()}, std::string("ui_toast_") + GetParam());
    EXPECT_TRUE(check.passed()) << uitest::describe(check);
    // Both lines of the notice ink: its title's 14 letters and its text's 70 and more.
    EXPECT_GT(check.ink, 84u * 12);
}

INSTANTIATE_TEST_SUITE_P(Adapters, UiWindowPictures, testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
