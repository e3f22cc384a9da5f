// Texture conversion over any bytes: the span is copied to a buffer of exactly its size,
// so a read past it is caught, and every result is a failure, a pass-through or exactly
// the size its levels take.
#include "graphics/gx_back/texture_convert.h"
#include "graphics/log.h"
#include "tests/gx_back/fuzz/gx_texture_input.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace prism::gfx;

namespace {
void quiet(uint32_t, const char*, const char*, size_t) {}

uint64_t texels(uint32_t w, uint32_t h, uint32_t mips) {
    uint64_t n = 0;
    for (uint32_t i = 0; i < mips; ++i)
        n += uint64_t{level_size(w, i)} * level_size(h, i);
    return n;
}

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "gx_texture_convert: %s\n", what);
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_callback(quiet);
    if (size < 4)
        return 0;
    const uint32_t format = kFuzzFormats[data[0] % kFuzzFormatCount];
    const uint32_t w = (data[1] & 63) + 1u, h = (data[2] & 63) + 1u, mips = (data[3] & 7) + 1u;
    const TextureCaps caps{(data[3] & 8) != 0, (data[3] & 16) != 0, 8192};
    const std::vector<uint8_t> span(data + 4, data + size);

    const ConvertedTexture t = convert_texture(caps, format, w, h, mips, span);
    const uint32_t levels = mips < max_mip_count(w, h) ? mips : max_mip_count(w, h);
    if (t.failed()) {
        check(t.data.empty(), "a failure carries bytes");
        check(span.size() < texture_source_size(format, w, h, levels), "a full span failed");
    } else if (!t.data.empty()) {
        const uint64_t bpp = is_palette_format(format) ? 2 : 4;
        check(t.mipCount == levels, "mip count not clamped");
        check(t.data.size() == texels(w, h, levels) * bpp, "result size");
    }

    if (is_palette_format(format)) {
        const uint32_t tlut_format = (data[3] >> 5) & 3;
        if (tlut_format <= GX_TL_RGB5A3) {
            const uint16_t entries =
                static_cast<uint16_t>(span.size() / 2 > 512 ? 512 : span.size() / 2);
            const std::vector<uint8_t> tlut(span.begin(), span.begin() + entries * 2);
            const ConvertedTexture c = convert_texture_with_tlut(caps, format, w, h, mips, span,
                                                                 tlut_format, entries, tlut);
            check(c.data.empty() || c.data.size() == texels(w, h, levels) * 4,
                  "palette result size");
        }
    }
    return 0;
}
