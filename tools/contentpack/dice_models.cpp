#include "tools/contentpack/dice_models.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/vxm_writer.h"

#include <string>

namespace jbx::contentpack {

namespace {
// A block: the base quad whose motion runs long enough for every face time n + 0.5.
Vxm block_model(int kind) {
    Vxm v = vxm_min();
    v.objects[1].name = "dice" + std::to_string(kind);
    v.motions[0].tracks[0].target = v.objects[1].name;
    v.motions[0].length = DICE_BLOCK_FRAMES;
    v.motions[0].tracks[0].keys = {0, 0, DICE_BLOCK_FRAMES, 360};
    return v;
}

// A digit: a 40-wide strip of eight vertices in four rows over the digit's height, and
// a three-frame motion for the colour styles.
Vxm digit_model() {
    Vxm v = vxm_min();
    const float h = DICE_DIGIT_HEIGHT;
    std::vector<float> xyz, st;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            xyz.insert(xyz.end(), {col ? 20.0f : -20.0f, h * static_cast<float>(row) / 3.0f, 0});
            st.insert(st.end(), {static_cast<float>(col), 1.0f - static_cast<float>(row) / 3.0f});
        }
    v.vertices = {vxm_f32_array(xyz, 3)};
    v.normals = {vxm_s8_normals(std::vector<int8_t>(24, 0))};
    for (int i = 0; i < 8; ++i)
        v.normals[0].data[3 * i + 2] = 64;
    v.sts = {vxm_f32_array(st, 2)};
    std::vector<VxmFace> faces;
    for (int16_t row = 0; row < 3; ++row) {
        int16_t a = static_cast<int16_t>(2 * row), b = static_cast<int16_t>(a + 1),
                c = static_cast<int16_t>(a + 3), e = static_cast<int16_t>(a + 2);
        VxmFace f0, f1;
        f0.corners = {{{a, a, -1, a}, {b, b, -1, b}, {c, c, -1, c}, {}}};
        f1.corners = {{{a, a, -1, a}, {c, c, -1, c}, {e, e, -1, e}, {}}};
        faces.push_back(f0);
        faces.push_back(f1);
    }
    v.faces = {{std::nullopt, faces}};
    // Named by the key the coin displays look them up with ("num0-no_0" finds "no").
    const std::string name = "no";
    v.objects[1].name = name;
    v.objects[1].mesh.bbox_min = {-20, 0, 0};
    v.objects[1].mesh.bbox_max = {20, h, 0};
    v.motions[0].tracks[0].target = name;
    v.motions[0].length = 3;
    v.motions[0].tracks[0].keys = {0, 0, 3, 0};
    return v;
}

Vxm piece_model() {
    Vxm v = vxm_min();
    v.objects[1].name = "grid2";
    v.motions[0].tracks[0].target = "grid2";
    return v;
}

// The particle sheet: a 16 x 16 picture in four 8 x 8 patterns, bank b showing pattern b
// for two frames of 4 ticks.
Anm sheet_anm() {
    Anm a = anm_solid(16, 16, 255, 255, 255, 255);
    AnmLayer base = a.patterns[0].layers[0];
    a.patterns.clear();
    a.banks.clear();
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
        AnmBank bank;
        bank.frames = {{p, 4}, {p, 4}};
        a.banks.push_back(bank);
    }
    return a;
}

archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}
} // namespace

void dice_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[2] = stored(write_vxm(piece_model()));
    for (int d = 0; d < 10; ++d)
        files[static_cast<uint16_t>(11 + d)] = stored(write_vxm(digit_model()));
    // A digit whose number object is no mesh, for the displays' tests.
    Vxm meshless = digit_model();
    meshless.objects[1].type = 3;
    files[DICE_MESHLESS_DIGIT_FILE] = stored(write_vxm(meshless));
    for (int f = 23; f <= 34; ++f)
        files[static_cast<uint16_t>(f)] = stored(write_vxm(block_model(f)));
    files[98] = stored(write_anm(anm_solid(8, 8, 255, 255, 255, 255)));
    files[100] = stored(write_anm(sheet_anm()));
}

void dice_blast_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[3] = stored(write_vxm(block_model(3)));
}

} // namespace jbx::contentpack
