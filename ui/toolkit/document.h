// The base of every screen: a loaded document with its input filter and its show, hide
// and close protocol. While it is not visible, its capture listeners stop keys (except
// Menu), mouse-overs, clicks and scrolling before any widget sees them.
#pragma once

#include "ui/rml/element_document.h"
#include "ui/toolkit/component.h"

#include <string>

namespace jbx::ui {

class Document {
  public:
    explicit Document(const std::string& rml);
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    virtual void show();
    virtual void hide(bool close);
    virtual void update();
    virtual bool focus();
    virtual bool is_visible();
    virtual bool on_nav_command(Rml::Event& event, NavCommand command);

    // A null target means the document element; nothing is added without either or
    // without a callback.
    void add_listener(Rml::Element* target, Rml::EventId id, ScopedEventListener::Callback callback,
                      bool capture = false);
    void add_listener(Rml::Element* target, const std::string& name,
                      ScopedEventListener::Callback callback, bool capture = false);

    Rml::ElementDocument* document() const { return document_; }
    bool closing() const { return closing_; }
    bool close_requested() const { return close_requested_; }

  protected:
    // The base visibility test: the document's "visibility" property.
    bool document_visible() const;

    Rml::ElementDocument* document_ = nullptr;
    ListenerList listeners_;
    bool close_requested_ = false;
    bool closing_ = false;
};

} // namespace jbx::ui
