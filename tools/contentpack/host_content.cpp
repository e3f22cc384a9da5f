#include "tools/contentpack/host_content.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/dice_models.h"
#include "tools/contentpack/vxm_writer.h"

#include <string>

namespace jbx::contentpack {

namespace {
archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}

// A quad model whose mesh is named and stands from y 0 to the given height.
Vxm quad_model(const std::string& mesh, float height) {
    Vxm v = vxm_min();
    v.objects[1].name = mesh;
    v.objects[1].mesh.bbox_min = {-50, 0, 0};
    v.objects[1].mesh.bbox_max = {50, height, 0};
    v.motions[0].tracks[0].target = mesh;
    return v;
}

// A small copy of the quad beside the body.
VxmObject hook_node(const std::string& name, float y) {
    return vxm_small_node(name, 30, y);
}

// A motion file: one finite turn of the body over the given frames.
Vxm motion_file(const std::string& target, float frames, uint32_t number) {
    Vxm v;
    VxmTrack turn;
    turn.type = 2;
    turn.target = target;
    turn.channel = 29;
    turn.kind = 1;
    turn.keys = {0, 0, frames, 360};
    v.motions = {{"m" + std::to_string(number), frames, {turn}}};
    return v;
}

Vxm host_model(bool night) {
    Vxm v = quad_model("body", HOST_MESH_HEIGHT);
    v.motions.clear();
    if (night)
        vxm_root_child_add(v, hook_node("itemhook_R", 60));
    // A bare node the host nods with: it draws nothing.
    VxmObject head;
    head.name = "head";
    head.parent = 0;
    head.type = 3;
    head.xform.pos = {0, HOST_MESH_HEIGHT, 0};
    vxm_root_child_add(v, head);
    return v;
}

// The wheel's face: a 4-frame turn, frame k + 0.5 showing outcome k at 90 k + 45 degrees.
Vxm wheel_face() {
    Vxm v = quad_model("face", 100);
    v.motions[0].length = 4;
    v.motions[0].tracks[0].keys = {0, 0, 4, 360};
    return v;
}

Vxm wheel_base() {
    Vxm v = quad_model("base", 100);
    v.motions.clear();
    vxm_root_child_add(v, hook_node("target", 50));
    return v;
}

// A sheet of one bank cycling its four 8 x 8 patterns.
Anm four_pattern_sheet(uint8_t r, uint8_t g, uint8_t b) {
    Anm a = anm_solid(16, 16, r, g, b, 255);
    AnmLayer base = a.patterns[0].layers[0];
    a.patterns.clear();
    a.banks = {AnmBank{}};
    for (int16_t p = 0; p < 4; ++p) {
        AnmPattern pat;
        pat.size_w = pat.size_h = 8;
        AnmLayer l = base;
        l.start_x = static_cast<int16_t>(8 * (p % 2));
        l.start_y = static_cast<int16_t>(8 * (p / 2));
        l.size_w = l.size_h = 8;
        l.corners = {-4, -4, 4, -4, 4, 4, -4, 4};
        pat.layers = {l};
        a.patterns.push_back(pat);
        a.banks[0].frames.push_back({p, 4});
    }
    return a;
}

MesText host_line(uint32_t d, uint32_t i, bool insert, bool twoPages) {
    char text[48];
    snprintf(text, sizeof text, "Host %02X-%02X", d, i);
    MesText t = mes_text(text);
    if (insert) {
        for (uint8_t c : mes_text(": "))
            t.push_back(c);
        t.push_back(31);
        t.push_back(1);
    }
    if (twoPages) {
        t.push_back(255);
        for (uint8_t c : mes_text("Page two"))
            t.push_back(c);
    }
    return t;
}
} // namespace

