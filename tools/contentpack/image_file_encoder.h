// Replacement image files for tests and fuzz seeds: PNGs of the kinds the reader must
// take (RGBA, palette with transparency, 16-bit grey) and DDS headers of every kind the
// reader decides on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace image_encode {

using Bytes = std::vector<uint8_t>;

// Rows top down, 4 bytes R G B A a pixel.
Bytes png_rgba8(uint32_t width, uint32_t height, const Bytes& pixels);
// One index a pixel into a palette of R G B A entries (the alpha becomes a tRNS chunk).
Bytes png_palette(uint32_t width, uint32_t height, const Bytes& indices, const Bytes& rgba_entries);
// 16-bit grey samples.
Bytes png_gray16(uint32_t width, uint32_t height, const std::vector<uint16_t>& samples);

struct DdsHeader {
    uint32_t width = 0, height = 0;
    uint32_t mip_count = 0;
    uint32_t flags = 0x1007; // caps, height, width, pixel format
    uint32_t caps = 0x1000;  // texture
    uint32_t caps2 = 0;
    std::string fourcc; // "DXT1", "DX10", … or empty for masks
    uint32_t bit_count = 32;
    uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    // DX10 header
    uint32_t dxgi_format = 0, dimension = 3, array_size = 1;
};
// The header (148 bytes with DX10) followed by `data_bytes` bytes counting 0, 1, 2, …
Bytes dds(const DdsHeader& header, size_t data_bytes);
// Flags and caps for `mips` levels.
DdsHeader dds_with_mips(DdsHeader header, uint32_t mips);

} // namespace image_encode
