#include "ui/rml/font_engine.h"

#include "ui/rml/log.h"
#include "ui/rml/render_interface.h"
#include "ui/rml/string_utilities.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace Rml {

namespace {

struct Face {
    Vector<byte> data; // FreeType reads the face from this memory
    String family;
    Style::FontStyle style;
    int weight;
    int face_index;
};

struct Glyph {
    int page = -1;
    Vector2i atlas;     // top-left texel of the ink in the page
    Vector2i size;      // ink in texels
    Vector2i bearing;   // left and top of the ink from the pen and baseline
    float advance = 0;
};

// Atlas pages are uploaded once and never change: later glyphs go to new pages.
struct Page {
    Vector<byte> texels;
    Vector2i size;
    TextureHandle texture = 0;
    RenderInterface* render = nullptr;
};

struct Engine {
    FT_Library library = nullptr;
    Vector<UniquePtr<Face>> faces;
    std::map<std::pair<size_t, int>, UniquePtr<FontInstance>> instances;
    std::set<String> warned_families;
    std::map<std::tuple<String, int, int, int>, FontInstance*> found; // family list, style, weight, size
    ~Engine();
};

Engine& GetEngine() {
    static Engine engine;
    if (!engine.library && FT_Init_FreeType(&engine.library) != 0)
        engine.library = nullptr;
    return engine;
}

String Lower(std::string_view s) {
    String out(s);
    for (char& c : out)
        c = char(tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

class FontInstance {
public:
    FT_Face face = nullptr;
    int size = 0;
    FontMetrics metrics;
    std::map<char32_t, Glyph> glyphs;
    Vector<Page> pages;

    ~FontInstance() {
        for (Page& p : pages)
            if (p.texture && p.render)
                p.render->ReleaseTexture(p.texture);
        if (face)
            FT_Done_Face(face);
    }

    FT_UInt Index(char32_t c) const { return FT_Get_Char_Index(face, c); }

    // Rasterises the glyphs not yet cached into one new page.
    void Rasterise(const std::set<char32_t>& wanted) {
        struct Ink {
            char32_t c;
            Glyph g;
            Vector<byte> coverage;
        };
        Vector<Ink> inks;
        for (char32_t c : wanted) {
            if (glyphs.count(c))
                continue;
            Ink ink{c, Glyph(), {}};
            if (FT_Load_Glyph(face, Index(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
                FT_GlyphSlot slot = face->glyph;
                ink.g.advance = float(slot->advance.x) / 64.f;
                ink.g.bearing = Vector2i(slot->bitmap_left, slot->bitmap_top);
                const FT_Bitmap& bm = slot->bitmap;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
                    ink.g.size = Vector2i(int(bm.width), int(bm.rows));
                    ink.coverage.resize(size_t(bm.width) * bm.rows);
                    for (unsigned y = 0; y < bm.rows; ++y)
                        for (unsigned x = 0; x < bm.width; ++x)
                            ink.coverage[y * bm.width + x] = bm.buffer[int(y) * bm.pitch + int(x)];
                }
            }
            inks.push_back(std::move(ink));
        }
        if (inks.empty())
            return;
        // Shelf packing, one clear texel around each glyph.
        int width = 256;
        for (const Ink& i : inks)
            width = std::max(width, i.g.size.x + 2);
        int x = 0, y = 0, shelf = 0;
        int page_index = int(pages.size());
        for (Ink& i : inks) {
            if (i.g.size.x == 0) {
                i.g.page = -1;
                continue;
            }
            if (x + i.g.size.x + 2 > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            i.g.page = page_index;
            i.g.atlas = Vector2i(x + 1, y + 1);
            x += i.g.size.x + 2;
            shelf = std::max(shelf, i.g.size.y + 2);
        }
        int height = std::max(1, y + shelf);
        Page page;
        page.size = Vector2i(width, height);
        page.texels.assign(size_t(width) * height * 4, 0);
        for (Ink& i : inks) {
            for (int gy = 0; gy < i.g.size.y; ++gy)
                for (int gx = 0; gx < i.g.size.x; ++gx) {
                    byte c = i.coverage[size_t(gy) * i.g.size.x + gx];
                    byte* t = &page.texels[(size_t(i.g.atlas.y + gy) * width + i.g.atlas.x + gx) * 4];
                    t[0] = t[1] = t[2] = t[3] = c; // premultiplied white
                }
            glyphs[i.c] = i.g;
        }
        pages.push_back(std::move(page));
    }

    const Glyph& GlyphFor(char32_t c) {
        auto it = glyphs.find(c);
        if (it == glyphs.end()) {
            Rasterise({c});
            it = glyphs.find(c);
        }
        return it->second;
    }

    float Kerning(char32_t a, char32_t b) const {
        if (!FT_HAS_KERNING(face))
            return 0;
        FT_Vector k;
        if (FT_Get_Kerning(face, Index(a), Index(b), FT_KERNING_UNFITTED, &k) != 0)
            return 0;
        return float(k.x) / 64.f;
    }
};

namespace {

Engine::~Engine() {
    instances.clear();
    if (library)
        FT_Done_FreeType(library);
}

Vector<char32_t> Decode(std::string_view text) {
    Vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
        if (i + n > text.size())
            n = 1, cp = 0xfffd;
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

FontInstance* Instance(size_t face, int size) {
    Engine& engine = GetEngine();
    auto key = std::make_pair(face, size);
    auto it = engine.instances.find(key);
    if (it != engine.instances.end())
        return it->second.get();
    const Face& f = *engine.faces[face];
    auto instance = std::make_unique<FontInstance>();
    if (FT_New_Memory_Face(engine.library, f.data.data(), FT_Long(f.data.size()), f.face_index, &instance->face) != 0 ||
        FT_Set_Pixel_Sizes(instance->face, 0, FT_UInt(size)) != 0) {
        engine.instances[key] = nullptr;
        return nullptr;
    }
    instance->size = size;
    const FT_Size_Metrics& m = instance->face->size->metrics;
    instance->metrics.ascent = float(m.ascender) / 64.f;
    instance->metrics.descent = float(-m.descender) / 64.f;
    instance->metrics.line_gap = std::max(0.f, float(m.height) / 64.f - instance->metrics.ascent - instance->metrics.descent);
    // The printable range up front: most text then lands on one page.
    std::set<char32_t> ascii;
    for (char32_t c = 0x20; c < 0x7f; ++c)
        ascii.insert(c);
    instance->Rasterise(ascii);
    FontInstance* raw = instance.get();
    engine.instances[key] = std::move(instance);
    return raw;
}

} // namespace

bool FontEngine::AddFace(Span<const byte> data, const String& family, Style::FontStyle style, Style::FontWeight weight,
                         int face_index, const String& source) {
    Engine& engine = GetEngine();
    FT_Face face = nullptr;
    if (!engine.library || data.empty() ||
        FT_New_Memory_Face(engine.library, data.data(), FT_Long(data.size()), face_index, &face) != 0) {
        Log::Message(Log::LT_WARNING, "font face '%s' is not a font FreeType can read", source.c_str());
        return false;
    }
    auto f = std::make_unique<Face>();
    f->family = !family.empty() ? family : face->family_name ? String(face->family_name) : String();
    f->style = !family.empty() ? style : (face->style_flags & FT_STYLE_FLAG_ITALIC) ? Style::FontStyle::Italic
                                                                                     : Style::FontStyle::Normal;
    int read_weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWeightClass > 0)
        read_weight = os2->usWeightClass;
    f->weight = weight != Style::FontWeight::Auto ? int(weight) : read_weight;
    f->face_index = face_index;
    FT_Done_Face(face);
    f->data.assign(data.begin(), data.end());
    engine.faces.push_back(std::move(f));
    engine.found.clear();
    return true;
}

FontInstance* FontEngine::Find(const ComputedValues& values) {
    Engine& engine = GetEngine();
    if (engine.faces.empty())
        return nullptr;
    const String& families = values.Get(PropertyId::FontFamily).value.GetReference<String>();
    Style::FontStyle style = Style::FontStyle(values.Get(PropertyId::FontStyle).Get<int>());
    int weight = int(values.Get(PropertyId::FontWeight).value.Get<float>());
    int size = std::clamp(int(std::lround(values.font_size())), 1, 1000);
    auto key = std::make_tuple(families, int(style), weight, size);
    if (auto it = engine.found.find(key); it != engine.found.end())
        return it->second;
    return engine.found[key] = FindUncached(families, style, weight, size);
}

FontInstance* FontEngine::FindUncached(const String& families, Style::FontStyle style, int weight, int size) {
    Engine& engine = GetEngine();
    size_t best = SIZE_MAX;
    int best_score = 0;
    for (const String& name : SplitList(families, ',')) {
        String wanted = Lower(Trim(name));
        if (!wanted.empty() && wanted.front() == '"')
            wanted = wanted.substr(1, wanted.size() > 1 ? wanted.size() - 2 : 0);
        for (size_t i = 0; i < engine.faces.size(); ++i) {
            const Face& f = *engine.faces[i];
            if (Lower(f.family) != wanted)
                continue;
            int score = std::abs(f.weight - weight) + (f.style == style ? 0 : 10000);
            if (best == SIZE_MAX || score < best_score)
                best = i, best_score = score;
        }
        if (best != SIZE_MAX)
            break;
    }
    if (best == SIZE_MAX) {
        if (!families.empty() && engine.warned_families.insert(families).second)
            Log::Message(Log::LT_WARNING, "no font face of family '%s': using '%s'", families.c_str(),
                         engine.faces.front()->family.c_str());
        best = 0;
    }
    return Instance(best, size);
}

FontMetrics FontEngine::Metrics(const FontInstance* font, float size) {
    if (!font)
        return {size * 0.8f, size * 0.2f, size * 0.2f};
    return font->metrics;
}

float FontEngine::TextWidth(FontInstance* font, std::string_view text) {
    if (!font)
        return 0;
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : Decode(text)) {
        if (previous)
            width += font->Kerning(previous, c);
        width += font->GlyphFor(c).advance;
        previous = c;
    }
    return width;
}

void FontEngine::GenerateText(FontInstance* font, RenderInterface* render, std::string_view text, Vector2f pen,
                              ColourbPremultiplied colour, Vector<GlyphBatch>& batches) {
    if (!font || !render)
        return;
    Vector<char32_t> codes = Decode(text);
    std::set<char32_t> missing;
    for (char32_t c : codes)
        if (!font->glyphs.count(c))
            missing.insert(c);
    font->Rasterise(missing);
    float x = pen.x;
    float baseline = std::round(pen.y);
    char32_t previous = 0;
    for (char32_t c : codes) {
        if (previous)
            x += font->Kerning(previous, c);
        previous = c;
        const Glyph& g = font->glyphs[c];
        float gx = std::round(x);
        x += g.advance;
        if (g.page < 0)
            continue;
        Page& page = font->pages[size_t(g.page)];
        if (!page.texture || page.render != render) {
            page.render = render;
            page.texture = render->GenerateTexture(page.texels, page.size);
        }
        auto it = std::find_if(batches.begin(), batches.end(), [&](const GlyphBatch& b) { return b.texture == page.texture; });
        if (it == batches.end()) {
            batches.push_back({page.texture, {}, {}});
            it = batches.end() - 1;
        }
        float x0 = gx + float(g.bearing.x), y0 = baseline - float(g.bearing.y);
        float x1 = x0 + float(g.size.x), y1 = y0 + float(g.size.y);
        Vector2f t0(float(g.atlas.x) / float(page.size.x), float(g.atlas.y) / float(page.size.y));
        Vector2f t1(float(g.atlas.x + g.size.x) / float(page.size.x), float(g.atlas.y + g.size.y) / float(page.size.y));
        int base = int(it->vertices.size());
        it->vertices.push_back({{x0, y0}, colour, t0});
        it->vertices.push_back({{x1, y0}, colour, {t1.x, t0.y}});
        it->vertices.push_back({{x1, y1}, colour, t1});
        it->vertices.push_back({{x0, y1}, colour, {t0.x, t1.y}});
        for (int i : {0, 1, 2, 0, 2, 3})
            it->indices.push_back(base + i);
    }
}

void FontEngine::Reset() {
    Engine& engine = GetEngine();
    engine.found.clear();
    engine.instances.clear();
    engine.faces.clear();
    engine.warned_families.clear();
}

size_t FontEngine::GetRasterisedGlyphCount() {
    size_t n = 0;
    for (auto& [key, instance] : GetEngine().instances)
        if (instance)
            n += instance->glyphs.size();
    return n;
}

} // namespace Rml
