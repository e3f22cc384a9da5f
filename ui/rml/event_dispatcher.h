// Runs an event through its phases; keeps elements released during a dispatch alive
// until the outermost dispatch ends.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class EventDispatcher {
public:
    static bool Dispatch(Element* target, const EventSpecification& spec, const Dictionary& parameters,
                         bool interruptible, bool bubbles);
    static void ReleaseElement(Element* element);
    static bool Dispatching();
    // Counts as a dispatch in progress until `Unhold`.
    static void Hold();
    static void Unhold();
    // Runs `fn` once no dispatch is running (at once when none is).
    static void WhenIdle(void (*fn)(void*), void* data);
    static void CancelIdle(void* data);
};

} // namespace Rml
