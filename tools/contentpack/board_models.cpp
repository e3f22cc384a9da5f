#include "tools/contentpack/board_models.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/contentpack/vxm_writer.h"

#include <string>

namespace jbx::contentpack {

namespace {
constexpr int kStyleFrames = 3;

// One named 100 x 100 quad at the origin facing +z, untextured, with normals (0, 0, 1).
Vxm quad_model(const std::string& name, std::array<uint8_t, 3> color,
               std::array<uint8_t, 3> ambient, uint32_t flags) {
    Vxm v;
    VxmMaterial mat;
    mat.name = name + "_mat";
    mat.flags = flags;
    mat.mat = color;
    mat.amb = ambient;
    v.materials = {mat};
    v.normals = {vxm_s8_normals({0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64})};
    v.vertices = {vxm_f32_array({-50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0}, 3)};
    VxmFace f0, f1;
    f0.corners = {{{0, 0, -1, -1}, {1, 1, -1, -1}, {2, 2, -1, -1}, {}}};
    f1.corners = {{{0, 0, -1, -1}, {2, 2, -1, -1}, {3, 3, -1, -1}, {}}};
    v.faces = {{std::nullopt, {f0, f1}}};

    VxmObject root;
    root.name = "root";
    root.children = {1};
    VxmObject mesh;
    mesh.name = name;
    mesh.type = 2;
    mesh.parent = 0;
    mesh.mesh.bbox_min = {-50, -50, 0};
    mesh.mesh.bbox_max = {50, 50, 0};
    mesh.mesh.face = 0;
    mesh.mesh.vertex = 0;
    mesh.mesh.normal = 0;
    v.objects = {root, mesh};
    return v;
}

// A coin model slot: unlit, in the slot's colour; with styles, a 3-frame motion whose
// step keys pick the style's colour.
Vxm coin_model(int slot, const std::string& name, bool styles) {
    Vxm v = quad_model(name, board_coin_color(slot, 0), board_coin_color(slot, 0), 0x2);
    v.materials[0].name = "coin_mat";

    if (styles) {
        VxmTrack green;
        green.type = 9; // material colour
        green.value = 0;
        green.channel = 50; // material green
        green.kind = 0;     // step
        for (int f = 0; f < kStyleFrames; ++f) {
            green.keys.push_back(static_cast<float>(f));
            // The half step keeps the byte exact through the 0..1 scale.
            green.keys.push_back((static_cast<float>(board_coin_color(slot, f)[1]) + 0.5f) /
                                 255.0f);
        }
        v.motions = {VxmMotion{"style", static_cast<float>(kStyleFrames), {green}}};
    }
    return v;
}
} // namespace

Vxm star_model(std::array<uint8_t, 3> color) {
    Vxm v = quad_model("star", color, {0, 0, 0}, 0);
    v.materials[0].vtx_mode = 1; // lit by the lights
    return v;
}

std::array<uint8_t, 3> board_coin_color(int slot, int frame) {
    return {static_cast<uint8_t>(16 * slot + 8), static_cast<uint8_t>(100 * frame + 20), 200};
}

std::map<uint16_t, archive::StoredFile> board_files() {
    std::map<uint16_t, archive::StoredFile> files;
    auto put = [&](uint16_t file, int slot, const char* name, bool styles) {
        files[file] = archive::make_file(archive::STORED, write_vxm(coin_model(slot, name, styles)));
    };
    // Named by the key the board looks them up with ("Rcoin-coin" finds "coin").
    put(3, 0, "coin", false);
    put(4, 1, "coin", false);
    put(21, 12, "plus", true);
    put(22, 13, "minus", true);
    // The star (lit, ambient 0) and its stand, whose motion runs 30 frames.
    files[5] = archive::make_file(archive::STORED, write_vxm(star_model(BOARD_STAR_COLOR)));
    Vxm stand = vxm_min();
    stand.objects[1].name = "stand";
    stand.motions[0].tracks[0].target = "stand";
    files[6] = archive::make_file(archive::STORED, write_vxm(stand));
    // The model effects' textures: the ramp (4 x 32, green over the upper half, black
    // below), the metal highlight (clear) and the sphere map (opaque green).
    Anm ramp = anm_solid(4, 32, 0, 0, 0, 255);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 4; ++x)
            rgba.insert(rgba.end(), {0, uint8_t(y < 16 ? FX_RAMP_GREEN : 0), 0, 255});
    ramp.bitmaps[0].image = encode_gx_texels(6, 4, 32, rgba);
    files[FX_RAMP_FILE] = archive::make_file(archive::STORED, write_anm(ramp));
    files[FX_HILITE_FILE] =
        archive::make_file(archive::STORED, write_anm(anm_solid(8, 8, 0, 0, 0, 0)));
    files[FX_SPHERE_FILE] = archive::make_file(
        archive::STORED, write_anm(anm_solid(8, 8, FX_SPHERE_COLOR[0], FX_SPHERE_COLOR[1],
                                             FX_SPHERE_COLOR[2], 255)));
    // The flying coins' sparkle.
    files[101] = archive::make_file(archive::STORED, write_anm(anm_solid(8, 8, 255, 255, 255, 255)));
    return files;
}

} // namespace jbx::contentpack
