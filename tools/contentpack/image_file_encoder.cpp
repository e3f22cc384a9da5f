#include "tools/contentpack/image_file_encoder.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace image_encode {
namespace {

Bytes write_png(png_image& image, const void* pixels, int32_t row_stride, const void* colormap) {
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, row_stride, colormap))
        throw std::runtime_error(image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, row_stride, colormap))
        throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

png_image header(uint32_t width, uint32_t height, uint32_t format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    return image;
}

void put_u32(Bytes& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

Bytes png_rgba8(uint32_t width, uint32_t height, const Bytes& pixels) {
    png_image image = header(width, height, PNG_FORMAT_RGBA);
    return write_png(image, pixels.data(), 0, nullptr);
}

Bytes png_palette(uint32_t width, uint32_t height, const Bytes& indices,
                  const Bytes& rgba_entries) {
    png_image image = header(width, height, PNG_FORMAT_RGBA_COLORMAP);
    image.colormap_entries = static_cast<uint32_t>(rgba_entries.size() / 4);
    return write_png(image, indices.data(), 0, rgba_entries.data());
}

Bytes png_gray16(uint32_t width, uint32_t height, const std::vector<uint16_t>& samples) {
    png_image image = header(width, height, PNG_FORMAT_LINEAR_Y);
    return write_png(image, samples.data(), 0, nullptr);
}

Bytes dds(const DdsHeader& h, size_t data_bytes) {
    const bool dx10 = h.fourcc == "DX10";
    const size_t start = dx10 ? 148 : 128;
    Bytes out(start + data_bytes);
    std::memcpy(out.data(), "DDS ", 4);
    put_u32(out, 4, 124);
    put_u32(out, 8, h.flags);
    put_u32(out, 12, h.height);
    put_u32(out, 16, h.width);
    put_u32(out, 28, h.mip_count);
    put_u32(out, 76, 32);
    if (!h.fourcc.empty()) {
        put_u32(out, 80, 0x4);
        std::memcpy(out.data() + 84, h.fourcc.data(), 4);
    } else {
        put_u32(out, 80, 0x41);
        put_u32(out, 88, h.bit_count);
        for (int i = 0; i < 4; ++i)
            put_u32(out, 92 + 4 * i, h.masks[i]);
    }
    put_u32(out, 108, h.caps);
    put_u32(out, 112, h.caps2);
    if (dx10) {
        put_u32(out, 128, h.dxgi_format);
        put_u32(out, 132, h.dimension);
        put_u32(out, 140, h.array_size);
    }
    for (size_t i = 0; i < data_bytes; ++i)
        out[start + i] = static_cast<uint8_t>(i);
    return out;
}

DdsHeader dds_with_mips(DdsHeader header, uint32_t mips) {
    header.mip_count = mips;
    header.flags |= 0x20000;
    header.caps |= 0x8 | 0x400000;
    return header;
}

} // namespace image_encode
