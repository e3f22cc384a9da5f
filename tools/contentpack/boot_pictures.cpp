#include "tools/contentpack/boot_pictures.h"

#include "runtime/host/big_endian.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <cstdio>

namespace jbx::contentpack {
namespace {
constexpr uint8_t kAnmRgb5a3 = 1;
constexpr uint32_t kGxRgb5a3 = 5;

// An opaque RGB5A3 picture whose texel (x, y) is colour(x, y).
template <class F> Anm rgb5a3_picture(int16_t w, int16_t h, F colour) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint8_t, 3> c = colour(x, y);
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    AnmBitmap bm;
    bm.bpp = 16;
    bm.format = kAnmRgb5a3;
    bm.width = w;
    bm.height = h;
    bm.image = encode_gx_texels(kGxRgb5a3, uint32_t(w), uint32_t(h), rgba);
    return anm_single(std::move(bm));
}

Anm rgb5a3_solid(int16_t w, int16_t h, std::array<uint8_t, 3> c) {
    return rgb5a3_picture(w, h, [c](int, int) { return c; });
}
} // namespace

std::vector<std::vector<uint8_t>> boot_images() {
    std::vector<std::vector<uint8_t>> out(BOOT_IMAGE_COUNT);
    out[BOOT_IMAGE_LOGO] = write_anm(rgb5a3_solid(128, 128, {0, 255, 0}));
    out[BOOT_IMAGE_WARNING] = write_anm(rgb5a3_picture(608, 448, [](int x, int) {
        return x < 304 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 0, 255};
    }));
    out[BOOT_IMAGE_PROMPT] = write_anm(rgb5a3_solid(64, 16, {255, 255, 255}));
    return out;
}

std::string boot_images_source() {
    std::string s = "// Written by jbx_contentpack --boot-images: the boot screen's own pictures\n"
                    "// as compressed ANM records.\n"
                    "#include \"src/REL/bootdll/boot_images.h\"\n\n";
    char buf[96];
    std::vector<std::vector<uint8_t>> files = boot_images();
    for (size_t i = 0; i < files.size(); ++i) {
        archive::Bytes record;
        jbx_append_be32(record, uint32_t(files[i].size()));
        jbx_append_be32(record, archive::LZSS);
        archive::Bytes body = archive::encode(archive::LZSS, files[i]);
        record.insert(record.end(), body.begin(), body.end());
        snprintf(buf, sizeof buf, "alignas(32) static const uint8_t record%zu[%zu] = {", i,
                 record.size());
        s += buf;
        for (size_t k = 0; k < record.size(); ++k) {
            snprintf(buf, sizeof buf, "%s%u,", k % 24 ? "" : "\n    ", record[k]);
            s += buf;
        }
        s += "\n};\n";
    }
    s += "\nextern \"C\" const BootImageRecord BootImage[BOOT_IMAGE_MAX] = {\n";
    for (size_t i = 0; i < files.size(); ++i) {
        snprintf(buf, sizeof buf, "    {record%zu, sizeof record%zu},\n", i, i);
        s += buf;
    }
    s += "};\n";
    return s;
}

std::array<uint8_t, 3> title_face_color(uint16_t file) {
    return {uint8_t(file * 2), uint8_t(255 - file), 64};
}

std::map<uint16_t, archive::StoredFile> title_pictures() {
    std::map<uint16_t, archive::StoredFile> out;
    out[0x01] = archive::make_file(archive::STORED, write_anm(anm_solid(96, 64, 255, 255, 0, 255)));
    out[0x09] = archive::make_file(archive::LZSS, write_anm(anm_solid(160, 32, 0, 255, 255, 255)));
    for (uint16_t f = 0x1E; f <= 0x6C; ++f) {
        if (f == 0x1F)
            continue;
        out[f] = archive::make_file(archive::STORED, write_anm(rgb5a3_solid(8, 8, title_face_color(f))));
    }
    return out;
}

} // namespace jbx::contentpack
