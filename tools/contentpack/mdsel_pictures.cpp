#include "tools/contentpack/mdsel_pictures.h"

#include "tools/contentpack/anm_writer.h"

namespace jbx::contentpack {

std::array<uint8_t, 3> mdsel_label_color(int mode) {
    static const std::array<uint8_t, 3> kColors[6] = {{250, 60, 60},  {60, 250, 60},
                                                      {60, 60, 250},  {250, 250, 60},
                                                      {60, 250, 250}, {250, 60, 250}};
    return kColors[mode >= 0 && mode < 6 ? mode : 0];
}

std::map<uint16_t, std::vector<uint8_t>> mdsel_pictures() {
    constexpr int16_t w = MDSEL_LABEL_W, h = MDSEL_LABEL_H;
    Anm label;
    for (int16_t k = 0; k < 6; ++k) {
        auto c = mdsel_label_color(k);
        AnmBitmap bm;
        bm.width = w;
        bm.height = h;
        bm.image = anm_rgba8_solid(w, h, c[0], c[1], c[2], 255);
        AnmLayer l;
        l.bitmap = k;
        l.size_w = w;
        l.size_h = h;
        l.corners = {0, 0, w, 0, w, h, 0, h};
        label.patterns.push_back({int16_t(w / 2), int16_t(h / 2), w, h, {l}, {}, {}});
        label.bitmaps.push_back(std::move(bm));
        AnmFrame f;
        f.pattern = k;
        label.banks.push_back({0, {f}, {}, {}});
    }
    std::map<uint16_t, std::vector<uint8_t>> out;
    out[0x0A] = write_anm(label);
    out[0x25] = write_anm(anm_solid(8, 8, 255, 255, 255, 255));
    return out;
}

} // namespace jbx::contentpack
