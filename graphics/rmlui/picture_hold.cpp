#include "graphics/rmlui/picture_hold.h"

namespace prism::rmlui {

bool must_draw(const std::optional<PictureKey>& drawn, const std::optional<PictureKey>& now,
               bool window_changed) {
    // A key asked for before a frame never has ImGui draws: one drawn with them differs.
    return window_changed || !drawn || !now || now->backdrop || *drawn != *now;
}

} // namespace prism::rmlui
