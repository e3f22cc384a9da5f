// Events, their ids and specifications, and listeners.
#pragma once

#include "ui/rml/dictionary.h"

namespace Rml {

enum class EventId : uint16_t {
    Invalid = 0,
    Mousedown, Mousescroll, Mouseover, Mouseout, Focus, Blur, Keydown, Keyup, Textinput, Mouseup, Click,
    Dblclick, Load, Unload, Show, Hide, Mousemove, Dragmove, Drag, Dragstart, Dragover, Dragdrop, Dragout,
    Dragend, Handledrag, Resize, Scroll, Animationend, Transitionend, Change, Submit, Tabchange,
    NumDefinedIds,
    FirstCustomId = NumDefinedIds,
    MaxNumIds = 0xffff
};

enum class EventPhase { None, Capture = 1, Target = 2, Bubble = 4 };
enum class DefaultActionPhase { None, Target = 2, TargetAndBubble = 6 };

struct EventSpecification {
    EventId id;
    String type;
    bool interruptible;
    bool bubbles;
    DefaultActionPhase default_action_phase;
};

// The specification of a type by name; an unknown name gets a custom id (interruptible,
// bubbling, no default action).
const EventSpecification& GetEventSpecification(const String& type);
const EventSpecification& GetEventSpecification(EventId id);
EventId RegisterEventType(const String& type, bool interruptible, bool bubbles,
                          DefaultActionPhase default_action_phase = DefaultActionPhase::None);

class Event {
public:
    Event(Element* target, const EventSpecification& spec, const Dictionary& parameters, bool interruptible);

    EventPhase GetPhase() const { return phase_; }
    void SetPhase(EventPhase phase) { phase_ = phase; }
    Element* GetCurrentElement() const { return current_; }
    void SetCurrentElement(Element* element) { current_ = element; }
    Element* GetTargetElement() const { return target_; }
    const String& GetType() const { return spec_->type; }
    EventId GetId() const { return spec_->id; }
    bool operator==(const String& type) const { return spec_->type == type; }
    bool operator==(EventId id) const { return spec_->id == id; }

    void StopPropagation() {
        if (interruptible_)
            propagating_ = false;
    }
    void StopImmediatePropagation() {
        if (interruptible_)
            propagating_ = immediate_propagating_ = false;
    }
    bool IsInterruptible() const { return interruptible_; }
    bool IsPropagating() const { return propagating_; }
    bool IsImmediatePropagating() const { return immediate_propagating_; }

    template <typename T> T GetParameter(const String& key, const T& default_value) const {
        return Get(*parameters_, key, default_value);
    }
    const Dictionary& GetParameters() const { return *parameters_; }
    Vector2f GetUnprojectedMouseScreenPos() const {
        return {GetParameter("mouse_x", 0.f), GetParameter("mouse_y", 0.f)};
    }

private:
    Element* target_;
    Element* current_ = nullptr;
    const EventSpecification* spec_;
    const Dictionary* parameters_; // owned by the dispatcher for the dispatch
    EventPhase phase_ = EventPhase::None;
    bool interruptible_;
    bool propagating_ = true;
    bool immediate_propagating_ = true;
};

class EventListener {
public:
    virtual ~EventListener() {}
    virtual void ProcessEvent(Event& event) = 0;
    virtual void OnAttach(Element* /*element*/) {}
    virtual void OnDetach(Element* /*element*/) {}
};

} // namespace Rml
