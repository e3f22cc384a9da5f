#include "tools/contentpack/board_pictures.h"

#include "tools/contentpack/anm_writer.h"

namespace jbx::contentpack {

int board_picture_banks(uint16_t file) {
    if (file >= 68 && file <= 90)
        return 1; // banners
    if (file >= 109 && file <= 112)
        return 1; // phase emblems and labels
    if (file == 113 || file == 116)
        return 4; // pips; the turn counter's digits
    if (file == 114 || file == 115)
        return 2;
    return 0;
}

std::array<uint8_t, 3> board_picture_color(uint32_t dir, uint16_t file, int bank) {
    return {static_cast<uint8_t>(dir * 40), static_cast<uint8_t>(file),
            static_cast<uint8_t>(200 - 40 * bank)};
}

std::map<uint16_t, std::vector<uint8_t>> board_pictures(uint32_t dir) {
    std::map<uint16_t, std::vector<uint8_t>> files;
    constexpr int16_t w = BOARD_PICTURE_W, h = BOARD_PICTURE_H;
    for (uint16_t file = 68; file <= 116; ++file) {
        int banks = board_picture_banks(file);
        if (banks == 0)
            continue;
        // One bitmap a bank, each bank one frame of its own pattern.
        Anm a;
        for (int b = 0; b < banks; ++b) {
            std::array<uint8_t, 3> c = board_picture_color(dir, file, b);
            AnmBitmap bm;
            bm.width = w;
            bm.height = h;
            bm.image = anm_rgba8_solid(w, h, c[0], c[1], c[2], 255);
            a.bitmaps.push_back(std::move(bm));
            AnmLayer l;
            l.bitmap = static_cast<int16_t>(b);
            l.size_w = w;
            l.size_h = h;
            l.corners = {0, 0, w, 0, w, h, 0, h};
            a.patterns.push_back({int16_t(w / 2), int16_t(h / 2), w, h, {l}, {}, {}});
            AnmFrame f;
            f.pattern = static_cast<int16_t>(b);
            a.banks.push_back({0, {f}, {}, {}});
        }
        files[file] = write_anm(a);
    }
    return files;
}

} // namespace jbx::contentpack
