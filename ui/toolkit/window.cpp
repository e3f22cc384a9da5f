#include "ui/toolkit/window.h"

#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/rml/input.h"
#include "ui/rml/property_id.h"
#include "ui/rml/transition_types.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"

#include <cmath>

namespace jbx::ui {
namespace {

const char kWindowRml[] =
    "<rml><head>"
    "<link type=\"text/rcss\" href=\"res/rml/tabbing.rcss\"/>"
    "<link type=\"text/rcss\" href=\"res/rml/window.rcss\"/>"
    "</head><body><window id=\"window\"></window></body></rml>";

} // namespace

bool declares_no_transition(Rml::Element* element) {
    if (!element)
        return true;
    const Rml::Property& p = element->GetComputedValues().Get(Rml::PropertyId::Transition);
    if (p.value.GetType() != Rml::Variant::TRANSITIONLIST)
        return true;
    const Rml::TransitionList& list = p.value.GetReference<Rml::TransitionList>();
    return list.none || list.transitions.empty();
}

Window::Window() : Document(rewrite_rml(kWindowRml)) {
    if (!document_)
        return;
    window_ = document_->GetElementById("window");
    tab_bar_ = std::make_unique<TabBar>(
        window_, TabBar::Props{[this] { close(); }, 0, true});
    content_ = window_->AppendChild(document_->CreateElement("content"));
    content_->SetAttribute("id", "content");
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        const int key = event.GetParameter<int>("key_identifier", 0);
        if (key < Rml::Input::KI_1 || key > Rml::Input::KI_9)
            return;
        if (tab_bar_->select_tab(key - Rml::Input::KI_1)) {
            if (!panes_.empty())
                panes_.front()->focus();
            event.StopPropagation();
        }
    });
    listen_for_close_transition(*this, window_, [this] { Document::hide(close_requested_); });
    add_listener(window_, Rml::EventId::Submit, [this](Rml::Event& event) {
        for (size_t i = 0; i + 1 < panes_.size(); ++i)
            if (panes_[i]->contains(event.GetTargetElement())) {
                panes_[i + 1]->focus();
                return;
            }
    });
}

Window::~Window() {
    while (!panes_.empty())
        panes_.pop_back();
    tab_bar_.reset();
}

void listen_for_close_transition(Document& document, Rml::Element* window,
                                 const std::function<void()>& finish) {
    Document* d = &document;
    document.add_listener(window, Rml::EventId::Transitionend, [d, window, finish](Rml::Event& event) {
        if (event.GetTargetElement() != window || window->HasAttribute("open"))
            return;
        // The base test: still shown while the closing transition played.
        if (d->Document::is_visible())
            finish();
    });
}

void Window::close() {
    if (on_back())
        return;
    hide(true);
    jbx_ui_refocus_top();
}

void Window::add_tab(const std::string& label, std::function<void(Rml::Element*)> callback) {
    if (!tab_bar_)
        return;
    tab_bar_->add_tab(label, [this, callback] {
        clear_content();
        if (callback)
            callback(content_);
    });
}

Pane& Window::add_pane(Rml::Element* parent, Pane::Type type) {
    panes_.push_back(std::make_unique<Pane>(parent, type));
    return *panes_.back();
}

void Window::clear_content() {
    while (!panes_.empty())
        panes_.pop_back();
    while (Rml::Element* child = content_ ? content_->GetFirstChild() : nullptr)
        content_->RemoveChild(child);
}

bool Window::select_tab(int index) {
    return tab_bar_ && tab_bar_->select_tab(index);
}

void Window::activate_selected() {
    if (tab_bar_)
        tab_bar_->activate_selected();
}

void Window::show() {
    Document::show();
    if (window_)
        window_->SetAttribute("open", "");
}

void Window::hide(bool close) {
    if (window_)
        window_->RemoveAttribute("open");
    close_requested_ = close;
    if (declares_no_transition(window_))
        Document::hide(close);
}

void Window::update() {
    apply_safe_area();
    for (auto& pane : panes_)
        pane->update();
}

bool Window::focus() {
    return tab_bar_ && tab_bar_->focus();
}

bool Window::is_visible() {
    return window_ && window_->HasAttribute("open");
}

bool Window::on_back() {
    return false;
}

bool Window::on_nav_command(Rml::Event& event, NavCommand command) {
    const Rml::Element* target = event.GetTargetElement();
    if (command != NavCommand::PageDown && command != NavCommand::PageUp && target &&
        target->Closest("content") && navigate_panes(event, command))
        return true;
    if ((command == NavCommand::Down || command == NavCommand::Confirm) && !panes_.empty() &&
        panes_.front()->focus())
        return true;
    if (command == NavCommand::Back) {
        close();
        return true;
    }
    if (tab_bar_ && tab_bar_->handle_nav(event, command))
        return true;
    if (ignore_menu_command_)
        return false;
    return Document::on_nav_command(event, command);
}

bool Window::navigate_panes(Rml::Event& event, NavCommand command) {
    int i = -1;
    for (size_t k = 0; k < panes_.size(); ++k)
        if (panes_[k]->contains(event.GetTargetElement()))
            i = static_cast<int>(k);
    const int n = static_cast<int>(panes_.size());
    switch (command) {
    case NavCommand::Up:
        return focus();
    case NavCommand::Down:
        return true; // the last row swallows Down
    case NavCommand::Back:
        for (int k = i - 1; k >= 0; --k)
            if (panes_[k]->focus()) {
                panes_[k]->select_index(-1);
                return true;
            }
        return focus();
    case NavCommand::Left:
    case NavCommand::Right: {
        if (i < 0) {
            if (command == NavCommand::Left || panes_.empty())
                return false;
            return panes_.front()->focus();
        }
        const int j = command == NavCommand::Left ? i - 1 : i + 1;
        if (j < 0 || j >= n)
            return false;
        const bool took = panes_[j]->focus();
        if (command == NavCommand::Right)
            return took;
        if (!took)
            return false;
        panes_[j]->select_index(-1);
        return true;
    }
    default:
        return false;
    }
}

void Window::apply_safe_area() {
    if (!document_)
        return;
    Rml::Context* context = document_->GetContext();
    if (!context)
        return;
    const float r = context->GetDensityIndependentPixelRatio();
    const float h = static_cast<float>(context->GetDimensions().y);
    const float m = h / r <= 640 ? r * 16 : r * 64;
    const SafeAreaInsets insets = jbx_ui_safe_area_insets(context);
    const std::array<float, 4> next = {
        std::round(std::max(insets.top, m)), std::round(std::max(insets.right, m)),
        std::round(std::max(insets.bottom, m)), std::round(std::max(insets.left, m))};
    if (next == padding_)
        return;
    padding_ = next;
    static const char* const kSides[] = {"padding-top", "padding-right", "padding-bottom",
                                         "padding-left"};
    for (size_t k = 0; k < 4; ++k)
        document_->SetProperty(kSides[k], std::to_string(static_cast<int>(padding_[k])) + "px");
}

} // namespace jbx::ui
