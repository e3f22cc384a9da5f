#include "tools/contentpack/anm_writer.h"

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/win_pictures.h"

namespace jbx::contentpack {
namespace {
struct Out {
    std::vector<uint8_t> b;
    void u8(uint8_t v) { b.push_back(v); }
    void s16(int16_t v) {
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
    void u32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<uint8_t>(v >> s));
    }
    void align(size_t a) {
        while (b.size() % a)
            b.push_back(0);
    }
    uint32_t at() const { return static_cast<uint32_t>(b.size()); }
};

struct TileSize {
    int w, h, bytes;
};
constexpr TileSize kTile[11] = {{4, 4, 64}, {4, 4, 32}, {4, 4, 32}, {8, 4, 32},
                                {8, 8, 32}, {4, 4, 32}, {8, 4, 32}, {8, 4, 32},
                                {8, 8, 32}, {8, 4, 32}, {8, 8, 32}};
} // namespace

std::vector<uint8_t> write_anm(const Anm& a) {
    // Layout: header, the three record arrays, frames, layers, palettes, images.
    uint32_t bank_at = 20, pat_at = bank_at + 8 * uint32_t(a.banks.size());
    uint32_t bmp_at = pat_at + 16 * uint32_t(a.patterns.size());
    uint32_t next = bmp_at + 20 * uint32_t(a.bitmaps.size());
    std::vector<uint32_t> frame_at, layer_at, pal_at, img_at;
    for (auto& bank : a.banks) {
        frame_at.push_back(next);
        next += 12 * uint32_t(bank.frames.size());
    }
    for (auto& p : a.patterns) {
        layer_at.push_back(next);
        next += 32 * uint32_t(p.layers.size());
    }
    for (auto& bm : a.bitmaps) {
        pal_at.push_back(bm.palette.empty() ? 0 : next);
        next += uint32_t(bm.palette.size());
    }
    next = (next + 31) & ~31u;
    for (auto& bm : a.bitmaps) {
        img_at.push_back(next);
        next += (uint32_t(bm.image.size()) + 31) & ~31u;
    }
    Out o;
    o.s16(a.bank_count.value_or(int16_t(a.banks.size())));
    o.s16(a.pattern_count.value_or(int16_t(a.patterns.size())));
    o.s16(a.bitmap_count.value_or(int16_t(a.bitmaps.size())));
    o.s16(0);
    o.u32(a.bank_offset.value_or(bank_at));
    o.u32(a.pattern_offset.value_or(pat_at));
    o.u32(a.bitmap_offset.value_or(bmp_at));
    for (size_t i = 0; i < a.banks.size(); ++i) {
        auto& bank = a.banks[i];
        o.s16(bank.frame_count.value_or(int16_t(bank.frames.size())));
        o.s16(bank.extra);
        o.u32(bank.frame_offset.value_or(frame_at[i]));
    }
    for (size_t i = 0; i < a.patterns.size(); ++i) {
        auto& p = a.patterns[i];
        o.s16(p.layer_count.value_or(int16_t(p.layers.size())));
        o.s16(p.center_x);
        o.s16(p.center_y);
        o.s16(p.size_w);
        o.s16(p.size_h);
        o.s16(0);
        o.u32(p.layer_offset.value_or(layer_at[i]));
    }
    for (size_t i = 0; i < a.bitmaps.size(); ++i) {
        auto& bm = a.bitmaps[i];
        o.u8(bm.bpp);
        o.u8(bm.format);
        o.s16(bm.palette_count.value_or(int16_t(bm.palette.size() / 2)));
        o.s16(bm.width);
        o.s16(bm.height);
        o.u32(bm.data_size.value_or(uint32_t(bm.image.size())));
        uint32_t img = bm.image_offset.value_or(img_at[i]);
        o.u32(bm.palette_at_image ? img : bm.palette_offset.value_or(pal_at[i]));
        o.u32(img);
    }
    for (auto& bank : a.banks)
        for (auto& f : bank.frames) {
            o.s16(f.pattern);
            o.s16(f.time);
            o.s16(f.shift_x);
            o.s16(f.shift_y);
            o.s16(f.flip);
            o.s16(f.extra);
        }
    for (auto& p : a.patterns)
        for (auto& l : p.layers) {
            o.u8(l.alpha);
            o.u8(l.flip);
            for (int16_t v :
                 {l.bitmap, l.start_x, l.start_y, l.size_w, l.size_h, l.shift_x, l.shift_y})
                o.s16(v);
            for (int16_t v : l.corners)
                o.s16(v);
        }
    for (auto& bm : a.bitmaps)
        o.b.insert(o.b.end(), bm.palette.begin(), bm.palette.end());
    o.align(32);
    for (auto& bm : a.bitmaps) {
        o.b.insert(o.b.end(), bm.image.begin(), bm.image.end());
        o.align(32);
    }
    return o.b;
}

std::vector<uint8_t> anm_tiled_bytes(uint8_t format, int16_t w, int16_t h) {
    const TileSize& t = kTile[format <= 10 ? format : 0];
    size_t n = size_t((w + t.w - 1) / t.w) * ((h + t.h - 1) / t.h) * t.bytes;
    return std::vector<uint8_t>(n, 0);
}

std::vector<uint8_t> anm_rgba8_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b,
                                     uint8_t a) {
    std::vector<uint8_t> img = anm_tiled_bytes(0, w, h);
    // Each 4 x 4 tile: 16 (A, R) pairs, then 16 (G, B) pairs.
    for (size_t tile = 0; tile < img.size(); tile += 64)
        for (int i = 0; i < 16; ++i) {
            img[tile + 2 * i] = a;
            img[tile + 2 * i + 1] = r;
            img[tile + 32 + 2 * i] = g;
            img[tile + 32 + 2 * i + 1] = b;
        }
    return img;
}

