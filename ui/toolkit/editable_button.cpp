#include "ui/toolkit/editable_button.h"

#include "graphics/rmlui/rmlui.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_form_control_input.h"
#include "ui/rml/string_utilities.h"
#include "ui/rml/traits.h"
#include "ui/toolkit/ui_services.h"

#include <algorithm>
#include <charconv>

namespace jbx::ui {

BaseStringButton::BaseStringButton(Rml::Element* parent, Props props)
    : BaseControlledSelectButton(parent, {props.label, "", "", false, true}),
      input_type_(std::move(props.input_type)), max_length_(props.max_length) {
    edit_listeners_.reserve(3);
}

BaseStringButton::~BaseStringButton() {
    while (!edit_listeners_.empty())
        edit_listeners_.pop_back();
}

bool BaseStringButton::handle_command(NavCommand command) {
    if (command == NavCommand::Confirm) {
        if (input_)
            request_end(true, true);
        else
            start_editing();
        return true;
    }
    if (command == NavCommand::Back && input_) {
        request_end(false, true);
        return true;
    }
    return false;
}

std::string BaseStringButton::edit_text() {
    return value_text();
}

void BaseStringButton::request_end(bool commit, bool refocus) {
    end_pending_ = true;
    commit_ = commit;
    refocus_ = refocus;
}

void BaseStringButton::start_editing() {
    if (input_ || !element_ || !element_->GetOwnerDocument())
        return;
    Rml::ElementPtr made = element_->GetOwnerDocument()->CreateElement("input");
    auto* field = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(made.get());
    if (!field)
        return;
    field->SetAttribute("type", input_type_);
    field->SetAttribute("value", edit_text());
    if (max_length_ >= 0)
        field->SetAttribute("maxlength", max_length_);
    element_->AppendChild(std::move(made));
    input_ = field;
    if (value_element_)
        value_element_->SetProperty("visibility", "hidden");
    focus_countdown_ = 2;
    Rml::Dictionary parameters;
    parameters["handled"] = true;
    element_->DispatchEvent("submit", parameters);
    edit_listeners_.push_back(std::make_unique<ScopedEventListener>(
        field, Rml::EventId::Keydown,
        [this](Rml::Event& event) {
            switch (nav_command_from_key(event)) {
            case NavCommand::Confirm:
                request_end(true, true);
                event.StopImmediatePropagation();
                break;
            case NavCommand::Back:
                request_end(false, true);
                event.StopImmediatePropagation();
                break;
            case NavCommand::Left:
            case NavCommand::Right:
            case NavCommand::PageUp:
            case NavCommand::PageDown:
                // The caret's keys stay in the field: past the row, the tab bar would
                // switch tabs and destroy the row mid-edit.
                event.StopPropagation();
                break;
            default:
                break;
            }
        },
        false));
    edit_listeners_.push_back(std::make_unique<ScopedEventListener>(
        field, Rml::EventId::Click, [](Rml::Event& event) { event.StopPropagation(); }, false));
    edit_listeners_.push_back(std::make_unique<ScopedEventListener>(
        field, Rml::EventId::Blur, [this](Rml::Event&) { request_end(true, false); }, false));
}

void BaseStringButton::focus_input() {
    if (!input_)
        return;
    prism::rmlui::set_text_input_type(input_type_ == "number" ? 1 : 0);
    if (!input_->Focus(true))
        return;
    const std::string value = input_->GetValue();
    input_->SetSelectionRange(0, static_cast<int>(Rml::StringUtilities::LengthUTF8(value)));
}

void BaseStringButton::end_editing(bool commit, bool refocus) {
    end_pending_ = false;
    focus_countdown_ = 0;
    if (!input_)
        return;
    if (commit)
        commit_text(input_->GetValue());
    while (!edit_listeners_.empty())
        edit_listeners_.pop_back();
    Rml::ElementFormControlInput* field = input_;
    input_ = nullptr;
    element_->RemoveChild(field);
    if (value_element_)
        value_element_->SetProperty("visibility", "visible");
    set_selected(false);
    if (refocus)
        element_->Focus(true);
}

void BaseStringButton::update() {
    if (end_pending_)
        end_editing(commit_, refocus_);
    if (focus_countdown_ > 0 && --focus_countdown_ == 0)
        focus_input();
    BaseControlledSelectButton::update();
}

NumberButton::NumberButton(Rml::Element* parent, Props props)
    : BaseStringButton(parent, {props.label, "number", -1}), props_(std::move(props)) {}

bool NumberButton::is_disabled() {
    return props_.disabled ? props_.disabled() : Component::is_disabled();
}

bool NumberButton::is_modified() {
    return props_.modified ? props_.modified() : modified_;
}

bool NumberButton::handle_command(NavCommand command) {
    if ((command == NavCommand::Left || command == NavCommand::Right) && !editing()) {
        const int32_t v = props_.get();
        // In 64 bits: a step past either end of the 32-bit range clamps instead of wrapping.
        const int64_t w64 = int64_t{v} + (command == NavCommand::Left ? -int64_t{props_.step}
                                                                      : int64_t{props_.step});
        int64_t w = w64;
        if (w < props_.min)
            w = props_.min;
        else if (w > props_.max)
            w = props_.max;
        if (w != props_.get() && props_.set)
            props_.set(static_cast<int32_t>(w));
        return true;
    }
    return BaseStringButton::handle_command(command);
}

std::string NumberButton::value_text() {
    return props_.prefix + std::to_string(props_.get()) + props_.suffix;
}

void NumberButton::commit_text(const std::string& text) {
    if (!props_.set)
        return;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a leading minus and digits only: no plus sign, no spaces.
    int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (text.empty() || error != std::errc() || end != last)
        return;
    if (value < props_.min)
        value = props_.min;
    else if (value > props_.max)
        value = props_.max;
    props_.set(value);
}

std::string NumberButton::edit_text() {
    return std::to_string(props_.get());
}

StringButton::StringButton(Rml::Element* parent, Props props)
    : BaseStringButton(parent, {props.label, "text", props.max_length}),
      get_(std::move(props.get)), set_(std::move(props.set)) {}

std::string StringButton::value_text() {
    return get_();
}

void StringButton::commit_text(const std::string& text) {
    if (set_)
        set_(text);
}

} // namespace jbx::ui
