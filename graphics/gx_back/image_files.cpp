// Whole-file reads and writes, the choice of reader by name, and the DDS writer.
#include "graphics/gx_back/image_files.h"

#include "graphics/gx_back/texture_objects.h"
#include "graphics/sdl3_adapter/regular_file.h"

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace prism::gfx {
namespace {

void put_u32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

bool replace_file_with(const std::filesystem::path& path, const std::function<bool(FILE*)>& fill,
                       bool make_folders) {
    if (make_folders && path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
            return false;
    }
    const std::string temp = path.string() + ".tmp" + std::to_string(getpid());
    FILE* f = fopen_regular_file(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fill(f);
    ok = fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool write_file_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    return replace_file_with(path, [&](FILE* f) {
        return bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }, true);
}

std::optional<DecodedImage> load_dds_file(const std::filesystem::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = read_file_bytes(path);
    if (!bytes)
        return std::nullopt;
    return decode_dds(*bytes);
}

std::optional<DecodedImage> load_image_file(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && ascii_iequal(std::string_view(name).substr(dot), ".png"))
        return load_png_file(path);
    return load_dds_file(path);
}

std::optional<DecodedImage> decode_image(std::string_view name, std::span<const uint8_t> bytes) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot + 4 == name.size() &&
        ascii_iequal(name.substr(dot), ".png"))
        return decode_png(bytes);
    return decode_dds(bytes);
}

std::vector<uint8_t> encode_dds_rgba8(uint32_t width, uint32_t height,
                                      std::span<const uint8_t> pixels) {
    std::vector<uint8_t> out(128 + pixels.size());
    std::memcpy(out.data(), "DDS ", 4);
    put_u32(out, 4, 124);
    put_u32(out, 8, 0x100F); // caps, height, width, pitch, pixel format
    put_u32(out, 12, height);
    put_u32(out, 16, width);
    put_u32(out, 20, width * 4);
    put_u32(out, 28, 1);
    put_u32(out, 76, 32);
    put_u32(out, 80, 0x41); // RGB with alpha
    put_u32(out, 88, 32);
    put_u32(out, 92, 0xFF);
    put_u32(out, 96, 0xFF00);
    put_u32(out, 100, 0xFF0000);
    put_u32(out, 104, 0xFF000000);
    put_u32(out, 108, 0x1000); // texture
    if (!pixels.empty())
        std::memcpy(out.data() + 128, pixels.data(), pixels.size());
    return out;
}

bool write_dds_rgba8(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> pixels) {
    return write_file_bytes(path, encode_dds_rgba8(width, height, pixels));
}

uint32_t png_dimension_limit() {
    const TextureDevice& dev = texture_device();
    return dev.device && dev.caps.max_dimension ? dev.caps.max_dimension : kMaxImageDimension;
}

} // namespace prism::gfx
