#include "tests/graphics/screenshot.h"
#include "tests/support/test_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace jbx_test {

namespace {
uint32_t be32(const std::string& f, size_t at) {
    const auto* b = reinterpret_cast<const uint8_t*>(f.data() + at);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

uint16_t be16(const std::string& f, size_t at) {
    const auto* b = reinterpret_cast<const uint8_t*>(f.data() + at);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

// The pixels of an xwd file of a window of a true or direct colour visual (the Xvfb's
// 24-bit one is direct colour: each field is looked up in the colour map the file holds),
// as rgb bytes; empty when the file is not such a picture of w x h. Read here rather than
// by an image tool: a picture test takes a shot every few frames until its screen shows,
// and a converter's start cost several times the shot.
std::vector<uint8_t> xwd_rgb(const std::string& f, uint32_t w, uint32_t h) {
    constexpr size_t kHeader = 25 * 4, kColour = 12;
    if (f.size() < kHeader)
        return {};
    const uint32_t header = be32(f, 0), version = be32(f, 4), format = be32(f, 8);
    const uint32_t width = be32(f, 16), height = be32(f, 20), byte_order = be32(f, 28);
    const uint32_t bits = be32(f, 44), line = be32(f, 48), visual = be32(f, 52);
    const uint32_t masks[3] = {be32(f, 56), be32(f, 60), be32(f, 64)};
    const uint32_t colours = be32(f, 76);
    constexpr uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
    if (version != 7 || format != kZPixmap || (visual != kTrueColor && visual != kDirectColor) ||
        width != w || height != h || (bits != 24 && bits != 32) || header < kHeader ||
        masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
        return {};
    const size_t pixels = uint64_t{header} + uint64_t{colours} * kColour;
    const uint32_t bytes = bits / 8;
    if (line < uint64_t{w} * bytes || f.size() < pixels + uint64_t{line} * h)
        return {};
    // Each channel's 256 (or fewer) values, as 8 bits.
    uint8_t table[3][256];
    int shift[3];
    for (int c = 0; c < 3; ++c) {
        shift[c] = __builtin_ctz(masks[c]);
        const uint32_t top = masks[c] >> shift[c];
        if (top > 255)
            return {};
        for (uint32_t v = 0; v <= top; ++v) {
            if (visual == kTrueColor) {
                table[c][v] = static_cast<uint8_t>(v * 255 / top);
            } else {
                if (v >= colours)
                    return {};
                table[c][v] = static_cast<uint8_t>(be16(f, header + v * kColour + 4 + 2 * c) >> 8);
            }
        }
    }
    std::vector<uint8_t> rgb(uint64_t{w} * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const auto* b = reinterpret_cast<const uint8_t*>(f.data() + pixels +
                                                              uint64_t{y} * line + x * bytes);
            uint32_t v = 0;
            for (uint32_t i = 0; i < bytes; ++i)
                v |= uint32_t{b[i]} << (byte_order == 0 ? 8 * i : 8 * (bytes - 1 - i));
            for (int c = 0; c < 3; ++c)
                rgb[(uint64_t{y} * w + x) * 3 + c] = table[c][(v & masks[c]) >> shift[c]];
        }
    return rgb;
}

// `which` picks the window for xwd: "-name 'title'" or "-id N".
Picture grab_window(const std::string& display, const std::filesystem::path& dir,
                    const std::string& which, uint32_t w, uint32_t h) {
    const std::filesystem::path xwd = dir / "screen.xwd";
    const std::string grab =
        "xwd -display " + display + " -silent " + which + " > " + xwd.string();
    Picture p;
    if (std::system(grab.c_str()) != 0)
        return p;
    // Read whole at once: read a character at a time, the shots (some megabytes each,
    // taken every few frames) were most of a picture test's own time in the sanitizer build.
    p.rgb = xwd_rgb(read_file(xwd.string()), w, h);
    if (!p.rgb.empty()) {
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
std::string rgb_text_of(unsigned r, unsigned g, unsigned b) {
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

std::string rgb_text(const uint8_t* p) {
    return rgb_text_of(p[0], p[1], p[2]);
}
} // namespace

int mismatches(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               const std::string& want, std::string* first) {
    // Compared as bytes: a test checks whole screens between shots, and text per pixel made
    // a check under the sanitizer outlast a screen that shows for a second and a half.
    unsigned r = 0, g = 0, b = 0;
    char rest = 0;
    const bool rgb = std::sscanf(want.c_str(), "%u,%u,%u%c", &r, &g, &b, &rest) == 3 &&
                     r < 256 && g < 256 && b < 256 && rgb_text_of(r, g, b) == want;
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const uint8_t* px = p.at(x, y);
            const bool same = rgb && px[0] == r && px[1] == g && px[2] == b;
            if (!same && n++ == 0)
                *first = std::to_string(x) + "," + std::to_string(y) + " is " + rgb_text(px);
        }
    return n;
}

} // namespace jbx_test
