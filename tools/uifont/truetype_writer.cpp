#include "tools/uifont/truetype_writer.h"

#include <algorithm>
#include <map>

namespace uifont {

namespace {

class Bytes {
public:
    std::vector<uint8_t> b;
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint32_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
    void i16(int v) { u16(uint16_t(int16_t(v))); }
    void u32(uint32_t v) { u16(v >> 16), u16(v & 0xffff); }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    void pad4() {
        while (b.size() % 4)
            u8(0);
    }
};

uint32_t Checksum(const std::vector<uint8_t>& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
        sum += word;
    }
    return sum;
}

// A format 4 map of runs of consecutive code points to consecutive glyph ids.
Bytes Cmap(const FontSpec& spec) {
    struct Segment {
        uint16_t start, end, first_glyph;
    };
    std::vector<Segment> segments;
    for (size_t g = 1; g < spec.glyphs.size(); ++g) {
        uint16_t c = uint16_t(spec.glyphs[g].code_point);
        if (!segments.empty() && segments.back().end + 1 == c && size_t(segments.back().first_glyph + (c - segments.back().start)) == g)
            segments.back().end = c;
        else
            segments.push_back({c, c, uint16_t(g)});
    }
    segments.push_back({0xffff, 0xffff, 0});
    uint16_t n = uint16_t(segments.size());
    Bytes sub;
    sub.u16(4);
    sub.u16(16 + 8 * n);
    sub.u16(0);
    uint16_t search = 1, selector = 0;
    while (search * 2 <= n)
        search *= 2, ++selector;
    sub.u16(2 * n);
    sub.u16(2 * search);
    sub.u16(selector);
    sub.u16(2 * n - 2 * search);
    for (const Segment& s : segments)
        sub.u16(s.end);
    sub.u16(0);
    for (const Segment& s : segments)
        sub.u16(s.start);
    for (const Segment& s : segments)
        sub.u16(s.start == 0xffff ? 1 : uint16_t(s.first_glyph - s.start));
    for (size_t i = 0; i < segments.size(); ++i)
        sub.u16(0);
    Bytes t;
    t.u16(0);
    t.u16(1);
    t.u16(3);
    t.u16(1);
    t.u32(12);
    t.b.insert(t.b.end(), sub.b.begin(), sub.b.end());
    return t;
}

Bytes Name(const FontSpec& spec) {
    const std::pair<uint16_t, std::string> names[] = {
        {1, spec.family}, {2, "Regular"}, {4, spec.family}, {6, [&] {
             std::string s;
             for (char c : spec.family)
                 if (c != ' ')
                     s += c;
             return s;
         }()}};
    Bytes strings, t;
    t.u16(0);
    t.u16(std::size(names));
    t.u16(6 + 12 * std::size(names));
    for (auto& [id, text] : names) {
        t.u16(3);
        t.u16(1);
        t.u16(0x409);
        t.u16(id);
        t.u16(uint16_t(text.size() * 2));
        t.u16(uint16_t(strings.b.size()));
        for (char c : text)
            strings.u16(uint8_t(c));
    }
    t.b.insert(t.b.end(), strings.b.begin(), strings.b.end());
    return t;
}

} // namespace