void host_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs) {
    auto& host = dirs[HOST_DIR];
    // The day host (files 0-23) where nothing else has put it.
    if (!host.count(0))
        host[0] = stored(write_vxm(host_model(false)));
    for (uint16_t f = 1; f <= 23; ++f)
        if (!host.count(f))
            host[f] = stored(write_vxm(motion_file("body", HOST_MOTION_FRAMES, HOST_DIR << 16 | f)));
    host[0x1B] = stored(write_vxm(host_model(true)));
    for (uint16_t f = 0x1C; f <= 0x34; ++f)
        host[f] = stored(write_vxm(motion_file("body", HOST_MOTION_FRAMES, HOST_DIR << 16 | f)));
    host[0x35] = stored(write_vxm(quad_model("item", 20)));

    auto& wheel = dirs[DICE_BLAST_DIR];
    wheel[0] = stored(write_vxm(wheel_base()));
    wheel[1] = stored(write_vxm(quad_model("piece", 40)));
    wheel[2] = stored(write_vxm(wheel_face()));

    auto& visitor = dirs[HOST_VISITOR_DIR];
    // The night host (0) and the day host (0x1F) hold the star host's hand hook.
    Vxm guest = quad_model("guest", 120);
    guest.motions.clear();
    vxm_root_child_add(guest, hook_node("itemhook_M", 80));
    visitor[0] = stored(write_vxm(guest));
    visitor[0x1F] = stored(write_vxm(guest));
    for (uint16_t f = 1; f <= 4; ++f)
        visitor[f] = stored(write_vxm(motion_file("guest", HOST_VISITOR_FRAMES,
                                                  HOST_VISITOR_DIR << 16 | f)));
    // The star host's motions; the take-off rows play parts of a longer one.
    for (uint16_t f = 5; f <= 0x1C; ++f) {
        if (f >= 0x0C && f <= 0x0E)
            continue;
        const float frames = f == 5 || f == 0x11 ? 60.0f : static_cast<float>(HOST_MOTION_FRAMES);
        visitor[f] = stored(write_vxm(motion_file("guest", frames, HOST_VISITOR_DIR << 16 | f)));
    }
    visitor[0x1E] = stored(write_vxm(quad_model("die", 60)));

    for (int dir : {static_cast<int>(BOARD_DIR), static_cast<int>(BOARD_LANG1_DIR)}) {
        auto& board = dirs[dir];
        board[0x6A] = stored(write_anm(four_pattern_sheet(200, 200, 220)));
        board[0x6B] = stored(write_anm(four_pattern_sheet(60, 120, 255)));
        board[0x6C] = stored(write_anm(four_pattern_sheet(255, 255, 255)));
        board[0x87] = stored(write_anm(anm_solid(64, 16, 40, 40, 160, 255)));
        board[0x88] = stored(write_anm(anm_solid(64, 16, 80, 80, 200, 255)));
        board[0x89] = stored(write_anm(anm_solid(64, 16, 255, 220, 60, 255)));
        // The star host's marker on the space it left, and its aura's particle.
        Vxm marker = quad_model("marker", 10);
        marker.motions[0].length = 10;
        marker.motions[0].tracks[0].keys = {0, 0, 10, 360};
        board[0x5C] = stored(write_vxm(marker));
        board[0x66] = stored(write_anm(anm_solid(8, 8, 200, 180, 255, 255)));
    }
}

bool host_mes_dir(uint32_t d, MesDir* out) {
    uint32_t count = d == 0x2A ? 0x5D : d == 0x2C ? 0x13 : d == 0x2E ? 0x36 : 0;
    if (!count)
        return false;
    out->messages.clear();
    for (uint32_t i = 0; i < count; ++i) {
        // The standings, the last-placed player and the capsule detail name a character.
        bool insert = d == 0x2E && ((i >= 2 && i <= 9) || i == 0x0C || i == 0x0D ||
                                    i == 0x20 || i == 0x21 || i >= 0x32);
        bool twoPages = d == 0x2A && i == 0;
        out->messages.push_back(host_line(d, i, insert, twoPages));
    }
    return true;
}

} // namespace jbx::contentpack
