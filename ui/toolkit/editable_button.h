// Option rows whose value is typed in place: Confirm swaps the value text for a text
// field, Return or leaving the field hands the text back, Escape drops it. Editing ends
// in the next update, outside the engine's event dispatch.
#pragma once

#include "ui/toolkit/select_button.h"

#include <cstdint>

namespace Rml {
class ElementFormControlInput;
}

namespace jbx::ui {

class BaseStringButton : public BaseControlledSelectButton {
  public:
    struct Props {
        std::string label;
        std::string input_type;
        int32_t max_length = -1; // none when negative
    };
    BaseStringButton(Rml::Element* parent, Props props);
    ~BaseStringButton() override;

    bool handle_command(NavCommand command) override;
    void update() override;
    virtual void commit_text(const std::string& text) = 0;
    // The text the field opens with.
    virtual std::string edit_text();

    void start_editing();
    void end_editing(bool commit, bool refocus);
    bool editing() const { return input_ != nullptr; }
    Rml::ElementFormControlInput* input() const { return input_; }

  private:
    void request_end(bool commit, bool refocus);
    void focus_input();

    Rml::ElementFormControlInput* input_ = nullptr;
    ListenerList edit_listeners_;
    std::string input_type_;
    int32_t max_length_;
    int32_t focus_countdown_ = 0;
    bool end_pending_ = false;
    bool commit_ = true;
    bool refocus_ = false;
};

class NumberButton : public BaseStringButton {
  public:
    struct Props {
        std::string label;
        std::function<int32_t()> get;       // required
        std::function<void(int32_t)> set;   // required for Left and Right
        std::function<bool()> disabled;
        std::function<bool()> modified;
        int32_t min = 0, max = 0, step = 1;
        std::string prefix, suffix;
    };
    NumberButton(Rml::Element* parent, Props props);
    bool is_disabled() override;
    bool is_modified() override;
    // Left and Right step the value by `step` within [min, max] while not editing.
    bool handle_command(NavCommand command) override;
    std::string value_text() override;
    // A whole base-10 32-bit integer, clamped; anything else leaves the value.
    void commit_text(const std::string& text) override;
    std::string edit_text() override;

  private:
    Props props_;
};

class StringButton : public BaseStringButton {
  public:
    struct Props {
        std::string label;
        std::function<std::string()> get; // required
        std::function<void(const std::string&)> set;
        int32_t max_length = -1;
    };
    StringButton(Rml::Element* parent, Props props);
    std::string value_text() override;
    void commit_text(const std::string& text) override;

  private:
    std::function<std::string()> get_;
    std::function<void(const std::string&)> set_;
};

} // namespace jbx::ui
