// The image-file and texture replacement commands: image-info, decode-image, encode-dds,
// gray-png, parse-name, texkey and lookup. Texture bytes go into the probe's own game
// memory as a texture object; a palette goes into slot 0 of the draw state.
#include "graphics/config.h"
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_replacement.h"
#include "tests/graphics/cpu_adapter.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/texture_readback.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace gxprobe {
namespace {
using namespace prism::gfx;
namespace tex = prism::texture;

// Game memory: the probe image's writable data.
alignas(64) uint8_t g_game_memory[32 << 20];
size_t g_game_used = 0;

const uint8_t* place(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > sizeof g_game_memory - g_game_used) {
        fprintf(stderr, "gxprobe: %zu bytes do not fit the probe's game memory\n", bytes.size());
        return nullptr;
    }
    uint8_t* p = g_game_memory + g_game_used;
    std::memcpy(p, bytes.data(), bytes.size());
    g_game_used += (bytes.size() + 63) & ~size_t{63};
    return p;
}

int print_image(const std::optional<DecodedImage>& image, const std::string& out) {
    if (!image) {
        puts("none");
        return kRefused;
    }
    if (!out.empty() && !write_file(out, image->data.data(), image->data.size()))
        return kRefused;
    printf("format=%s width=%u height=%u mips=%u bytes=%zu\n",
           webgpu_format_name(image->format).c_str(), image->width, image->height, image->mipCount,
           image->data.size());
    return kDone;
}

// Takes "--out RAW" off the arguments.
bool take_out(Args& args, std::string& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--out")
            continue;
        if (i + 1 >= args.size())
            return false;
        out = args[i + 1];
        args.erase(args.begin() + static_cast<ptrdiff_t>(i),
                   args.begin() + static_cast<ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}

// FMT W H DATA [--tlut TLUTFMT:ENTRIES:FILE] into a texture object and palette slot 0.
bool load_texture(const Args& args, prism::gx::TexMap& texture) {
    uint32_t format, w, h;
    if (args.size() != 4 || !parse_u32(args[0], format) || !parse_u32(args[1], w, 1024) ||
        !parse_u32(args[2], h, 1024) || w == 0 || h == 0)
        return false;
    std::vector<uint8_t> data;
    if (!read_file(args[3], data))
        return false;
    const uint8_t* p = place(data);
    if (!p)
        return false;
    texture = prism::gx::TexMap{};
    texture.data = reinterpret_cast<uintptr_t>(p);
    texture.width = w;
    texture.height = h;
    texture.format = format;
    texture.image0 = ((w - 1) & 0x3FF) | ((h - 1) << 10 & 0xFFC00) | (format & 0xF) << 20;
    texture.tlut_name = 0;
    return true;
}

bool load_palette(const std::string& spec) {
    const size_t a = spec.find(':'), b = spec.find(':', a == std::string::npos ? a : a + 1);
    uint32_t format, entries;
    if (a == std::string::npos || b == std::string::npos ||
        !parse_u32(spec.substr(0, a), format, 2) ||
        !parse_u32(spec.substr(a + 1, b - a - 1), entries, 0xFFFF))
        return false;
    std::vector<uint8_t> data;
    if (!read_file(spec.substr(b + 1), data))
        return false;
    const uint8_t* p = place(data);
    if (!p)
        return false;
    prism::gx::TlutSlot& slot = prism::gx::draw_state.tluts[0];
    slot = prism::gx::TlutSlot{};
    slot.data = reinterpret_cast<uintptr_t>(p);
    slot.entries = static_cast<uint16_t>(entries);
    slot.format = format;
    return true;
}

// Takes "--tlut SPEC" off the arguments and loads it.
bool take_palette(Args& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--tlut")
            continue;
        if (i + 1 >= args.size() || !load_palette(args[i + 1]))
            return false;
        args.erase(args.begin() + static_cast<ptrdiff_t>(i),
                   args.begin() + static_cast<ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}

WGPUQueue g_queue = nullptr;
void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               TexelCopyTexture&& destination, const Extent3D& extent) {
    write_upload_now(g_queue, data, bytes_per_row, rows, destination, extent);
}

} // namespace

int image_info(const Args& all) {
    Args args = all;
    std::string out;
    if (!take_out(args, out) || args.size() != 1)
        return usage();
    return print_image(load_image_file(args[0]), out);
}

int decode_image_command(const Args& all) {
    Args args = all;
    std::string out;
    if (!take_out(args, out) || args.size() != 2)
        return usage();
    std::vector<uint8_t> bytes;
    if (!read_file(args[1], bytes))
        return kRefused;
    return print_image(decode_image(args[0], bytes), out);
}

