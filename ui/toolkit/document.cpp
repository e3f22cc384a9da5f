#include "ui/toolkit/document.h"

#include "graphics/rmlui/rmlui.h"
#include "ui/rml/context.h"
#include "ui/rml/property.h"

namespace jbx::ui {

Document::Document(const std::string& rml) {
    Rml::Context* context = prism::rmlui::get_context();
    if (context)
        document_ = context->LoadDocumentFromMemory(rml, "[document from memory]");
    if (!document_)
        return;
    auto block_hidden = [this](Rml::Event& event) {
        if (!is_visible())
            event.StopImmediatePropagation();
    };
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        if (nav_command_from_key(event) == NavCommand::Menu)
            return;
        if (!is_visible())
            event.StopImmediatePropagation();
    }, true);
    add_listener(nullptr, Rml::EventId::Mouseover, block_hidden, true);
    add_listener(nullptr, Rml::EventId::Click, block_hidden, true);
    add_listener(nullptr, Rml::EventId::Scroll, block_hidden, true);
    // "scroll" cannot be stopped: the wheel is held back before it scrolls anything.
    add_listener(nullptr, Rml::EventId::Mousescroll, block_hidden, true);
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        NavCommand command = nav_command_from_key(event);
        if (command == NavCommand::None)
            return;
        if (on_nav_command(event, command))
            event.StopPropagation();
    });
}

Document::~Document() {
    while (!listeners_.empty())
        listeners_.pop_back();
    if (document_) {
        document_->Close();
        document_ = nullptr;
    }
}

void Document::add_listener(Rml::Element* target, Rml::EventId id,
                            ScopedEventListener::Callback callback, bool capture) {
    Rml::Element* element = target ? target : document_;
    if (!element || !callback)
        return;
    listeners_.push_back(
        std::make_unique<ScopedEventListener>(element, id, std::move(callback), capture));
}

void Document::add_listener(Rml::Element* target, const std::string& name,
                            ScopedEventListener::Callback callback, bool capture) {
    Rml::Element* element = target ? target : document_;
    if (!element || !callback)
        return;
    listeners_.push_back(
        std::make_unique<ScopedEventListener>(element, name, std::move(callback), capture));
}

void Document::show() {
    if (!document_)
        return;
    document_->Show(Rml::ModalFlag::None, Rml::FocusFlag::Keep, Rml::ScrollFlag::None);
    if (document_->GetFocusLeafNode() == document_)
        focus();
}

void Document::hide(bool close) {
    if (document_)
        document_->Hide();
    if (close)
        closing_ = true;
}

void Document::update() {}

bool Document::focus() {
    return false;
}

bool Document::document_visible() const {
    if (!document_)
        return false;
    const Rml::Property* p = document_->GetProperty("visibility");
    return p && p->unit == Rml::Unit::KEYWORD &&
           p->Get<int>() == static_cast<int>(Rml::Style::Visibility::Visible);
}

bool Document::is_visible() {
    return document_visible();
}

bool Document::on_nav_command(Rml::Event&, NavCommand command) {
    if (command != NavCommand::Menu)
        return false;
    if (is_visible())
        hide(false);
    else
        show();
    return true;
}

} // namespace jbx::ui
