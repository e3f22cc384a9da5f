// Option rows: a key label, an icon and a value text with a "modified" marker, and the
// rows that refresh themselves from a model every frame (a shown value, an On/Off
// switch). Only differences reach the document.
#pragma once

#include "ui/toolkit/component.h"

#include <functional>
#include <string>

namespace jbx::ui {

class SelectButton : public FluentComponent<SelectButton> {
  public:
    struct Props {
        std::string label;
        std::string value;
        std::string icon; // a class name
        bool modified = false;
        bool submit_on_confirm = false;
    };
    SelectButton(Rml::Element* parent, Props props);

    void set_props(const Props& props);
    void set_value_text(const std::string& text);
    void set_modified(bool modified);
    virtual bool is_modified();
    // Confirm with submit_on_confirm sends "submit" on the row; the rest goes on.
    virtual bool handle_command(NavCommand command);
    SelectButton& on_pressed(std::function<void()> callback);

    Rml::Element* key_element() const { return key_; }
    Rml::Element* icon_element() const { return icon_element_; }
    Rml::Element* value_element() const { return value_element_; }

  protected:
    void write_value();

    std::string label_, value_, icon_;
    bool modified_ = false;
    bool submit_on_confirm_ = true;
    Rml::Element* key_ = nullptr;
    Rml::Element* icon_element_ = nullptr;
    Rml::Element* value_element_ = nullptr;
};

class BaseControlledSelectButton : public SelectButton {
  public:
    using SelectButton::SelectButton;
    // Disabled state, value text and marker from the model, then the children.
    void update() override;
    virtual std::string value_text() = 0;
};

class ControlledSelectButton : public BaseControlledSelectButton {
  public:
    struct Props {
        std::string label;
        std::function<std::string()> value;
        std::function<bool()> disabled;
        std::function<bool()> modified;
        bool submit_on_confirm = false;
    };
    ControlledSelectButton(Rml::Element* parent, Props props);
    bool is_disabled() override;
    bool is_modified() override;
    std::string value_text() override;

  private:
    std::function<std::string()> value_;
    std::function<bool()> disabled_;
    std::function<bool()> modified_getter_;
};

class BoolButton : public BaseControlledSelectButton {
  public:
    struct Props {
        std::string label;
        std::string icon;
        std::function<bool()> get; // required
        std::function<void(bool)> set; // required
        std::function<bool()> disabled;
        std::function<bool()> modified;
    };
    BoolButton(Rml::Element* parent, Props props);
    bool is_disabled() override;
    bool is_modified() override;
    // Left, Right and Confirm each invert the value.
    bool handle_command(NavCommand command) override;
    std::string value_text() override;

  private:
    std::function<int()> get_;
    std::function<void(int)> set_;
    std::function<bool()> disabled_;
    std::function<bool()> modified_getter_;
};

} // namespace jbx::ui
