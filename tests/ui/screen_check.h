// A shown document's screenshot against what its layout and style give: each element's
// border box holds its computed background colour where no child covers it, and each
// text run inks the rectangle test font's glyph rectangles in its computed colour.
// Pixels that follow from nothing checkable (edges cut through a pixel, translucent
// parts, text fields, text at another size than 20 px) are left out; a progress bar's
// fill is its own background over the bar's.
#pragma once

#include "tests/graphics/screenshot.h"
#include "ui/rml/element_document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uitest {

struct ScreenCheck {
    uint64_t background = 0; // background pixels compared
    uint64_t ink = 0;        // text pixels compared
    uint64_t wrong = 0;
    std::string first;       // the first wrong pixel
    bool passed() const { return wrong == 0 && background > 0 && ink > 0; }
};

// `documents` in drawing order, bottom first; the picture is the context's pixels at the
// same size. Text must be in the rectangle font.
ScreenCheck check_screen(const jbx_test::Picture& picture,
                         const std::vector<Rml::ElementDocument*>& documents);
// The same for the subtrees of `roots` only, the border boxes of `left_out` unchecked (a
// picture of another process, whose time-driven parts differ from this one's).
ScreenCheck check_screen(const jbx_test::Picture& picture, const std::vector<Rml::Element*>& roots,
                         const std::vector<Rml::Element*>& left_out);

// Writes the rectangle test font under the six font names the UI loads into `fonts_dir`.
// False when the font tool failed.
bool install_test_font(const std::string& fonts_dir);

} // namespace uitest
