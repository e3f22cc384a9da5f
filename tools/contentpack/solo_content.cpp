#include "tools/contentpack/solo_content.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/host_content.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdio>
#include <string>

namespace jbx::contentpack {

namespace {
archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}

// One 16 x 16 bitmap a bank, each bank one frame of its own pattern.
std::vector<uint8_t> marker_sheet() {
    Anm a;
    for (int b = 0; b < static_cast<int>(SOLO_MARKER_BANKS); ++b) {
        const std::array<uint8_t, 3> c = solo_marker_color(b);
        AnmBitmap bm;
        bm.width = bm.height = 16;
        bm.image = anm_rgba8_solid(16, 16, c[0], c[1], c[2], 255);
        a.bitmaps.push_back(std::move(bm));
        AnmLayer l;
        l.bitmap = static_cast<int16_t>(b);
        l.size_w = l.size_h = 16;
        l.corners = {0, 0, 16, 0, 16, 16, 0, 16};
        a.patterns.push_back({8, 8, 16, 16, {l}, {}, {}});
        AnmFrame f;
        f.pattern = static_cast<int16_t>(b);
        a.banks.push_back({0, {f}, {}, {}});
    }
    return write_anm(a);
}

// A finite motion: one turn of the named mesh over the frames.
Vxm turn_motion(const std::string& target, float frames, uint32_t number) {
    Vxm v;
    VxmTrack turn;
    turn.type = 2;
    turn.target = target;
    turn.channel = 29;
    turn.kind = 1;
    turn.keys = {0, 0, frames, 360};
    char name[16];
    snprintf(name, sizeof name, "m%06X", number);
    v.motions = {{name, frames, {turn}}};
    return v;
}

MesText line(const char* text, int inserts) {
    MesText t = mes_text(text);
    for (int n = 1; n <= inserts; ++n) {
        for (uint8_t c : mes_text(" "))
            t.push_back(c);
        t.push_back(31);
        t.push_back(static_cast<uint8_t>(n));
    }
    return t;
}

// Inserts the mode's windows fill: 0 the player's name (or the board's), 1 a minigame.
int solo_inserts(uint32_t i) {
    switch (i) {
    case 0x00:
        return 2;
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0B:
    case 0x0C:
    case 0x10:
    case 0x14:
    case 0x16:
    case 0x2C:
        return 1;
    default:
        return 0;
    }
}
} // namespace

std::array<uint8_t, 3> solo_marker_color(int bank) {
    return {static_cast<uint8_t>(20 * bank + 15), 230, static_cast<uint8_t>(240 - 20 * bank)};
}

void solo_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs) {
    dirs[SOLO_DIR][0] = stored(marker_sheet());
    for (int dir : {static_cast<int>(BOARD_DIR), static_cast<int>(BOARD_LANG1_DIR)}) {
        auto& board = dirs[dir];
        board[0x5E] = stored(write_anm(anm_solid(8, 8, 250, 250, 200, 255)));
        board[0x63] = stored(write_anm(anm_solid(8, 8, 200, 200, 255, 255)));
        board[0x66] = stored(write_anm(anm_solid(8, 8, 255, 200, 120, 255)));
        board[0x8E] = stored(write_anm(anm_solid(32, 32, 180, 90, 30, 255)));
    }
    // The guide stands on the visitor's model; its motion list reaches file 0xA.
    auto& guide = dirs[HOST_VISITOR_DIR];
    for (uint16_t f = 5; f <= 0xA; ++f)
        if (!guide.count(f))
            guide[f] = stored(write_vxm(
                turn_motion("guest", SOLO_MOTION_FRAMES, HOST_VISITOR_DIR << 16 | f)));
    guide[0x24] = stored(write_anm(anm_solid(16, 16, 255, 255, 255, 255)));
}

std::map<uint32_t, std::vector<uint8_t>> solo_motion_files() {
    std::map<uint32_t, std::vector<uint8_t>> out;
    for (uint32_t n : {0x930017u, 0x930019u, 0x8E0078u})
        out[n] = write_vxm(turn_motion("body", SOLO_MOTION_FRAMES, n));
    return out;
}

bool solo_mes_dir(uint32_t d, MesDir* out) {
    if (d != 2 && d != SOLO_MES_DIR)
        return false;
    out->messages.clear();
    const uint32_t count = d == 2 ? 9u : static_cast<uint32_t>(SOLO_MES_COUNT);
    for (uint32_t i = 0; i < count; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Message %02X-%02X", d, i);
        out->messages.push_back(line(text, d == 2 ? 0 : solo_inserts(i)));
    }
    return true;
}

} // namespace jbx::contentpack
