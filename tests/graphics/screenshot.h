// A window's pixels under the test's Xvfb, read through xwd and ImageMagick.
#pragma once

#include <cstdint>
#include <filesystem>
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

} // namespace jbx_test