int encode_dds(const Args& args) {
    uint32_t w, h;
    if (args.size() != 4 || !parse_u32(args[0], w) || !parse_u32(args[1], h))
        return usage();
    std::vector<uint8_t> pixels;
    if (!read_file(args[2], pixels))
        return kRefused;
    return write_dds_rgba8(args[3], w, h, pixels) ? kDone : kRefused;
}

int gray_png(const Args& args) {
    uint32_t w, h;
    if (args.size() != 4 || !parse_u32(args[1], w) || !parse_u32(args[2], h))
        return usage();
    std::vector<uint8_t> pixels;
    if (!read_file(args[3], pixels))
        return kRefused;
    if (pixels.size() < uint64_t{w} * h) {
        fprintf(stderr, "gxprobe: %s holds %zu bytes, %ux%u needs %llu\n", args[3].c_str(),
                pixels.size(), w, h, static_cast<unsigned long long>(uint64_t{w} * h));
        return kRefused;
    }
    return write_png_gray8(args[0], pixels.data(), w, h) ? kDone : kRefused;
}

int parse_name(const Args& args) {
    if (args.size() != 1)
        return usage();
    const std::optional<tex::TextureKey> key = tex::parse_replacement_name(args[0]);
    puts(key ? tex::describe_key(*key).c_str() : "rejected");
    return key ? kDone : kRefused;
}

int texkey(const Args& all) {
    Args args = all;
    prism::gx::TexMap texture;
    if (!take_palette(args) || !load_texture(args, texture))
        return usage();
    printf("key %s\nfile %s\n", tex::describe_key(tex::texture_key(texture)).c_str(),
           tex::replacement_file_name(texture).c_str());
    return kDone;
}

int lookup(const Args& all) {
    Args args;
    std::string adapter_name, cache, root;
    bool dump = false;
    uint32_t repeat = 1;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        const bool has_value = i + 1 < all.size();
        if (a == "--dump") {
            dump = true;
        } else if ((a == "--adapter" || a == "--cache" || a == "--root" || a == "--repeat" ||
                    a == "--tlut") &&
                   !has_value) {
            return usage();
        } else if (a == "--adapter") {
            adapter_name = all[++i];
        } else if (a == "--cache") {
            cache = all[++i];
        } else if (a == "--root") {
            root = all[++i];
        } else if (a == "--repeat") {
            if (!parse_u32(all[++i], repeat, 1000000))
                return usage();
        } else {
            args.push_back(a);
        }
    }
    prism::gx::TexMap texture;
    if (!take_palette(args) || !load_texture(args, texture))
        return usage();

    std::unique_ptr<jbx_test::HeadlessDevice> gpu;
    if (!adapter_name.empty()) {
        jbx_test::CpuAdapter adapter;
        if (!parse_adapter(adapter_name, adapter))
            return usage();
        jbx_test::select_cpu_adapter(adapter);
        gpu = std::make_unique<jbx_test::HeadlessDevice>();
        if (!gpu->create(adapter)) {
            fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
            return kRefused;
        }
        g_queue = gpu->queue.Get();
        set_texture_device(
            {gpu->device.Get(), TextureCaps{}, WGPUTextureFormat_BGRA8Unorm, write_now});
    }
    prism::config().cache_dir = cache.empty() ? nullptr : cache.c_str();
    prism::config().dump_textures = dump ? 1 : 0;
    std::vector<tex::RegistrationHandle> handles;
    if (!root.empty())
        tex::load_registrations(root, handles, 0);

    for (uint32_t n = 0; n < repeat; ++n) {
        const std::optional<TextureHandle> found = tex::find_replacement(texture);
        if (!found || !*found) {
            puts("none");
            continue;
        }
        std::string label = "?";
        if (const auto key = tex::find_registration(tex::texture_key(texture)))
            label = tex::replacement_label(*key).value_or("?");
        const TextureRef& t = **found;
        printf("replacement %s %ux%u mips=%u format=%s\n", label.c_str(), t.width, t.height,
               t.mipCount, webgpu_format_name(static_cast<WGPUTextureFormat>(t.format)).c_str());
    }
    tex::clear_replacements();
    int result = kDone;
    if (gpu) {
        gpu->flush();
        for (const std::string& e : gpu->errors) {
            fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
            result = kRefused;
        }
        reset_texture_device();
    }
    prism::config().cache_dir = nullptr;
    return result;
}

} // namespace gxprobe
