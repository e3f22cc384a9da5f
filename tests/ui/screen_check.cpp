#include "tests/ui/screen_check.h"

#include "ui/rml/element_form_control_input.h"
#include "ui/rml/element_progress.h"
#include "ui/rml/element_text.h"
#include "ui/rml/string_utilities.h"

#include "tests/support/test_process.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace uitest {
namespace {

constexpr int64_t kUnknown = -1;
constexpr int64_t kUntouched = -2;

struct Rect {
    float x0, y0, x1, y1;
    Rect intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

struct Expected {
    uint32_t w, h;
    std::vector<int64_t> colour; // 0xRRGGBB, kUnknown, or kUntouched
    std::vector<bool> ink;

    // Whole pixels inside r (within clip) get `c`; pixels r only cuts through are unknown.
    void fill(const Rect& r, const Rect& clip, int64_t c, bool is_ink = false) {
        const Rect in = r.intersect(clip);
        const int x0 = std::max(0, int(std::floor(in.x0))), y0 = std::max(0, int(std::floor(in.y0)));
        const int x1 = std::min(int(w), int(std::ceil(in.x1))), y1 = std::min(int(h), int(std::ceil(in.y1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool whole = x >= in.x0 && x + 1 <= in.x1 && y >= in.y0 && y + 1 <= in.y1;
                const size_t i = size_t(y) * w + size_t(x);
                colour[i] = whole ? c : kUnknown;
                ink[i] = whole && is_ink;
            }
    }
};

int64_t rgb(const Rml::Colourb& c) {
    return int64_t(c.red) << 16 | int64_t(c.green) << 8 | int64_t(c.blue);
}

// The rectangle font at 20 px: glyph c at pen x inks columns x+1 .. x+1+(c mod 8) and the
// 12 rows above the baseline; the pen moves 10 px a character. Text at another size is
// left out (from a size's height above the baseline to half of it below).
void paint_text(Rml::Element* e, Expected& out, const Rect& clip) {
    const Rml::ComputedValues& v = e->GetComputedValues();
    const Rml::Colourb colour = v.color();
    const Rml::LayoutBox& box = e->GetLayoutBox();
    const float ox = std::round(box.position.x), oy = std::round(box.position.y);
    const float size = v.font_size();
    for (const Rml::TextFragment& f : box.fragments) {
        const float baseline = oy + std::round(f.position.y);
        if (size != 20) {
            // The glyphs' rectangles are known at 20 px only: other text is left out.
            out.fill({ox + f.position.x, baseline - size, ox + f.position.x + f.width + 1, baseline + size / 2},
                     clip, kUnknown);
            continue;
        }
        float pen = f.position.x;
        for (size_t i = 0; i < f.text.size();) {
            // One UTF-8 sequence a character.
            const unsigned char lead = static_cast<unsigned char>(f.text[i]);
            const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
            char32_t c = n == 1 ? lead : lead & (0x7F >> n);
            for (size_t k = 1; k < n && i + k < f.text.size(); ++k)
                c = c << 6 | (static_cast<unsigned char>(f.text[i + k]) & 0x3F);
            i += n;
            const float gx = ox + std::round(pen);
            pen += 10;
            if (c == 0x20 || c == 0xA0)
                continue;
            const Rect glyph{gx + 1, baseline - 12, gx + 2 + float(c % 8), baseline};
            out.fill(glyph, clip, colour.alpha == 255 ? rgb(colour) : kUnknown, true);
        }
    }
}

void paint(Rml::Element* e, Expected& out, Rect clip, const std::vector<Rml::Element*>& left_out) {
    const Rml::LayoutBox& box = e->GetLayoutBox();
    if (!box.laid_out || !e->IsVisible(true))
        return;
    if (std::find(left_out.begin(), left_out.end(), e) != left_out.end()) {
        const float x = std::round(box.position.x), y = std::round(box.position.y);
        out.fill({x, y, x + box.size.x, y + box.size.y}, clip, kUnknown);
        return;
    }
    if (e->IsTextNode()) {
        paint_text(e, out, clip);
        return;
    }
    const Rml::ComputedValues& v = e->GetComputedValues();
    const float x = std::round(box.position.x), y = std::round(box.position.y);
    const Rect border{x, y, x + box.size.x, y + box.size.y};
    if (v.opacity() < 1 || dynamic_cast<Rml::ElementFormControlInput*>(e)) {
        out.fill(border, clip, kUnknown);
        return;
    }
    const Rml::Colourb bg = v.background_color();
    if (bg.alpha == 255)
        out.fill(border, clip, rgb(bg));
    else if (bg.alpha > 0)
        out.fill(border, clip, kUnknown);
    // A progress bar's fill covers the start of its content box, value / max of its width.
    if (auto* progress = dynamic_cast<Rml::ElementProgress*>(e); progress && progress->GetFill()) {
        Rml::Element* fill = progress->GetFill();
        const Rml::LayoutBox& f = fill->GetLayoutBox();
        const Rml::Colourb c = fill->GetComputedValues().background_color();
        const Rect r{x + f.offset.x, y + f.offset.y, x + f.offset.x + f.size.x, y + f.offset.y + f.size.y};
        if (f.laid_out && c.alpha > 0)
            out.fill(r, clip, c.alpha == 255 ? rgb(c) : kUnknown);
    }
    if (v.overflow_x() != Rml::Style::Overflow::Visible ||
        v.overflow_y() != Rml::Style::Overflow::Visible)
        clip = clip.intersect(border);
    for (int i = 0; i < e->GetNumChildren(); ++i)
        paint(e->GetChild(i), out, clip, left_out);
}

} // namespace

ScreenCheck check_screen(const jbx_test::Picture& picture,
                         const std::vector<Rml::ElementDocument*>& documents) {
    return check_screen(picture, std::vector<Rml::Element*>(documents.begin(), documents.end()), {});
}

ScreenCheck check_screen(const jbx_test::Picture& picture, const std::vector<Rml::Element*>& roots,
                         const std::vector<Rml::Element*>& left_out) {
    ScreenCheck result;
    Expected out{picture.width, picture.height,
                 std::vector<int64_t>(size_t(picture.width) * picture.height, kUntouched),
                 std::vector<bool>(size_t(picture.width) * picture.height, false)};
    const Rect all{0, 0, float(picture.width), float(picture.height)};
    for (Rml::Element* root : roots)
        if (root)
            paint(root, out, all, left_out);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const size_t i = size_t(y) * picture.width + x;
            if (out.colour[i] < 0)
                continue;
            (out.ink[i] ? result.ink : result.background) += 1;
            const uint32_t got = picture.rgb_at(x, y);
            if (got == uint32_t(out.colour[i]))
                continue;
            if (result.wrong++ == 0) {
                char text[96];
                snprintf(text, sizeof text, "%u,%u is #%06x, not #%06x%s", x, y, got,
                         unsigned(out.colour[i]), out.ink[i] ? " (text)" : "");
                result.first = text;
            }
        }
    return result;
}

bool install_test_font(const std::string& fonts_dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fonts_dir, ec);
    const std::string font = fonts_dir + "/box.ttf";
    if (run_process(std::string(JBX_BINARY_DIR) + "/bin/jbx_uifont", {font}).exit_code != 0)
        return false;
    for (const char* name : {"AlegreyaSC-Regular.ttf", "AlegreyaSC-Bold.ttf",
                             "MaterialSymbolsRounded-Regular.ttf", "Festiva-Monochromatic.otf",
                             "Inter-Regular.ttf", "Inter-Bold.ttf"})
        if (!fs::copy_file(font, fonts_dir + "/" + name, fs::copy_options::overwrite_existing, ec))
            return false;
    return true;
}

} // namespace uitest
