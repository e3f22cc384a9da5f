#include "tools/contentpack/space_file.h"

#include "runtime/host/big_endian.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/vxm_writer.h"

#include <cmath>
#include <cstring>

namespace {
void put_f32(std::vector<uint8_t>& b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    jbx_append_be32(b, bits);
}
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
} // namespace

std::vector<uint8_t> space_file_encode(const std::vector<SpaceFileSpace>& spaces,
                                       const SpaceFileKnobs& knobs) {
    std::vector<uint8_t> b;
    put_u16(b, knobs.word0);
    put_u16(b, static_cast<uint16_t>(knobs.countOverride >= 0 ? knobs.countOverride
                                                              : static_cast<int>(spaces.size())));
    for (size_t i = 0; i < spaces.size(); ++i) {
        const SpaceFileSpace& s = spaces[i];
        const int id = static_cast<int>(i) + 1;
        for (float f : s.pos)
            put_f32(b, f);
        for (float f : s.rot)
            put_f32(b, f);
        for (float f : s.scale)
            put_f32(b, f);
        put_u16(b, s.flag);
        jbx_append_be32(b, s.attr);
        put_u16(b, s.type);
        put_u16(b, static_cast<uint16_t>(id == knobs.linkCountSpace ? knobs.linkCountValue
                                                                    : static_cast<int>(s.links.size())));
        for (size_t n = 0; n < s.links.size(); ++n)
            put_u16(b, id == knobs.badLinkSpace && n == 0 ? knobs.badLinkStored
                                                          : static_cast<uint16_t>(s.links[n] - 1));
    }
    b.resize(b.size() > static_cast<size_t>(knobs.truncateBy) ? b.size() - knobs.truncateBy : 0);
    return b;
}

std::vector<SpaceFileSpace> space_file_board1() {
    struct Row {
        uint16_t type, flag;
        uint32_t attr;
        std::vector<int> links;
        float x, y, z;
    };
    const Row rows[] = {
        {1, 0x8000, 0, {2}, 0, 0, 1600},         {1, 0, 0, {3}, 0, 0, 1200},
        {1, 0, 0, {4}, 800, 0, 1200},            {2, 0, 0, {5, 11}, 1200, 0, 800},
        {1, 0, 0, {6}, 1200, 0, 0},              {8, 0, 0, {7}, 1200, 0, -800},
        {1, 0, 0, {8}, 800, 0, -1200},           {1, 0x4000, 0, {9, 13}, 0, 0, -1200},
        {2, 0x0002, 0, {10}, -800, 0, -1200},    {1, 0x0005, 0, {2}, -1200, 0, 0},
        {1, 0, 0, {12}, 600, 0, 400},            {7, 0, 0x80, {7}, 400, 0, -400},
        {9, 0x0008, 0, {10, 15}, -600, -300, -600}, {1, 0x0010, 0, {2}, 0, 0, 0},
        {0, 0x0020, 0, {16}, -900, -300, -900},  {0, 0x0020, 0, {}, -1100, -300, -1100},
    };
    std::vector<SpaceFileSpace> out;
    for (const Row& r : rows) {
        SpaceFileSpace s;
        s.type = r.type;
        s.flag = r.flag;
        s.attr = r.attr;
        s.links = r.links;
        s.pos[0] = r.x;
        s.pos[1] = r.y;
        s.pos[2] = r.z;
        out.push_back(s);
    }
    return out;
}

std::vector<SpaceFileSpace> space_file_w01() {
    std::vector<SpaceFileSpace> b = space_file_board1();
    // The start leads past a second dispenser on 10 and the shop, so every player holds a
    // capsule and is asked in at the first move; the shop's way on climbs up to 2. From
    // the junction on 4 the star's way (11 and the star, both blue) goes on through the
    // event row 18-22 (red, then guest or antagonist and miracle in turn) to the toll gate
    // on 8: through the gate it leads over red 9 with a jump onto 17 and back to 3, past
    // the gate by the shop to 2, both equally far from the star, so a computer takes the
    // gate's way and pays. The junction's other way passes the first dispenser and 7 back
    // to 2. Space 3, where every round passes, holds the guest or antagonist too, and the
    // dispenser on 23 after it hands every player a capsule a round, so capsules that the
    // list gives only later in the game come to the computers too.
    struct New {
        uint16_t type, flag;
        std::vector<int> links;
        float x, z;
    };
    const New added[] = {
        {1, 0x0001, {3}, -400, -200}, // 17: the jump's landing
        {2, 0, {19}, 650, -750},      // 18
        {6, 0, {20}, 350, -1000},     // 19: the guest by day, the antagonist by night
        {4, 0, {21}, 500, -1550},     // 20: the miracle
        {6, 0, {22}, 100, -1650},     // 21
        {4, 0, {8}, -250, -1500},     // 22
        {8, 0, {4}, 1000, 1000},      // 23: the dispenser of every round
    };
    b[0].links = {10};
    b[1].flag = 0x0004;
    b[2].type = 6;
    b[2].links = {23};
    b[3].type = 1;
    b[6].links = {2};
    b[8].links = {17};
    b[9].type = 8;
    b[9].links = {13};
    b[11].links = {18};
    b[12].links = {2, 15};
    for (const New& n : added) {
        SpaceFileSpace s;
        s.type = n.type;
        s.flag = n.flag;
        s.links = n.links;
        s.pos[0] = n.x;
        s.pos[2] = n.z;
        b.push_back(s);
    }
    return b;
}

