#include "ui/toolkit/tab_bar.h"

#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/rml/input.h"
#include "ui/toolkit/ui_services.h"

#include <cmath>

namespace jbx::ui {

TabBar::TabBar(Rml::Element* parent, Props props)
    : FluentComponent(append_child_element(parent, "tab-bar")), props_(std::move(props)) {
    if (props_.on_close && element_) {
        element_->SetAttribute("closable", "");
        add_child<Button>(Button::Props{""}, "close")
            .on_nav_command([this](Rml::Event&, NavCommand command) {
                if (command != NavCommand::Confirm)
                    return false;
                props_.on_close();
                return true;
            });
        end_spacer_ = append_child_element(element_, "tab-end-spacer");
    }
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        const NavCommand command = nav_command_from_key(event);
        if (command != NavCommand::None && handle_nav(event, command))
            event.StopPropagation();
    });
    add_listener(nullptr, Rml::EventId::Mousescroll,
                 [this](Rml::Event& event) { on_mousescroll(event); });
}

TabBar::~TabBar() = default;

void TabBar::add_tab(const std::string& label, std::function<void()> on_select) {
    const int n = tab_count();
    // The initially selected tab builds its content the moment it is added.
    if (props_.selected == n && on_select)
        on_select();
    Button& button = add_child<Button>(Button::Props{label}, "tab");
    button.on_nav_command([this, n](Rml::Event&, NavCommand command) {
        if (command != NavCommand::Confirm)
            return false;
        select_tab(n);
        return true;
    });
    if (props_.selected == n)
        button.set_selected(true);
    if (end_spacer_) {
        Rml::ElementPtr spacer = element_->RemoveChild(end_spacer_);
        end_spacer_ = element_->AppendChild(std::move(spacer));
    }
    tabs_.push_back({label, &button, std::move(on_select)});
}

bool TabBar::select_tab(int index) {
    if (index == -1) {
        for (auto& tab : tabs_)
            tab.button->set_selected(false);
        props_.selected = -1;
        return true;
    }
    if (!valid(index) || index == props_.selected)
        return false;
    if (!tabs_[index].button->focus())
        return false;
    focused_ = index;
    for (int k = 0; k < tab_count(); ++k)
        tabs_[k].button->set_selected(k == index);
    props_.selected = index;
    if (tabs_[index].on_select)
        tabs_[index].on_select();
    return true;
}

bool TabBar::focus_tab(int index) {
    if (!valid(index) || index == props_.selected)
        return false;
    if (!tabs_[index].button->focus())
        return false;
    focused_ = index;
    return true;
}

void TabBar::activate_selected() {
    if (valid(props_.selected) && tabs_[props_.selected].on_select)
        tabs_[props_.selected].on_select();
}

bool TabBar::focus() {
    if (valid(props_.selected) && tabs_[props_.selected].button->focus()) {
        focused_ = props_.selected;
        return true;
    }
    for (int k = 0; k < tab_count(); ++k)
        if (tabs_[k].button->focus()) {
            focused_ = k;
            return true;
        }
    return false;
}

bool TabBar::handle_nav(Rml::Event& event, NavCommand command) {
    int d = 0;
    if (command == NavCommand::Right || command == NavCommand::PageDown)
        d = 1;
    else if (command == NavCommand::Left || command == NavCommand::PageUp)
        d = -1;
    else
        return false;
    const bool page = command == NavCommand::PageDown || command == NavCommand::PageUp;
    int b = -1;
    for (int k = 0; k < tab_count(); ++k)
        if (tabs_[k].button->contains(event.GetTargetElement()))
            b = k;
    if (b < 0)
        b = page && valid(focused_) ? focused_ : props_.selected;
    if (b < 0) {
        if (d < 0)
            return false;
        b = -1; // the first step lands on tab 0
    }
    for (b += d; valid(b); b += d) {
        if (props_.select_on_move) {
            if (select_tab(b))
                return true;
        } else if (b != props_.selected && tabs_[b].button->focus()) {
            focused_ = b;
            return true;
        }
    }
    return false;
}

void TabBar::on_mousescroll(Rml::Event& event) {
    if (scroll_guard_ || !element_)
        return;
    if (element_->GetScrollWidth() <= element_->GetClientWidth() + 0.5f)
        return;
    const float dx = event.GetParameter<float>("wheel_delta_x", 0.f);
    const float dy = event.GetParameter<float>("wheel_delta_y", 0.f);
    if (dy == 0 || std::fabs(dx) >= std::fabs(dy))
        return;
    Rml::Context* context = element_->GetContext();
    if (!context)
        return;
    using namespace Rml::Input;
    static const std::pair<const char*, int> kModifiers[] = {
        {"ctrl_key", KM_CTRL},         {"shift_key", KM_SHIFT},     {"alt_key", KM_ALT},
        {"meta_key", KM_META},         {"caps_lock_key", KM_CAPSLOCK},
        {"num_lock_key", KM_NUMLOCK},  {"scroll_lock_key", KM_SCROLLLOCK},
    };
    int state = 0;
    for (const auto& [name, bit] : kModifiers)
        if (event.GetParameter<int>(name, 0) != 0)
            state |= bit;
    scroll_guard_ = true;
    context->ProcessMouseWheel(Rml::Vector2f(dy, 0), state);
    scroll_guard_ = false;
    event.StopPropagation();
}

} // namespace jbx::ui
