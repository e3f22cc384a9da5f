// RCSS: selectors, rules and their parsing; matching a selector against an element.
#pragma once

#include "ui/rml/property.h"
#include "ui/rml/property_id.h"

#include <optional>
#include <set>
#include <string_view>

namespace Rml {

class Element;

struct CompoundSelector {
    String tag; // empty: any
    String id;
    StringList classes;
    Vector<std::pair<String, std::optional<String>>> attributes;
    StringList pseudo_classes;
    bool first_child = false;
    bool last_child = false;
};

struct Selector {
    Vector<CompoundSelector> parts; // left to right
    String combinators;             // before parts[1..]: ' ', '>' or '+'
    int specificity = 0;
    bool Matches(const Element* element) const;
};

// Parses a comma-separated selector list; false when any is invalid.
bool ParseSelectorList(std::string_view text, Vector<Selector>& out);

using PropertyList = Vector<std::pair<PropertyId, Property>>;

// Parses "name: value; ..." into properties; invalid ones are warned about and left out.
void ParseDeclarations(std::string_view text, PropertyList& out, const String& source);

struct StyleRule {
    Selector selector;
    PropertyList properties;
    int order = 0;
};

class StyleSheet {
public:
    static SharedPtr<StyleSheet> Parse(std::string_view text, const String& source);
    const Vector<StyleRule>& Rules() const { return rules_; }
    // Whether a change of this name can change which rules match (so a restyle is due).
    bool MentionsClass(const String& name) const { return classes_.count(name) != 0; }
    bool MentionsAttribute(const String& name) const { return attributes_.count(name) != 0; }
    bool MentionsPseudoClass(const String& name) const { return pseudo_classes_.count(name) != 0; }
    bool UsesSiblings() const { return uses_siblings_; }

private:
    void Index(const Selector& s);
    Vector<StyleRule> rules_;
    std::set<String, std::less<>> classes_, attributes_, pseudo_classes_;
    bool uses_siblings_ = false;
};

// Engine-wide rules every document starts with.
const StyleSheet& BuiltInStyleSheet();

} // namespace Rml