std::vector<SpaceFileSpace> space_file_ring() {
    const uint16_t types[10] = {1, 1, 1, 1, 1, 2, 3, 1, 2, 1}; // 1 blue, 2 red
    std::vector<SpaceFileSpace> out(10);
    for (int i = 0; i < 10; ++i) {
        const int id = i + 1;
        SpaceFileSpace& s = out[i];
        s.type = types[i];
        if (id == 1)
            s.flag = 0x8000;
        s.links = {id == 10 ? 2 : id + 1};
        const double a = 2.0 * 3.14159265358979323846 * i / 10.0;
        s.pos[0] = static_cast<float>(1200.0 * std::cos(a));
        s.pos[2] = static_cast<float>(1200.0 * std::sin(a));
    }
    return out;
}

std::vector<SpaceFileSpace> space_file_grid() {
    constexpr int kCols = 15, kRows = 17;
    std::vector<SpaceFileSpace> out(kCols * kRows);
    auto id_of = [](int c, int r) { return r * kCols + c + 1; };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            SpaceFileSpace& s = out[id_of(c, r) - 1];
            s.type = 2;
            s.pos[0] = 200.0f * c;
            s.pos[2] = 200.0f * r;
            if (c + 1 < kCols)
                s.links.push_back(id_of(c + 1, r));
            if (c > 0)
                s.links.push_back(id_of(c - 1, r));
            if (r + 1 < kRows)
                s.links.push_back(id_of(c, r + 1));
            if (r > 0)
                s.links.push_back(id_of(c, r - 1));
        }
    out[0].flag = 0x8000;
    return out;
}

std::vector<SpaceFileSpace> space_file_links_into_one(int full, int rest) {
    std::vector<SpaceFileSpace> spaces(1);
    for (int k = 0; k <= full; ++k) {
        SpaceFileSpace s;
        s.links.assign(k < full ? 5 : rest, 1);
        spaces.push_back(s);
    }
    return spaces;
}

