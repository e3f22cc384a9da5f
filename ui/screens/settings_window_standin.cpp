// Stand-in for the settings window until its tabs exist: one empty tab. In game, Back
// hides the window (it is made once and kept); from the menu, Back closes it.
#include "ui/screens/settings_window.h"

namespace jbx::ui {

SettingsWindow::SettingsWindow(bool launched_from_menu, int initial_tab, bool in_game)
    : in_game_(in_game) {
    ignore_menu_command_ = launched_from_menu;
    add_tab("Settings", nullptr);
    select_tab(initial_tab);
}

bool SettingsWindow::on_back() {
    if (!in_game_)
        return false;
    hide(false);
    return true;
}

} // namespace jbx::ui
