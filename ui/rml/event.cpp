#include "ui/rml/event.h"

#include <deque>

namespace Rml {

namespace {
using P = DefaultActionPhase;

std::deque<EventSpecification>& Specs() {
    static std::deque<EventSpecification> specs = {
        {EventId::Invalid, "invalid", false, false, P::None},
        {EventId::Mousedown, "mousedown", true, true, P::TargetAndBubble},
        {EventId::Mousescroll, "mousescroll", true, true, P::None},
        {EventId::Mouseover, "mouseover", true, true, P::Target},
        {EventId::Mouseout, "mouseout", true, true, P::Target},
        {EventId::Focus, "focus", false, false, P::Target},
        {EventId::Blur, "blur", false, false, P::Target},
        {EventId::Keydown, "keydown", true, true, P::TargetAndBubble},
        {EventId::Keyup, "keyup", true, true, P::TargetAndBubble},
        {EventId::Textinput, "textinput", true, true, P::TargetAndBubble},
        {EventId::Mouseup, "mouseup", true, true, P::TargetAndBubble},
        {EventId::Click, "click", true, true, P::TargetAndBubble},
        {EventId::Dblclick, "dblclick", true, true, P::TargetAndBubble},
        {EventId::Load, "load", false, false, P::None},
        {EventId::Unload, "unload", false, false, P::None},
        {EventId::Show, "show", false, false, P::None},
        {EventId::Hide, "hide", false, false, P::None},
        {EventId::Mousemove, "mousemove", true, true, P::None},
        {EventId::Dragmove, "dragmove", true, true, P::None},
        {EventId::Drag, "drag", false, true, P::Target},
        {EventId::Dragstart, "dragstart", false, true, P::Target},
        {EventId::Dragover, "dragover", true, true, P::None},
        {EventId::Dragdrop, "dragdrop", true, true, P::None},
        {EventId::Dragout, "dragout", true, true, P::None},
        {EventId::Dragend, "dragend", true, true, P::None},
        {EventId::Handledrag, "handledrag", false, true, P::None},
        {EventId::Resize, "resize", false, false, P::None},
        {EventId::Scroll, "scroll", false, true, P::None},
        {EventId::Animationend, "animationend", false, true, P::None},
        {EventId::Transitionend, "transitionend", false, true, P::None},
        {EventId::Change, "change", false, true, P::None},
        {EventId::Submit, "submit", true, true, P::None},
        {EventId::Tabchange, "tabchange", false, true, P::None},
    };
    return specs;
}
} // namespace

const EventSpecification& GetEventSpecification(EventId id) {
    auto& specs = Specs();
    size_t i = static_cast<size_t>(id);
    return i < specs.size() ? specs[i] : specs[0];
}

const EventSpecification& GetEventSpecification(const String& type) {
    for (const EventSpecification& s : Specs())
        if (s.type == type)
            return s;
    return GetEventSpecification(RegisterEventType(type, true, true));
}

EventId RegisterEventType(const String& type, bool interruptible, bool bubbles, DefaultActionPhase phase) {
    auto& specs = Specs();
    for (EventSpecification& s : specs)
        if (s.type == type) {
            if (s.id >= EventId::FirstCustomId)
                s = {s.id, type, interruptible, bubbles, phase};
            return s.id;
        }
    if (specs.size() >= size_t(EventId::MaxNumIds))
        return EventId::Invalid;
    EventId id = static_cast<EventId>(specs.size());
    specs.push_back({id, type, interruptible, bubbles, phase});
    return id;
}

Event::Event(Element* target, const EventSpecification& spec, const Dictionary& parameters, bool interruptible)
    : target_(target), spec_(&spec), parameters_(&parameters), interruptible_(interruptible) {}

} // namespace Rml
