// Box layout of a document: block, inline and flex flow, positioned boxes, scroll extents.
#pragma once

#include "ui/rml/property_id.h"
#include "ui/rml/types.h"

namespace Rml::Layout {

// Lays out a document in its context's viewport and places every box.
void LayoutDocument(ElementDocument* document);
// Recomputes the absolute positions below `element` from their offsets (after it scrolled).
void PlaceDescendants(Element* element);
// The element's line height in pixels, from its line-height and font.
float LineHeight(const Element* element);
// Whether the element clips its descendants to its padding box.
bool ClipsContent(const Element* element);
// Its children in paint order: z-index, then positioned after in-flow, then document order.
void PaintOrder(Element* element, ElementList& out);
// The element's max-content border-box width less its padding and border.
float IntrinsicWidth(Element* element);
// A length property in pixels against `percent_base`; auto and none give `fallback`.
float ResolveLength(const Element* element, PropertyId id, float percent_base, float fallback);

} // namespace Rml::Layout
