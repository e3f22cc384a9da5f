#include "tools/contentpack/letter_pictures.h"

namespace jbx::contentpack {

std::array<uint8_t, 4> letter_color(uint32_t index) {
    return {uint8_t(index), 0x24, uint8_t(255 - index), 255};
}

std::array<uint8_t, 4> letter_digit_color(int digit) {
    return {uint8_t(200 + digit), uint8_t(20 * digit), 0x03, 255};
}

bool letter_is_glyph(uint32_t index) {
    return (index >= 0x06 && index <= 0x0F && index != 0x07) || (index >= 0x12 && index <= 0x4F) || index == 0x51 || (index >= 0x78 && index <= 0x7C);
}

namespace {
// n cells of 16 x 16 in a row, pattern and bank d showing cell d.
Anm digits(int n) {
    const int16_t cell = LETTER_DIGIT_CELL, w = int16_t(n * cell);
    AnmBitmap bm;
    bm.width = w;
    bm.height = cell;
    bm.image = anm_tiled_bytes(0, w, cell);
    for (int d = 0; d < n; ++d) {
        std::vector<uint8_t> solid = anm_rgba8_solid(cell, cell, 0, 0, 0, 0);
        auto c = letter_digit_color(d);
        // A 4 x 4 tile of RGBA8 is 64 bytes; a cell is (cell / 4)^2 tiles, each in its column.
        for (int ty = 0; ty < cell / 4; ++ty)
            for (int tx = 0; tx < cell / 4; ++tx) {
                size_t tile = (size_t(ty) * (w / 4) + d * (cell / 4) + tx) * 64;
                for (int i = 0; i < 16; ++i) {
                    bm.image[tile + 2 * i] = c[3];
                    bm.image[tile + 2 * i + 1] = c[0];
                    bm.image[tile + 32 + 2 * i] = c[1];
                    bm.image[tile + 32 + 2 * i + 1] = c[2];
                }
            }
    }
    Anm a;
    a.bitmaps.push_back(std::move(bm));
    for (int16_t d = 0; d < n; ++d) {
        AnmLayer l;
        l.start_x = int16_t(d * cell);
        l.size_w = l.size_h = cell;
        l.corners = {0, 0, cell, 0, cell, cell, 0, cell};
        a.patterns.push_back({int16_t(cell / 2), int16_t(cell / 2), cell, cell, {l}, {}, {}});
        a.banks.push_back({0, {AnmFrame{d, 1}}, {}, {}});
    }
    return a;
}
} // namespace

std::vector<std::vector<uint8_t>> letter_archive_files() {
    std::vector<std::vector<uint8_t>> files;
    for (uint32_t i = 0; i < LETTER_FILES; ++i) {
        if (i == LETTER_DIGITS) {
            files.push_back(write_anm(digits(10)));
        } else if (i == LETTER_RECORD_DIGITS) {
            files.push_back(write_anm(digits(12)));
        } else if (i == LETTER_RING || letter_is_glyph(i)) {
            int16_t side = i == LETTER_RING ? 32 : int16_t(LETTER_GLYPH);
            auto c = letter_color(i);
            files.push_back(write_anm(anm_solid(side, side, c[0], c[1], c[2], c[3])));
        } else {
            files.push_back(write_anm(anm_solid(4, 4, 128, 128, 128, 255)));
        }
    }
    return files;
}

std::vector<uint8_t> letter_archive() {
    return anm_archive(letter_archive_files());
}

} // namespace jbx::contentpack
