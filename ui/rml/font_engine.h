// Font faces at pixel sizes: the metrics and advances layout measures text with, and the glyph
// geometry text paints with.
#pragma once

#include "ui/rml/computed_values.h"

#include <string_view>

namespace Rml {

class RenderInterface;

// Pixels at one size; descent is positive (below the baseline).
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float line_gap = 0;
};

class FontInstance;

namespace FontEngine {
// The face for an element's family, weight and style at its font size; null when none is loaded.
FontInstance* Find(const ComputedValues& values);
FontMetrics Metrics(const FontInstance* font, float size);
float TextWidth(FontInstance* font, std::string_view text);
// Appends glyph quads for `text` with its pen at `pen` (baseline), one list per atlas texture.
struct GlyphBatch {
    TextureHandle texture = 0;
    Vector<Vertex> vertices;
    Vector<int> indices;
};
void GenerateText(FontInstance* font, RenderInterface* render, std::string_view text, Vector2f pen,
                  ColourbPremultiplied colour, Vector<GlyphBatch>& batches);
// Forgets every face and atlas (at shutdown).
void Reset();
} // namespace FontEngine

} // namespace Rml
