// One property value with its unit, as declared or as computed.
#pragma once

#include "ui/rml/variant.h"

namespace Rml {

class PropertyDefinition;

class Property {
public:
    Property() = default;
    template <typename T, typename = std::enable_if_t<!std::is_enum_v<T>>>
    Property(const T& v, Unit u, int spec = -1) : value(v), unit(u), specificity(spec) {}
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>, typename = void>
    Property(E keyword) : value(static_cast<int>(keyword)), unit(Unit::KEYWORD) {}

    template <typename T> T Get() const { return value.Get<T>(); }
    String ToString() const;
    NumericValue GetNumericValue() const { return {value.Get<float>(), unit}; }
    bool operator==(const Property& o) const { return unit == o.unit && value == o.value; }
    bool operator!=(const Property& o) const { return !(*this == o); }

    Variant value;
    Unit unit = Unit::UNKNOWN;
    int specificity = -1;
    const PropertyDefinition* definition = nullptr;
};

} // namespace Rml
