// Elements whose content the engine makes itself: images (sized by their texture), progress bars
// (an internal fill element) and text fields (their value, caret and an internal selection element).
#pragma once

#include "ui/rml/types.h"

namespace Rml::Layout {

bool IsReplaced(const Element* element);
// The intrinsic content size (an image's texture; a field's line).
Vector2f ReplacedSize(Element* element);
// The element's internal element (a progress bar's fill, a field's selection), or null.
Element* InternalChild(const Element* element);
// Restyles and places the internal element once the element's own box is known.
void LayoutInternal(Element* element);
// A field's text: where its value starts (border-box coordinates) and the pen x of a character index.
float FieldTextX(Element* field, int index);
Vector2f FieldTextOrigin(Element* field);

} // namespace Rml::Layout
