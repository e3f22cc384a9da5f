#include "tools/contentpack/filesel_pictures.h"

#include "tools/contentpack/anm_writer.h"

namespace jbx::contentpack {
namespace {
struct Rgb {
    uint8_t r, g, b;
};

// Bank i showing pattern i, every pattern its own solid bitmap of colour i.
Anm banks_coloured(int16_t w, int16_t h, const std::vector<Rgb>& colours) {
    Anm a;
    for (size_t i = 0; i < colours.size(); ++i) {
        AnmBitmap bm;
        bm.width = w;
        bm.height = h;
        bm.image = anm_rgba8_solid(w, h, colours[i].r, colours[i].g, colours[i].b, 255);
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

// n banks of tones (tone, 16 i, 200).
Anm banks_of(int n, int16_t w, int16_t h, uint8_t tone) {
    std::vector<Rgb> c;
    for (int i = 0; i < n; ++i)
        c.push_back({tone, static_cast<uint8_t>(16 * i), 200});
    return banks_coloured(w, h, c);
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
    // The name entry's: the hand and the key highlight in colours a picture finds; the
    // plate and the key faces small enough to cover no key.
    out[0x16] = write_anm(anm_solid(16, 16, 255, 0, 255, 255)); // cursor hand
    std::vector<Rgb> keys;
    for (int i = 0; i < int{NAMEENTRY_KEY_BANKS}; ++i)
        keys.push_back(i == 1 ? Rgb{255, 255, 0} : Rgb{40, static_cast<uint8_t>(20 * i), 160});
    out[0x1C] = write_anm(banks_coloured(24, 24, keys));      // highlight, frame, key faces
    out[0x14] = write_anm(banks_of(2, 16, 16, 60));          // page marks
    out[0x15] = write_anm(banks_of(4, 16, 16, 100));         // L and R
    out[0x1E] = write_anm(banks_of(NAMEENTRY_LABEL_BANKS, 16, 16, 140)); // labels
    out[0x17] = write_anm(anm_solid(8, 8, 30, 90, 30, 255));  // keyboard plate
    out[0x1F] = write_anm(anm_solid(8, 8, 90, 30, 30, 255));  // page 0's key faces
    out[0x20] = write_anm(anm_solid(8, 8, 30, 30, 90, 255));  // page 1's key faces
    out[0x05] = std::vector<uint8_t>(4, 0);
    return out;
}

} // namespace jbx::contentpack
