// The settings window: tabs of option rows over the live configuration, each change
// applied at once where it can be and saved. Opened from the launcher menu (closed by
// Back), or made once, hidden, in game (Back and F10 hide it).
#pragma once

#include "ui/toolkit/window.h"

#include <cstdint>

namespace jbx::ui {

class SettingsWindow : public Window {
  public:
    SettingsWindow(bool launched_from_menu, int initial_tab, bool in_game);
    // Rebuilds the shown tab after a finished save-state request (in game), then the rows.
    void update() override;
    bool on_back() override;

    bool in_game() const { return in_game_; }

  private:
    bool launched_from_menu_;
    bool in_game_;
    int32_t seen_completions_;
};

} // namespace jbx::ui
