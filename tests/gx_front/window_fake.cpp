// Interposes the real window module's calls (no window exists in these tests).
#include "tests/gx_front/window_fake.h"

#include "graphics/window/window.h"

namespace prism::window {
namespace {
int g_resize_requests;
bool g_letterbox = true;
} // namespace

void request_resize() {
    ++g_resize_requests;
}

void set_letterbox(bool letterbox) {
    g_letterbox = letterbox;
}

prism_window_size get_window_size() {
    // Headless: the logical frame stands in for the window's framebuffer.
    return prism_window_size{640, 480, 640, 480, 640, 480, 1.0f};
}

int request_resize_count() {
    return g_resize_requests;
}
} // namespace prism::window
