#include "tools/contentpack/screen_models.h"

#include "tools/contentpack/boot_pictures.h"
#include "tools/contentpack/board_models.h"
#include "tools/contentpack/board_turn_models.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/capsule_event_content.h"
#include "tools/contentpack/capsule_models.h"
#include "tools/contentpack/dice_models.h"
#include "tools/contentpack/host_content.h"
#include "tools/contentpack/solo_content.h"
#include "tools/contentpack/filesel_pictures.h"
#include "tools/contentpack/mdsel_pictures.h"
#include "tools/contentpack/shop_content.h"
#include "tools/contentpack/widescreen_shapes.h"

#include <string>

namespace jbx::contentpack {

namespace {
using archive::Bytes;

// What a screen looks up of one model.
struct ModelEntry {
    uint32_t number;
    float motion = 0;                   // motion length in frames, 0 none
    std::vector<std::string> nodes{};   // null nodes, by the name key of the screen's names
    std::vector<std::string> meshes{};  // small meshes away from the centre
    std::vector<std::string> bitmaps{}; // 8 x 8 RGB5A3 layers of a textured mesh
    bool cluster = false;               // a cluster on a mesh of its own, with its track
    std::vector<std::pair<std::string, uint16_t>> big{}; // bitmaps of an edge of their own
    uint32_t type = archive::STORED;
    uint32_t marker_flags = 0x2;    // 0x2000: drawn by the model's material hook
    void (*shapes)(Vxm&) = nullptr; // the meshes the widescreen extenders measure
};

// The title star model's grids: the title camera (fov 20 from 1000 units) shows x +-288
// at z -361 exactly across the 4:3 screen; two bands low on it, away from the markers.
void title_grids(Vxm& v) {
    ws_add_strip(v, "grid5", 288, 4, -130, -150, -361, 1);
    ws_add_strip(v, "grid14", 288, 4, -155, -175, -361, 1);
}

// The mode-select sky strip, far above the scene.
void sky_strip(Vxm& v) {
    ws_add_strip(v, "sora", 3000, 6, 5010, 5000, -9000, 1);
}

// A quad of edge e at (x, y, 0) facing +z, as a vertex array.
VxmArray quad_at(float x, float y, float e) {
    float h = e / 2;
    return vxm_f32_array({x - h, y - h, 0, x + h, y - h, 0, x + h, y + h, 0, x - h, y + h, 0}, 3);
}

VxmFaceGroup quad_faces(uint16_t material, bool st) {
    int16_t s = st ? 0 : -1;
    VxmFace f0, f1;
    f0.material = f1.material = material;
    f0.corners = {{{0, 0, -1, s}, {1, 1, -1, st ? int16_t(1) : s}, {2, 2, -1, st ? int16_t(2) : s}, {}}};
    f1.corners = {{{0, 0, -1, s}, {2, 2, -1, st ? int16_t(2) : s}, {3, 3, -1, st ? int16_t(3) : s}, {}}};
    return {std::nullopt, {f0, f1}};
}

// A mesh object over vertex array `vertex` and face group `face`.
VxmObject mesh_object(const std::string& name, int32_t vertex, int32_t face, float x, float y,
                      float e, bool st) {
    VxmObject m;
    m.name = name;
    m.type = 2;
    m.parent = 0;
    float h = e / 2;
    m.mesh.bbox_min = {x - h, y - h, 0};
    m.mesh.bbox_max = {x + h, y + h, 0};
    m.mesh.face = face;
    m.mesh.vertex = vertex;
    m.mesh.normal = 0;
    m.mesh.st = st ? 0 : -1;
    return m;
}

Vxm build(const ModelEntry& s) {
    Vxm v;
    auto color = screen_marker_color(s.number);
    VxmMaterial marker;
    marker.name = "jbx_marker";
    marker.flags = s.marker_flags;
    marker.mat = color;
    v.materials = {marker};
    VxmMaterial plain = marker;
    plain.name = "plain";
    plain.mat = {128, 128, 128};
    v.materials.push_back(plain);
    v.normals = {vxm_s8_normals({0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64})};
    v.sts = {vxm_f32_array({0, 1, 1, 1, 1, 0, 0, 0}, 2)};

    VxmObject root;
    root.name = "root";
    v.objects = {root};
    auto child = [&](VxmObject o) {
        o.parent = 0;
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(std::move(o));
    };
    // Everything but the marker stands at |x| >= 30 or |y| >= 30.
    int slot = 0;
    auto place = [&](float* x, float* y) {
        *x = 40.0f + 14.0f * static_cast<float>(slot % 8);
        *y = 40.0f + 14.0f * static_cast<float>(slot / 8);
        ++slot;
    };
    auto add_mesh = [&](const std::string& name, uint16_t material, bool st, float e) {
        float x, y;
        place(&x, &y);
        int32_t vertex = static_cast<int32_t>(v.vertices.size());
        v.vertices.push_back(quad_at(x, y, e));
        int32_t face = static_cast<int32_t>(v.faces.size());
        v.faces.push_back(quad_faces(material, st));
        child(mesh_object(name, vertex, face, x, y, e, st));
        return vertex;
    };

    v.vertices = {quad_at(0, 0, 20)};
    v.faces = {quad_faces(0, false)};
    child(mesh_object("jbx_marker", 0, 0, 0, 0, 20, false));

    if (s.motion > 0) {
        VxmObject anim;
        anim.name = "anim";
        child(anim);
    }
    for (const std::string& n : s.nodes) {
        VxmObject o;
        o.name = n;
        child(o);
    }
    for (const std::string& n : s.meshes)
        add_mesh(n, 1, false, 10);
    auto textured = [&](const std::string& name, uint16_t edge) {
        uint32_t b = static_cast<uint32_t>(v.bitmaps.size());
        v.bitmaps.push_back(vxm_bitmap(name, 5, 16, edge, edge));
        VxmAttribute a;
        a.layer_mode = 1;
        a.bitmap = static_cast<int32_t>(b);
        v.attributes.push_back(a);
        VxmMaterial m = plain;
        m.name = "tex_" + name;
        m.attrs = {static_cast<uint32_t>(v.attributes.size() - 1)};
        v.materials.push_back(m);
        add_mesh("tex_" + name, static_cast<uint16_t>(v.materials.size() - 1), true, 10);
    };
    for (const std::string& b : s.bitmaps)
        textured(b, 8);
    for (const auto& [name, edge] : s.big)
        textured(name, edge);
    if (s.cluster) {
        int32_t base = add_mesh("cloth", 1, false, 10);
        VxmArray a = v.vertices[base], b = v.vertices[base];
        v.vertices.push_back(a);
        v.vertices.push_back(b);
        v.parts = {{"cloth_part", {0, 1, 2, 3}}};
        VxmCluster cl;
        cl.name0 = "cloth_c";
        cl.name1 = "cloth_c2";
        cl.target = "cloth";
        cl.part = 0;
        cl.weights[0] = 1;
        cl.arrays = {static_cast<uint32_t>(base + 1), static_cast<uint32_t>(base + 2)};
        v.clusters = {cl};
    }
    if (s.shapes)
        s.shapes(v);
    if (s.motion > 0) {
        VxmTrack turn;
        turn.type = 2;
        turn.target = "anim";
        turn.channel = 29;
        turn.kind = 1;
        turn.keys = {0, 0, s.motion, 360};
        VxmMotion mot{"mot", s.motion, {turn}};
        if (s.cluster) {
            VxmTrack c;
            c.type = 5;
            c.target = "cloth_c";
            c.kind = 1;
            c.keys = {0, 0, s.motion, 1};
            mot.tracks.push_back(c);
        }
        v.motions = {mot};
    }
    return v;
}

std::vector<std::string> stage_names() {
    return {"bg_root", "tavo", "wendle", "sorrel", "drumo", "grisk", "nimbra",
            "pelgar", "cobbin", "fennet", "scrabbet", "quorel", "imbrae"};
}

std::vector<ModelEntry> model_entries() {
    std::vector<ModelEntry> out;
    // Title models and the opening's.
    out.push_back({0xD50013, 91, {}, {}, {"tavo_ex"}});
    ModelEntry star{0xD50014, 501};
    star.big = {{"jbx_title_e", 128}};
    star.shapes = title_grids;
    star.type = archive::ZLIB;
    out.push_back(star);
    out.push_back({0xD50015, 71});
    out.push_back({0xD50016, 60});
    out.push_back({0xD50017, 60, {}, {}, {"op_book_dummy", "op_book_dummy2"}, true});
    out.push_back({0xD50018, 0, stage_names(), {},
                   {"Dummy_tavo", "Dummy_Wendle", "Dummy_sorrel", "Dummy_drumo", "Dummy_grisk",
                    "Dummy_nimbra", "Dummy_pelgar", "Dummy_cobbin", "Dummy_fennet",
                    "Dummy_scrabbet", "guide001", "guide002"}});
    out.push_back({0xD50019});
    out.push_back({0xD5001A});
    out.push_back({0xD5001B, 60});
    out.push_back({0xD5001C});
    out.push_back({0xD5001D, 60});
    // File select.
    out.push_back({0x230000, 60});
    out.push_back({0x230001, 60, {"itemhook01", "itemhook02", "itemhook03", "itemhook04"}, {}, {},
                   true});
    out.push_back({0x230002, 100, {"itemhook_a"}, {"siori_waku"}, {"siori_waku01", "siori_moyou01"}});
    out.push_back({0x230003, 0, {}, {}, {"siori_moji01"}});
    out.push_back({0x230004, 0, {}, {}, {"data_select", "data_select_ura"}});
    ModelEntry ripple{0x230018};
    ripple.marker_flags = 0x2002; // the screen's ripple draws it
    out.push_back(ripple);
    out.push_back({0x23001A});
    out.push_back({0x23001B});
    // Mode select: stage, sky, buildings, cursor, crowd and hosts.
    out.push_back({0x990000, 60});
    out.push_back({0x990001, 60});
    ModelEntry sky{0x990002, 60, {}, {"star01", "star02", "cloud01", "cloud02"}};
    sky.shapes = sky_strip;
    out.push_back(sky);
    for (uint32_t b = 0x990003; b <= 0x990008; ++b)
        out.push_back({b, 200});
    out.push_back({0x990009, 60});
    for (uint32_t n : {0x99000Bu, 0x99000Fu, 0x990011u, 0x990013u, 0x99001Au})
        out.push_back({n, 100});
    // The item hooks onto a mesh: a hook needs an object that is drawn.
    out.push_back({0x990019, 100, {}, {"itemhook_R"}});
    // The select menu's eleven characters.
    for (uint32_t k = 0; k < 11; ++k)
        out.push_back({0xCC0000 + 2 * k, 60});
    return out;
}

// The motion files of a model: its objects, a motion of their own.
std::vector<std::pair<uint32_t, uint32_t>> motion_files() {
    std::vector<std::pair<uint32_t, uint32_t>> out; // {motion file, model}
    for (uint32_t n = 0x99000C; n <= 0x99000E; ++n)
        out.push_back({n, 0x99000B});
    out.push_back({0x990010, 0x99000F});
    out.push_back({0x990012, 0x990011});
    for (uint32_t n = 0x990014; n <= 0x990018; ++n)
        out.push_back({n, 0x990013});
    for (uint32_t n = 0x99001B; n <= 0x99001F; ++n)
        out.push_back({n, 0x990019});
    for (uint32_t k = 0; k < 11; ++k)
        out.push_back({0xCC0001 + 2 * k, 0xCC0000 + 2 * k});
    return out;
}
} // namespace

std::map<uint16_t, archive::StoredFile> pause_model_files(uint32_t dir) {
    std::map<uint16_t, archive::StoredFile> files;
    // The option panel's marker, and the panel: a quad a face, front and back.
    ModelEntry marker{dir << 16 | PAUSE_MARKER_FILE};
    ModelEntry panel{dir << 16 | PAUSE_PANEL_FILE, 0, {}, {}, {"S3TCys77120", "S3TCys77121"}};
    for (const ModelEntry& m : {marker, panel})
        files[static_cast<uint16_t>(m.number)] = archive::make_file(m.type, write_vxm(build(m)));
    return files;
}

std::array<uint8_t, 3> screen_marker_color(uint32_t number) {
    return {static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number), 128};
}

