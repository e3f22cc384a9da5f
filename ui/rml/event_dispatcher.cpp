#include "ui/rml/event_dispatcher.h"

namespace Rml {

namespace {

struct Scratch {
    Vector<Element*> path;
    Vector<std::pair<EventListener*, uint32_t>> listeners;
};

// One scratch record per nesting level, kept between dispatches so that a dispatch
// allocates nothing once the first has sized them.
Vector<std::unique_ptr<Scratch>> scratch_levels;
int depth = 0;
Vector<Element*> graveyard;
Vector<std::pair<void (*)(void*), void*>> idle_calls;

void Drain() {
    while (!graveyard.empty() || !idle_calls.empty()) {
        if (!graveyard.empty()) {
            Element* e = graveyard.back();
            graveyard.pop_back();
            delete e;
            continue;
        }
        auto call = idle_calls.front();
        idle_calls.erase(idle_calls.begin());
        call.first(call.second);
    }
}

} // namespace

class ListenerRunner {
public:
    // Runs the element's listeners for this phase from a snapshot; a listener removed
    // meanwhile (its serial gone) is skipped.
    static void Run(Element* element, Event& event, Scratch& s, bool capture_phase, bool target_phase) {
        s.listeners.clear();
        for (const auto& l : element->listeners_)
            if (l.id == event.GetId() && (target_phase || l.capture == capture_phase))
                s.listeners.emplace_back(l.listener, l.serial);
        event.SetCurrentElement(element);
        for (auto& [listener, serial] : s.listeners) {
            bool live = false;
            for (const auto& l : element->listeners_)
                if (l.serial == serial) {
                    live = true;
                    break;
                }
            if (!live)
                continue;
            listener->ProcessEvent(event);
            if (!event.IsImmediatePropagating())
                break;
        }
    }
};

bool EventDispatcher::Dispatch(Element* target, const EventSpecification& spec, const Dictionary& parameters,
                               bool interruptible, bool bubbles) {
    if (!target)
        return false;
    if (size_t(depth) >= scratch_levels.size())
        scratch_levels.push_back(std::make_unique<Scratch>());
    Scratch& s = *scratch_levels[depth];
    ++depth;
    s.path.clear();
    for (Element* e = target; e; e = e->GetParentNode())
        s.path.push_back(e);

    Event event(target, spec, parameters, interruptible);
    event.SetPhase(EventPhase::Capture);
    for (size_t i = s.path.size(); i-- > 1 && event.IsPropagating();)
        ListenerRunner::Run(s.path[i], event, s, true, false);
    if (event.IsPropagating()) {
        event.SetPhase(EventPhase::Target);
        ListenerRunner::Run(target, event, s, false, true);
        if (event.IsImmediatePropagating()) {
            event.SetCurrentElement(target);
            target->ProcessDefaultAction(event);
        }
    }
    if (bubbles && event.IsPropagating()) {
        event.SetPhase(EventPhase::Bubble);
        for (size_t i = 1; i < s.path.size() && event.IsPropagating(); ++i)
            ListenerRunner::Run(s.path[i], event, s, false, false);
    }
    bool propagated = event.IsPropagating();
    if (--depth == 0)
        Drain();
    return propagated;
}

void EventDispatcher::ReleaseElement(Element* element) {
    if (depth > 0)
        graveyard.push_back(element);
    else
        delete element;
}

bool EventDispatcher::Dispatching() { return depth > 0; }

void EventDispatcher::Hold() { ++depth; }

void EventDispatcher::Unhold() {
    if (--depth == 0)
        Drain();
}

void EventDispatcher::WhenIdle(void (*fn)(void*), void* data) {
    if (depth > 0)
        idle_calls.emplace_back(fn, data);
    else
        fn(data);
}

void EventDispatcher::CancelIdle(void* data) {
    std::erase_if(idle_calls, [data](const auto& c) { return c.second == data; });
}

} // namespace Rml
