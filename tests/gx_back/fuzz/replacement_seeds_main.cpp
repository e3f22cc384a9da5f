// Writes the seeds of the DDS, PNG and replacement-name fuzz targets into three folders
// below the given one: files of each kind the readers take, and one cut short.
#include "graphics/gx_back/image_files.h"
#include "tools/contentpack/image_file_encoder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using image_encode::Bytes;
using image_encode::DdsHeader;

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: jbx_replacement_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* d : {"dds", "png", "names"})
        std::filesystem::create_directories(root / d);
    bool ok = true;

    DdsHeader dxt1;
    dxt1.width = dxt1.height = 8;
    dxt1.fourcc = "DXT1";
    DdsHeader dx10;
    dx10.width = dx10.height = 8;
    dx10.fourcc = "DX10";
    dx10.dxgi_format = 135;
    DdsHeader bgra;
    bgra.width = 4;
    bgra.height = 2;
    bgra.masks[0] = 0xFF0000;
    bgra.masks[2] = 0xFF;
    ok &= write(root / "dds/rgba8.dds", prism::gfx::encode_dds_rgba8(2, 2, Bytes(16, 0x7F)));
    ok &= write(root / "dds/dxt1_chain.dds",
                image_encode::dds(image_encode::dds_with_mips(dxt1, 4), 56));
    ok &= write(root / "dds/dx10_astc.dds", image_encode::dds(dx10, 64));
    ok &= write(root / "dds/bgra.dds", image_encode::dds(bgra, 32));
    Bytes short_file = image_encode::dds(dxt1, 32);
    short_file.resize(140);
    ok &= write(root / "dds/short.dds", short_file);

    Bytes px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i * 13);
    ok &= write(root / "png/rgba.png", image_encode::png_rgba8(4, 4, px));
    ok &= write(root / "png/palette.png",
                image_encode::png_palette(3, 2, {0, 1, 2, 2, 1, 0},
                                          {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0}));
    ok &= write(root / "png/gray16.png", image_encode::png_gray16(2, 2, {0, 0x8000, 0xFFFF, 1}));
    Bytes cut = image_encode::png_rgba8(4, 4, px);
    cut.resize(cut.size() - 20);
    ok &= write(root / "png/cut.png", cut);

    const char* names[] = {
        "tex1_64x32_a1_5.dds",      "tex1_64x32_m_a1_5.dds",
        "tex1_8x8_aa_$_9.png",      "tex1_8x8_$_9.dds",
        "tex1_8x8_aa_9_arb.dds",    "tex1_16x16_m_00ff_$_8.png",
        "tex1_8x8_aa_bb_9_arb.dds", "tex1_4x4_0123456789abcdef0_ffffffffffffffff_10.PNG",
    };
    int n = 0;
    for (const char* name : names)
        ok &= write(root / "names" / ("name" + std::to_string(n++)), text(name));
    if (!ok)
        fputs("jbx_replacement_seeds: a seed could not be written\n", stderr);
    return ok ? 0 : 1;
}
