#include "tools/contentpack/board_w01.h"

#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/shop_content.h"
#include "tools/contentpack/space_file.h"

#include <string>

namespace jbx::contentpack {

namespace {
enum Facing { FACING_Z, FACING_Y };

// A flat model under construction: one unlit material and one vertex array a quad.
struct Builder {
    Vxm v;

    Builder(const std::string& root) {
        v.normals = {vxm_s8_normals({0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64}),
                     vxm_s8_normals({0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64, 0})};
        VxmObject r;
        r.name = root;
        v.objects = {r};
    }

    // A square of edge e centred on (x, y, z), facing +z or +y, in an unlit colour: two
    // triangles, or one quad face whose corners each use their own position.
    void quad(const std::string& name, std::array<uint8_t, 3> color, float x, float y, float z,
              float e, Facing facing, bool oneFace = false) {
        const float h = e / 2;
        VxmMaterial m;
        m.name = name;
        m.flags = 0x2; // unlit, both sides
        m.mat = color;
        const uint16_t material = static_cast<uint16_t>(v.materials.size());
        v.materials.push_back(m);
        const int32_t vertex = static_cast<int32_t>(v.vertices.size());
        if (facing == FACING_Z)
            v.vertices.push_back(vxm_f32_array(
                {x - h, y - h, z, x + h, y - h, z, x + h, y + h, z, x - h, y + h, z}, 3));
        else
            v.vertices.push_back(vxm_f32_array(
                {x - h, y, z + h, x + h, y, z + h, x + h, y, z - h, x - h, y, z - h}, 3));
        const int16_t n = facing == FACING_Z ? 0 : 1;
        VxmFace f0, f1;
        f0.material = f1.material = material;
        f0.corners = {{{0, n, -1, -1}, {1, n, -1, -1}, {2, n, -1, -1}, {}}};
        f1.corners = {{{0, n, -1, -1}, {2, n, -1, -1}, {3, n, -1, -1}, {}}};
        VxmFace q;
        q.type = 3;
        q.material = material;
        q.corners = {{{0, n, -1, -1}, {1, n, -1, -1}, {3, n, -1, -1}, {2, n, -1, -1}}};
        const int32_t face = static_cast<int32_t>(v.faces.size());
        if (oneFace)
            v.faces.push_back({std::nullopt, {q}});
        else
            v.faces.push_back({std::nullopt, {f0, f1}});
        VxmObject o;
        o.name = name;
        o.type = 2;
        o.parent = 0;
        o.mesh.bbox_min = facing == FACING_Z ? std::array<float, 3>{x - h, y - h, z}
                                             : std::array<float, 3>{x - h, y, z - h};
        o.mesh.bbox_max = facing == FACING_Z ? std::array<float, 3>{x + h, y + h, z}
                                             : std::array<float, 3>{x + h, y, z + h};
        o.mesh.face = face;
        o.mesh.vertex = vertex;
        o.mesh.normal = n;
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(std::move(o));
    }
};

constexpr std::array<uint8_t, 3> kPlain{128, 128, 128};

// Where the space file puts a space (id from 1).
std::array<float, 3> space_pos(int id) {
    // A copy: the board's layer is a temporary that ends with this statement.
    const SpaceFileSpace s = space_file_w01().at(static_cast<size_t>(id - 1));
    return {s.pos[0], s.pos[1], s.pos[2]};
}
} // namespace

std::array<uint8_t, 3> w01_ground_color(bool night) {
    return night ? std::array<uint8_t, 3>{20, 30, 90} : std::array<uint8_t, 3>{40, 120, 40};
}

Vxm w01_model(uint32_t number) {
    const uint32_t file = number & 0xFFFF;
    const bool night = (number >> 16) == W01_NIGHT_DIR;
    const std::array<uint8_t, 3> ground = w01_ground_color(night);
    Builder b(file == 2 ? "b01_m240" : file == 3 ? "mizu3" : "root");
    b.quad("jbx_marker", screen_marker_color(number), 0, 0, 0, 20, FACING_Z);
    // The scene the ambient occlusion adapts lies in pits under the ground (the floors 4
    // below it, the start platform under the start space) and in the ground's colour, so
    // that the pictures stay the same while it moves: the floors rise to just under the
    // ground, the platform under the start space and the tiles to just above the ground;
    // decorations and the snapped objects land on the raised floors.
    constexpr float kPit = -4;
    const auto start = space_pos(1);
    if (file == 1) {
        b.quad("jbx_ground", ground, 0, 0, 0, 4000, FACING_Y);
        b.quad("haikei10", ground, start[0] + 100, kPit, start[2] - 100, 600, FACING_Y);
        b.quad("haikei11", ground, 1500, kPit, 1500, 200, FACING_Y);
        b.quad("haikei17", ground, -1500, kPit, 1500, 200, FACING_Y);
        b.quad("start", ground, start[0], start[1] - 2, start[2], 100, FACING_Y);
        b.quad("grid309", ground, 250, kPit + 0.25f, 1300, 40, FACING_Y);
        b.quad("obj34", ground, 250, kPit + 3, 1700, 40, FACING_Y);
        b.quad("flower_1", ground, 1500, kPit + 5, 1500, 20, FACING_Y);
        b.quad("kanban", ground, 150, kPit + 6, 1450, 10, FACING_Z);
    } else if (file == 2) {
        b.quad("r_ashi", ground, -1450, kPit + 10, 1450, 20, FACING_Y);
        b.quad("l_ashi", ground, -1550, kPit + 10, 1450, 20, FACING_Y);
    } else if (file == 3) {
        b.quad("b01_m001", ground, -1500, kPit + 1, 1550, 40, FACING_Y, true);
    }
    return b.v;
}

Vxm w01_terrain() {
    Vxm v;
    v.normals = {vxm_s8_normals({0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64, 0})};
    VxmMaterial m;
    m.name = "mapview";
    m.flags = 0x2;
    m.mat = kPlain;
    v.materials = {m};
    constexpr float e = 1500.0f;
    v.vertices = {vxm_f32_array({-e, 0, -e, -e, 0, e, e, 0, e, e, 0, -e}, 3)};
    // Wound so that each corner turn is counter-clockwise seen from above.
    VxmFace f0, f1;
    f0.corners = {{{0, 0, -1, -1}, {1, 0, -1, -1}, {2, 0, -1, -1}, {}}};
    f1.corners = {{{0, 0, -1, -1}, {2, 0, -1, -1}, {3, 0, -1, -1}, {}}};
    f0.normal = f1.normal = {0, 1, 0};
    v.faces = {{std::nullopt, {f0, f1}}};
    VxmObject o;
    o.name = "mapview";
    o.type = 2;
    o.mesh.bbox_min = {-e, 0, -e};
    o.mesh.bbox_max = {e, 0, e};
    o.mesh.face = 0;
    o.mesh.vertex = 0;
    o.mesh.normal = 0;
    v.objects = {o};
    return v;
}

std::map<uint16_t, archive::StoredFile> w01_files(int dir) {
    std::map<uint16_t, archive::StoredFile> files;
    files[0] = archive::make_file(archive::STORED, space_file_encode(space_file_w01()));
    for (uint16_t f = 1; f <= 3; ++f)
        files[f] = archive::make_file(
            archive::STORED, write_vxm(w01_model(static_cast<uint32_t>(dir) << 16 | f)));
    files[4] = archive::make_file(archive::STORED, write_vxm(w01_terrain()));
    files[SHOP_BUILDING_FILE] = archive::make_file(archive::STORED, write_vxm(shop_building()));
    return files;
}

std::map<int, archive::Bytes> w01_archives() {
    std::map<int, archive::Bytes> out;
    for (int dir : {W01_DIR, W01_NIGHT_DIR})
        out[dir] = screen_archive(w01_files(dir));
    return out;
}

} // namespace jbx::contentpack
