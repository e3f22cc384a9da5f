#include "ui/rml/layout_replaced.h"

#include "ui/rml/core_state.h"
#include "ui/rml/element_form_control_input.h"
#include "ui/rml/element_image.h"
#include "ui/rml/element_progress.h"
#include "ui/rml/font_engine.h"
#include "ui/rml/layout_engine.h"
#include "ui/rml/string_utilities.h"

#include <algorithm>

namespace Rml::Layout {

namespace {
FontInstance* FontOf(Element* e) { return FontEngine::Find(e->GetComputedValues()); }

void Restyle(Element* internal, Element* owner) {
    internal->SetParentLinks(owner, owner->GetOwnerDocument());
    internal->MarkStyleDirty();
    internal->UpdateStyle(CoreTime());
}
} // namespace

bool IsReplaced(const Element* element) {
    return dynamic_cast<const ElementImage*>(element) || dynamic_cast<const ElementFormControlInput*>(element);
}

Vector2f ReplacedSize(Element* element) {
    if (auto* image = dynamic_cast<ElementImage*>(element))
        return image->GetIntrinsicSize();
    if (auto* field = dynamic_cast<ElementFormControlInput*>(element))
        return Vector2f(FontEngine::TextWidth(FontOf(field), field->GetValue()), LineHeight(field));
    return Vector2f();
}

Element* InternalChild(const Element* element) {
    const String& tag = element->GetTagName();
    if (tag != "progress" && tag != "input")
        return nullptr;
    if (auto* progress = dynamic_cast<const ElementProgress*>(element))
        return progress->GetFill();
    if (auto* field = dynamic_cast<const ElementFormControlInput*>(element))
        return field->GetSelectionElement();
    return nullptr;
}

Vector2f FieldTextOrigin(Element* field) {
    const LayoutBox& box = field->GetLayoutBox();
    return box.client_offset + Vector2f(ResolveLength(field, PropertyId::PaddingLeft, -1, 0),
                                        ResolveLength(field, PropertyId::PaddingTop, -1, 0));
}

float FieldTextX(Element* field, int index) {
    auto* input = static_cast<ElementFormControlInput*>(field);
    String value = input->GetValue();
    return FontEngine::TextWidth(FontOf(field), std::string_view(value).substr(0, OffsetOfCodePoint(value, index)));
}

void LayoutInternal(Element* element) {
    Element* internal = InternalChild(element);
    if (!internal)
        return;
    Restyle(internal, element);
    const LayoutBox& box = element->GetLayoutBox();
    Vector2f origin(box.client_offset.x + ResolveLength(element, PropertyId::PaddingLeft, -1, 0),
                    box.client_offset.y + ResolveLength(element, PropertyId::PaddingTop, -1, 0));
    Vector2f content(box.client_size.x - (origin.x - box.client_offset.x) - ResolveLength(element, PropertyId::PaddingRight, -1, 0),
                     box.client_size.y - (origin.y - box.client_offset.y) - ResolveLength(element, PropertyId::PaddingBottom, -1, 0));
    Vector2f offset = origin, size;
    if (auto* progress = dynamic_cast<ElementProgress*>(element)) {
        size = Vector2f(content.x * progress->GetValue() / progress->GetMax(), content.y);
    } else {
        auto* field = static_cast<ElementFormControlInput*>(element);
        int start = 0, end = 0;
        field->GetSelection(&start, &end, nullptr);
        float x0 = FieldTextX(field, start), x1 = FieldTextX(field, end);
        offset.x += x0;
        size = Vector2f(x1 - x0, LineHeight(field));
    }
    LayoutBox& ib = internal->GetLayoutBox();
    if (ib.size != size)
        internal->DirtyGeometry();
    ib.laid_out = true;
    ib.offset = offset;
    ib.anchor = element;
    ib.size = ib.client_size = ib.scroll_size = size;
}

} // namespace Rml::Layout
