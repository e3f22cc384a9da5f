#include "tools/contentpack/board_pictures.h"

#include "tools/contentpack/anm_writer.h"

namespace jbx::contentpack {

int board_picture_banks(uint16_t file) {
    switch (file) {
    case 0x23:
        return 11; // digits 0-9 and a blank
    case 0x27:
    case 0x2D:
        return 4; // rank badges
    case 0x2C:
    case 0x32:
    case 0x34:
        return 2;
    case 0x2E:
        return 8; // capsule icons by group
    case 0x33:
        return 15; // star-distance digits
    default:
        break;
    }
    if (file >= 0x24 && file <= 0x43)
        return 1; // the status panels' other members and the faces
    if (file >= 68 && file <= 90)
        return 1; // banners
    if (file >= 109 && file <= 112)
        return 1; // phase emblems and labels
    if (file == 113 || file == 116)
        return 4; // pips; the turn counter's digits
    if (file == 114 || file == 115)
        return 2;
    if ((file >= 0x75 && file <= 0x82) || (file >= 0xA6 && file <= 0xAF))
        return 1; // the roulette's wheel and labels, the map view's icons
    return 0;
}

std::array<uint8_t, 3> board_picture_color(uint32_t dir, uint16_t file, int bank) {
    return {static_cast<uint8_t>(dir * 40), static_cast<uint8_t>(file),
            static_cast<uint8_t>(200 - 40 * bank)};
}

namespace {
// One bitmap a bank, each bank one frame of its own pattern.
std::vector<uint8_t> banked_picture(uint32_t dir, uint16_t file, int banks,
                                    int16_t w = BOARD_PICTURE_W, int16_t h = BOARD_PICTURE_H) {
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
    return write_anm(a);
}
} // namespace

std::array<uint8_t, 3> status_face_color(int character) {
    return {static_cast<uint8_t>(18 * character + 4), 120,
            static_cast<uint8_t>(250 - 18 * character)};
}

int pause_picture_banks(uint16_t file) {
    switch (file) {
    case 0x00:
        return 2; // the option panel's faces
    case 0x01:
        return 1; // the turn frame
    case 0x02:
        return 10; // digits
    case 0x13:
        return 2; // the player cards' frames: human, computer
    case 0x1F:
        return 9; // pad ports 0-3, computer, levels
    case 0x20:
        return 8; // arrows up, down, right, left; then lit
    default:
        break;
    }
    // The option panels' faces and labels, a bank for each value of their row.
    constexpr int kRowValues[8] = {1, 2, 2, 5, 2, 3, 3, 1};
    if (file >= 0x03 && file <= 0x12)
        return kRowValues[(file - 0x03) % 8];
    if (file >= 0x14 && file <= 0x1E)
        return 1; // the player cards' character faces
    return file >= 0x26 && file <= 0x2C ? 15 : 0;
}

std::map<uint16_t, std::vector<uint8_t>> pause_pictures(uint32_t dir) {
    std::map<uint16_t, std::vector<uint8_t>> files;
    for (uint16_t file = 0; file <= 0x2C; ++file) {
        int banks = pause_picture_banks(file);
        if (banks == 0)
            continue;
        files[file] = banked_picture(dir, file, banks);
    }
    return files;
}

std::map<uint16_t, std::vector<uint8_t>> board_pictures(uint32_t dir) {
    std::map<uint16_t, std::vector<uint8_t>> files;
    for (uint16_t file = 0x23; file <= 0xAF; ++file) {
        int banks = board_picture_banks(file);
        if (banks == 0)
            continue;
        if (file >= STATUS_FACE_FIRST && file < STATUS_FACE_FIRST + STATUS_FACES) {
            std::array<uint8_t, 3> c = status_face_color(file - STATUS_FACE_FIRST);
            files[file] = write_anm(anm_solid(16, 16, c[0], c[1], c[2], 255));
            continue;
        }
        if (file == BOARD_COIN_FILE) {
            files[file] = banked_picture(dir, file, banks, 16, 16);
            continue;
        }
        if (file >= 0x75) {
            // Small pictures; the roulette's pointer is a long one.
            files[file] = banked_picture(dir, file, banks, 8, file == 0x76 ? 32 : 8);
            continue;
        }
        files[file] = banked_picture(dir, file, banks);
    }
    return files;
}

} // namespace jbx::contentpack