std::vector<uint8_t> WriteTrueType(const FontSpec& spec) {
    uint16_t count = uint16_t(spec.glyphs.size());
    int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    uint16_t advance_max = 0;
    for (const RectGlyph& g : spec.glyphs) {
        advance_max = std::max(advance_max, g.advance);
        if (g.ink)
            x_min = std::min(x_min, g.x0), y_min = std::min(y_min, g.y0), x_max = std::max(x_max, g.x1),
            y_max = std::max(y_max, g.y1);
    }
    std::map<std::string, Bytes> tables;

    Bytes glyf, loca;
    for (const RectGlyph& g : spec.glyphs) {
        loca.u32(uint32_t(glyf.b.size()));
        if (!g.ink)
            continue;
        glyf.i16(1);
        glyf.i16(g.x0), glyf.i16(g.y0), glyf.i16(g.x1), glyf.i16(g.y1);
        glyf.u16(3);  // last point of the one contour
        glyf.u16(0);  // no instructions
        for (int i = 0; i < 4; ++i)
            glyf.u8(0x01); // on the curve, full 16-bit deltas
        // Clockwise: (x0,y0) (x0,y1) (x1,y1) (x1,y0).
        const int xs[] = {g.x0, g.x0, g.x1, g.x1}, ys[] = {g.y0, g.y1, g.y1, g.y0};
        int px = 0, py = 0;
        for (int x : xs)
            glyf.i16(x - px), px = x;
        for (int y : ys)
            glyf.i16(y - py), py = y;
        glyf.pad4();
    }
    loca.u32(uint32_t(glyf.b.size()));
    tables["glyf"] = glyf;
    tables["loca"] = loca;

    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // checksum adjustment, set last
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);
    head.u16(spec.units_per_em);
    head.zeros(16); // created, modified
    head.i16(x_min), head.i16(y_min), head.i16(x_max), head.i16(y_max);
    head.u16(0);
    head.u16(8);
    head.i16(2);
    head.i16(1); // long offsets
    head.i16(0);
    tables["head"] = head;

    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.i16(spec.ascender), hhea.i16(spec.descender), hhea.i16(spec.line_gap);
    hhea.u16(advance_max);
    hhea.i16(x_min);
    hhea.i16(0);
    hhea.i16(x_max);
    hhea.i16(1), hhea.i16(0), hhea.i16(0);
    hhea.zeros(8);
    hhea.i16(0);
    hhea.u16(count);
    tables["hhea"] = hhea;

    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(count);
    maxp.u16(4), maxp.u16(1), maxp.u16(0), maxp.u16(0), maxp.u16(2);
    maxp.zeros(16);
    tables["maxp"] = maxp;

    Bytes hmtx;
    for (const RectGlyph& g : spec.glyphs)
        hmtx.u16(g.advance), hmtx.i16(g.ink ? g.x0 : 0);
    tables["hmtx"] = hmtx;

    Bytes os2;
    os2.u16(4);
    os2.i16(spec.glyphs.size() > 1 ? spec.glyphs[1].advance : 0);
    os2.u16(400), os2.u16(5), os2.u16(0);
    os2.zeros(20);   // sub/superscript, strikeout
    os2.i16(0);      // family class
    os2.zeros(10);   // panose
    os2.zeros(16);   // unicode ranges
    os2.u32(0x4A425820); // vendor "JBX "
    os2.u16(0x0040); // regular
    os2.u16(uint16_t(std::min<uint32_t>(0xffff, spec.glyphs.size() > 1 ? spec.glyphs[1].code_point : 0)));
    os2.u16(uint16_t(std::min<uint32_t>(0xffff, spec.glyphs.back().code_point)));
    os2.i16(spec.ascender), os2.i16(spec.descender), os2.i16(spec.line_gap);
    os2.u16(uint16_t(spec.ascender)), os2.u16(uint16_t(-spec.descender));
    os2.zeros(8);    // code page ranges
    os2.i16(0), os2.i16(0), os2.u16(0), os2.u16(0x20), os2.u16(0);
    tables["OS/2"] = os2;

    Bytes post;
    post.u32(0x00030000);
    post.zeros(28);
    tables["post"] = post;
    tables["cmap"] = Cmap(spec);
    tables["name"] = Name(spec);

    uint16_t n = uint16_t(tables.size());
    uint16_t search = 1, selector = 0;
    while (search * 2 <= n)
        search *= 2, ++selector;
    Bytes file;
    file.u32(0x00010000);
    file.u16(n);
    file.u16(search * 16);
    file.u16(selector);
    file.u16(n * 16 - search * 16);
    uint32_t offset = 12 + 16 * n;
    size_t head_offset = 0;
    for (auto& [tag, t] : tables) { // std::map keeps tags sorted, as the directory must be
        file.b.insert(file.b.end(), tag.begin(), tag.end());
        file.u32(Checksum(t.b));
        file.u32(offset);
        file.u32(uint32_t(t.b.size()));
        if (tag == "head")
            head_offset = offset;
        offset += uint32_t((t.b.size() + 3) & ~size_t(3));
    }
    for (auto& [tag, t] : tables) {
        file.b.insert(file.b.end(), t.b.begin(), t.b.end());
        file.pad4();
    }
    uint32_t adjust = 0xB1B0AFBA - Checksum(file.b);
    for (int i = 0; i < 4; ++i)
        file.b[head_offset + 8 + i] = uint8_t(adjust >> (24 - 8 * i));
    return file.b;
}

} // namespace uifont
