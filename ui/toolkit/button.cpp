#include "ui/toolkit/button.h"

#include "ui/toolkit/ui_services.h"

namespace jbx::ui {

Button::Button(Rml::Element* parent, Props props, const std::string& tag)
    : FluentComponent(append_child_element(parent, tag)) {
    set_label(props.label);
    add_listener(nullptr, Rml::EventId::Mouseover, [this](Rml::Event&) {
        if (!is_disabled() && !element_->IsPseudoClassSet("focus"))
            element_->Focus(false);
    });
}

void Button::set_label(const std::string& text) {
    if (text == label_)
        return;
    if (element_)
        element_->SetInnerRML(escape_rml_text(text));
    label_ = text;
}

Button& Button::on_pressed(std::function<void()> callback) {
    if (!callback)
        return *this;
    return on_nav_command([callback](Rml::Event&, NavCommand command) {
        if (command != NavCommand::Confirm)
            return false;
        callback();
        return true;
    });
}

ControlledButton::ControlledButton(Rml::Element* parent, Props props, const std::string& tag)
    : Button(parent, {props.label}, tag), selected_(std::move(props.selected)) {}

void ControlledButton::update() {
    if (selected_)
        set_selected(selected_());
    Component::update();
}

bool ControlledButton::is_selected() {
    return selected_ ? selected_() : Component::is_selected();
}

} // namespace jbx::ui
