// A text node: a DOM child holding text.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class ElementText : public Element {
public:
    ElementText() : Element("#text") {}
    const String& GetText() const { return text_; }
    void SetText(const String& text) {
        if (text == text_)
            return;
        text_ = text;
        DirtyLayout();
        DirtyGeometry();
    }
};

} // namespace Rml
