// A window's pixels under the test's Xvfb, read through xwd.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace jbx_test {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(uint64_t{y} * width + x) * 3]; }
    uint32_t rgb_at(uint32_t x, uint32_t y) const {
        const uint8_t* p = at(x, y);
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
};

// The window titled `title` on `display`, expected at w x h; empty when it could not be
// read at that size. The files go to dir.
Picture screenshot(const std::string& display, const std::filesystem::path& dir, const char* title,
                   uint32_t w, uint32_t h);

// The same for the window of X id `window` (as xdotool prints it).
Picture screenshot_of(const std::string& display, const std::filesystem::path& dir,
                      const std::string& window, uint32_t w, uint32_t h);

// Pictures of the window until `done` holds for one, for at most `seconds` (the frame rate
// on a CPU adapter varies with the machine's load, so a wipe may still run at the first);
// the last taken.
Picture screenshot_until(const std::string& display, const std::filesystem::path& dir,
                         const char* title, uint32_t w, uint32_t h, int seconds,
                         const std::function<bool(const Picture&)>& done);

// Pixels inside [x0, x1) x [y0, y1) that are not `want` ("r,g,b"), counted, with the
// first one described in `first`.
int mismatches(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               const std::string& want, std::string* first);

} // namespace jbx_test
