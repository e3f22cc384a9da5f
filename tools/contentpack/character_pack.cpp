#include "tools/contentpack/character_pack.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/solo_content.h"

#include <cstdio>
#include <set>

namespace jbx::contentpack {

namespace {
using archive::Bytes;

// Directories of each character: the four model variants, the motion archive and the
// disc directory.
const uint32_t kDirs[14][6] = {
    {0x8F, 0x90, 0x91, 0x92, 0x93, 0x8E}, {0x37, 0x38, 0x39, 0x3A, 0x3B, 0x36},
    {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC0}, {0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF3},
    {0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xEC}, {0x15, 0x16, 0x17, 0x18, 0x19, 0x14},
    {0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xE6}, {0x31, 0x32, 0x33, 0x34, 0x35, 0x30},
    {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xCF}, {0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xA8},
    {0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x2A}, {0xB4, 0xB5, 0xB6, 0xB7, 0xBC, 0xA8},
    {0xAF, 0xB0, 0xB1, 0xB2, 0xBC, 0xA8}, {0xAA, 0xAB, 0xAC, 0xAD, 0xBC, 0xA8},
};

const char* const kHead[14] = {"root_head", "root_head", "root_hair1", "ske_head", "eff_head",
                               "hair1",     "eff_head",  "root_head",  "root_head", "root_head",
                               "root_head", "root_head", "root_head",  "root_head"};

// Eye texture names by character and variant column ("" none).
const char* const kEyes[14][4][2] = {
    {{"s3c000m1_eyes", ""}, {"s3c000m1_eyes", ""}, {"s3c000m2_eyes", ""}, {"tavo_eyes", ""}},
    {{"S3c001m0_eye", ""}, {"S3c001m1_eye", ""}, {"c001m3_eye", ""}, {"c001m3_eye", ""}},
    {{"s3c002m0_r_eye", "s3c002m0_l_eye"},
     {"s3c002m1_r_eye", "s3c002m1_l_eye"},
     {"s3c002m2_r_eye", "s3c002m2_l_eye"},
     {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"S3c003m3", ""}},
    {{"s3c004m0_eye", ""}, {"s3c004m1_eye", ""}, {"s3c004m3_eye", ""}, {"s3c004m3_eye", ""}},
    {{"s3c007m0_Eye_L", "s3c007m0_Eye_R"},
     {"s3c007m1_Eye_L", "s3c007m1_Eye_R"},
     {"s3c006m2_eye", "s3c006m2_eye_R"},
     {"", ""}},
    {{"s3c007_m0_eye", ""}, {"s3c007_m1_eye", ""}, {"s3c007_m2_eye", ""}, {"s3c007_m3_eye", ""}},
    {{"c008m1_eyes1", ""}, {"c008m1_eyes1", ""}, {"c008m1_eyes1", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"c011m1_eyes1", ""}, {"c011m1_eyes1", ""}, {"c008m1_eyes1", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
};

VxmObject node(const std::string& name, float x, float y, float z) {
    VxmObject o;
    o.name = name;
    o.parent = 0;
    o.xform.pos = {x, y, z};
    return o;
}

// A small copy of the body's quad: models hook onto meshes.
VxmObject hook(const std::string& name, float x, float y, float z) {
    return vxm_small_node(name, x, y, z);
}

Bytes archive_of(const std::map<uint16_t, Bytes>& files) {
    std::map<uint16_t, archive::StoredFile> stored;
    for (const auto& [index, bytes] : files)
        stored[index] = archive::make_file(archive::STORED, bytes);
    return screen_archive(stored);
}
} // namespace

Vxm character_model(int character, int column) {
    Vxm v = vxm_min();
    v.motions.clear();
    v.objects[1].name = "body";
    // The eye layers ride on the body's material.
    v.bitmaps.clear();
    v.attributes.clear();
    v.materials[0].attrs.clear();
    for (const char* eye : kEyes[character][column]) {
        if (!*eye)
            continue;
        VxmBitmap b = vxm_bitmap(eye, 5, 16, 8, 8);
        v.bitmaps.push_back(b);
        VxmAttribute a;
        a.layer_mode = 1;
        a.bitmap = static_cast<int32_t>(v.bitmaps.size() - 1);
        v.attributes.push_back(a);
        v.materials[0].attrs.push_back(static_cast<uint32_t>(v.attributes.size() - 1));
    }
    if (v.bitmaps.empty()) {
        v.bitmaps = {vxm_bitmap("tex0", 5, 16, 8, 8)};
        VxmAttribute a;
        a.layer_mode = 1;
        a.bitmap = 0;
        v.attributes = {a};
        v.materials[0].attrs = {0};
    }
    // Objects carry the name keys the game looks them up by ("a-itemhook-r" and
    // "test11_tex_we-itemhook-r" both find "itemhook-r").
    const std::vector<VxmObject> nodes = {
        hook("itemhook-r", 30, 60, 0),
        hook("itemhook-l", -30, 60, 0),
        hook("itemhook-fr", 15, 0, 0),
        hook("itemhook-fl", -15, 0, 0),
        hook("itemhook-body", 0, 50, 0),
        node(kHead[character], 0, 90, 0),
        hook("ske_R_shoe1", 15, 0, 10),
        node("eff_NOW", 0, 0, 0),
    };
    for (const VxmObject& o : nodes) {
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(o);
    }
    return v;
}

Vxm character_motion(uint32_t number) {
    Vxm v;
    const float length = 120.0f + static_cast<float>(number & 0xFFFF);
    VxmTrack marker;
    marker.type = 2;
    marker.target = std::string("eff_NOW");
    marker.channel = 24;
    marker.kind = 0; // steps: 1.0 on frames 60 and 61 only
    marker.keys = {0, 0, 60, 1, 62, 0};
    VxmTrack turn;
    turn.type = 2;
    turn.target = std::string("body");
    turn.channel = 29;
    turn.kind = 1;
    turn.keys = {0, 0, length, 360};
    char name[16];
    snprintf(name, sizeof name, "m%06X", number);
    v.motions = {{name, length, {marker, turn}}};
    return v;
}

std::vector<std::vector<uint8_t>> effect_anm_files() {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < 10; ++i) {
        Anm a = anm_solid(8, 8, static_cast<uint8_t>(0x21), static_cast<uint8_t>(i), 128, 255);
        if (i == 8)
            a.banks.push_back(a.banks[0]);
        out.push_back(write_anm(a));
    }
    return out;
}

// The single-player scenes' short motions take their places in the archives.
void scene_motions_put(uint32_t dir, std::map<uint16_t, Bytes>& files) {
    for (auto& [number, bytes] : solo_motion_files())
        if (number >> 16 == dir)
            files[static_cast<uint16_t>(number & 0xFFFF)] = bytes;
}

std::map<int, Bytes> character_archives() {
    std::map<int, Bytes> out;
    std::set<uint32_t> motion_dirs, disc_dirs;
    for (int ch = 0; ch < 14; ++ch) {
        for (int col = 0; col < 4; ++col)
            out[static_cast<int>(kDirs[ch][col])] =
                archive_of({{0, write_vxm(character_model(ch, col))}});
        motion_dirs.insert(kDirs[ch][4]);
        disc_dirs.insert(kDirs[ch][5]);
    }
    for (uint32_t dir : motion_dirs) {
        std::map<uint16_t, Bytes> files;
        for (uint16_t f = 0; f <= 118; ++f)
            files[f] = write_vxm(character_motion(dir << 16 | f));
        scene_motions_put(dir, files);
        out[static_cast<int>(dir)] = archive_of(files);
    }
    for (uint32_t dir : disc_dirs) {
        std::map<uint16_t, Bytes> files;
        for (uint16_t f = 0; f <= 8; ++f)
            files[f] = write_vxm(character_motion(dir << 16 | f));
        scene_motions_put(dir, files);
        out[static_cast<int>(dir)] = archive_of(files);
    }
    std::map<uint16_t, Bytes> effects;
    std::vector<std::vector<uint8_t>> anms = effect_anm_files();
    for (size_t i = 0; i < anms.size(); ++i)
        effects[static_cast<uint16_t>(i)] = anms[i];
    out[0x21] = archive_of(effects);
    return out;
}

} // namespace jbx::contentpack
