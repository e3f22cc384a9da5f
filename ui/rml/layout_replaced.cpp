#include "ui/rml/layout_replaced.h"

#include "ui/rml/element_image.h"

namespace Rml::Layout {

bool IsReplaced(const Element* element) { return dynamic_cast<const ElementImage*>(element) != nullptr; }

Vector2f ReplacedSize(Element* element) {
    if (auto* image = dynamic_cast<ElementImage*>(element))
        return image->GetIntrinsicSize();
    return Vector2f();
}

void LayoutReplacedContent(Element*, float) {}

} // namespace Rml::Layout
