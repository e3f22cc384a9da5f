// Scrolling options.
#pragma once

namespace Rml {

enum class ScrollBehavior { Auto, Smooth, Instant };
enum class ScrollAlignment { Start, Center, End, Nearest };
enum class ScrollParentage { All, Closest };

struct ScrollIntoViewOptions {
    ScrollIntoViewOptions(ScrollAlignment vertical = ScrollAlignment::Start,
                          ScrollAlignment horizontal = ScrollAlignment::Nearest,
                          ScrollBehavior behavior = ScrollBehavior::Instant,
                          ScrollParentage parentage = ScrollParentage::All)
        : vertical(vertical), horizontal(horizontal), behavior(behavior), parentage(parentage) {}
    ScrollAlignment vertical;
    ScrollAlignment horizontal;
    ScrollBehavior behavior;
    ScrollParentage parentage;
};

} // namespace Rml
