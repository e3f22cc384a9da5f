// What each property accepts, whether it inherits, and its initial value; the parsing
// of declarations (with shorthands) into properties.
#pragma once

#include "ui/rml/property.h"
#include "ui/rml/property_id.h"

#include <string_view>

namespace Rml {

class PropertyDefinition {
public:
    enum class Kind { Value, String, Decorator, Filter, Transition };
    PropertyId id;
    const char* name;
    bool inherited;
    Kind kind;
    Unit units;                                                 // numeric units accepted
    Vector<std::pair<const char*, int>> keywords;               // names and their values
    const char* initial;

    bool Parse(std::string_view text, Property& out) const;
    const char* KeywordName(int value) const;
    const Property& Initial() const { return initial_value; }
    Property initial_value;
};

const PropertyDefinition* GetPropertyDefinition(PropertyId id);
const PropertyDefinition* GetPropertyDefinition(std::string_view name);
PropertyId GetPropertyId(std::string_view name);

// Parses "name: value" into one or more (id, property) pairs, shorthands expanded.
// False (with the list untouched) when the name is unknown or the value invalid.
bool ParsePropertyDeclaration(std::string_view name, std::string_view value,
                              Vector<std::pair<PropertyId, Property>>& out);

// Shared value parsers.
bool ParseColour(std::string_view text, Colourb& out);
bool ParseNumberWithUnit(std::string_view text, float& number, Unit& unit);
bool ParseTransitionList(std::string_view text, TransitionList& out);

} // namespace Rml
