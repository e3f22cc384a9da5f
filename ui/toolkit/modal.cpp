#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"

#include "ui/rml/element_document.h"

namespace jbx::ui {
namespace {

const char kWindowSmallRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/window.rcss\"/></head>"
    "<body><window id=\"window\" class=\"small\"><div id=\"dialog\"></div></window></body></rml>";

Rml::Element* div_of(Rml::Element* parent, const char* class_name) {
    Rml::Element* div = append_child_element(parent, "div");
    if (div)
        div->SetClass(class_name, true);
    return div;
}

} // namespace

WindowSmall::WindowSmall(const std::string& window_class, const std::string& dialog_class)
    : Document(rewrite_rml(kWindowSmallRml)) {
    if (!document_)
        return;
    window_ = document_->GetElementById("window");
    dialog_ = document_->GetElementById("dialog");
    listen_for_close_transition(*this, window_, [this] { Document::hide(close_requested_); });
    if (window_ && !window_class.empty())
        window_->SetClass(window_class, true);
    if (dialog_ && !dialog_class.empty())
        dialog_->SetClass(dialog_class, true);
}

void WindowSmall::show() {
    Document::show();
    if (window_)
        window_->SetAttribute("open", "");
}

void WindowSmall::hide(bool close) {
    if (window_)
        window_->RemoveAttribute("open");
    close_requested_ = close;
    if (declares_no_transition(window_))
        Document::hide(close);
}

bool WindowSmall::is_visible() {
    return window_ && window_->HasAttribute("open");
}

Modal::Modal(Props props) : WindowSmall("modal", "modal-dialog"), props_(std::move(props)) {
    if (!window_ || !dialog_)
        return;
    if (!props_.window_class.empty())
        window_->SetClass(props_.window_class, true);
    Rml::Element* header = div_of(dialog_, "modal-header");
    div_of(header, "modal-title")->SetInnerRML(props_.title);
    if (!props_.icon.empty())
        if (Rml::Element* icon = append_child_element(header, "icon"))
            icon->SetClass(props_.icon, true);
    div_of(dialog_, "modal-body")->SetInnerRML(props_.body);
    Rml::Element* actions = div_of(dialog_, "modal-actions");
    for (const Action& action : props_.actions) {
        auto button = std::make_unique<Button>(actions, Button::Props{action.label}, "button");
        button->element()->SetClass("modal-btn", true);
        auto callback = action.callback;
        button->on_pressed([this, callback] {
            if (callback)
                callback(*this);
        });
        buttons_.push_back(std::move(button));
    }
}

Modal::~Modal() {
    while (!buttons_.empty())
        buttons_.pop_back();
}

bool Modal::focus() {
    return !buttons_.empty() && buttons_.front()->focus();
}

bool Modal::on_nav_command(Rml::Event& event, NavCommand command) {
    switch (command) {
    case NavCommand::Back:
    case NavCommand::Menu:
        if (props_.on_back) {
            props_.on_back(*this);
        } else {
            hide(true);
            jbx_ui_refocus_top();
        }
        return true;
    case NavCommand::Left:
    case NavCommand::Right: {
        for (size_t k = 0; k < buttons_.size(); ++k) {
            if (!buttons_[k]->contains(event.GetTargetElement()))
                continue;
            const size_t j = command == NavCommand::Left ? k - 1 : k + 1;
            return j < buttons_.size() && buttons_[j]->focus();
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace jbx::ui
