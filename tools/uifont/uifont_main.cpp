// jbx_uifont OUT.ttf: writes "JBX Box", the UI tests' font. 2000 units per em, ascender 1600,
// descender -400; advance 1000 for each glyph; the glyph of code point c is one rectangle
// x 100 .. 100 + 100 * (1 + c mod 8), y 0 .. 1200 (space and no-break space have none), so at
// 20 px a glyph at pen p and baseline b inks columns p+1 .. p+1+(c mod 8), rows b-12 .. b-1.
#include "tools/uifont/truetype_writer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: jbx_uifont OUT.ttf\n");
        return 2;
    }
    uifont::FontSpec spec{"JBX Box", 2000, 1600, -400, 0, {}};
    auto rect = [](uint32_t c) {
        bool ink = c != 0x20 && c != 0xA0;
        return uifont::RectGlyph{c, 1000, ink, 100, 0, int16_t(100 + 100 * (1 + c % 8)), 1200};
    };
    spec.glyphs.push_back(rect(0)); // .notdef: the rectangle of c = 0
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        spec.glyphs.push_back(rect(c));
    // And the icon font's code points the screens show (the carousel's chevrons).
    for (uint32_t c : {0xA0u, 0xD7u, 0x2014u, 0x2022u, 0x2190u, 0xE5CBu, 0xE5CCu})
        spec.glyphs.push_back(rect(c));
    std::vector<uint8_t> bytes = uifont::WriteTrueType(spec);
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        fprintf(stderr, "jbx_uifont: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
