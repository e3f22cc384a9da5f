// A progress bar's value and maximum, from its attributes.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class ElementProgress : public Element {
public:
    explicit ElementProgress(const String& tag);
    ~ElementProgress() override;
    float GetValue() const;
    void SetValue(float value) { SetAttribute("value", value); }
    float GetMax() const;
    void SetMax(float max_value) { SetAttribute("max", max_value); }
    // The internal "fill" element, value / max of the content width wide; not a DOM child.
    Element* GetFill() const { return fill_.get(); }

protected:
    void OnAttributeChange(const String& name) override;

private:
    ElementPtr fill_;
};

} // namespace Rml
