// Checked downcasts.
#pragma once

namespace Rml {

template <class Derived, class Base> Derived rmlui_dynamic_cast(Base base_instance) {
    return dynamic_cast<Derived>(base_instance);
}

} // namespace Rml
