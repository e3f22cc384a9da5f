#include "ui/rml/font_engine.h"

namespace Rml {

// Without a loaded face text has no ink and no width; lines keep a height from the size.
FontInstance* FontEngine::Find(const ComputedValues&) { return nullptr; }

FontMetrics FontEngine::Metrics(const FontInstance*, float size) { return {size * 0.8f, size * 0.2f, size * 0.2f}; }

float FontEngine::TextWidth(FontInstance*, std::string_view) { return 0; }

void FontEngine::GenerateText(FontInstance*, RenderInterface*, std::string_view, Vector2f, ColourbPremultiplied,
                              Vector<GlyphBatch>&) {}

void FontEngine::Reset() {}

} // namespace Rml
