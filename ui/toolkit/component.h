// The base of every widget: a thin object over one element, owning its child widgets and
// its listeners, with its selected and disabled state shown to the style sheets.
#pragma once

#include "ui/rml/element.h"
#include "ui/rml/event.h"
#include "ui/toolkit/nav_command.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jbx::ui {

// A listener registered on exactly one element, removed again when it is destroyed.
class ScopedEventListener : public Rml::EventListener {
  public:
    using Callback = std::function<void(Rml::Event&)>;
    ScopedEventListener(Rml::Element* element, Rml::EventId id, Callback callback,
                        bool capture);
    ScopedEventListener(Rml::Element* element, const std::string& name, Callback callback,
                        bool capture);
    ~ScopedEventListener() override;
    ScopedEventListener(const ScopedEventListener&) = delete;
    ScopedEventListener& operator=(const ScopedEventListener&) = delete;

    void ProcessEvent(Rml::Event& event) override;
    void OnAttach(Rml::Element* element) override;
    void OnDetach(Rml::Element* element) override;

    Rml::Element* element() const { return element_; }

  private:
    Rml::Element* element_;
    Rml::EventId id_;
    std::string name_;
    bool capture_;
    Callback callback_;
};

using ListenerList = std::vector<std::unique_ptr<ScopedEventListener>>;

class Component {
  public:
    explicit Component(Rml::Element* element) : element_(element) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void update();
    virtual bool focus();
    virtual bool is_selected();
    virtual void set_selected(bool selected);
    virtual bool is_disabled();
    virtual void set_disabled(bool disabled);

    Rml::Element* element() const { return element_; }
    // On `target`, or on the component's own element when it is null.
    void add_listener(Rml::Element* target, Rml::EventId id, ScopedEventListener::Callback callback,
                      bool capture = false);
    void add_listener(Rml::Element* target, const std::string& name,
                      ScopedEventListener::Callback callback, bool capture = false);
    template <typename T, typename... Args> T& add_child(Args&&... args) {
        auto child = std::make_unique<T>(element_, std::forward<Args>(args)...);
        T& ref = *child;
        children_.push_back(std::move(child));
        return ref;
    }
    // The element itself or one of its descendants.
    bool contains(const Rml::Element* element) const;
    const std::vector<std::unique_ptr<Component>>& children() const { return children_; }

  protected:
    // Destroys the child widgets, last added first.
    void destroy_children();

    Rml::Element* element_;
    std::vector<std::unique_ptr<Component>> children_;
    ListenerList listeners_;
};

template <typename T> class FluentComponent : public Component {
  public:
    using Component::Component;
    using NavHandler = std::function<bool(Rml::Event&, NavCommand)>;
    // A click is Confirm; keys go by their command. Nothing reaches the handler while
    // the widget is disabled; a handled command stops the event.
    T& on_nav_command(NavHandler handler);
};

// The command of a key event (defined with the shared services).
NavCommand nav_command_from_key(const Rml::Event& event);

template <typename T> T& FluentComponent<T>::on_nav_command(NavHandler handler) {
    add_listener(nullptr, Rml::EventId::Click, [this, handler](Rml::Event& event) {
        if (is_disabled())
            return;
        if (handler(event, NavCommand::Confirm))
            event.StopPropagation();
    });
    add_listener(nullptr, Rml::EventId::Keydown, [this, handler](Rml::Event& event) {
        if (is_disabled())
            return;
        NavCommand command = nav_command_from_key(event);
        if (command == NavCommand::None)
            return;
        if (handler(event, command))
            event.StopPropagation();
    });
    return static_cast<T&>(*this);
}

} // namespace jbx::ui
