#include "ui/toolkit/select_button.h"

#include "ui/toolkit/ui_services.h"

#include <fmt/format.h>

#include <sstream>

namespace jbx::ui {

SelectButton::SelectButton(Rml::Element* parent, Props props)
    : FluentComponent(append_child_element(parent, "select-button")) {
    key_ = append_child_element(element_, "key");
    icon_element_ = append_child_element(element_, "icon");
    value_element_ = append_child_element(element_, "value");
    set_props(props);
    on_nav_command([this](Rml::Event&, NavCommand command) { return handle_command(command); });
}

void SelectButton::set_props(const Props& props) {
    if (props.label != label_ && key_)
        key_->SetInnerRML(escape_rml_text(props.label));
    if (props.icon != icon_ && icon_element_) {
        std::istringstream names(icon_element_->GetClassNames());
        for (std::string name; names >> name;)
            icon_element_->SetClass(name, false);
        if (!props.icon.empty())
            icon_element_->SetClass(props.icon, true);
    }
    set_value_text(props.value);
    set_modified(props.modified);
    label_ = props.label;
    value_ = props.value;
    icon_ = props.icon;
    modified_ = props.modified;
    submit_on_confirm_ = props.submit_on_confirm;
}

void SelectButton::write_value() {
    if (!value_element_)
        return;
    const std::string text = escape_rml_text(value_);
    value_element_->SetInnerRML(modified_ ? fmt::format("\xE2\x80\xA2&nbsp;{}", text) : text);
}

void SelectButton::set_value_text(const std::string& text) {
    if (text == value_)
        return;
    value_ = text;
    write_value();
}

void SelectButton::set_modified(bool modified) {
    if (modified == modified_)
        return;
    modified_ = modified;
    if (value_element_)
        value_element_->SetClass("modified", modified);
    write_value();
}

bool SelectButton::is_modified() {
    return modified_;
}

bool SelectButton::handle_command(NavCommand command) {
    if (command == NavCommand::Confirm && submit_on_confirm_) {
        element_->DispatchEvent("submit", Rml::Dictionary());
        return true;
    }
    return false;
}

SelectButton& SelectButton::on_pressed(std::function<void()> callback) {
    if (!callback)
        return *this;
    add_listener(nullptr, Rml::EventId::Submit, [this, callback](Rml::Event& event) {
        if (is_disabled() || event.GetTargetElement() != element_)
            return;
        callback();
        event.StopPropagation();
    });
    return *this;
}

void BaseControlledSelectButton::update() {
    set_disabled(is_disabled());
    set_value_text(value_text());
    set_modified(is_modified());
    Component::update();
}

ControlledSelectButton::ControlledSelectButton(Rml::Element* parent, Props props)
    : BaseControlledSelectButton(parent, {props.label, "", "", false, props.submit_on_confirm}),
      value_(std::move(props.value)), disabled_(std::move(props.disabled)),
      modified_getter_(std::move(props.modified)) {}

bool ControlledSelectButton::is_disabled() {
    return disabled_ ? disabled_() : Component::is_disabled();
}

bool ControlledSelectButton::is_modified() {
    return modified_getter_ ? modified_getter_() : modified_;
}

std::string ControlledSelectButton::value_text() {
    return value_ ? value_() : std::string();
}

BoolButton::BoolButton(Rml::Element* parent, Props props)
    : BaseControlledSelectButton(parent, {props.label, "", props.icon, false, true}),
      get_([get = std::move(props.get)] { return get() ? 1 : 0; }),
      set_([set = std::move(props.set)](int v) { set(v != 0); }),
      disabled_(std::move(props.disabled)), modified_getter_(std::move(props.modified)) {}

bool BoolButton::is_disabled() {
    return disabled_ ? disabled_() : Component::is_disabled();
}

bool BoolButton::is_modified() {
    return modified_getter_ ? modified_getter_() : modified_;
}

bool BoolButton::handle_command(NavCommand command) {
    if (command != NavCommand::Left && command != NavCommand::Right &&
        command != NavCommand::Confirm)
        return false;
    set_(get_() ? 0 : 1);
    return true;
}

std::string BoolButton::value_text() {
    return get_() ? "On" : "Off";
}

} // namespace jbx::ui
