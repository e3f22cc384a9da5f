// A row of tab buttons with an optional close button: Left, Right, Page Down and Page Up
// move between or select tabs, and a vertical wheel scrolls the row sideways when the
// tabs overflow.
#pragma once

#include "ui/toolkit/button.h"

#include <functional>
#include <string>
#include <vector>

namespace jbx::ui {

class TabBar : public FluentComponent<TabBar> {
  public:
    struct Props {
        std::function<void()> on_close;
        int32_t selected = -1;
        bool select_on_move = false;
    };
    TabBar(Rml::Element* parent, Props props);
    ~TabBar() override;

    bool focus() override;
    void add_tab(const std::string& label, std::function<void()> on_select);
    bool select_tab(int index);
    bool focus_tab(int index);
    void activate_selected();
    int focused_index() const { return focused_; }
    int selected_index() const { return props_.selected; }
    int tab_count() const { return static_cast<int>(tabs_.size()); }
    Button& tab_button(int index) const { return *tabs_[static_cast<size_t>(index)].button; }
    bool handle_nav(Rml::Event& event, NavCommand command);

  private:
    struct Tab {
        std::string label;
        Button* button;
        std::function<void()> on_select;
    };
    bool valid(int index) const { return index >= 0 && index < tab_count(); }
    void on_mousescroll(Rml::Event& event);

    Props props_;
    std::vector<Tab> tabs_;
    Rml::Element* end_spacer_ = nullptr;
    bool scroll_guard_ = false;
    int focused_ = -1;
};

} // namespace jbx::ui
