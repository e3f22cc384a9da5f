// The image files of texture replacement and dumping: DDS read with its mip levels and
// written as uncompressed RGBA8, PNG read as RGBA8 and written as 8-bit grey. Files and
// their bytes are outside input: readers refuse what does not add up and never throw.
#pragma once

#include <webgpu/webgpu.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace prism::gfx {

// Every level packed one after the other: `texture_upload_size` of the format, width,
// height and mip count bytes. The image owns its bytes.
struct DecodedImage {
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 1;
    std::vector<uint8_t> data;
};

// Larger images are refused before any size arithmetic.
constexpr uint32_t kMaxImageDimension = 16384;

// The whole file; nothing when it cannot be opened or read, or is empty.
std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path);
// Creates the parent folders, then writes the file anew through replace_file_with; true
// when every byte was written and the file is in place.
bool write_file_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Writes a file whole or not at all: fill writes into a temporary file beside path,
// which then replaces path (a reader never sees half a file, a kill leaves the old one).
// False when fill, a write or the replace failed; the temporary file is gone then. The
// parent folders are made first when asked.
bool replace_file_with(const std::filesystem::path& path, const std::function<bool(FILE*)>& fill,
                       bool make_folders);

std::optional<DecodedImage> decode_dds(std::span<const uint8_t> bytes);
std::optional<DecodedImage> load_dds_file(const std::filesystem::path& path);
// PNG images up to `png_dimension_limit` texels a side.
std::optional<DecodedImage> decode_png(std::span<const uint8_t> bytes);
std::optional<DecodedImage> load_png_file(const std::filesystem::path& path);
// PNG for a ".png" extension in any letter case, DDS otherwise.
std::optional<DecodedImage> load_image_file(const std::filesystem::path& path);
std::optional<DecodedImage> decode_image(std::string_view name, std::span<const uint8_t> bytes);

// A 128-byte RGBA8 header, then the pixels as given (rows top down, R G B A).
std::vector<uint8_t> encode_dds_rgba8(uint32_t width, uint32_t height,
                                      std::span<const uint8_t> pixels);
bool write_dds_rgba8(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> pixels);
// One byte a pixel, rows packed; folders are not created.
bool write_png_gray8(const std::filesystem::path& path, const uint8_t* pixels, uint32_t width,
                     uint32_t height);

// The largest side a PNG may have: the device's limit, 16384 without a device.
uint32_t png_dimension_limit();

} // namespace prism::gfx