std::vector<ScreenModel> screen_models() {
    std::vector<ScreenModel> out;
    std::vector<ModelEntry> all = model_entries();
    for (const ModelEntry& s : all)
        out.push_back({s.number, build(s), s.type});
    for (const auto& [file, model] : motion_files())
        for (ModelEntry s : all)
            if (s.number == model) {
                s.number = file;
                s.motion = 120;
                out.push_back({file, build(s), archive::STORED});
            }
    return out;
}

Bytes screen_archive(const std::map<uint16_t, archive::StoredFile>& files) {
    std::vector<archive::StoredFile> list;
    uint32_t top = files.empty() ? 0 : uint32_t{files.rbegin()->first} + 1;
    for (uint32_t i = 0; i < top; ++i) {
        auto it = files.find(static_cast<uint16_t>(i));
        list.push_back(it != files.end() ? it->second
                                         : archive::make_file(archive::STORED, Bytes(4, 0)));
    }
    return archive::write_archive(list);
}

std::map<int, Bytes> screen_archives() {
    std::map<int, std::map<uint16_t, archive::StoredFile>> dirs;
    for (const ScreenModel& m : screen_models())
        dirs[static_cast<int>(m.number >> 16)][static_cast<uint16_t>(m.number)] =
            archive::make_file(m.type, write_vxm(m.vxm));
    for (auto& [file, stored] : title_pictures())
        dirs[0xD5][file] = std::move(stored);
    for (auto& [file, bytes] : filesel_pictures())
        dirs[FILESEL_DIR][file] = archive::make_file(archive::STORED, bytes);
    for (auto& [file, bytes] : mdsel_pictures())
        dirs[MDSEL_DIR][file] = archive::make_file(archive::STORED, bytes);
    for (uint32_t dir : {BOARD_DIR, BOARD_LANG1_DIR}) {
        for (auto& [file, bytes] : board_pictures(dir))
            dirs[static_cast<int>(dir)][file] = archive::make_file(archive::STORED, bytes);
        for (auto& [file, stored] : board_files())
            dirs[static_cast<int>(dir)][file] = std::move(stored);
        dice_files_add(dirs[static_cast<int>(dir)]);
        dirs[static_cast<int>(dir)][CAPSULE_CURSOR_FILE] =
            archive::make_file(archive::STORED, capsule_cursor_picture());
        board_turn_files_add(dirs[static_cast<int>(dir)]);
    }
    for (uint32_t dir : {PAUSE_DIR, PAUSE_LANG1_DIR}) {
        for (auto& [file, bytes] : pause_pictures(dir))
            dirs[static_cast<int>(dir)][file] = archive::make_file(archive::STORED, bytes);
        for (auto& [file, stored] : pause_model_files(dir))
            dirs[static_cast<int>(dir)][file] = std::move(stored);
    }
    dice_blast_files_add(dirs[DICE_BLAST_DIR]);
    host_files_add(dirs);
    solo_files_add(dirs);
    dirs[NIGHT_STAR_DIR][NIGHT_STAR_FILE] =
        archive::make_file(archive::STORED, write_vxm(star_model(NIGHT_STAR_COLOR)));
    capsule_files_add(dirs[CAPSULE_DIR]);
    capsule_char0_files_add(dirs[CAPSULE_CHAR0_DIR]);
    capsule_char_files_add(dirs[CAPSULE_CHAR2_DIR]);
    shop_files_add(dirs[SHOP_DIR]);
    capsule_event_files_add(dirs);
    std::map<int, Bytes> out;
    for (const auto& [dir, files] : dirs)
        out[dir] = screen_archive(files);
    return out;
}

} // namespace jbx::contentpack