Anm anm_single(AnmBitmap bitmap) {
    Anm a;
    int16_t w = bitmap.width, h = bitmap.height;
    a.banks.push_back({0, {AnmFrame{}}, {}, {}});
    AnmLayer l;
    l.size_w = w;
    l.size_h = h;
    l.corners = {0, 0, w, 0, w, h, 0, h};
    a.patterns.push_back({int16_t(w / 2), int16_t(h / 2), w, h, {l}, {}, {}});
    a.bitmaps.push_back(std::move(bitmap));
    return a;
}

Anm anm_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    AnmBitmap bm;
    bm.bpp = 32;
    bm.format = 0;
    bm.width = w;
    bm.height = h;
    bm.image = anm_rgba8_solid(w, h, r, g, b, alpha);
    return anm_single(std::move(bm));
}

std::vector<std::vector<uint8_t>> win_archive_files() {
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i <= 0x34; ++i) {
        if (std::optional<Anm> w = win_picture(uint32_t(i))) {
            files.push_back(write_anm(*w));
        } else if (i >= 0x2C && i <= 0x30) {
            // Shapes: an opaque white 64 x 64 square on a transparent 128 x 128 card,
            // each shape a different size so a pixel test can tell them apart.
            int16_t side = int16_t(16 + 8 * (i - 0x2C));
            AnmBitmap bm;
            bm.width = bm.height = 128;
            bm.image = anm_rgba8_solid(128, 128, 0, 0, 0, 0);
            std::vector<uint8_t> square = anm_rgba8_solid(128, 128, 255, 255, 255, 255);
            int lo = 64 - side / 2, hi = 64 + side / 2;
            for (int y = lo; y < hi; ++y)
                for (int x = lo; x < hi; ++x) {
                    size_t tile = (size_t(y / 4) * 32 + x / 4) * 64, t = size_t(y % 4) * 4 + x % 4;
                    bm.image[tile + 2 * t] = 255;
                    bm.image[tile + 2 * t + 1] = 255;
                    bm.image[tile + 32 + 2 * t] = 255;
                    bm.image[tile + 32 + 2 * t + 1] = 255;
                }
            files.push_back(write_anm(anm_single(std::move(bm))));
        } else if (i == 0x31) {
            // The warp pattern: an I8 ramp of offsets.
            AnmBitmap bm;
            bm.bpp = 8;
            bm.format = 7;
            bm.width = bm.height = 32;
            bm.image = anm_tiled_bytes(7, 32, 32);
            for (size_t k = 0; k < bm.image.size(); ++k)
                bm.image[k] = uint8_t(k * 7);
            files.push_back(write_anm(anm_single(std::move(bm))));
        } else {
            files.push_back(
                write_anm(anm_solid(16, 16, uint8_t(i * 4), 128, 255 - uint8_t(i * 4), 255)));
        }
    }
    return files;
}

std::vector<uint8_t> anm_archive(const std::vector<std::vector<uint8_t>>& files) {
    static const uint32_t kTypes[] = {jbx::archive::STORED, jbx::archive::LZSS, jbx::archive::LZ77,
                                      jbx::archive::RLE, jbx::archive::ZLIB};
    std::vector<jbx::archive::StoredFile> stored;
    for (size_t i = 0; i < files.size(); ++i)
        stored.push_back(jbx::archive::make_file(kTypes[i % 5], files[i]));
    return jbx::archive::write_archive(stored);
}

std::vector<uint8_t> win_archive() {
    return anm_archive(win_archive_files());
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> anm_seed_files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    auto files = win_archive_files();
    seeds.push_back({"solid.anm", files[0]});
    seeds.push_back({"shape.anm", files[0x2C]});
    seeds.push_back({"warp.anm", files[0x31]});
    AnmBitmap ci;
    ci.format = 4;
    ci.bpp = 4;
    ci.width = ci.height = 16;
    ci.image = anm_tiled_bytes(4, 16, 16);
    ci.palette.assign(32, 0x81);
    seeds.push_back({"ci4.anm", write_anm(anm_single(ci))});
    AnmBitmap c24;
    c24.format = 3;
    c24.bpp = 24;
    c24.width = c24.height = 8;
    c24.image = anm_tiled_bytes(3, 8, 8);
    c24.palette_at_image = true;
    seeds.push_back({"ci8_24bit.anm", write_anm(anm_single(c24))});
    Anm multi = anm_solid(24, 12, 1, 2, 3, 4);
    multi.banks.push_back({3, {{0, 2}, {0, 3}, {0, -1}}, {}, {}});
    multi.patterns.push_back(multi.patterns[0]);
    multi.patterns[1].layers.push_back(multi.patterns[1].layers[0]);
    multi.banks[1].frames[1].pattern = 1;
    seeds.push_back({"multi.anm", write_anm(multi)});
    Anm broken = anm_solid(10, 10, 1, 1, 1, 1);
    broken.bitmaps[0].data_size = 575;
    seeds.push_back({"short_image.anm", write_anm(broken)});
    broken = anm_solid(10, 10, 1, 1, 1, 1);
    broken.banks[0].frames[0].time = -2;
    seeds.push_back({"time_minus_two.anm", write_anm(broken)});
    broken = anm_solid(10, 10, 1, 1, 1, 1);
    broken.patterns[0].layer_offset = 0xFFFFFF00u;
    seeds.push_back({"layers_outside.anm", write_anm(broken)});
    std::vector<uint8_t> cut = files[0];
    cut.resize(19);
    seeds.push_back({"header_cut.anm", cut});
    return seeds;
}

} // namespace jbx::contentpack
