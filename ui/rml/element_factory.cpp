#include "ui/rml/element_factory.h"

#include "ui/rml/element_form_control_input.h"
#include "ui/rml/element_image.h"
#include "ui/rml/element_progress.h"
#include "ui/rml/element_text.h"

namespace Rml {

ElementPtr InstanceElement(const String& tag) {
    if (tag == "input")
        return ElementPtr(new ElementFormControlInput(tag));
    if (tag == "img")
        return ElementPtr(new ElementImage(tag));
    if (tag == "progress")
        return ElementPtr(new ElementProgress(tag));
    if (tag == "#text")
        return ElementPtr(new ElementText());
    if (tag.empty() || tag == "#root")
        return nullptr;
    return ElementPtr(new Element(tag));
}

} // namespace Rml
