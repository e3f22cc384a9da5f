// Elements whose content the engine makes itself: images (sized by their texture), progress bars
// (a fill child) and text fields (their value).
#pragma once

#include "ui/rml/types.h"

namespace Rml::Layout {

bool IsReplaced(const Element* element);
// The intrinsic content size (an image's texture; a field's line).
Vector2f ReplacedSize(Element* element);
// Places what the element holds inside its content box of width `content_width`.
void LayoutReplacedContent(Element* element, float content_width);

} // namespace Rml::Layout
