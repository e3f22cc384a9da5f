// Framebuffer size from the window's pixel size, the render scale and the letterbox.
#include "graphics/window/window.h"

#include <cmath>

namespace prism::window {
namespace {
// To nearest, halves away from zero, and at least 1.
int32_t round_min1(double v) {
    double r = std::round(v);
    if (!(r >= 1.0))
        return 1;
    if (r > 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(r);
}

int32_t at_least_1(int64_t v) {
    return v < 1 ? 1 : v > 2147483647 ? 2147483647 : static_cast<int32_t>(v);
}
} // namespace

FbSize framebuffer_size(int32_t pixel_w, int32_t pixel_h, float render_scale, bool letterbox,
                        int64_t mode_w, int64_t mode_h) {
    FbSize fb{pixel_w, pixel_h};
    if (render_scale > 0.0f) {
        double pixel_aspect = pixel_h != 0 ? double(pixel_w) / double(pixel_h) : 0.0;
        if (mode_h == 0 || mode_w <= 0 || !(pixel_aspect > 0.0)) {
            fb = {at_least_1(mode_w), at_least_1(mode_h)};
        } else {
            double mode_aspect = double(mode_w) / double(mode_h);
            double scaled_w = std::round(double(render_scale) * double(mode_w));
            double scaled_h = std::round(double(render_scale) * double(mode_h));
            if (pixel_aspect >= mode_aspect) {
                fb.height = round_min1(scaled_h);
                fb.width = round_min1(pixel_aspect * fb.height);
            } else {
                fb.width = round_min1(scaled_w);
                fb.height = round_min1(fb.width / pixel_aspect);
            }
        }
    }
    if (letterbox && mode_w != 0 && mode_h != 0) {
        double mode_aspect = double(mode_w) / double(mode_h);
        if (fb.width <= 0 || fb.height <= 0 || !(mode_aspect > 0.0)) {
            fb = {at_least_1(fb.width), at_least_1(fb.height)};
        } else if (mode_aspect < double(fb.width) / double(fb.height)) {
            fb.width = round_min1(mode_aspect * fb.height);
        } else {
            fb.height = round_min1(fb.width / mode_aspect);
        }
    }
    return fb;
}

} // namespace prism::window
