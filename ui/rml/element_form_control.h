// A form control: a name, a value, and the disabled state.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class ElementFormControl : public Element {
public:
    explicit ElementFormControl(const String& tag) : Element(tag) {}
    String GetName() const { return GetAttribute<String>("name", ""); }
    void SetName(const String& name) { SetAttribute("name", name); }
    virtual String GetValue() const = 0;
    virtual void SetValue(const String& value) = 0;
    virtual bool IsSubmitted() { return true; }
    bool IsDisabled() const { return HasAttribute("disabled"); }
    void SetDisabled(bool disable);
    bool IsFocusable() const override { return !IsDisabled() && Element::IsFocusable(); }

protected:
    void OnAttributeChange(const String& name) override;
};

} // namespace Rml
