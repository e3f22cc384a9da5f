// The settings window: opened from the launcher menu, or made once, hidden, in game.
#pragma once

#include "ui/toolkit/window.h"

namespace jbx::ui {

class SettingsWindow : public Window {
  public:
    SettingsWindow(bool launched_from_menu, int initial_tab, bool in_game);
    bool on_back() override;

  private:
    bool in_game_;
};

} // namespace jbx::ui
