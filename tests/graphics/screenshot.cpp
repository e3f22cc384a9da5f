#include "tests/graphics/screenshot.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace jbx_test {

namespace {
// `which` picks the window for xwd: "-name 'title'" or "-id N".
Picture grab_window(const std::string& display, const std::filesystem::path& dir,
                    const std::string& which, uint32_t w, uint32_t h) {
    const std::filesystem::path xwd = dir / "screen.xwd", raw = dir / "screen.rgb";
    const std::string grab = "xwd -display " + display + " -silent " + which + " > " +
                             xwd.string() + " && convert xwd:" + xwd.string() +
                             " -depth 8 rgb:" + raw.string();
    Picture p;
    if (std::system(grab.c_str()) != 0)
        return p;
    std::ifstream in(raw, std::ios::binary);
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    if (p.rgb.size() == uint64_t{w} * h * 3) {
        p.width = w;
        p.height = h;
    }
    return p;
}
} // namespace

Picture screenshot(const std::string& display, const std::filesystem::path& dir, const char* title,
                   uint32_t w, uint32_t h) {
    return grab_window(display, dir, std::string("-name '") + title + "'", w, h);
}

Picture screenshot_of(const std::string& display, const std::filesystem::path& dir,
                      const std::string& window, uint32_t w, uint32_t h) {
    return grab_window(display, dir, "-id " + window, w, h);
}

Picture screenshot_until(const std::string& display, const std::filesystem::path& dir,
                         const char* title, uint32_t w, uint32_t h, int seconds,
                         const std::function<bool(const Picture&)>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Picture p;
    do {
        p = screenshot(display, dir, title, w, h);
        if (p.width == w && done(p))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return p;
}

namespace {
std::string rgb_text(const uint8_t* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}
} // namespace

int mismatches(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               const std::string& want, std::string* first) {
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (rgb_text(p.at(x, y)) != want && n++ == 0)
                *first = std::to_string(x) + "," + std::to_string(y) + " is " +
                         rgb_text(p.at(x, y));
    return n;
}

} // namespace jbx_test
