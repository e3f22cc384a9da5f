// Stand-in for the UI draw executor until the UI toolkit's renderer exists: UI draws
// encode nothing.
#include "graphics/rmlui/rmlui.h"

namespace prism::rmlui {

void execute_draw(const gfx::RmlUiDraw&, WGPURenderPassEncoder) {}

} // namespace prism::rmlui
