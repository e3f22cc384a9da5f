// The window calls the GX front end makes, answered headless for its tests: a 640 x 480
// window, and a count of the resizes asked for.
#pragma once

namespace prism::window {
int request_resize_count();
} // namespace prism::window
