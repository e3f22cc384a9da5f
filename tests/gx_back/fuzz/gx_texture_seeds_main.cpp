// Writes the texture-conversion fuzz seeds: whole images of several formats made by the
// content tools' encoder, one cut short, behind the fuzz input's header.
#include "tests/gx_back/fuzz/gx_texture_input.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

uint8_t format_index(uint32_t format) {
    for (uint32_t i = 0; i < kFuzzFormatCount; ++i)
        if (kFuzzFormats[i] == format)
            return static_cast<uint8_t>(i);
    return 0;
}

std::vector<uint8_t> seed(uint32_t format, uint32_t w, uint32_t h, uint8_t flags,
                          const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(4 + body.size());
    out[0] = format_index(format);
    out[1] = static_cast<uint8_t>(w - 1);
    out[2] = static_cast<uint8_t>(h - 1);
    out[3] = flags;
    std::copy(body.begin(), body.end(), out.begin() + 4);
    return out;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: jbx_gx_texture_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<uint8_t> rgba(16 * 12 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37 + (i >> 6));
    std::vector<uint16_t> indices(16 * 12);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(i * 7);
    namespace cp = jbx::contentpack;
    bool ok = true;
    ok &= write(dir + "/cmpr.bin", seed(14, 16, 12, 0, cp::encode_gx_texels(14, 16, 12, rgba)));
    ok &= write(dir + "/rgba8.bin", seed(6, 16, 12, 0, cp::encode_gx_texels(6, 16, 12, rgba)));
    ok &= write(dir + "/rgb5a3.bin", seed(5, 16, 12, 0, cp::encode_gx_texels(5, 16, 12, rgba)));
    ok &= write(dir + "/i4.bin", seed(0, 16, 12, 0, cp::encode_gx_texels(0, 16, 12, rgba)));
    ok &= write(dir + "/bc1.bin", seed(78, 16, 12, 8, cp::encode_gx_texels(78, 16, 12, rgba)));
    ok &= write(dir + "/rg8.bin", seed(67, 16, 12, 0, cp::encode_gx_texels(67, 16, 12, rgba)));
    ok &=
        write(dir + "/c8.bin", seed(9, 16, 12, 2 << 5, cp::encode_gx_indices(9, 16, 12, indices)));
    std::vector<uint8_t> cut = cp::encode_gx_indices(10, 16, 12, indices);
    cut.resize(cut.size() - 1);
    ok &= write(dir + "/c14x2_short.bin", seed(10, 16, 12, 1 << 5, cut));
    return ok ? 0 : 1;
}
