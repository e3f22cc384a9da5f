#include "ui/toolkit/pane.h"

#include "ui/toolkit/ui_services.h"

namespace jbx::ui {

Pane::Pane(Rml::Element* parent, Type type)
    : FluentComponent(append_child_element(parent, "pane")), type_(type) {
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        const NavCommand command = nav_command_from_key(event);
        const int i = row_containing(event.GetTargetElement());
        if (i < 0)
            return;
        if (command == NavCommand::Right) {
            // The row the user moves right from is the one whose detail opens.
            if (type_ == Type::List)
                select_index(i);
            return;
        }
        if (command != NavCommand::Down && command != NavCommand::Up)
            return;
        const int d = command == NavCommand::Down ? 1 : -1;
        for (int k = i + d; k >= 0 && k < static_cast<int>(children_.size()); k += d)
            if (children_[k]->focus()) {
                event.StopPropagation();
                return;
            }
    });
    if (type_ == Type::List)
        add_listener(nullptr, Rml::EventId::Submit, [this](Rml::Event& event) {
            int b = -1;
            for (size_t k = 0; k < children_.size(); ++k)
                if (children_[k]->element() == event.GetTargetElement())
                    b = static_cast<int>(k);
            // Confirming the open row closes it.
            if (b >= 0 && children_[b]->is_selected())
                b = -1;
            for (size_t k = 0; k < children_.size(); ++k)
                children_[k]->set_selected(static_cast<int>(k) == b);
            if (event.GetParameter<bool>("handled", false))
                event.StopPropagation();
        });
}

int Pane::row_containing(const Rml::Element* element) const {
    for (size_t k = 0; k < children_.size(); ++k)
        if (children_[k]->contains(element))
            return static_cast<int>(k);
    return -1;
}

void Pane::update() {
    if (!spacer_added_) {
        append_child_element(element_, "spacer");
        spacer_added_ = true;
    }
    Component::update();
}

bool Pane::focus() {
    for (auto& child : children_)
        if (child->is_selected() && child->focus())
            return true;
    for (auto& child : children_)
        if (child->focus())
            return true;
    return false;
}

void Pane::register_element(Component& control, Pane& detail, Fill fill) {
    Component* c = &control;
    Pane* d = &detail;
    control.add_listener(nullptr, Rml::EventId::Mouseover, [this, c, d, fill](Rml::Event&) {
        if (c->is_disabled())
            return;
        for (auto& child : children_)
            if (child->is_selected())
                return; // an open detail keeps its description
        d->clear();
        if (fill)
            fill(*d);
    });
    control.add_listener(nullptr, Rml::EventId::Focus, [this, c, d, fill](Rml::Event&) {
        if (c->is_disabled())
            return;
        d->clear();
        if (type_ == Type::List)
            for (auto& child : children_)
                child->set_selected(false);
        if (fill)
            fill(*d);
    });
}

Rml::Element* Pane::add_div(const std::string& rml, const char* class_name) {
    Rml::Element* div = append_child_element(element_, "div");
    if (!div)
        return nullptr;
    if (class_name)
        div->SetClass(class_name, true);
    div->SetInnerRML(rml);
    return div;
}

Rml::Element* Pane::add_heading(const std::string& text) {
    return add_div(escape_rml_text(text), "section-heading");
}

Rml::Element* Pane::add_text(const std::string& text) {
    return add_div(escape_rml_text(text), nullptr);
}

Rml::Element* Pane::add_rml(const std::string& rml) {
    return add_div(rml, nullptr);
}

void Pane::remove_children() {
    destroy_children();
    while (Rml::Element* child = element_ ? element_->GetFirstChild() : nullptr)
        element_->RemoveChild(child);
}

void Pane::clear() {
    remove_children();
    spacer_added_ = false;
}

void Pane::select_index(int index) {
    if (type_ == Type::Detail)
        return;
    for (size_t k = 0; k < children_.size(); ++k)
        children_[k]->set_selected(static_cast<int>(k) == index);
}

} // namespace jbx::ui
