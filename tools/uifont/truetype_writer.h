// Writes a TrueType font whose glyphs are single axis-aligned rectangles (or empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uifont {

struct RectGlyph {
    uint32_t code_point; // 0 for .notdef
    uint16_t advance;
    bool ink;
    int16_t x0, y0, x1, y1; // font units, y up
};

struct FontSpec {
    std::string family;
    uint16_t units_per_em;
    int16_t ascender, descender, line_gap;
    std::vector<RectGlyph> glyphs; // .notdef first, then by rising code point
};

std::vector<uint8_t> WriteTrueType(const FontSpec& spec);

} // namespace uifont
