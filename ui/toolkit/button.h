// Pressable rows: a labelled element that fires on Confirm (a click or Return), and one
// whose selected state follows a getter. The mouse pointer moves keyboard focus.
#pragma once

#include "ui/toolkit/component.h"

#include <functional>
#include <string>

namespace jbx::ui {

class Button : public FluentComponent<Button> {
  public:
    struct Props {
        std::string label;
    };
    Button(Rml::Element* parent, Props props, const std::string& tag);

    // The label as text (escaped); the same text again touches nothing.
    void set_label(const std::string& text);
    Button& on_pressed(std::function<void()> callback);

  protected:
    std::string label_;
};

class ControlledButton : public Button {
  public:
    struct Props {
        std::string label;
        std::function<bool()> selected;
    };
    ControlledButton(Rml::Element* parent, Props props, const std::string& tag);
    void update() override;
    bool is_selected() override;

  private:
    std::function<bool()> selected_;
};

} // namespace jbx::ui