namespace jbx::contentpack {
std::array<uint8_t, 3> space_tile_color(bool solo, int tile) {
    const auto lo = static_cast<uint8_t>(20 * tile + 10), hi = static_cast<uint8_t>(250 - 20 * tile);
    return solo ? std::array<uint8_t, 3>{hi, 60, lo} : std::array<uint8_t, 3>{lo, hi, 60};
}

std::array<uint8_t, 3> owner_row_color(int row) {
    return {static_cast<uint8_t>(18 * row), 200, static_cast<uint8_t>(255 - 18 * row)};
}

namespace {
// One texel of an RGBA8 picture in the console's 4 x 4 tiles.
void texel_put(std::vector<uint8_t>& img, int w, int x, int y, const uint8_t (&argb)[4]) {
    const size_t tile = (size_t(y / 4) * size_t((w + 3) / 4) + size_t(x / 4)) * 64;
    const size_t t = size_t(y % 4) * 4 + size_t(x % 4);
    img[tile + 2 * t] = argb[0];
    img[tile + 2 * t + 1] = argb[1];
    img[tile + 32 + 2 * t] = argb[2];
    img[tile + 32 + 2 * t + 1] = argb[3];
}

template <typename Texel>
std::vector<uint8_t> picture(int16_t w, int16_t h, Texel texel) {
    AnmBitmap bm;
    bm.width = w;
    bm.height = h;
    bm.image = anm_tiled_bytes(0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t argb[4];
            texel(x, y, argb);
            texel_put(bm.image, w, x, y, argb);
        }
    return write_anm(anm_single(std::move(bm)));
}

// A 4 x 3 atlas of 32 x 32 tiles, each tile solid in the colour of its index.
std::vector<uint8_t> space_atlas(bool solo) {
    return picture(128, 96, [solo](int x, int y, uint8_t (&c)[4]) {
        const std::array<uint8_t, 3> rgb = space_tile_color(solo, (y / 32) * 4 + x / 32);
        c[0] = 255;
        c[1] = rgb[0];
        c[2] = rgb[1];
        c[3] = rgb[2];
    });
}

// A 32 x 32 black mask: alpha 0 everywhere (0), or on the left half (1) or the right (2).
std::vector<uint8_t> wipe_mask(int kind) {
    return picture(32, 32, [kind](int x, int, uint8_t (&c)[4]) {
        const bool left = x < 16;
        c[0] = kind == 0 ? 0 : (kind == 1) == left ? 0 : 255;
        c[1] = c[2] = c[3] = 0;
    });
}

// One 200 x 200 quad facing +z whose material hands its set-up to the model's hook.
std::vector<uint8_t> wipe_shape() {
    Vxm v = vxm_min();
    v.materials[0].flags |= 0x2000;
    v.vertices = {vxm_f32_array({-100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100, 0}, 3)};
    v.objects[1].mesh.bbox_min = {-100, -100, 0};
    v.objects[1].mesh.bbox_max = {100, 100, 0};
    return write_vxm(v);
}
} // namespace

std::map<int, archive::Bytes> space_archives() {
    std::map<int, archive::Bytes> out;
    std::map<uint16_t, archive::StoredFile> pictures;
    pictures[0] = archive::make_file(archive::STORED, space_atlas(false));
    pictures[1] = archive::make_file(archive::LZSS, space_atlas(true));
    // Owner colours: 13 rows of one colour each.
    pictures[3] = archive::make_file(archive::STORED, picture(16, 13, [](int, int y, uint8_t (&c)[4]) {
        const std::array<uint8_t, 3> rgb = owner_row_color(y);
        c[0] = 255;
        c[1] = rgb[0];
        c[2] = rgb[1];
        c[3] = rgb[2];
    }));
    // The glow: opaque white.
    pictures[5] = archive::make_file(archive::STORED, picture(32, 32, [](int, int, uint8_t (&c)[4]) {
        c[0] = c[1] = c[2] = c[3] = 255;
    }));
    // The capture wipe's shapes (kinds 1-3) and masks (files 10-12).
    for (uint16_t f = 7; f <= 9; ++f)
        pictures[f] = archive::make_file(archive::STORED, wipe_shape());
    for (int k = 0; k < 3; ++k)
        pictures[static_cast<uint16_t>(10 + k)] = archive::make_file(archive::STORED, wipe_mask(k));
    // The map view's space icons: 4 x 3 cells of 16 x 16, cell c in (20c + 15, 200, 255 - 20c).
    pictures[2] = archive::make_file(archive::STORED, picture(64, 48, [](int x, int y, uint8_t (&c)[4]) {
        const int cell = (y / 16) * 4 + x / 16;
        c[0] = 255;
        c[1] = uint8_t(20 * cell + 15);
        c[2] = 200;
        c[3] = uint8_t(255 - 20 * cell);
    }));
    // The map view's path strips: opaque yellow.
    pictures[6] = archive::make_file(archive::STORED, picture(16, 16, [](int, int, uint8_t (&c)[4]) {
        c[0] = c[1] = c[2] = 255;
        c[3] = 0;
    }));
    out[SPACE_PICTURE_DIR] = screen_archive(pictures);
    return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> space_file_seeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    const std::vector<SpaceFileSpace> board = space_file_board1();
    seeds.push_back({"board1.bin", space_file_encode(board)});
    seeds.push_back({"w01.bin", space_file_encode(space_file_w01())});
    seeds.push_back({"ring.bin", space_file_encode(space_file_ring())});
    seeds.push_back({"grid.bin", space_file_encode(space_file_grid())});
    seeds.push_back({"empty.bin", space_file_encode({})});
    SpaceFileKnobs k;
    k.truncateBy = 47;
    seeds.push_back({"short_links.bin", space_file_encode(board, k)});
    k = {};
    k.countOverride = 256;
    seeds.push_back({"count_256.bin", space_file_encode(board, k)});
    k = {};
    k.linkCountSpace = 4;
    k.linkCountValue = 6;
    seeds.push_back({"six_links.bin", space_file_encode(board, k)});
    k = {};
    k.badLinkSpace = 2;
    k.badLinkStored = 16;
    seeds.push_back({"link_past.bin", space_file_encode(board, k)});
    seeds.push_back({"into_one_256.bin", space_file_encode(space_file_links_into_one(51, 1))});
    seeds.push_back({"into_one_1270.bin", space_file_encode(space_file_links_into_one(253, 5))});
    return seeds;
}
} // namespace jbx::contentpack
