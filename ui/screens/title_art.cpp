// The title art out of the user's "data/title.bin": every offset and size read from the
// archive and the VXM file is checked (in 64 bits) before it is used.
#include "ui/screens/title_art.h"

#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"
#include "ui/launcher.h"
#include "ui/toolkit/ui_lifecycle.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace jbx::ui {
namespace {

constexpr uint32_t kMaxEntries = 4096;
constexpr uint32_t kMaxEntryBytes = 0x4000000;
constexpr uint64_t kVxmHeaderBytes = 176;
constexpr uint32_t kMaxBitmaps = 4096;
constexpr uint32_t kMaxSide = 2048;
constexpr uint32_t kEntryOrder[] = {20, 19, 21};
// A zlib stream cannot inflate to more than about 1032 times its length.
constexpr uint64_t kMaxInflateRatio = 1032;

bool g_decoded;
title_art_images g_images;

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool read_at(std::FILE* f, uint64_t offset, void* out, size_t n) {
    if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, n, f) == n;
}

bool read_u32_at(std::FILE* f, uint64_t offset, uint32_t* out) {
    uint8_t b[4];
    if (!read_at(f, offset, b, 4))
        return false;
    *out = be32(b);
    return true;
}

uint64_t file_size(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(f);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

void print_line(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void set_window_icon(const title_art_image& wordmark) {
    SDL_Window* window = jbx_ui_window();
    static uint8_t icon[kTitleIconBytes];
    if (!window || !title_art_icon_pixels(wordmark, icon))
        return;
    SDL_Surface* surface = SDL_CreateSurfaceFrom(kTitleIconSide, kTitleIconSide,
                                                 SDL_PIXELFORMAT_ABGR8888, icon,
                                                 kTitleIconSide * 4);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_DestroySurface(surface);
}

// The content's files folder; empty with the reason printed when there is none.
std::string content_files_folder() {
    const char* root = config_content_root();
    char message[256];
    if (root && *root && dvd_files_validate_root(root, message, sizeof message) == 1) {
        std::string folder = root;
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        if (folder.size() <= 1094)
            return folder + "files";
    } else {
        char files[1100] = {};
        if (dvd_files_root_status(files, sizeof files) && files[0])
            return files;
    }
    print_line("[LAUNCHER] wordmark: no valid game content root -- using text fallback\n");
    return {};
}

void decode_once() {
    if (g_decoded)
        return;
    g_decoded = true;
    std::string path = content_files_folder();
    if (path.empty())
        return;
    if (path.back() != '/')
        path += '/';
    if (path.size() > 1185) {
        print_line("[LAUNCHER] wordmark: content path is too long -- using text fallback\n");
        return;
    }
    path += "data/title.bin";
    char host[4096];
    std::FILE* archive = nullptr;
    if (config_host_path(path.c_str(), host, sizeof host) == 0)
        archive = std::fopen(host, "rb");
    if (!archive) {
        std::printf("[LAUNCHER] wordmark: %s not found -- using text fallback\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    title_art_scan(archive, path.c_str(), g_images, nullptr, set_window_icon);
    std::fclose(archive);
    if (!g_images.wordmark.pixels) {
        std::printf("[LAUNCHER] wordmark: jbx_title_e not found in %s -- using text fallback\n",
                    path.c_str());
        std::fflush(stdout);
    }
}

} // namespace

std::optional<prism::rmlui::RuntimeTexture> title_art_texture(std::string_view source) {
    decode_once();
    const title_art_image* image = nullptr;
    if (source == "wordmark" || source == "jbxtex://wordmark")
        image = &g_images.wordmark;
    else if (source == "watermark" || source == "jbxtex://watermark")
        image = &g_images.watermark;
    if (!image || !image->pixels)
        return std::nullopt;
    return prism::rmlui::RuntimeTexture{image->width, image->height, image->pixels.get(),
                                        uint64_t{image->width} * image->height * 4, false};
}

void rgb5a3_to_rgba(uint16_t t, uint8_t out[4]) {
    if (t & 0x8000) {
        const unsigned r = (t >> 10) & 31, g = (t >> 5) & 31, b = t & 31;
        out[0] = static_cast<uint8_t>(r << 3 | r >> 2);
        out[1] = static_cast<uint8_t>(g << 3 | g >> 2);
        out[2] = static_cast<uint8_t>(b << 3 | b >> 2);
        out[3] = 255;
    } else {
        const unsigned a = (t >> 12) & 7;
        out[0] = static_cast<uint8_t>(((t >> 8) & 15) * 17);
        out[1] = static_cast<uint8_t>(((t >> 4) & 15) * 17);
        out[2] = static_cast<uint8_t>((t & 15) * 17);
        out[3] = static_cast<uint8_t>(a << 5 | a << 2 | a >> 1);
    }
}

std::unique_ptr<uint8_t[]> vxm_find_rgb5a3_bitmap(const uint8_t* data, size_t size,
                                                  const char* name, uint32_t* out_width,
                                                  uint32_t* out_height) {
    if (!data || !name || size < kVxmHeaderBytes || std::memcmp(data, "VXMV", 4) != 0)
        return nullptr;
    const uint64_t table = be32(data + 80), count = be32(data + 84), pool = be32(data + 168);
    if (count < 1 || count > kMaxBitmaps || table > size || size - table < 32 * count ||
        pool >= size)
        return nullptr;
    const size_t wanted = std::strlen(name);
    const uint8_t* entry = nullptr;
    for (uint64_t i = 0; i < count && !entry; ++i) {
        const uint8_t* e = data + table + 32 * i;
        const uint64_t at = be32(e) + pool;
        if (at >= size)
            continue;
        const void* end = std::memchr(data + at, 0, size - at);
        if (!end)
            continue;
        const size_t length = static_cast<const uint8_t*>(end) - (data + at);
        if (length == wanted && std::memcmp(data + at, name, wanted) == 0)
            entry = e;
    }
    if (!entry || entry[8] != 5 || entry[9] != 16)
        return nullptr;
    const uint32_t width = be16(entry + 10), height = be16(entry + 12);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return nullptr;
    const uint64_t start = table + 32 * count + be32(entry + 28);
    const uint64_t blocks_x = (width + 3) / 4, blocks_y = (height + 3) / 4;
    if (start > size || size - start < 32 * blocks_x * blocks_y)
        return nullptr;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size_t{width} * height * 4]);
    if (!pixels)
        return nullptr;
    const uint8_t* texel = data + start;
    for (uint32_t by = 0; by < blocks_y; ++by)
        for (uint32_t bx = 0; bx < blocks_x; ++bx)
            for (uint32_t y = by * 4; y < by * 4 + 4; ++y)
                for (uint32_t x = bx * 4; x < bx * 4 + 4; ++x, texel += 2)
                    if (x < width && y < height)
                        rgb5a3_to_rgba(be16(texel), &pixels[(size_t{y} * width + x) * 4]);
    *out_width = width;
    *out_height = height;
    return pixels;
}

std::vector<uint8_t> title_archive_entry(std::FILE* f, uint32_t index) {
    uint32_t count = 0, offset = 0;
    if (!read_u32_at(f, 0, &count) || index >= count || count > kMaxEntries ||
        !read_u32_at(f, 4 + 4 * uint64_t{index}, &offset))
        return {};
    uint8_t header[8];
    if (!read_at(f, offset, header, sizeof header))
        return {};
    const uint32_t decoded = be32(header), type = be32(header + 4);
    if (decoded < 1 || decoded > kMaxEntryBytes)
        return {};
    const uint64_t available = file_size(f);
    uint64_t at = uint64_t{offset} + 8;
    try {
        if (type == 0) {
            if (available < at || available - at < decoded)
                return {}; // a short read
            std::vector<uint8_t> out(decoded);
            return read_at(f, at, out.data(), decoded) ? out : std::vector<uint8_t>{};
        }
        if (type != 7)
            return {};
        uint8_t block[8];
        if (!read_at(f, at, block, sizeof block))
            return {};
        const uint32_t packed = be32(block + 4);
        at += 8;
        if (packed < 1 || packed > kMaxEntryBytes || available < at || available - at < packed ||
            decoded > uint64_t{packed} * kMaxInflateRatio + 64)
            return {};
        std::vector<uint8_t> stream(packed);
        if (!read_at(f, at, stream.data(), packed))
            return {};
        std::vector<uint8_t> out(decoded);
        uLongf length = decoded;
        if (uncompress(out.data(), &length, stream.data(), packed) != Z_OK || length != decoded)
            return {};
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void title_art_scan(std::FILE* archive, const char* path, title_art_images& images,
                    std::vector<title_entry_visit>* visits,
                    void (*on_wordmark)(const title_art_image&)) {
    for (uint32_t index : kEntryOrder) {
        if (images.wordmark.pixels && images.watermark.pixels)
            break;
        const std::vector<uint8_t> entry = title_archive_entry(archive, index);
        if (visits)
            visits->push_back({index, !entry.empty()});
        if (entry.empty())
            continue;
        title_art_image& wordmark = images.wordmark;
        if (!wordmark.pixels) {
            wordmark.pixels = vxm_find_rgb5a3_bitmap(entry.data(), entry.size(), "jbx_title_e",
                                                     &wordmark.width, &wordmark.height);
            if (wordmark.pixels) {
                if (on_wordmark)
                    on_wordmark(wordmark);
                std::printf("[LAUNCHER] wordmark: decoded jbx_title_e %dx%d (RGB5A3) from %s "
                            "entry 0x%x at runtime\n",
                            static_cast<int>(wordmark.width), static_cast<int>(wordmark.height),
                            path, index);
                std::fflush(stdout);
            }
        }
        title_art_image& watermark = images.watermark;
        if (!watermark.pixels) {
            watermark.pixels = vxm_find_rgb5a3_bitmap(entry.data(), entry.size(), "tavo_ex",
                                                      &watermark.width, &watermark.height);
            if (watermark.pixels) {
                std::printf("[LAUNCHER] watermark: decoded tavo_ex %dx%d (RGB5A3) from %s "
                            "entry 0x%x at runtime\n",
                            static_cast<int>(watermark.width), static_cast<int>(watermark.height),
                            path, index);
                std::fflush(stdout);
            }
        }
    }
}

bool title_art_icon_pixels(const title_art_image& wordmark, uint8_t out[kTitleIconBytes]) {
    if (!wordmark.pixels || wordmark.width < 128 || wordmark.height < 128)
        return false;
    const uint32_t top = (wordmark.height - kTitleIconSide) / 2;
    const uint32_t left = wordmark.width - 124;
    for (uint32_t y = 0; y < kTitleIconSide; ++y)
        std::memcpy(out + y * kTitleIconSide * 4,
                    &wordmark.pixels[((size_t{top} + y) * wordmark.width + left) * 4],
                    kTitleIconSide * 4);
    return true;
}

const title_art_images& title_art() {
    decode_once();
    return g_images;
}

void title_art_reset_for_tests() {
    g_decoded = false;
    g_images = {};
}

} // namespace jbx::ui

using namespace jbx::ui;

extern "C" bool jbx_launcher_decode_title_art(void) {
    return title_art().wordmark.pixels != nullptr;
}

extern "C" bool wordmark_available(void) {
    return title_art().wordmark.pixels != nullptr;
}

extern "C" bool watermark_available(void) {
    return title_art().watermark.pixels != nullptr;
}

extern "C" bool jbx_register_texture_provider(void) {
    prism::rmlui::register_texture_provider("jbxtex", title_art_texture);
    return true;
}
