#include "ui/toolkit/component.h"

namespace jbx::ui {

ScopedEventListener::ScopedEventListener(Rml::Element* element, Rml::EventId id,
                                         Callback callback, bool capture)
    : element_(element), id_(id), capture_(capture), callback_(std::move(callback)) {
    if (element_)
        element_->AddEventListener(id_, this, capture_);
}

ScopedEventListener::ScopedEventListener(Rml::Element* element, const std::string& name,
                                         Callback callback, bool capture)
    : element_(element), id_(Rml::EventId::Invalid), name_(name), capture_(capture),
      callback_(std::move(callback)) {
    if (element_)
        element_->AddEventListener(name_, this, capture_);
}

ScopedEventListener::~ScopedEventListener() {
    if (!element_)
        return;
    Rml::Element* element = element_;
    if (!name_.empty())
        element->RemoveEventListener(name_, this, capture_);
    else
        element->RemoveEventListener(id_, this, capture_);
    element_ = nullptr;
}

void ScopedEventListener::ProcessEvent(Rml::Event& event) {
    if (callback_)
        callback_(event);
}

void ScopedEventListener::OnAttach(Rml::Element*) {}

void ScopedEventListener::OnDetach(Rml::Element* element) {
    if (element == element_)
        element_ = nullptr;
}

Component::~Component() {
    listeners_.clear();
    destroy_children();
}

void Component::destroy_children() {
    while (!children_.empty())
        children_.pop_back();
}

void Component::add_listener(Rml::Element* target, Rml::EventId id,
                             ScopedEventListener::Callback callback, bool capture) {
    listeners_.push_back(std::make_unique<ScopedEventListener>(target ? target : element_, id,
                                                               std::move(callback), capture));
}

void Component::add_listener(Rml::Element* target, const std::string& name,
                             ScopedEventListener::Callback callback, bool capture) {
    listeners_.push_back(std::make_unique<ScopedEventListener>(target ? target : element_, name,
                                                               std::move(callback), capture));
}

bool Component::contains(const Rml::Element* element) const {
    for (const Rml::Element* e = element; e; e = e->GetParentNode())
        if (e == element_)
            return true;
    return false;
}

void Component::update() {
    for (auto& child : children_)
        child->update();
}

bool Component::focus() {
    if (is_disabled())
        return false;
    if (element_ && element_->Focus(true)) {
        element_->ScrollIntoView(Rml::ScrollIntoViewOptions(
            Rml::ScrollAlignment::Center, Rml::ScrollAlignment::Center,
            Rml::ScrollBehavior::Smooth, Rml::ScrollParentage::Closest));
        return true;
    }
    for (auto& child : children_)
        if (child->focus())
            return true;
    return false;
}

bool Component::is_selected() {
    return element_ && element_->IsPseudoClassSet("selected");
}

void Component::set_selected(bool selected) {
    // Against the pseudo-class itself: a getter-driven is_selected would always agree.
    if (!element_ || selected == element_->IsPseudoClassSet("selected"))
        return;
    element_->SetPseudoClass("selected", selected);
}

bool Component::is_disabled() {
    return element_ && element_->IsPseudoClassSet("disabled");
}

void Component::set_disabled(bool disabled) {
    if (!element_ || disabled == element_->IsPseudoClassSet("disabled"))
        return;
    if (disabled) {
        element_->SetAttribute("disabled", "");
        element_->SetPseudoClass("disabled", true);
        element_->Blur();
    } else {
        element_->RemoveAttribute("disabled");
        element_->SetPseudoClass("disabled", false);
    }
}

} // namespace jbx::ui
