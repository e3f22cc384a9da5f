// A progress bar's value and maximum, from its attributes.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class ElementProgress : public Element {
public:
    explicit ElementProgress(const String& tag) : Element(tag) {}
    float GetValue() const;
    void SetValue(float value) { SetAttribute("value", value); }
    float GetMax() const;
    void SetMax(float max_value) { SetAttribute("max", max_value); }
};

} // namespace Rml
