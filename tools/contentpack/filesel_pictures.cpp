#include "tools/contentpack/filesel_pictures.h"

#include "tools/contentpack/anm_writer.h"

namespace jbx::contentpack {
namespace {
// n banks, bank i showing pattern i, every pattern its own solid bitmap.
Anm banks_of(int n, int16_t w, int16_t h, uint8_t tone) {
    Anm a;
    for (int i = 0; i < n; ++i) {
        AnmBitmap bm;
        bm.width = w;
        bm.height = h;
        bm.image = anm_rgba8_solid(w, h, tone, static_cast<uint8_t>(16 * i), 200, 255);
        AnmLayer l;
        l.bitmap = static_cast<int16_t>(i);
        l.size_w = w;
        l.size_h = h;
        l.corners = {0, 0, w, 0, w, h, 0, h};
        a.patterns.push_back({int16_t(w / 2), int16_t(h / 2), w, h, {l}, {}, {}});
        a.bitmaps.push_back(std::move(bm));
        AnmFrame f;
        f.pattern = static_cast<int16_t>(i);
        a.banks.push_back({0, {f}, {}, {}});
    }
    return a;
}
} // namespace

std::map<uint16_t, std::vector<uint8_t>> filesel_pictures() {
    std::map<uint16_t, std::vector<uint8_t>> out;
    out[0x06] = write_anm(anm_solid(16, 16, 250, 210, 40, 255));         // star icon
    out[0x07] = write_anm(banks_of(FILESEL_DIGIT_BANKS, 8, 16, 240));    // digits and marks
    out[0x08] = write_anm(anm_solid(32, 32, 20, 30, 90, 255));           // backdrop
    for (uint16_t i = 0x09; i <= 0x13; ++i)                              // frames, patterns
        out[i] = write_anm(anm_solid(16, 16, static_cast<uint8_t>(8 * i), 120, 60, 255));
    out[0x19] = write_anm(anm_solid(16, 16, 128, 128, 128, 255));        // ripple warp
    out[0x1D] = write_anm(banks_of(FILESEL_PAGE_BANKS, 16, 16, 90));     // book page
    for (uint16_t i : {uint16_t{0x05}, uint16_t{0x14}, uint16_t{0x15}, uint16_t{0x16},
                       uint16_t{0x17}, uint16_t{0x1C}, uint16_t{0x1E}, uint16_t{0x1F},
                       uint16_t{0x20}})
        out[i] = std::vector<uint8_t>(4, 0);
    return out;
}

} // namespace jbx::contentpack
