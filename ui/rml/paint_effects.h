// The paint properties that become renderer objects: decorators (images and gradients) and
// filters (filter and backdrop-filter), parsed from their declared text.
#pragma once

#include "ui/rml/element.h"

namespace Rml::Paint {

struct Mesh {
    Vector<Vertex> vertices;
    Vector<int> indices;
    // A rectangle whose texture coordinates run from t0 to t1.
    void Quad(float x0, float y0, float x1, float y1, ColourbPremultiplied c, Vector2f t0 = {}, Vector2f t1 = {});
};

// Compiles `geometry` into a part of the element (nothing for an empty mesh).
void AddPart(Element* e, RenderInterface* render, const Mesh& mesh, Element::CompiledPart part);
// The element's decorators over its border box of `size`, tinted by `tint` (white x opacity).
void CompileDecorators(Element* e, RenderInterface* render, Vector2f size, ColourbPremultiplied tint);
// The filters of `value` ("blur(2px) opacity(0.5)"), as parts of `kind`.
void CompileFilters(Element* e, RenderInterface* render, const String& value, Element::CompiledPart::Kind kind);
// Forgets the decorator textures loaded so far (at shutdown).
void ResetDecoratorTextures();

} // namespace Rml::Paint
