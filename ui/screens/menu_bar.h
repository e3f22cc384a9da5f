// A small in-game popup menu: a tab bar with "Settings" and "Quit" and a close button,
// below the debug interface's own menu bar and clear of the window's unsafe edges. No
// screen opens it; the in-game menu key shows the settings window directly.
#pragma once

#include "ui/toolkit/document.h"
#include "ui/toolkit/tab_bar.h"

#include <array>
#include <memory>

namespace jbx::ui {

class MenuBar : public Document {
  public:
    MenuBar();
    ~MenuBar() override;

    void show() override;
    void hide(bool close) override;
    void update() override;
    bool focus() override;
    bool is_visible() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    Rml::Element* popup() const { return popup_; }
    TabBar* tab_bar() const { return tab_bar_.get(); }

  private:
    void apply_layout();
    void open_settings();
    void ask_quit();

    Rml::Element* popup_ = nullptr;
    std::unique_ptr<TabBar> tab_bar_;
    std::array<float, 4> insets_{}; // 0, right, 0, left
    float work_top_ = 0;
    int remembered_tab_ = -1;
};

} // namespace jbx::ui
