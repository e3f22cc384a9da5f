#include "tests/graphics/screenshot.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace jbx_test {

Picture screenshot(const std::string& display, const std::filesystem::path& dir, const char* title,
                   uint32_t w, uint32_t h) {
    const std::filesystem::path xwd = dir / "screen.xwd", raw = dir / "screen.rgb";
    const std::string grab = "xwd -display " + display + " -silent -name '" + title + "' > " +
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

} // namespace jbx_test
