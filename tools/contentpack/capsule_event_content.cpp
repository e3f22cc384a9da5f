#include "tools/contentpack/capsule_event_content.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/capsule_models.h"
#include "tools/contentpack/host_content.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/shop_content.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdio>
#include <string>

namespace jbx::contentpack {

namespace {
archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}

// A mesh named `name` with its own motion one turn over `frames`.
Vxm turning(const std::string& name, float frames) {
    return vxm_min_turning(name, frames);
}

// A motion file: one finite turn of the named object.
Vxm motion_only(const std::string& target, float frames) {
    Vxm v;
    VxmTrack turn;
    turn.type = 2;
    turn.target = target;
    turn.channel = 29;
    turn.kind = 1;
    turn.keys = {0, 0, frames, 360};
    v.motions = {{"m_" + target, frames, {turn}}};
    return v;
}

// A small child object the engine can find by name.
void child_add(Vxm& v, const std::string& name, float y) {
    vxm_root_child_add(v, vxm_small_node(name, 0, y));
}

// The tree: its hook rises 300 over the growth.
Vxm tree_model() {
    Vxm v = turning("tree", EVENT_TREE_FRAMES);
    child_add(v, "tree_fook", 100);
    VxmTrack lift;
    lift.type = 2;
    lift.target = std::string("tree_fook");
    lift.channel = 26;
    lift.kind = 1;
    lift.keys = {0, 100, EVENT_TREE_FRAMES, 400};
    v.motions[0].tracks.push_back(lift);
    return v;
}

std::vector<uint8_t> banks_sheet(int banks, uint8_t r, uint8_t g, uint8_t b) {
    Anm a = anm_solid(8, 8, r, g, b, 255);
    const AnmBank bank = a.banks[0];
    a.banks.assign(static_cast<size_t>(banks), bank);
    return write_anm(a);
}

MesText cat(std::initializer_list<MesText> parts) {
    MesText t;
    for (const MesText& p : parts)
        t.insert(t.end(), p.begin(), p.end());
    return t;
}

constexpr uint8_t kNewline = 10, kChoiceCur = 13, kChoice = 15, kInsert = 31;

MesText ins(uint8_t n) {
    return {kInsert, static_cast<uint8_t>(n + 1)};
}

MesText rows(std::initializer_list<MesText> entries) {
    MesText t;
    bool first = true;
    for (const MesText& e : entries) {
        t.push_back(kNewline);
        t.push_back(first ? kChoiceCur : kChoice);
        t.insert(t.end(), e.begin(), e.end());
        first = false;
    }
    return t;
}

MesDir numbered(const char* who, uint32_t d, uint32_t count) {
    MesDir dir;
    for (uint32_t i = 0; i < count; ++i) {
        char text[32];
        snprintf(text, sizeof text, "%s %02X-%02X", who, d, i);
        dir.messages.push_back(mes_text(text));
    }
    return dir;
}

void with_inserts(MesDir& dir, uint32_t i, int n) {
    MesText t = dir.messages[i];
    for (int k = 0; k < n; ++k)
        t = cat({t, mes_text(" "), ins(static_cast<uint8_t>(k))});
    dir.messages[i] = t;
}
} // namespace

void capsule_event_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs) {
    auto& shop = dirs[SHOP_DIR];
    shop[EVENT_THIEF_FILE] = stored(write_vxm(turning("thief", EVENT_MOTION_FRAMES)));
    for (uint16_t f = 0x09; f <= 0x0B; ++f)
        shop[f] = stored(write_vxm(motion_only("thief", EVENT_MOTION_FRAMES)));
    dirs[CAPSULE_DIR][EVENT_HAND_FILE] = stored(write_vxm(turning("hand", 10)));

    auto& visitor = dirs[HOST_VISITOR_DIR];
    Vxm guest = turning("guest", EVENT_MOTION_FRAMES);
    vxm_flat_marker_add(guest, screen_marker_color(HOST_VISITOR_DIR << 16 | EVENT_GUEST_FILE),
                        EVENT_GUEST_MARKER_Y, EVENT_GUEST_MARKER_EDGE);
    visitor[EVENT_GUEST_FILE] = stored(write_vxm(guest));
    visitor[EVENT_TREE_FILE] = stored(write_vxm(tree_model()));
    visitor[0x22] = stored(banks_sheet(1, 255, 200, 60));
    visitor[0x23] = stored(banks_sheet(3, 255, 255, 255));

    auto& host = dirs[HOST_DIR];
    Vxm frame = turning("frame", 1);
    child_add(frame, "target", 80);
    host[0x36] = stored(write_vxm(frame));
    host[0x37] = stored(write_vxm(turning("cover", EVENT_MOTION_FRAMES)));
    host[0x38] = stored(write_vxm(turning("wheel", EVENT_PLAYER_WHEEL_FRAMES)));
    host[0x39] = stored(write_vxm(turning("effects", EVENT_EFFECT_WHEEL_FRAMES)));
    host[0x3A] = stored(banks_sheet(1, 255, 255, 160));
    for (uint16_t f = 0x3B; f <= 0x40; ++f)
        host[f] = stored(banks_sheet(1, static_cast<uint8_t>(40 * (f - 0x3A)), 120, 200));

    for (int dir : {static_cast<int>(BOARD_DIR), static_cast<int>(BOARD_LANG1_DIR)}) {
        dirs[dir][0x8C] = stored(banks_sheet(2, 120, 255, 120));
        dirs[dir][0x8D] = stored(banks_sheet(2, 255, 120, 120));
    }
}

bool capsule_event_mes_dir(uint32_t d, MesDir* out) {
    switch (d) {
    case 0x3B: {
        *out = numbered("Thief", d, 0x12);
        out->messages[0x05] = cat({mes_text("Rob whom of what?"),
                                   rows({mes_text("Coins"), mes_text("A star"), mes_text("Quit")})});
        out->messages[0x06] = cat({mes_text("Rob whom of what?"),
                                   rows({mes_text("Coins"), mes_text("A star"),
                                         cat({ins(0), mes_text(" "), ins(1)}), mes_text("Quit")})});
        out->messages[0x07] = cat({mes_text("Whom?"),
                                   rows({ins(0), ins(1), ins(2), mes_text("Anyone")})});
        with_inserts(*out, 0x09, 1);
        with_inserts(*out, 0x0A, 1);
        return true;
    }
    case 0x3C: {
        *out = numbered("Miracle", d, 0x1B);
        for (uint32_t base : {0x00u, 0x10u}) {
            with_inserts(*out, base + 0x06, 3);
            with_inserts(*out, base + 0x07, 3);
            with_inserts(*out, base + 0x08, 2);
            with_inserts(*out, base + 0x09, 1);
        }
        return true;
    }
    case 0x3E: {
        *out = numbered("Guest", d, 0x0B);
        for (uint32_t i : {0x03u, 0x07u, 0x09u})
            with_inserts(*out, i, 1);
        return true;
    }
    case 0x3F: {
        *out = numbered("Antagonist", d, 0x15);
        for (uint32_t i : {0x04u, 0x08u, 0x09u, 0x0Eu, 0x0Fu})
            with_inserts(*out, i, 1);
        return true;
    }
    default:
        return false;
    }
}

} // namespace jbx::contentpack
