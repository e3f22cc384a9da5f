// The settings window on the real layer: its rows found by label, their shown values and
// the description pane's choices, the saved file's text, and a made-up desktop for the
// window and display rows.
#pragma once

#include "tests/ui/ui_fixture.h"

#include "runtime/config/display_seam.h"
#include "tests/runtime/config/fake_desktop.h"
#include "runtime/config/launcher_config.h"
#include "ui/screens/settings_window.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace settingstest {

using EnvScope = env_scope;

// A desktop of two displays ("Main" at 60 Hz and a second one) holding a window on the
// first; the calls the rows make to the window are recorded.
struct FakeDesktop {
    std::string second_name = "Side";
    bool move_fails = false;
    bool fullscreen = false;
    int32_t w = 1280, h = 960;
    int size_calls = 0, fullscreen_calls = 0, moves = 0;
};
class DesktopScope {
  public:
    DesktopScope();
    ~DesktopScope();
    FakeDesktop& desktop;
};

class SettingsTest : public uitest::UiTest {
  public:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { UiTest::TearDownTestSuite(); }

  protected:
    void SetUp() override;

    // A new window pushed and shown.
    static jbx::ui::SettingsWindow* open(bool in_game);
    static jbx::ui::Pane& list(jbx::ui::SettingsWindow* w) { return *w->panes()[0]; }
    static jbx::ui::Pane& detail(jbx::ui::SettingsWindow* w) { return *w->panes()[1]; }
    // The option row of the current tab with that label; fails the test when absent.
    static jbx::ui::SelectButton& row(jbx::ui::SettingsWindow* w, const std::string& label);
    // The row's value as the document holds it (after a frame).
    static std::string value(jbx::ui::SettingsWindow* w, const std::string& label);
    static bool marked(jbx::ui::SettingsWindow* w, const std::string& label);
    // A plain button of the list pane by its label, or null.
    static jbx::ui::Button* button(jbx::ui::SettingsWindow* w, const std::string& label);
    // Focuses the row (its description opens) and runs a frame.
    static void focus_row(jbx::ui::Component& row);
    // The description pane's choice buttons: label and selected state.
    struct Choice {
        std::string label;
        bool selected;
        jbx::ui::Button* button;
    };
    static std::vector<Choice> choices(jbx::ui::SettingsWindow* w);
    static jbx::ui::Button* choice(jbx::ui::SettingsWindow* w, const std::string& label);
    // The description pane's markup without its spacer.
    static std::string description(jbx::ui::SettingsWindow* w);
    static std::vector<std::string> headings(jbx::ui::SettingsWindow* w);
    static std::vector<std::string> tab_labels(jbx::ui::SettingsWindow* w);
    // The saved configuration file's text.
    static std::string saved_file();
    // The folder the numbered save-state slots lie in.
    static std::string slot_dir();
};

} // namespace settingstest
